#pragma once

#include "data/CustomerRows.h"
#include "lists/ReportColumnInfo.h"

#include <QDialog>

#include <vector>

class CMyReport;
class QLabel;
class ReportRecord;

// "列字段设置": the settings of the configurable fields of one kind of record (customers 0,
// products 9, contact records 10, transactions 11, by the treetype of their value lists): in use,
// display name, required, unique, stock-in entry, the customer column a field copies, and the
// value lists of choice fields. One row per field; on IDOK the records carry the changes.
class CDialogColumn : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogColumn(QWidget* parent = nullptr);

    // Set by the caller.
    std::vector<ReportColumnInfo> columnInfos; // the list's columns; columnType 1 = editable in place
    std::vector<ColumnFieldInfo> fieldRecords; // in and out
    QString hintText;
    int treetype = 0;

    // The column definitions and hint every caller of a kind uses.
    static std::vector<ReportColumnInfo> BuildColumnInfos(int treetype);
    static QString HintFor(int treetype);

    CMyReport* fieldList = nullptr;
    QLabel* hintLabel = nullptr;

    void OnInitDialog();
    // The "..." of a row's field-type cell ("coltype") or associated-customer cell ("asscustomer").
    void OnInplaceButton(int row, const QString& fieldName);
    void OnOK();

    // The column of the list that shows a field name; -1 when the list has none.
    int ColumnOf(const QString& fieldName) const;
    // The record a row shows now, read from its cells.
    ColumnFieldInfo RowRecord(int row) const;
    // Row i's cells: in use, built-in name, display name, type, required, unique, stock-in,
    // associated customer caption, id, database column, associated customer database column.
    ReportRecord* RowAt(int row) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
