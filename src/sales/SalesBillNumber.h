#pragma once

#include <QString>

// The running number of a kind of sales bill ("NO: 20260301-008"): a prefix, today's date as
// yyyyMMdd, a hyphen and the counter of the bill dialog's INI file ([PrintNo] curcount) plus one
// in three digits. The counter is never reset by date. A dialog draws a number only for a new
// bill and stores the counter back only when that bill was confirmed, so a cancelled bill leaves
// the counter as it was.
class SalesBillCounter
{
public:
    SalesBillCounter(QString iniPath, QString prefix);

    // Reads the stored counter and keeps it plus one; returns the number made from it.
    QString Draw();
    bool IsDrawn() const { return m_drawn; }
    int Count() const { return m_count; }
    // Writes the drawn counter back (the section emptied first); nothing when none was drawn.
    void StoreIfDrawn() const;

private:
    QString m_iniPath;
    QString m_prefix;
    int m_count = 0;
    bool m_drawn = false;
};
