#pragma once

#include "data/CustomerRows.h"
#include "lists/ReportColumnInfo.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class ReportRecord;

// Customers and their contact persons in Excel workbooks: which sheet column fills which
// field, the value rules, and a whole import run. The workbook files themselves are read and
// written by lists/ExcelExport.h.

// Sheet names.
QString CustomerSheetName();  // "客户"
QString ContactorSheetName(); // "联系人"
// The fifteen captions of the contact-person sheet, in position order.
const QStringList& ContactorSheetCaptions();

// An Excel number read with a trailing ".0" loses it ("123.0" -> "123"); anything else stays.
QString TrimNumberTail(const QString& value);
// A date cell: a text with "-" stays; a day number (its leading digits) becomes its date,
// counting day 0 as 1899-12-30. False (and the empty text) for anything else.
bool ConvertExcelDate(const QString& value, QString* date);

// What one import run did.
struct ImportOutcome
{
    bool started = false; // the header was accepted and rows were read
    int written = 0;      // rows written (customers or contact persons)
    int stoppedAtRow = 0; // the sheet row (header is 1) that stopped the run, 0 when none did
    QString error;        // why the header was refused or the row stopped the run
};

// Imports a customer sheet (rows[0] is the header) against the list's applied columns: only
// shown columns with a caption can be imported. Every row is written in one transaction; the
// customers written are appended to `added` with their new ids. A message names a row as the
// spreadsheet shows it: rows[i] stands in its row sheetRows[i] (ImportSheetRows), or i + 1 when
// no rows were left out.
ImportOutcome ImportCustomerSheet(const std::vector<QStringList>& rows,
                                  const std::vector<ReportColumnInfo>& applied,
                                  std::vector<CustomerInfo>* added, const std::vector<int>& sheetRows = {});
// Imports a contact-person sheet (rows[0] is the header), each under the customer of its
// company; a contact person already there is skipped. Rows are named as ImportCustomerSheet
// names them.
ImportOutcome ImportContactorSheet(const std::vector<QStringList>& rows,
                                   const std::vector<int>& sheetRows = {});
// The message of a stopped run: the row's own text, then the row and how many were written.
QString ImportStoppedText(const ImportOutcome& outcome);

// The export sheets: captions and rows. CustomerExportColumns gives the captions and the item
// index of each column; a record's row is then RecordExportTexts(record, items).
std::vector<int> CustomerExportColumns(const std::vector<ReportColumnInfo>& applied, QStringList* captions);
void CustomerExportRows(const std::vector<ReportRecord*>& records,
                        const std::vector<ReportColumnInfo>& applied, QStringList* captions,
                        std::vector<QStringList>* rows);
void ContactorExportRows(const std::vector<CustomerInfo>& customers, std::vector<QStringList>* rows);
