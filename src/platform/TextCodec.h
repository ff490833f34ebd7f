#pragma once

#include <QByteArray>
#include <QString>

// The program works in UTF-8; GBK (code page 936) is used only where a length is counted as the
// original counted it, where text sorts in code-page order, and on the wire where a peer needs it.

// GBK bytes of the text. Characters GBK cannot hold become '?'.
QByteArray ToGbk(const QString& text);
// Text from GBK bytes; invalid sequences become U+FFFD.
QString FromGbk(const QByteArray& bytes);

// The text's length in GBK bytes: 1 for ASCII, 2 for a Chinese character.
int GbkByteLength(const QString& text);

// Compares two texts by their GBK bytes, the order the original sorted text in (common Chinese
// characters in pinyin order). <0, 0 or >0.
int CompareGbk(const QString& a, const QString& b);

// GB18030 bytes of the text: the GBK bytes for every character GBK holds, and a distinct
// four-byte sequence for every other character, so no two texts share their bytes. Used where
// the program digests or enciphers text in the code-page form without losing any character.
QByteArray ToGb18030(const QString& text);
QString FromGb18030(const QByteArray& bytes);
