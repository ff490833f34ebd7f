#pragma once

// The sort keys of the report list: a text cell sorts by the bytes of its text in the GBK code
// page (the pinyin order of common characters), every other cell by its own comparison.

#include "platform/report/ReportRecordItem.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

class ReportRecord;

// The sort keys of one sort: a text cell sorts by its GBK bytes, which are kept one after the
// other in one buffer (a sort of 100,000 rows compares them often, and they stay close).
class ReportSortTexts
{
public:
    // Appends the GBK bytes of the text; where they start.
    quint32 Append(const QString& text);
    // The same for a text given as UTF-8 bytes, read without making a string of them; false
    // (nothing appended) for bytes that are no valid UTF-8, whose text only the string tells.
    bool AppendUtf8(QByteArrayView utf8, quint32* at);
    quint32 Size() const { return static_cast<quint32>(m_bytes.size()); }
    const unsigned char* At(quint32 at) const
    {
        return reinterpret_cast<const unsigned char*>(m_bytes.data()) + at;
    }

    int Compare(quint32 aAt, quint32 aSize, quint32 bAt, quint32 bSize) const
    {
        const int c = std::memcmp(At(aAt), At(bAt), std::min(aSize, bSize));
        if (c != 0)
            return c < 0 ? -1 : 1;
        return aSize == bSize ? 0 : (aSize < bSize ? -1 : 1);
    }
    // The first eight bytes as one number (missing bytes as 0): numbers in the order of the bytes.
    quint64 Prefix(quint32 at, quint32 size) const
    {
        quint64 p = 0;
        const unsigned char* b = At(at);
        for (quint32 i = 0; i < 8; ++i)
            p = (p << 8) | (i < size ? b[i] : 0u);
        return p;
    }

private:
    std::string m_bytes;
};

struct ReportSortKey
{
    const ReportRecordItem* item = nullptr;
    std::unique_ptr<ReportRecordItem> scratch; // a cell made for the sort only
    quint32 textAt = 0;
    quint32 textSize = 0;
    bool isText = false;
};

// The key of cell `index` of a record, its text kept in `texts`.
ReportSortKey MakeReportSortKey(const ReportRecord* record, int index, ReportSortTexts& texts);
// Sort order of two keys of the same texts: <0, 0, >0.
int CompareReportSortKeys(const ReportSortKey& a, const ReportSortKey& b, const ReportSortTexts& texts);
