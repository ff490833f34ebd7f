#pragma once

// Shared by the workbook readers; not for use outside platform/Workbook*.

#include "platform/Workbook.h"

#include <QByteArray>

// An import holds at most this many cells in memory (rows times their cells).
constexpr qint64 kMaxImportCells = 10'000'000;

// A number cell as text: integral values without a fraction, others with up to 15 digits.
QString NumberCellText(double value);

// The .xls reader, with the same outputs as the .xlsx reader.
bool ReadXls(const QString& path, const QString* sheetName, QStringList* names,
             std::vector<QStringList>* rows, WorkbookError* error);

// The .xlsx reader: `names` gets the sheet names; when `sheetName` is not null, that sheet's
// rows are read into `rows`.
bool ReadXlsx(const QString& path, const QString* sheetName, QStringList* names,
              std::vector<QStringList>* rows, WorkbookError* error);
