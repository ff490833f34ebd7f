#pragma once

#include <QString>

// The lower-case hex MD5 digest of a password's UTF-8 bytes: the form members.password holds.
QString Md5Hex(const QString& text);
