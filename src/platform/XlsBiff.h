#pragma once

// The BIFF8 records of an Excel 97-2003 workbook stream (the "Workbook" or "Book" stream of the
// compound file). Plain memory only, no Qt: it runs in the .xls reader's child process. Not for use
// outside platform/Xls*.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xls {

enum class Result
{
    Ok,
    Damaged,     // a length or value that the stream's bytes do not bear out
    Protected,   // encrypted with a password
    NoSuchSheet, // no sheet of the asked name
    TooLarge,    // more cells than an import holds
};

enum class CellKind : uint8_t
{
    Text,         // `text`
    SharedText,   // `index` into the shared strings
    Number,       // `number`, shown as the cell's format (XF `xf`) says
    Boolean,      // `index` 0 or 1
    Error,        // `index` is the error code
    CodePageText, // `text` holds bytes in the workbook's code page, one per unit
};

struct Cell
{
    uint32_t row = 0;
    uint16_t column = 0;
    uint16_t xf = 0;
    CellKind kind = CellKind::Text;
    uint32_t index = 0;
    double number = 0;
    std::u16string text;
};

struct Workbook
{
    std::vector<std::u16string> sheetNames; // in workbook order
    bool date1904 = false;
    uint16_t codePage = 1200; // of texts stored as bytes; 1200 is UTF-16
    std::vector<std::u16string> sharedStrings;
    std::vector<std::pair<uint16_t, std::u16string>> formats; // number formats of the workbook's own
    std::vector<uint16_t> xfFormats;                          // the number format of each XF
    std::vector<Cell> cells;                                  // of the sheet asked for
};

// Maximum rows and columns of a BIFF8 sheet.
constexpr uint32_t kMaxRows = 65536;
constexpr uint16_t kMaxColumns = 256;

// Reads the globals (sheet names, shared strings, formats, the date system) and, when `sheetName`
// is not null, the cells of that sheet. `maxCells` bounds the cells a sheet may span (each row
// counted up to its last cell). Every length is checked against the bytes present.
Result ReadWorkbook(const uint8_t* data, size_t size, const std::u16string* sheetName, int64_t maxCells,
                    Workbook* book);

// The text Excel shows for an error code; empty for a code that is none, whose cell is read as
// empty.
const char* ErrorText(uint32_t code);

} // namespace xls
