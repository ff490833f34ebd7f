#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

#include <gmime/gmime.h>

// The words of a received letter's header lines, read as mail programs write them: folds
// unfolded, and every encoded word ("=?charset?B?…?=", "=?charset?Q?…?=") decoded whole, whatever
// its padding. Encoded words in one charset that follow each other (a long subject written in
// several lines, a character whose bytes are split between two words) are joined as bytes before
// they are read, the blanks between encoded words dropped. Each run is read in its charset as
// MailCharsets.h reads it: in the superset its writers use, only what does not convert replaced.

// The text of an unstructured header value (a subject) as the raw value after the colon holds
// it. Each blank of the line, a fold's included, is a space: the text is shown on one line.
QString HeaderWordsText(QByteArrayView raw);

// The parameter `name` (lower case, "filename") of a header value such as Content-Type or
// Content-Disposition: quoted or not, with the encoded words real mail programs put into it, or
// as RFC 2231 writes it ("filename*=utf-8''…", continued as "filename*0*=…; filename*1*=…").
// Nothing when the value does not carry it.
std::optional<QString> HeaderParameter(QByteArrayView raw, QByteArrayView name);

// Whether a comment "(…)" at `at` of a parameter's unfolded value, after a blank, ends an unquoted
// value: only where nothing but blanks follows its ")" up to the next ";", the value's end, or
// another parameter ("name=") written without its ";" ("a.pdf (scanned)"). One with more after it
// is a piece of the value ("Report (final).pdf", as Windows names a copy "x (2).ext").
bool CommentEndsUnquotedValue(QByteArrayView value, qsizetype at);

// The same, read from a letter's header.
QString LetterSubject(GMimeMessage* message);
// The address of its first sender ("zhang@x.cn"), empty when it names none.
QString LetterSenderAddress(GMimeMessage* message);
// The file name a part carries: its disposition's "filename", else its type's "name"; empty when
// it names none.
QString PartFileName(GMimeObject* object);
