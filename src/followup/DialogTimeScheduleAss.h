#pragma once

#include "data/FollowupRows.h"
#include "lists/ReportColumnInfo.h"

#include <QDialog>
#include <QString>

#include <vector>

class CMyReport;
class QLabel;

// "日程参考": one member's schedules from a first to a last day, read only, for the member writing
// a work report about that period.
//
//     CDialogTimeScheduleAss reference;
//     reference.beginDate = first; reference.endDate = last; reference.member = reporter;
//     reference.OnInitDialog();
//     ExecModal(&reference);
class CDialogTimeScheduleAss : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogTimeScheduleAss(QWidget* parent = nullptr);

    QString beginDate; // "%Y-%m-%d"
    QString endDate;
    QString member; // the executor whose schedules are listed
    QString captionText;
    std::vector<TimeScheduleInfo> schedules;
    std::vector<ReportColumnInfo> columns;

    QLabel* captionLabel = nullptr; // 1454
    CMyReport* list = nullptr;      // 1842

    void OnInitDialog();
    void LoadSchedules();
    void FillList();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
