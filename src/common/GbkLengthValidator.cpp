/*
 * Refuses any edit whose GBK byte count exceeds the limit.
 */
#include "common/GbkLengthValidator.h"

#include "platform/TextCodec.h"

QValidator::State CGbkLengthValidator::validate(QString& input, int&) const
{
    return GbkByteLength(input) <= m_maxBytes ? Acceptable : Invalid;
}
