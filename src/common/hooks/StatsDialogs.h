#pragma once

#include "common/hooks/DialogHook.h"
#include "data/MemberStatRows.h"

#include <QString>

#include <map>
#include <vector>

// Dialogs served by the stats module, opened by the team module's appraisal view. The figures
// handed over are copies; nothing comes back.

// "图表统计": the members' figures as 3-D bars, one per member in the caller's order; periodText
// (the appraisal period, "2013-09-01到2013-09-30") begins the caption of the Word export.
DialogHook<void(const std::vector<MemberStatInfo>& members, const QString& periodText)>&
MemberStatisticsChartDialog();
// "统计概况": one member's daily figures (keyed "yyyy-MM-dd") summed by month (period 0), year (1)
// or day (2) and listed under `label`; its chart is titled `chartTitle`.
DialogHook<void(const std::map<QString, MemberStatInfo>& daily, int period, const QString& label,
                const QString& chartTitle)>&
MemberPeriodStatisticsDialog();
// "销售产品": what a member sold in the given deals (their transaction ids), by catalogue folder.
DialogHook<void(const std::vector<int>& tradeIds)>& MemberSoldProductsDialog();
