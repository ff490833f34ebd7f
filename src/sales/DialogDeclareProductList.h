#pragma once

#include "data/SalesRows.h"
#include "lists/ReportColumnInfo.h"

#include <QDialog>

#include <vector>

class CMyReport;
class QLineEdit;
class QPushButton;

// "报价产品": every quoted line of one customer across its quotations, with a text filter and
// the export to Excel. It only reads.
class CDialogDeclareProductList : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogDeclareProductList(QWidget* parent = nullptr);

    std::vector<DeclareProductInfo> lines;
    int customerId = 0;
    std::vector<ReportColumnInfo> columns;
    CMyReport* list = nullptr;
    QLineEdit* filterEdit = nullptr;
    QPushButton* exportButton = nullptr;

    void OnInitDialog();
    bool LoadLines();
    void OnExport();
};
