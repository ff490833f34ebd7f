#pragma once

#include <QByteArray>

#include <cstddef>

// The standard Base64 alphabet (RFC 4648): A-Z, a-z, 0-9, '+', '/'.
extern const char* const g_base64Alphabet;

// Standard Base64 with '=' fill characters and no line breaks.
QByteArray Base64Encode(const void* bytes, size_t length);
QByteArray Base64Encode(const QByteArray& bytes);

// Decodes from the start of the text up to the first '=' or the first character outside the
// alphabet; the rest is ignored. A last group of two characters gives one byte, of three two
// bytes, a single left-over character nothing. The result may hold zero bytes.
QByteArray Base64Decode(const QByteArray& text);
