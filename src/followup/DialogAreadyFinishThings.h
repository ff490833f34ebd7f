#pragma once

#include "data/FollowupRows.h"
#include "lists/ReportColumnInfo.h"

#include <QDialog>
#include <QString>

#include <vector>

class CMyReport;
class QLabel;

// "联系客户": the records behind one reached figure of a work report, one line each: the member's
// contact records (kind 0), new customers (1) or deals (2 deal customers, 3 deal amounts) from
// the begin day to the end day. Read only.
class CDialogAreadyFinishThings : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogAreadyFinishThings(QWidget* parent = nullptr);

    int kind = 0;
    QString beginDate; // "%Y-%m-%d"
    QString endDate;
    QString member;
    std::vector<FinishedThingInfo> lines;
    std::vector<ReportColumnInfo> columns;
    QString title;

    QLabel* titleLabel = nullptr; // 1454
    CMyReport* list = nullptr;    // 1842

    void OnInitDialog();
    void FillList();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
