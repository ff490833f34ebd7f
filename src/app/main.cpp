#include "data/LocalDatabase.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelto"));
    QString error;
    if (!g_localDb.Open(&error)) {
        ShowMessage(error, MB_OK | MB_ICONERROR);
        return 1;
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Pelto"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
