#pragma once

#include "platform/report/ReportRecordItem.h"

#include <QDateTime>

// A date cell: a date and time shown with a strftime-style format ("%Y-%m-%d %H:%M:%S" unless
// another is given).
class ReportRecordItemDateTime : public ReportRecordItem
{
public:
    explicit ReportRecordItemDateTime(const QDateTime& value = {}, const QString& format = DefaultFormat());

    static QString DefaultFormat() { return QStringLiteral("%Y-%m-%d %H:%M:%S"); }

    const QDateTime& GetValue() const { return m_value; }
    void SetValue(const QDateTime& value) { m_value = value; }
    const QString& GetFormatString() const { return m_format; }
    void SetFormatString(const QString& format) { m_format = format; }

    QString GetCaption() const override;
    int Compare(const ReportRecordItem* other) const override;
    // A typed text that reads as a date becomes the value; any other text leaves it.
    void OnEditChanged(const ReportEditArgs& args, const QString& text) override;

private:
    QDateTime m_value;
    QString m_format;
};
