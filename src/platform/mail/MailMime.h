#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

// Composing and reading mail messages with GMime: UTF-8 throughout, subjects and file names
// encoded as the standards say, attachments read from disk while the message is written.

// A picture of an HTML body, sent as an inline part that the body names as "cid:<contentId>".
struct MailInlinePicture
{
    QString path;
    QString contentId;
};

// What one mail says; the recipient is given when it is written.
struct OutgoingMail
{
    QString from;
    QString subject;
    QString html;
    std::vector<MailInlinePicture> pictures;
    std::vector<QString> attachments; // full paths; each is sent under its own file name
    QDateTime date;
};

// A new content id for an inline part ("<unique>@<domain of the sender>").
QString NewMailContentId(const QString& from);

// Writes the mail addressed to `to` alone into `file`, with CRLF line ends, ready for SMTP.
// False with the reason when a file cannot be read or the message cannot be written.
bool WriteMailMessage(const OutgoingMail& mail, const QString& to, const QString& file, QString* error);

// One part of a received message.
struct MailPart
{
    enum class Kind
    {
        File, // shown in place where a shown HTML text names it by content id, else listed; every
              // part that names a file is one, whatever its type and disposition (a named text
              // the letter shows is a Text or Html part followed by its File)
        Text, // a plain text the letter shows: not sent as an attachment, and of the renderings
              // of one content (multipart/alternative) the one shown
        Html  // an HTML text the letter shows, likewise
    };
    Kind kind = Kind::File;
    QString fileName;    // as the sender named it (decoded); may be empty or hostile
    QString contentType; // "image/png"
    QString contentId;   // without the angle brackets
    QByteArray data;     // decoded
    // It is listed whatever a text shows of it: its disposition says "attachment", or the letter's
    // end cut it short.
    bool attached = false;
    QString text; // a Text or Html part's text, read in its charset
    // Why a Text part is not what the sender wrote (the raw letter shown because its structure
    // could not be read, a text the letter's end cuts short); the page writes it before the text.
    // Empty for every other part.
    QString note;
    bool cut = false; // the letter ends inside it (a download cut short): what it holds is incomplete
};

// A received message, as much of it as parses.
struct ParsedMail
{
    QString subject;
    QString from; // the sender's address, or the name it gives where it gives no address
    // Its date: with a zone the instant it names, without one the wall time it writes (in local
    // time); a date without a time is its day at midnight, `dayOnly`.
    QDateTime date;
    bool dayOnly = false;
    // Every part in the letter's order. Which of them the page of the letter shows and which it
    // lists is the page's to decide (messaging/mail/MailPage.h): it alone reads the HTML.
    std::vector<MailPart> parts;
};

// Reads a whole message, or only its header (then its parts say nothing). Anything parses: an unknown
// charset gives the text as it is. A letter is read as itself, as Python's email package reads it:
// every line of it (lines end at CR, LF or CRLF) placed in a header, a content, a boundary line, a
// multipart's text before its first boundary line or after its closing line. A header ends at its
// first line that is no field or continuation (a line of blanks continues the field before it) and
// its content begins there; a line that is no field, before a field mail programs write there (in
// a part's header Content-*) ahead of the header's blank line, is a line of the header the reader
// skips, losing that line alone, and a blank before a field's colon and a BOM before the first
// field are read past; the first of two fields
// of a name counts; a forwarded letter is the bytes it stood in the letter as. A letter cut short
// keeps the parts before the cut; a part is marked cut exactly where the letter's end cuts its bytes
// (inside its header or a line, or after a base64 line of full length without padding) and left out
// when it holds none; a last part that lacks only its closing boundary line is whole, and a last line
// that begins a boundary line is that line, cut. Only a letter whose reading would lose words it
// holds (parts a multipart never reaches, text of a multipart whose parts never begin, nesting too
// deep) is shown raw, never dropped: its parts are its raw text, as a Text part with a note that says
// why, the files that could be read, and the letter whole as it came, the file "原始邮件.eml".
ParsedMail ParseMailMessage(const QByteArray& raw);
