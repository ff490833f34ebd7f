// Reading Excel 97-2003 workbooks: the compound file with libgsf, the BIFF8 records of its
// workbook stream with our own reader (XlsBiff). Both run in a child process of their own that
// hands the cells back through a pipe: a child that dies, or takes longer than any real workbook
// needs, means a damaged workbook, and the program goes on.

#include "platform/LazyLibrary.h"
#include "platform/TextCodec.h"
#include "platform/WorkbookInternal.h"
#include "platform/XlsBiff.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kChildMilliseconds = 60'000;

// No workbook stream an import can hold is larger.
constexpr gsf_off_t kMaxStreamBytes = 256 * 1024 * 1024;

// What the child sends, in order: i32 error; u32 name count and the names; when a sheet was
// asked for: u8 1904 flag, u16 code page, the number formats (u32 count, then u16 id + text
// each), the number format of each XF (u32 count, u16 each), the shared strings (u32 count,
// texts), the cells (u32 count, then u32 row, u16 column, u16 XF, u8 kind and the value each).
// A text is a u32 count of UTF-16 units and the units.
class Message
{
public:
    void U8(uint8_t v) { m_data.push_back(char(v)); }
    void U16(uint16_t v) { Raw(&v, sizeof v); }
    void U32(uint32_t v) { Raw(&v, sizeof v); }
    void I32(int32_t v) { Raw(&v, sizeof v); }
    void F64(double v) { Raw(&v, sizeof v); }
    void Text(const std::u16string& text)
    {
        U32(uint32_t(text.size()));
        Raw(text.data(), text.size() * sizeof(char16_t));
    }
    const std::string& Data() const { return m_data; }

private:
    void Raw(const void* p, size_t n) { m_data.append(static_cast<const char*>(p), n); }
    std::string m_data;
};

// libgsf (with the GLib it brings), opened when the first .xls is read, before the reading
// child is forked; null when it cannot be loaded.
struct GsfApi
{
    decltype(&gsf_init) init = nullptr;
    decltype(&gsf_input_stdio_new) openFile = nullptr;
    decltype(&gsf_infile_msole_new) openCompound = nullptr;
    decltype(&gsf_infile_num_children) childCount = nullptr;
    decltype(&gsf_infile_name_by_index) childName = nullptr;
    decltype(&gsf_infile_child_by_index) child = nullptr;
    decltype(&gsf_input_size) size = nullptr;
    decltype(&gsf_input_read) read = nullptr;
    decltype(&g_object_unref) unref = nullptr;
    decltype(&g_clear_error) clearError = nullptr;
    decltype(&g_log_set_default_handler) setLogHandler = nullptr;
};

const GsfApi* Gsf()
{
    static const GsfApi* const api = [] {
        static LazyLibrary library(PELTO_GSF_LIBRARY);
        static GsfApi f;
        const bool bound =
            library.Bind(f.init, "gsf_init") && library.Bind(f.openFile, "gsf_input_stdio_new") &&
            library.Bind(f.openCompound, "gsf_infile_msole_new") &&
            library.Bind(f.childCount, "gsf_infile_num_children") &&
            library.Bind(f.childName, "gsf_infile_name_by_index") &&
            library.Bind(f.child, "gsf_infile_child_by_index") && library.Bind(f.size, "gsf_input_size") &&
            library.Bind(f.read, "gsf_input_read") && library.Bind(f.unref, "g_object_unref") &&
            library.Bind(f.clearError, "g_clear_error") &&
            library.Bind(f.setLogHandler, "g_log_set_default_handler");
        return bound ? &f : nullptr;
    }();
    return api;
}

struct Unref
{
    void operator()(gpointer p) const { Gsf()->unref(p); }
};
template <class T> using GsfPtr = std::unique_ptr<T, Unref>;

// The workbook stream of the compound file at `path`.
WorkbookError ReadWorkbookStream(const char* path, std::vector<uint8_t>* bytes)
{
    const GsfApi* gsf = Gsf();
    gsf->init();
    GError* error = nullptr;
    GsfPtr<GsfInput> file(gsf->openFile(path, &error));
    gsf->clearError(&error);
    if (!file)
        return WorkbookError::CannotOpen;
    GsfPtr<GsfInfile> ole(gsf->openCompound(file.get(), &error));
    gsf->clearError(&error);
    if (!ole)
        return WorkbookError::Damaged;
    // The stream is "Workbook", or "Book" as Excel 95 named it, and as some writers still name a
    // BIFF8 stream: the version in its first record tells (Excel 95 and older are not read).
    int workbook = -1;
    int book = -1;
    bool encrypted = false;
    const int children = gsf->childCount(ole.get());
    for (int i = 0; i < children; ++i) {
        const char* name = gsf->childName(ole.get(), i);
        if (!name)
            continue;
        if (::strcasecmp(name, "Workbook") == 0 && workbook < 0)
            workbook = i;
        if (::strcasecmp(name, "Book") == 0 && book < 0)
            book = i;
        encrypted =
            encrypted || std::strcmp(name, "EncryptedPackage") == 0; // a newer workbook with a password
    }
    const int chosen = workbook >= 0 ? workbook : book;
    GsfPtr<GsfInput> stream(chosen >= 0 ? gsf->child(ole.get(), chosen) : nullptr);
    if (!stream)
        return encrypted     ? WorkbookError::Protected
               : chosen >= 0 ? WorkbookError::Damaged
                             : WorkbookError::NotWorkbook;
    const gsf_off_t size = gsf->size(stream.get());
    if (size < 0)
        return WorkbookError::Damaged;
    if (size > kMaxStreamBytes)
        return WorkbookError::TooLarge;
    bytes->resize(size_t(size));
    if (size > 0 && !gsf->read(stream.get(), size_t(size), bytes->data()))
        return WorkbookError::Damaged;
    return WorkbookError::None;
}

WorkbookError ToWorkbookError(xls::Result result)
{
    switch (result) {
    case xls::Result::Ok:
        return WorkbookError::None;
    case xls::Result::Protected:
        return WorkbookError::Protected;
    case xls::Result::NoSuchSheet:
        return WorkbookError::NoSuchSheet;
    case xls::Result::TooLarge:
        return WorkbookError::TooLarge;
    case xls::Result::Damaged:
        break;
    }
    return WorkbookError::Damaged;
}

void Discard(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// Runs in the child: libgsf, the record reader and plain memory only, no Qt. `out` starts empty.
void ReadInChild(const char* path, const std::u16string* sheetName, Message& out)
{
    // What libgsf says about a damaged file is told by the error kind.
    Gsf()->setLogHandler(Discard, nullptr);
    std::vector<uint8_t> bytes;
    const WorkbookError streamError = ReadWorkbookStream(path, &bytes);
    if (streamError != WorkbookError::None)
        return out.I32(int32_t(streamError));
    xls::Workbook book;
    const WorkbookError error =
        ToWorkbookError(xls::ReadWorkbook(bytes.data(), bytes.size(), sheetName, kMaxImportCells, &book));
    out.I32(int32_t(error));
    if (error != WorkbookError::None)
        return;
    out.U32(uint32_t(book.sheetNames.size()));
    for (const std::u16string& name : book.sheetNames)
        out.Text(name);
    if (!sheetName)
        return;
    out.U8(book.date1904 ? 1 : 0);
    out.U16(book.codePage);
    out.U32(uint32_t(book.formats.size()));
    for (const auto& [id, code] : book.formats) {
        out.U16(id);
        out.Text(code);
    }
    out.U32(uint32_t(book.xfFormats.size()));
    for (const uint16_t format : book.xfFormats)
        out.U16(format);
    out.U32(uint32_t(book.sharedStrings.size()));
    for (const std::u16string& text : book.sharedStrings)
        out.Text(text);
    out.U32(uint32_t(book.cells.size()));
    for (const xls::Cell& cell : book.cells) {
        out.U32(cell.row);
        out.U16(cell.column);
        out.U16(cell.xf);
        out.U8(uint8_t(cell.kind));
        if (cell.kind == xls::CellKind::Text || cell.kind == xls::CellKind::CodePageText)
            out.Text(cell.text);
        else if (cell.kind == xls::CellKind::Number)
            out.F64(cell.number);
        else
            out.U32(cell.index);
    }
}

bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Reads the child's whole message; false when it does not end in time.
bool ReadAll(int fd, QByteArray* data)
{
    QElapsedTimer clock;
    clock.start();
    char buffer[65536];
    for (;;) {
        const qint64 left = kChildMilliseconds - clock.elapsed();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        data->append(buffer, n);
    }
}

// Reads the child's message; every length is checked against what arrived.
class Parser
{
public:
    explicit Parser(const QByteArray& data) : m_data(data) {}
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_pos == m_data.size(); }

    template <class T> T Get()
    {
        T v{};
        if (!Take(sizeof v))
            return v;
        std::memcpy(&v, m_data.constData() + m_pos - qsizetype(sizeof v), sizeof v);
        return v;
    }
    QString Text()
    {
        const uint32_t n = Get<uint32_t>();
        if (!Take(size_t(n) * 2))
            return {};
        QString text(qsizetype(n), Qt::Uninitialized);
        std::memcpy(text.data(), m_data.constData() + m_pos - qsizetype(n) * 2, size_t(n) * 2);
        return text;
    }

private:
    bool Take(size_t n)
    {
        if (!m_ok || size_t(m_data.size() - m_pos) < n) {
            m_ok = false;
            return false;
        }
        m_pos += qsizetype(n);
        return true;
    }
    const QByteArray& m_data;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

bool Fail(WorkbookError* error, WorkbookError what)
{
    *error = what;
    return false;
}

// Runs the child; false when it did not end well in time.
bool RunChild(const QByteArray& file, const std::u16string* sheet, QByteArray* data)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        Message message;
        ReadInChild(file.constData(), sheet, message);
        ::_exit(WriteAll(fds[1], message.Data()) ? 0 : 1);
    }
    ::close(fds[1]);
    const bool complete = ReadAll(fds[0], data);
    ::close(fds[0]);
    if (!complete)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return complete && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Bytes of the workbook's code page (one per unit of `units`) as text: GBK for code page 936,
// Latin-1 for any other.
QString CodePageText(const QString& units, uint16_t codePage)
{
    QByteArray bytes;
    bytes.reserve(units.size());
    for (const QChar unit : units)
        bytes.append(char(unit.unicode() & 0xFF));
    return codePage == 936 ? FromGbk(bytes) : QString::fromLatin1(bytes);
}

// The sheet's rows from the child's cells.
bool ReadCells(Parser& in, std::vector<QStringList>* rows, WorkbookError* error)
{
    const bool date1904 = in.Get<uint8_t>() != 0;
    const uint16_t codePage = in.Get<uint16_t>();
    QHash<int, CellStyle> formatStyles;
    for (uint32_t i = 0, n = in.Get<uint32_t>(); i < n && in.Ok(); ++i) {
        const int id = in.Get<uint16_t>();
        formatStyles.insert(id, FormatCodeStyle(in.Text()));
    }
    std::vector<CellStyle> xfStyles;
    for (uint32_t i = 0, n = in.Get<uint32_t>(); i < n && in.Ok(); ++i) {
        const int id = in.Get<uint16_t>();
        xfStyles.push_back(formatStyles.value(id, BuiltinStyle(id)));
    }
    QStringList strings;
    for (uint32_t i = 0, n = in.Get<uint32_t>(); i < n && in.Ok(); ++i)
        strings.append(in.Text());

    ImportedCells cells;
    for (uint32_t i = 0, n = in.Get<uint32_t>(); i < n && in.Ok(); ++i) {
        const uint32_t row = in.Get<uint32_t>();
        const uint16_t column = in.Get<uint16_t>();
        const uint16_t xf = in.Get<uint16_t>();
        const auto kind = xls::CellKind(in.Get<uint8_t>());
        QString text;
        if (kind == xls::CellKind::Text) {
            text = in.Text();
        } else if (kind == xls::CellKind::CodePageText) {
            text = CodePageText(in.Text(), codePage);
        } else if (kind == xls::CellKind::Number) {
            const double number = in.Get<double>();
            text = StyledNumberText(number, xf < xfStyles.size() ? xfStyles[xf] : CellStyle::Plain, date1904);
        } else {
            const uint32_t index = in.Get<uint32_t>();
            if (kind == xls::CellKind::SharedText && index < uint32_t(strings.size()))
                text = strings[qsizetype(index)];
            else if (kind == xls::CellKind::Boolean)
                text = index ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            else if (kind == xls::CellKind::Error)
                text = QString::fromLatin1(xls::ErrorText(index));
            else
                return Fail(error, WorkbookError::Damaged);
        }
        if (!in.Ok() || row >= xls::kMaxRows || column >= xls::kMaxColumns)
            return Fail(error, WorkbookError::Damaged);
        if (!cells.Put(int(row), column, text))
            return Fail(error, WorkbookError::TooLarge);
    }
    if (!in.Ok())
        return Fail(error, WorkbookError::Damaged);
    *rows = cells.TakeRows();
    return true;
}

} // namespace

bool ReadXls(const QString& path, const QString* sheetName, QStringList* names,
             std::vector<QStringList>* rows, WorkbookError* error)
{
    // Everything the child needs is made before the fork.
    if (!Gsf())
        return Fail(error, WorkbookError::CannotOpen);
    const QByteArray file = QFile::encodeName(path);
    const std::u16string sheet = sheetName ? sheetName->toStdU16String() : std::u16string();
    QByteArray data;
    if (!RunChild(file, sheetName ? &sheet : nullptr, &data))
        return Fail(error, WorkbookError::Damaged);

    Parser in(data);
    const auto code = WorkbookError(in.Get<int32_t>());
    if (!in.Ok())
        return Fail(error, WorkbookError::Damaged);
    if (code != WorkbookError::None)
        return Fail(error, code);
    QStringList sheetNames;
    for (uint32_t i = 0, n = in.Get<uint32_t>(); i < n && in.Ok(); ++i)
        sheetNames.append(in.Text());
    std::vector<QStringList> result;
    if (sheetName && !ReadCells(in, &result, error))
        return false;
    if (!in.Ok() || !in.AtEnd())
        return Fail(error, WorkbookError::Damaged);
    *names = std::move(sheetNames);
    if (sheetName)
        *rows = std::move(result);
    return true;
}
