#pragma once

#include "platform/mail/MailMime.h"

#include <QString>

#include <optional>
#include <vector>

// The pictures of a mail body. Every <img> whose source names a picture on this machine becomes
// an inline part of the mail and its source "cid:<id>"; the letters of the body stay as they
// are. Web addresses, "cid:" and "data:" sources stay. A source that names any other local
// file, or no existing file, stops the mail: `failure` says which.
struct BodyPictures
{
    QString html;
    std::vector<MailInlinePicture> pictures;
    QString failure;
};

// Relative sources are taken from `baseFolder` (the folder of the template the body came from).
BodyPictures InlineBodyPictures(const QString& html, const QString& baseFolder, const QString& from);

// An HTML file as the body editor takes it: UTF-16 with its byte-order mark, or the charset its
// own byte-order mark or <meta> names; a file that names none is UTF-8 when its bytes are, else
// GB18030 (as received mail is read). Cut after its last ">". Nothing when the
// file cannot be read or a UTF-16 text converts to nothing.
std::optional<QString> ReadHtmlFile(const QString& path);
