#pragma once

#include "data/CustomerRows.h"
#include "lists/ReportColumnInfo.h"

#include <QDialog>

#include <vector>

class CMyReport;
class QCheckBox;

// "客户查询设置": whether members may search every customer (gloabset.querycusttype, written at
// each click of its box) and, per customer column, whether the search offers and shows it
// while they may (listctrlcolumns.isqueryshow, written by 确定).
class CDialogCustomerQuerySet : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogCustomerQuerySet(QWidget* parent = nullptr);

    // Filled by the caller; read back after IDOK with the query flags as ticked.
    std::vector<CustomerColumnInfo> catalogue;
    int gloabsetid = 0;
    int querycusttype = 0;

    QCheckBox* queryAllCheck = nullptr;
    CMyReport* list = nullptr;
    std::vector<ReportColumnInfo> appliedColumns;

    void OnInitDialog();
    void LoadGlobalSettings();
    void OnQueryAllClicked();
    void OnConfirm();
};
