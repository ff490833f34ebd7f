#pragma once

#include "platform/report/ReportRecordItem.h"

// A number cell: a double shown with a printf format ("%0.f" unless another is given; the
// money and quantity cells use "%.2f"). A kind of cell that shows its value otherwise (an amount
// rounded from its decimal value) says so in FormatValue.
class ReportRecordItemNumber : public ReportRecordItem
{
public:
    explicit ReportRecordItemNumber(double value = 0, const QString& format = DefaultFormat());

    static QString DefaultFormat() { return QStringLiteral("%0.f"); }

    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }
    const QString& GetFormatString() const { return *m_format; }
    void SetFormatString(const QString& format);

    // The value as the cell shows it in `format`: its caption (unless one was set), the text an
    // edit in place starts from, and with "%.2f" the text a list exports. printf of the double
    // here.
    virtual QString FormatValue(const QString& format) const;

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
