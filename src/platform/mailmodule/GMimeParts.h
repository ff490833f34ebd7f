#pragma once

#include <QByteArray>
#include <QString>

// The text of a part of a parsed letter.

// The text in the part's charset, read as its header words are (MailCharsets.h: CharsetText).
QString DecodeText(const QByteArray& bytes, const char* charset);
