/*
 * Ties the messaging hooks to their module on first use. None of them returns a value, so a caller
 * learns that no dialog is installed only by asking IsInstalled.
 */
#include "common/hooks/MessagingDialogs.h"

DialogHook<void(const std::vector<SmsRecipientInfo>&)>& MassSmsDialog()
{
    return HookBehind<&MassSmsDialog>(PeltoModule::Messaging);
}

DialogHook<void(const std::vector<MailRecipientInfo>&)>& MassMailDialog()
{
    return HookBehind<&MassMailDialog>(PeltoModule::Messaging);
}

DialogHook<void(const QString&, const QString&)>& BillFilesDialog()
{
    return HookBehind<&BillFilesDialog>(PeltoModule::Messaging);
}

DialogHook<void(const std::vector<FileInfo>&)>& DownloadFilesDialog()
{
    return HookBehind<&DownloadFilesDialog>(PeltoModule::Messaging);
}
