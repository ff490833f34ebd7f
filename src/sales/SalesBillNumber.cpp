/*
 * Makes the next bill number from a counter kept in an INI file: Draw only reads the file, and
 * StoreIfDrawn writes the drawn value back later.
 */
#include "sales/SalesBillNumber.h"

#include "platform/Clock.h"
#include "platform/Profile.h"

namespace {

QString SalesCounterSection()
{
    return QStringLiteral("PrintNo");
}

QString SalesCounterKey()
{
    return QStringLiteral("curcount");
}

} // namespace

SalesBillCounter::SalesBillCounter(QString iniPath, QString prefix)
    : m_iniPath(std::move(iniPath)), m_prefix(std::move(prefix))
{
}

QString SalesBillCounter::Draw()
{
    m_count = GetProfileInt(m_iniPath, SalesCounterSection(), SalesCounterKey(), 0) + 1;
    m_drawn = true;
    // Three digits is a minimum width: 8 gives "008", while 1000 is written in full.
    return QStringLiteral("%1%2-%3")
        .arg(m_prefix, Now().toString(QStringLiteral("yyyyMMdd")))
        .arg(m_count, 3, 10, QLatin1Char('0'));
}

void SalesBillCounter::StoreIfDrawn() const
{
    if (!m_drawn)
        return;
    DeleteProfileSection(m_iniPath, SalesCounterSection());
    WriteProfileInt(m_iniPath, SalesCounterSection(), SalesCounterKey(), m_count);
}
