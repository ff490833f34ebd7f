#include "lists/BillLineUnit.h"

#include "lists/MyReport.h"
#include "platform/report/ReportRecord.h"

void CBillLineUnitItem::OnEditChanged(const ReportEditArgs& args, const QString& text)
{
    auto* report = qobject_cast<CMyReport*>(args.control);
    if (!report || !args.record) {
        ReportRecordItemText::OnEditChanged(args, text);
        return;
    }
    // The cell's own index in the line, whatever position its column is displayed at.
    report->NotifyUnitTyped(args.record, args.record->IndexOfItem(this), text);
}
