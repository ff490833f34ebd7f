/*
 * Numbers bills from a count kept in an INI file. Draw works out the next number without saving
 * it, so it is drawn again unless StoreIfDrawn follows.
 */
#include "common/BillCounter.h"

#include "platform/Clock.h"
#include "platform/Profile.h"

namespace {

QString BillCounterSection()
{
    return QStringLiteral("PrintNo");
}

QString BillCounterKey()
{
    return QStringLiteral("curcount");
}

} // namespace

CBillCounter::CBillCounter(QString iniPath, QString prefix)
    : m_iniPath(std::move(iniPath)), m_prefix(std::move(prefix))
{
}

QString CBillCounter::Draw()
{
    m_count = GetProfileInt(m_iniPath, BillCounterSection(), BillCounterKey(), 0) + 1;
    m_drawn = true;
    // A stored count of 7 ends in "-008"; 1000 simply takes four digits. A new day does not reset
    // the count.
    return QStringLiteral("%1%2-%3")
        .arg(m_prefix, Now().toString(QStringLiteral("yyyyMMdd")))
        .arg(m_count, 3, 10, QLatin1Char('0'));
}

void CBillCounter::StoreIfDrawn() const
{
    if (!m_drawn)
        return;
    DeleteProfileSection(m_iniPath, BillCounterSection());
    WriteProfileInt(m_iniPath, BillCounterSection(), BillCounterKey(), m_count);
}
