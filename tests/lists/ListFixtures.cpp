/*
 * Gives the list tests a sample record and a ready report. One shared cell table builds, reads and
 * rewrites the record, so the three cannot disagree about which cell holds which field.
 */
#include "ListFixtures.h"

#include "lists/RecordRegistry.h"

namespace {

// The order here is the cell index: name is 0, state 4, id 5. Tests use these numbers, so new
// cells belong at the end.
const RecordCells<SampleInfo>& Cells()
{
    static const RecordCells<SampleInfo> cells{
        Cell::Text(&SampleInfo::name),
        Cell::Date(&SampleInfo::addtime, QStringLiteral("%Y-%m-%d"), DateFallback::RawText),
        Cell::Money(&SampleInfo::amount),
        Cell::Check(&SampleInfo::flag),
        Cell::LabelN(&SampleInfo::state,
                     {QStringLiteral("处理中"), QStringLiteral("完成"), QStringLiteral("终止")}),
        Cell::Number(&SampleInfo::id),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CSampleRecord);

CSampleRecord::CSampleRecord(SampleInfo info)
{
    Cells().Build(this, info);
}

void CSampleRecord::GetInfo(int index, SampleInfo* out) const
{
    // The index picks a record of the collection, not necessarily this one.
    Cells().Read(RecordAt(index), out);
}

void CSampleRecord::SetInfo(int index, SampleInfo info)
{
    Cells().Write(RecordAt(index), info);
}

int CSampleRecord::CellCount()
{
    return Cells().Count();
}

std::vector<ReportColumnInfo> MakeColumnInfos(int n)
{
    std::vector<ReportColumnInfo> infos;
    for (int i = 0; i < n; ++i) {
        ReportColumnInfo info;
        info.caption = QStringLiteral("c%1").arg(i);
        // Column i shows cell i of each record.
        info.itemIndex = i;
        infos.push_back(info);
    }
    return infos;
}

std::unique_ptr<CMyReport> MakeReport(int columns, const QString& iniPath)
{
    auto report = std::make_unique<CMyReport>();
    report->iniPath = iniPath;
    report->resize(800, 400);
    report->LoadColumnLayout();
    report->RebuildColumns(MakeColumnInfos(columns));
    return report;
}
