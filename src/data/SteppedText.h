#pragma once

#include "data/Sqlite.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <cstddef>

// A text column of rows read while the engine steps a statement. Most columns of a big list
// (type, state, owner, unit, product, the dates of a day's imports) hold few values over many
// rows: each value is decoded once and the rows that hold it share the one string, which saves
// both the decoding and the memory. A column whose values keep differing (names, phones,
// addresses) soon stops looking them up.
class SteppedTextColumn
{
public:
    explicit SteppedTextColumn(int position) : m_position(position) {}

    // The column's text in the current row; an empty text leaves `out` empty.
    void Read(const CSqliteRowView& view, QString* out);

private:
    // At most this many values are looked up; past it, a column that mostly brought new ones
    // stops looking.
    static constexpr qsizetype kKeptValues = 4096;
    // A column whose first this many values are almost all new stops at once.
    static constexpr qsizetype kDecideAfter = 256;

    struct Few
    {
        QByteArray bytes;
        QString text;
    };

    bool MostlyNew(qsizetype after) const;
    static QString Decode(QByteArrayView bytes);

    int m_position;
    QHash<QByteArray, QString> m_values;
    std::array<Few, 4> m_few; // the first values, while there are no more than these

    qsizetype m_seen = 0;
    qsizetype m_shared = 0;
    bool m_sharing = true;
};

// A block of many rows filled at once asks the system for large pages (on Linux), which saves
// it tens of thousands of page faults for a list of 100,000 rows.
void AdviseLargePages(void* data, size_t bytes);
