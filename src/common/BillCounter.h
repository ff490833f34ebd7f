#pragma once

#include <QString>

// The running number of a kind of bill ("NO: 20260301-008"): the kind's prefix, today's date as
// yyyyMMdd, a hyphen and the counter of the bill editor's INI file ([PrintNo] curcount) plus one
// in three digits (more when it passes 999). Every kind of bill numbers its bills with one of
// these, with its own prefix and INI file ("NO: " and dlgTransaction.ini, "BaoJia: " and
// dlgDeclare.ini, "TH: " and dlgReturn.ini, ...). The counter is never reset by date. An editor
// draws a number only for a new bill and stores the counter back only when that bill was stored,
// so a cancelled bill leaves the counter as it was.
class CBillCounter
{
public:
    CBillCounter(QString iniPath, QString prefix);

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
