/*
 * Makes the print template hook; while uninstalled, Open leaves templateFolder unchanged.
 */
#include "common/hooks/PrintingDialogs.h"

DialogHook<void(int, QString&)>& PrintTemplateSettingsDialog()
{
    return HookBehind<&PrintTemplateSettingsDialog>(PeltoModule::Printing);
}
