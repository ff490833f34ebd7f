/*
 * Loads Qt's Chinese message catalogue into the application object, which must exist before either
 * function is called.
 */
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator* InstallQtChineseTranslations()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

QTranslator* UseChineseLocale()
{
    // Only locales default-constructed after this follow it, and it holds even when the catalogue
    // cannot be loaded.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    return InstallQtChineseTranslations();
}
