/*
 * Connects the messaging dialogs and pages to the hooks and registries through which other code
 * opens them. RegisterMessagingModule only hands over callbacks; each dialog lambda builds its
 * dialog on the stack when called, fills in the input and runs it modally.
 */
#include "messaging/MessagingModule.h"

#include "common/CustomerTabPages.h"
#include "common/ViewRegistry.h"
#include "common/hooks/MessagingDialogs.h"
#include "messaging/fileserver/DialogDownFile.h"
#include "messaging/fileserver/DialogFileManage.h"
#include "messaging/fileserver/FileManageView.h"
#include "messaging/fileserver/PageDialogCustomerFiles.h"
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
    RegisterCustomerTabPage(QStringLiteral("合同/文档记录"),
                            [](ICustomerEditorContext& editor, QWidget* parent) {
                                return new CPageDialogCustomerFiles(editor, parent);
                            });
    BillFilesDialog().Install([](const QString& billFolder, const QString& title) {
        CDialogFileManage dialog(billFolder);
        // An empty title keeps the "文档管理" that the constructor set.
        if (!title.isEmpty())
            dialog.setWindowTitle(title);
        ExecModal(&dialog);
    });
    DownloadFilesDialog().Install([](const std::vector<FileInfo>& files) {
        CDialogDownFile dialog;
        // The list has to be in place before ExecModal, because the dialog fills its rows when it
        // is first shown.
        dialog.downloadList = files;
        ExecModal(&dialog);
    });
}
