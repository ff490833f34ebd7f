#include "platform/XlsBiff.h"

#include <algorithm>
#include <cstring>

namespace xls {
namespace {

enum RecordType : uint16_t
{
    kBof = 0x0809,
    kEof = 0x000A,
    kContinue = 0x003C,
    kFilePass = 0x002F,
    kDateMode = 0x0022,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kLabel = 0x0204,
    kRichLabel = 0x00D6,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kRk = 0x027E,
    kMulRk = 0x00BD,
    kFormula = 0x0006,
    kFormula3 = 0x0206, // the formula record of older versions, which some writers still write
    kFormula4 = 0x0406,
    kString = 0x0207,
    kCodePage = 0x0042,
    kBoolErr = 0x0205,
};

constexpr uint16_t kBiff8 = 0x0600;
constexpr uint16_t kGlobalsKind = 0x0005;

struct Segment
{
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// The workbook stream as a run of records: a 16-bit type, a 16-bit length and the body.
class Stream
{
public:
    Stream(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // The record at `pos`; false when its header or body runs past the stream.
    bool Record(size_t pos, uint16_t* type, Segment* body) const
    {
        if (pos > m_size || m_size - pos < 4)
            return false;
        *type = uint16_t(m_data[pos] | m_data[pos + 1] << 8);
        const size_t length = size_t(m_data[pos + 2] | m_data[pos + 3] << 8);
        if (m_size - pos - 4 < length)
            return false;
        *body = {m_data + pos + 4, length};
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
};

// Reads a record's body, with the bodies of the CONTINUE records after it where the record may
// go on in them, as one run of bytes. Only where a string's characters go on in the next body
// does that body start with a byte of its own: the width of the characters from there on.
class Reader
{
public:
    explicit Reader(Segment body) { m_segments.push_back(body); }

    // Adds the CONTINUE records that start at `pos`.
    void AddContinues(const Stream& stream, size_t pos)
    {
        uint16_t type = 0;
        Segment body;
        while (stream.Record(pos, &type, &body) && type == kContinue) {
            m_segments.push_back(body);
            pos += 4 + body.size;
        }
    }

    bool Ok() const { return m_ok; }

    size_t Left() const
    {
        size_t left = 0;
        for (size_t i = m_segment; i < m_segments.size(); ++i)
            left += m_segments[i].size - (i == m_segment ? m_pos : 0);
        return left;
    }

    // Whether no byte is left; quick where Left() counts every body.
    bool AtEnd() const
    {
        for (size_t i = m_segment; i < m_segments.size(); ++i)
            if (m_segments[i].size > (i == m_segment ? m_pos : 0))
                return false;
        return true;
    }

    uint8_t U8()
    {
        uint8_t v[1] = {};
        Take(v, 1);
        return v[0];
    }
    uint16_t U16()
    {
        uint8_t v[2] = {};
        Take(v, 2);
        return uint16_t(v[0] | v[1] << 8);
    }
    uint32_t U32()
    {
        uint8_t v[4] = {};
        Take(v, 4);
        return uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16 | uint32_t(v[3]) << 24;
    }
    double F64()
    {
        uint8_t v[8] = {};
        Take(v, 8);
        double d = 0;
        std::memcpy(&d, v, 8); // little-endian like the machine
        return d;
    }
    void Bytes(uint8_t* out, size_t n) { Take(out, n); }
    void Skip(size_t n) { Take(nullptr, n); }

    // A string: its character count (`countBytes` 1 or 2 bytes), the option flags, with
    // `extended` the counts of formatting runs and phonetic data where flagged, the characters
    // (8-bit Latin-1 or 16-bit), then the runs and the phonetic data, which are skipped. An
    // empty string that ends the bytes may come without its option flags. With `clip`, a count
    // beyond the characters the bytes hold reads those it holds.
    std::u16string String(int countBytes, bool extended, bool clip = false)
    {
        uint32_t count = countBytes == 1 ? U8() : U16();
        if (m_ok && count == 0 && AtEnd())
            return {};
        const uint8_t flags = U8();
        const uint32_t runs = extended && (flags & 0x08) ? U16() : 0;
        const uint32_t phonetic = extended && (flags & 0x04) ? U32() : 0;
        if (phonetic > 0x7FFFFFFF) // a negative length
            m_ok = false;
        bool wide = flags & 0x01;
        if (clip)
            count = uint32_t(std::min<size_t>(count, wide ? Left() / 2 : Left()));
        std::u16string text;
        while (m_ok && text.size() < count) {
            if (m_segment < m_segments.size() && m_pos == m_segments[m_segment].size) {
                // The characters go on in the next record, which starts with their width.
                ++m_segment;
                m_pos = 0;
                wide = U8() & 0x01;
                continue;
            }
            if (m_segment >= m_segments.size()) {
                m_ok = false;
                break;
            }
            const Segment& s = m_segments[m_segment];
            const size_t want = count - text.size();
            const size_t left = s.size - m_pos;
            const size_t n = std::min(want, wide ? left / 2 : left);
            if (n == 0) { // an odd byte before the end of the record: a character cut in half
                m_ok = false;
                break;
            }
            const uint8_t* p = s.data + m_pos;
            for (size_t i = 0; i < n; ++i)
                text.push_back(wide ? char16_t(p[2 * i] | p[2 * i + 1] << 8) : char16_t(p[i]));
            m_pos += wide ? 2 * n : n;
        }
        Skip(size_t(runs) * 4);
        Skip(phonetic);
        return m_ok ? text : std::u16string();
    }

private:
    // Copies (or with a null `out` skips) the next `n` bytes across the bodies.
    void Take(uint8_t* out, size_t n)
    {
        while (m_ok && n > 0) {
            if (m_segment >= m_segments.size()) {
                m_ok = false;
                break;
            }
            const Segment& s = m_segments[m_segment];
            if (m_pos == s.size) {
                ++m_segment;
                m_pos = 0;
                continue;
            }
            const size_t step = std::min(n, s.size - m_pos);
            if (out) {
                std::memcpy(out, s.data + m_pos, step);
                out += step;
            }
            m_pos += step;
            n -= step;
        }
        if (!m_ok && out)
            std::memset(out, 0, n);
    }

    std::vector<Segment> m_segments;
    size_t m_segment = 0;
    size_t m_pos = 0;
    bool m_ok = true;
};

// An RK number: a 30-bit integer or the upper bits of a double, perhaps in hundredths.
double RkValue(uint32_t rk)
{
    double v = 0;
    if (rk & 0x02) {
        v = double(int32_t(rk) >> 2);
    } else {
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return rk & 0x01 ? v / 100 : v;
}

// Collects a sheet's cells and bounds the cells they span.
class SheetCells
{
public:
    SheetCells(int64_t maxCells, std::vector<Cell>* cells)
        : m_maxCells(maxCells), m_cells(cells), m_widths(kMaxRows, 0)
    {
    }

    Result Add(Cell cell)
    {
        if (cell.row >= kMaxRows || cell.column >= kMaxColumns)
            return Result::Damaged;
        uint16_t& width = m_widths[cell.row];
        if (cell.column >= width) {
            m_spanned += cell.column + 1 - width;
            width = uint16_t(cell.column + 1);
        }
        if (m_spanned > m_maxCells || int64_t(m_cells->size()) >= m_maxCells)
            return Result::TooLarge;
        m_cells->push_back(std::move(cell));
        return Result::Ok;
    }

private:
    int64_t m_maxCells;
    int64_t m_spanned = 0;
    std::vector<Cell>* m_cells;
    std::vector<uint16_t> m_widths;
};

Cell MakeCell(uint16_t row, uint16_t column, uint16_t xf, CellKind kind)
{
    Cell c;
    c.row = row;
    c.column = column;
    c.xf = xf;
    c.kind = kind;
    return c;
}

// The globals: from the first BOF to its EOF. `sheetPositions` gets where each sheet starts.
Result ReadGlobals(const Stream& stream, Workbook* book, std::vector<uint32_t>* sheetPositions)
{
    uint16_t type = 0;
    Segment body;
    if (!stream.Record(0, &type, &body) || type != kBof)
        return Result::Damaged;
    {
        Reader r(body);
        const uint16_t version = r.U16();
        const uint16_t kind = r.U16();
        if (!r.Ok() || version != kBiff8 || kind != kGlobalsKind)
            return Result::Damaged;
    }
    size_t pos = 4 + body.size;
    for (;;) {
        if (!stream.Record(pos, &type, &body))
            return Result::Damaged;
        const size_t next = pos + 4 + body.size;
        Reader r(body);
        switch (type) {
        case kEof:
            return Result::Ok;
        case kFilePass:
            return Result::Protected; // what follows is enciphered
        case kDateMode:
            book->date1904 = r.U16() == 1;
            break;
        case kBoundSheet: {
            sheetPositions->push_back(r.U32());
            r.Skip(2); // visibility and sheet type
            book->sheetNames.push_back(r.String(1, false));
            break;
        }
        case kSst: {
            r.AddContinues(stream, next);
            r.U32(); // references to the strings
            const uint32_t unique = r.U32();
            if (!r.Ok())
                return Result::Damaged;
            // Some writers count more strings than they write: those written are read, and a
            // cell that points past them is refused.
            book->sharedStrings.clear();
            book->sharedStrings.reserve(std::min<size_t>(unique, r.Left() / 3)); // each takes 3 bytes
            for (uint32_t i = 0; i < unique && r.Ok() && !r.AtEnd(); ++i)
                book->sharedStrings.push_back(r.String(2, true));
            break;
        }
        case kCodePage:
            book->codePage = r.U16();
            break;
        case kFormat: {
            // A number format only tells how a cell is shown: one whose count promises more
            // characters than it holds is read with those it holds.
            const uint16_t id = r.U16();
            std::u16string code = r.String(2, false, true);
            if (r.Ok())
                book->formats.emplace_back(id, std::move(code));
            break;
        }
        case kXf:
            r.Skip(2); // the font
            book->xfFormats.push_back(r.U16());
            break;
        default:
            break;
        }
        if (!r.Ok())
            return Result::Damaged;
        pos = next;
    }
}

// Whether a label is of the kind older versions write, which some writers put in BIFF8 books
// too: its count of 8-bit characters in the workbook's code page fills the record, with no
// option flags between them. A BIFF8 label holds one byte more than its characters (the flags)
// or twice as many, so the length tells them apart.
bool OlderLabel(const Stream& stream, size_t next, Segment body)
{
    if (body.size < 8)
        return false;
    const size_t count = size_t(body.data[6] | body.data[7] << 8);
    uint16_t type = 0;
    Segment following;
    const bool continued = stream.Record(next, &type, &following) && type == kContinue;
    return !continued && body.size == 8 + count && count > 0;
}

// A formula's stored result; a text result is in the STRING record that follows.
Result FormulaCell(Reader& r, SheetCells& cells, bool* textFollows, Cell* pending)
{
    const uint16_t row = r.U16();
    const uint16_t column = r.U16();
    const uint16_t xf = r.U16();
    uint8_t value[8] = {};
    r.Bytes(value, 8);
    if (!r.Ok())
        return Result::Damaged;
    if (value[6] != 0xFF || value[7] != 0xFF) {
        Cell c = MakeCell(row, column, xf, CellKind::Number);
        std::memcpy(&c.number, value, 8);
        return cells.Add(std::move(c));
    }
    switch (value[0]) {
    case 0: // text
        *textFollows = true;
        *pending = MakeCell(row, column, xf, CellKind::Text);
        return Result::Ok;
    case 1: {
        Cell c = MakeCell(row, column, xf, CellKind::Boolean);
        c.index = value[2] ? 1 : 0;
        return cells.Add(std::move(c));
    }
    case 2: {
        Cell c = MakeCell(row, column, xf, CellKind::Error);
        c.index = value[2];
        return cells.Add(std::move(c));
    }
    case 3: // an empty text
        return Result::Ok;
    default:
        return Result::Damaged;
    }
}

Result ReadSheet(const Stream& stream, size_t pos, const Workbook& book, int64_t maxCells,
                 std::vector<Cell>* out)
{
    uint16_t type = 0;
    Segment body;
    if (!stream.Record(pos, &type, &body) || type != kBof)
        return Result::Damaged;
    SheetCells cells(maxCells, out);
    int depth = 0; // a chart in the sheet has its own BOF and EOF
    bool textFollows = false;
    Cell pending;
    for (;;) {
        if (!stream.Record(pos, &type, &body))
            return Result::Damaged;
        const size_t next = pos + 4 + body.size;
        pos = next;
        if (type == kBof) {
            ++depth;
            continue;
        }
        if (type == kEof) {
            if (--depth == 0)
                return Result::Ok;
            continue;
        }
        if (depth != 1)
            continue;
        Reader r(body);
        Result result = Result::Ok;
        switch (type) {
        case kLabel:
        case kRichLabel: {
            Cell c = MakeCell(0, 0, 0, CellKind::Text);
            c.row = r.U16();
            c.column = r.U16();
            c.xf = r.U16();
            if (type == kLabel && OlderLabel(stream, next, body)) {
                // The bytes in the workbook's code page, as 8-bit units.
                c.kind = CellKind::CodePageText;
                const uint16_t count = r.U16();
                c.text.assign(body.data + 8, body.data + 8 + count);
            } else {
                // The string of a label may carry formatting runs and phonetic data as a shared
                // string does; a rich label's own runs after it are not needed.
                r.AddContinues(stream, next);
                c.text = r.String(2, true);
            }
            if (r.Ok())
                result = cells.Add(std::move(c));
            break;
        }
        case kLabelSst: {
            Cell c = MakeCell(0, 0, 0, CellKind::SharedText);
            c.row = r.U16();
            c.column = r.U16();
            c.xf = r.U16();
            c.index = r.U32();
            if (r.Ok())
                result = c.index < book.sharedStrings.size() ? cells.Add(std::move(c)) : Result::Damaged;
            break;
        }
        case kNumber: {
            Cell c = MakeCell(0, 0, 0, CellKind::Number);
            c.row = r.U16();
            c.column = r.U16();
            c.xf = r.U16();
            c.number = r.F64();
            if (r.Ok())
                result = cells.Add(std::move(c));
            break;
        }
        case kRk: {
            Cell c = MakeCell(0, 0, 0, CellKind::Number);
            c.row = r.U16();
            c.column = r.U16();
            c.xf = r.U16();
            c.number = RkValue(r.U32());
            if (r.Ok())
                result = cells.Add(std::move(c));
            break;
        }
        case kMulRk: {
            // row, first column, (XF, RK) for each column, last column. Some writers give a last
            // column that disagrees with the cells the record holds: the columns from the first
            // to the last are read as far as the record holds them.
            if (body.size < 12 || (body.size - 6) % 6 != 0)
                return Result::Damaged;
            const uint16_t row = r.U16();
            const uint16_t first = r.U16();
            const uint16_t last = uint16_t(body.data[body.size - 2] | body.data[body.size - 1] << 8);
            const size_t held = (body.size - 6) / 6;
            const size_t count = last < first ? 0 : std::min<size_t>(held, size_t(last - first) + 1);
            if (first + count > kMaxColumns)
                return Result::Damaged;
            for (size_t i = 0; i < count && result == Result::Ok; ++i) {
                Cell c = MakeCell(row, uint16_t(first + i), r.U16(), CellKind::Number);
                c.number = RkValue(r.U32());
                result = cells.Add(std::move(c));
            }
            break;
        }
        case kBoolErr: {
            const uint16_t row = r.U16();
            const uint16_t column = r.U16();
            const uint16_t xf = r.U16();
            const uint8_t value = r.U8();
            const bool isError = r.U8() != 0;
            if (!r.Ok())
                break;
            Cell c = MakeCell(row, column, xf, isError ? CellKind::Error : CellKind::Boolean);
            c.index = isError ? value : (value ? 1 : 0);
            result = cells.Add(std::move(c));
            break;
        }
        case kFormula:
        case kFormula3:
        case kFormula4:
            textFollows = false;
            result = FormulaCell(r, cells, &textFollows, &pending);
            break;
        case kString: {
            r.AddContinues(stream, next);
            std::u16string text = r.String(2, false);
            if (r.Ok() && textFollows) {
                textFollows = false;
                if (!text.empty()) {
                    pending.text = std::move(text);
                    result = cells.Add(std::move(pending));
                }
            }
            break;
        }
        default:
            break;
        }
        if (!r.Ok())
            return Result::Damaged;
        if (result != Result::Ok)
            return result;
    }
}

} // namespace

const char* ErrorText(uint32_t code)
{
    switch (code) {
    case 0x00:
        return "#NULL!";
    case 0x07:
        return "#DIV/0!";
    case 0x0F:
        return "#VALUE!";
    case 0x17:
        return "#REF!";
    case 0x1D:
        return "#NAME?";
    case 0x24:
        return "#NUM!";
    case 0x2A:
        return "#N/A";
    case 0x2B:
        return "#GETTING_DATA";
    default:
        return "";
    }
}

Result ReadWorkbook(const uint8_t* data, size_t size, const std::u16string* sheetName, int64_t maxCells,
                    Workbook* book)
{
    const Stream stream(data, size);
    std::vector<uint32_t> positions;
    const Result globals = ReadGlobals(stream, book, &positions);
    if (globals != Result::Ok || !sheetName)
        return globals;
    const auto found = std::find(book->sheetNames.begin(), book->sheetNames.end(), *sheetName);
    if (found == book->sheetNames.end())
        return Result::NoSuchSheet;
    return ReadSheet(stream, positions[size_t(found - book->sheetNames.begin())], *book, maxCells,
                     &book->cells);
}

} // namespace xls
