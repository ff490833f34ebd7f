#pragma once

#include "platform/mail/MailMime.h"

#include <QString>
#include <QStringList>

// The file name an attachment is shown and saved under: its own name as one safe path component,
// "附件N" (N from 1) when it has none.
QString AttachmentFileName(const MailPart& part, int index);

// "名称(%dKB)" of each attachment in turn, nothing between them; sizes in kilobytes rounded up.
QString AttachmentListText(const ParsedMail& mail);

// The page of a received message: the line "主题: <subject> 来源: <sender> 附件: <attachments>"
// ("空" for no subject, "无" for no attachments) followed by the body. Everything the message
// says is escaped; the body's "cid:" pictures become the files of its inline parts written beside
// the page ("cid-1.png", ...), and nothing else is loaded by the viewer (CMailPageBrowser).
// Writes "recv.html" in the folder; false with "写入邮件文件失败" or "写入邮件文件异常".
bool WriteMessagePage(const QString& folder, const ParsedMail& mail, QString* error);
QString MessagePageFile(const QString& folder);

// Saves every attachment into the folder under AttachmentFileName, never over an existing file
// ("name (2).ext" instead), each written whole before it takes its name. False with the reason
// when one could not be written (those saved before it stay). `saved` gets the names used.
bool SaveAttachments(const QString& folder, const ParsedMail& mail, QStringList* saved, QString* error);
