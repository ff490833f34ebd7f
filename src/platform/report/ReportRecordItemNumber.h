#pragma once

#include "platform/report/ReportRecordItem.h"

// A number cell: a double shown with a printf format ("%0.f" unless another is given; the
// money cells use "%.2f").
class ReportRecordItemNumber : public ReportRecordItem
{
public:
    explicit ReportRecordItemNumber(double value = 0, const QString& format = DefaultFormat());

    static QString DefaultFormat() { return QStringLiteral("%0.f"); }

    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }
    const QString& GetFormatString() const { return *m_format; }
    void SetFormatString(const QString& format);

    QString GetCaption() const override;
    int Compare(const ReportRecordItem* other) const override;
    QString GetEditText() const override;
    // The number at the start of the typed text becomes the value (0 when none); a text that
    // gives no finite number is refused with its message.
    void OnEditChanged(const ReportEditArgs& args, const QString& text) override;

private:
    double m_value;
    const QString* m_format; // shared, see InternReportFormat
};
