/*
 * Starts Qt, sets up locale and date typing, then runs the application object; ExitInstance is
 * called only if InitInstance succeeded.
 */
#include "app/PeltoApp.h"
#include "common/DatePicker.h"
#include "platform/QtTranslations.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tandrel"));
    UseChineseLocale();
    InstallDateFieldTyping();
    CPeltoApp peltoApp;
    if (!peltoApp.InitInstance())
        return 0;
    const int code = QApplication::exec();
    peltoApp.ExitInstance();
    return code;
}
