#pragma once

#include "platform/report/ReportRecordItem.h"

// A text cell: shows its value (unless a caption is set), sorts in code-page order (the order
// the lists have always sorted Chinese text in). Its comparison is fixed, so that the list can
// sort text columns from precomputed keys.
class ReportRecordItemText : public ReportRecordItem
{
public:
    explicit ReportRecordItemText(const QString& value = {});

    const QString& GetValue() const { return m_value; }
    void SetValue(const QString& value) { m_value = value; }

    QString GetCaption() const override;
    int Compare(const ReportRecordItem* other) const final;
    QString GetEditText() const override;
    // The typed text becomes the value (a caption set over the value is dropped).
    void OnEditChanged(const ReportEditArgs& args, const QString& text) override;

private:
    QString m_value;
};
