#pragma once

#include "common/ContractColumnInfo.h"

#include <QDialog>

#include <vector>

class QLineEdit;
class QListWidget;

// "合同列操作": names the contract columns of quotations. It changes only the columns handed
// to it; the quotation dialog stores them and empties the data of removedColumns.
class CDialogContactColumn : public QDialog
{
    Q_OBJECT

public:
    static constexpr int maxUserColumns = 7;
    explicit CDialogContactColumn(QWidget* parent = nullptr);

    std::vector<ContractColumnInfo> contractColumns; // in and out: the built-in column, then the spare ones
    std::vector<ContractColumnInfo> removedColumns;  // out: copies of the freed columns as they were
    std::vector<ContractColumnInfo> baseColumns;
    QString newName;
    QLineEdit* nameEdit = nullptr;
    QListWidget* columnList = nullptr;

    void OnInitDialog();
    void OnAdd();
    void OnModify();
    void OnDelete();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillList();
    bool IsBaseColumn(const QString& caption) const;
    ContractColumnInfo* FindColumn(const QString& caption);
    bool m_initialised = false;
};
