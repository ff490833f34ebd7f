#include "app/PeltoApp.h"
#include "platform/QtTranslations.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tandrel"));
    UseChineseLocale();
    CPeltoApp peltoApp;
    if (!peltoApp.InitInstance())
        return 0;
    const int code = QApplication::exec();
    peltoApp.ExitInstance();
    return code;
}
