#include "common/hooks/MessagingDialogs.h"

DialogHook<void(const std::vector<SmsRecipientInfo>&)>& MassSmsDialog()
{
    return HookBehind<&MassSmsDialog>(PeltoModule::Messaging);
}

DialogHook<void(const std::vector<MailRecipientInfo>&)>& MassMailDialog()
{
    return HookBehind<&MassMailDialog>(PeltoModule::Messaging);
}
