#include "messaging/MessagingModule.h"

#include "common/hooks/MessagingDialogs.h"
#include "messaging/mail/DialogSendMail.h"
#include "platform/Dialogs.h"

void RegisterMessagingModule()
{
    MassMailDialog().Install([](const std::vector<MailRecipientInfo>& recipients) {
        CDialogSendMail dialog;
        dialog.recipients = recipients;
        ExecModal(&dialog);
    });
}
