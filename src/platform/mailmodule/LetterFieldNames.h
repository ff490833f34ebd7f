#pragma once

#include <QByteArrayView>

// The names of the fields of a received letter's header and of its parts' headers, as the reader
// of its lines (LetterLines.h) tells a field mail programs write from a line of the writer's text.

// The name of a field ("Name:" or "Name :"): the name, the blanks before its colon left out, and
// whether it has such blanks.
QByteArrayView FieldName(QByteArrayView line, bool* blanks = nullptr);

// Whether a field's name is one mail programs write in a letter's header: the registered message
// header fields (RFC 5322's, MIME's, the trace, resent, list, signature and delivery fields),
// Outlook's Thread-Topic and Thread-Index, which it writes in nearly every letter, and X-…; in a
// part's header (`part`): Content-*. Never a word of a letter's text that a colon follows ("Tel:",
// "Note:", "Order:").
bool IsMailProgramsName(QByteArrayView name, bool part);

// Whether a line is what the letter's end left of the name of a field mail programs write in a
// letter's header: "Content-T", "X-Mail", "Subj".
bool BeginsMailProgramsName(QByteArrayView line);

// Whether a header holds a field of the name at most once (RFC 5322's originator, destination,
// identification and informational fields, MIME's): a second one comes from the letter's text (the
// writer's own "From:" of a forward, "Content-Type:" of an answer).
bool IsHeldOnce(QByteArrayView name);
