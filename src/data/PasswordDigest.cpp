/*
 * Turns a text of any length into 32 hex digits; equal texts give equal digests.
 */
#include "data/PasswordDigest.h"

#include <QCryptographicHash>

QString Md5Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}
