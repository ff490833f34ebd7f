#include "messaging/MessagingModule.h"

#include "common/ViewRegistry.h"
#include "common/hooks/MessagingDialogs.h"
#include "messaging/fileserver/FileManageView.h"
#include "messaging/mail/DialogSendMail.h"
#include "messaging/sms/DialogLoginSendMessage.h"
#include "platform/Dialogs.h"

void RegisterMessagingModule()
{
    MassMailDialog().Install([](const std::vector<MailRecipientInfo>& recipients) {
        CDialogSendMail dialog;
        dialog.recipients = recipients;
        ExecModal(&dialog);
    });
    MassSmsDialog().Install(OpenMassSms);
    RegisterViewClass(QStringLiteral("CFileManageView"), [] { return new CFileManageView; });
}
