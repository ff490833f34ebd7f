#pragma once

#include "platform/mail/MailMime.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

// The file name a listed part is shown and saved under: its own name as one safe path component,
// followed by the extension its type implies when the name has none ("IMG_1234" of a JPEG is
// "IMG_1234.jpg"); "附件N" (N from 1) with that extension when it has no name ("附件1.jpg", a
// forwarded letter "附件2.eml", an invitation "附件3.ics", a part of no known type "附件4.bin").
QString AttachmentFileName(const MailPart& part, int index);

// "名称(%dKB)" of each listed part in turn, nothing between them; sizes in kilobytes rounded up.
QString AttachmentListText(const std::vector<MailPart>& listed);

// The page of a received message: the line "主题: <subject> 来源: <sender> 附件: <attachments>"
// ("空" for no subject, "无" for no attachments) as a block of its own, followed by every text of
// the letter in its order (a rule between two), each after its notes, an HTML text as the bounds
// write it, a plain one as text. Everything on the page, that line, the rules and the notes among
// it, keeps together within the bounds of one page: on that line a field or a name too long is cut
// with "…", and after the first names (a few lines of them) it ends "……共N个附件", a break
// opportunity between names; a text that finds no room left is listed, without rule or note.
// Everything the message says is escaped; a picture that a shown HTML text names by "cid:" stands
// in its place, from its file written beside the page ("cid-1.png", ...), and nothing else is
// loaded by the viewer (CMailPageBrowser).
// Nothing received is lost: `listed` gets, in the letter's order, every part sent as an
// attachment, every other part that no text shown names in place, and every text the page cannot
// show whole (a named text once, under its name). Writes "recv.html" in the folder; false with
// "写入邮件文件失败" or "写入邮件文件异常", or, with no text, when `cancel` was set meanwhile.
bool WriteMessagePage(const QString& folder, const ParsedMail& mail, std::vector<MailPart>* listed,
                      QString* error, const std::atomic_bool* cancel = nullptr);
QString MessagePageFile(const QString& folder);

// Saves every listed part into the folder under AttachmentFileName, never over an existing file
// ("name (2).ext" instead, shortened where a file system would refuse it as too long), each
// written whole before it takes its name, with the mode the user's file-creation mask gives a new
// file. A part that cannot be written does not stop the others: false with the reason when one or
// more could not, or when `cancel` was set (the parts after it are not saved). `saved` gets the
// names used; `progress` hears how many parts were done so far.
// Touches neither widgets nor the database: it runs on a window's worker.
bool SaveAttachments(const QString& folder, const std::vector<MailPart>& listed, QStringList* saved,
                     QString* error, const std::atomic_bool* cancel = nullptr,
                     const std::function<void(int done)>& progress = {});

// "共M个附件, 已保存N个到<folder>:" and the names saved, one a line, as a message box can show
// them: a name too long cut with "…" before its extension, and after the first names "……及另外N个".
QString SavedAttachmentsText(const QString& folder, const QStringList& saved, qsizetype total);
