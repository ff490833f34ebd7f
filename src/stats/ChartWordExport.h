#pragma once

#include <QString>

class CChartCtrl;

// The caption of a member chart's figure in its Word export: "发展新客户统计：", "成交客户量统计：",
// "成交额统计：" or "联系记录统计：".
QString ChartWordCaption(int figure);

// Exports the chart to a new Word document in the program's "pic" folder: the caption line
// (12-point 宋体, black, left), an empty paragraph and the chart as a picture at its pixel size.
// The chart is also kept there as "chart1.bmp". Each export writes a document of its own (never
// over one a word processor may hold open) and opens it with the desktop's handler. A failure
// is shown to the user, naming the file; false then. *written is the document's path.
bool ExportChartToWord(CChartCtrl& chart, const QString& caption, QString* written);
