// Test entry point: an offscreen QApplication for every test executable.
#include <QApplication>
#include <QByteArray>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // The offscreen screen is the one the program is made for, 1280x800 (Qt's own is 800x600):
    // windows are laid out in the tests as a user sees them.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        const QByteArray source = qgetenv("PELTO_SOURCE_DIR");
        const QByteArray screen = QByteArray("offscreen:configfile=") +
                                  (source.isEmpty() ? QByteArray(PELTO_SOURCE_DIR_FALLBACK) : source) +
                                  QByteArray("/tests/support/offscreen-1280x800.json");
        setenv("QT_QPA_PLATFORM", screen.constData(), 1);
    }
    setenv("TZ", "Asia/Shanghai", 0);
    tzset();
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
