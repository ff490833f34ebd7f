#pragma once

#include "data/CustomerRows.h"

#include <QDialog>

#include <vector>

class QTableWidget;

// "其他成本与收入": switches the order lines' other cost and income columns on or off and names
// them. OK hands the shown flags and display names back in costColumns; closing the window
// leaves them as they were. Nothing is stored here.
class CDialogOtherCostRecvColumn final : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogOtherCostRecvColumn(std::vector<ColumnFieldInfo> columns, QWidget* parent = nullptr);

    std::vector<ColumnFieldInfo> costColumns;
    QTableWidget* table = nullptr;

    void FillList();
    void OnConfirm();
};
