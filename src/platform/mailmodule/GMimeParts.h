#pragma once

#include <QByteArray>
#include <QString>

// The text of a part of a parsed letter.

// The text in the part's charset; a charset nobody knows gives UTF-8 when the bytes are UTF-8,
// otherwise GB18030, the likeliest for mail without a usable label here.
QString DecodeText(const QByteArray& bytes, const char* charset);
