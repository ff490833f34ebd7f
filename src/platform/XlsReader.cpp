// Reading Excel 97-2003 workbooks with FreeXL. FreeXL can crash on a damaged file, so it runs in
// a child process of its own that hands the cells back through a pipe: a child that dies, or
// takes longer than any real workbook needs, means a damaged workbook, and the program goes on.

#include "platform/WorkbookInternal.h"

#include <QElapsedTimer>
#include <QFile>

#include <freexl.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kChildMilliseconds = 60'000;

enum CellType : uint8_t
{
    CellEmpty = 0,
    CellText = 1,
    CellDouble = 2,
    CellInt = 3
};

// What the child sends, in order: i32 error; u32 name count and the names (u32 length + UTF-8);
// when a sheet was found: u32 rows, u32 columns, then every cell row by row (u8 type + value).
class Message
{
public:
    void U8(uint8_t v) { m_data.push_back(char(v)); }
    void U32(uint32_t v) { Raw(&v, sizeof v); }
    void I32(int32_t v) { Raw(&v, sizeof v); }
    void F64(double v) { Raw(&v, sizeof v); }
    void Text(const char* text)
    {
        const size_t n = text ? std::strlen(text) : 0;
        U32(uint32_t(n));
        Raw(text, n);
    }
    void Append(const Message& other) { m_data += other.m_data; }
    const std::string& Data() const { return m_data; }

private:
    void Raw(const void* p, size_t n) { m_data.append(static_cast<const char*>(p), n); }
    std::string m_data;
};

// Runs in the child: FreeXL and plain memory only, no Qt. `out` starts empty.
void ReadInChild(const char* path, const char* sheetName, Message& out)
{
    const void* handle = nullptr;
    // FreeXL asks for a close even after a failed open.
    auto finish = [&](WorkbookError error) {
        if (handle)
            freexl_close(handle);
        out.I32(int32_t(error));
    };
    if (freexl_open(path, &handle) != FREEXL_OK)
        return finish(WorkbookError::Damaged);
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return finish(WorkbookError::Protected);
    unsigned int sheetCount = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK || sheetCount > 0xFFFF)
        return finish(WorkbookError::Damaged);

    Message body;
    body.U32(sheetCount);
    int found = -1;
    for (unsigned int i = 0; i < sheetCount; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name)
            return finish(WorkbookError::Damaged);
        body.Text(name);
        if (sheetName && found < 0 && std::strcmp(name, sheetName) == 0)
            found = static_cast<int>(i);
    }
    if (sheetName) {
        if (found < 0)
            return finish(WorkbookError::NoSuchSheet);
        unsigned int rowCount = 0;
        unsigned short columnCount = 0;
        if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(found)) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle, &rowCount, &columnCount) != FREEXL_OK)
            return finish(WorkbookError::Damaged);
        if (qint64(rowCount) * columnCount > kMaxImportCells)
            return finish(WorkbookError::TooLarge);
        body.U32(rowCount);
        body.U32(columnCount);
        for (unsigned int r = 0; r < rowCount; ++r) {
            for (unsigned short c = 0; c < columnCount; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                    return finish(WorkbookError::Damaged);
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    body.U8(CellInt);
                    body.I32(cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    body.U8(CellDouble);
                    body.F64(cell.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    body.U8(CellText);
                    body.Text(cell.value.text_value);
                    break;
                default:
                    body.U8(CellEmpty);
                    break;
                }
            }
        }
    }
    freexl_close(handle);
    out.I32(int32_t(WorkbookError::None));
    out.Append(body);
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
        if (!Take(n))
            return {};
        return QString::fromUtf8(m_data.constData() + m_pos - qsizetype(n), qsizetype(n));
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

} // namespace

bool ReadXls(const QString& path, const QString* sheetName, QStringList* names,
             std::vector<QStringList>* rows, WorkbookError* error)
{
    // Everything the child needs is made before the fork.
    const QByteArray file = QFile::encodeName(path);
    const QByteArray sheet = sheetName ? sheetName->toUtf8() : QByteArray();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return Fail(error, WorkbookError::CannotOpen);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return Fail(error, WorkbookError::CannotOpen);
    }
    if (pid == 0) {
        ::close(fds[0]);
        Message message;
        ReadInChild(file.constData(), sheetName ? sheet.constData() : nullptr, message);
        ::_exit(WriteAll(fds[1], message.Data()) ? 0 : 1);
    }
    ::close(fds[1]);
    QByteArray data;
    const bool complete = ReadAll(fds[0], &data);
    ::close(fds[0]);
    if (!complete)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return Fail(error, WorkbookError::Damaged);

    Parser in(data);
    const auto code = WorkbookError(in.Get<int32_t>());
    if (!in.Ok())
        return Fail(error, WorkbookError::Damaged);
    if (code != WorkbookError::None)
        return Fail(error, code);
    const uint32_t nameCount = in.Get<uint32_t>();
    for (uint32_t i = 0; i < nameCount && in.Ok(); ++i)
        names->append(in.Text());
    if (sheetName) {
        const uint32_t rowCount = in.Get<uint32_t>();
        const uint32_t columnCount = in.Get<uint32_t>();
        if (!in.Ok() || qint64(rowCount) * columnCount > kMaxImportCells)
            return Fail(error, WorkbookError::Damaged);
        std::vector<QStringList> result;
        result.reserve(rowCount);
        for (uint32_t r = 0; r < rowCount && in.Ok(); ++r) {
            QStringList cells;
            for (uint32_t c = 0; c < columnCount && in.Ok(); ++c) {
                QString text;
                switch (in.Get<uint8_t>()) {
                case CellText:
                    text = in.Text();
                    break;
                case CellDouble:
                    text = NumberCellText(in.Get<double>());
                    break;
                case CellInt:
                    text = QString::number(in.Get<int32_t>());
                    break;
                default:
                    break;
                }
                if (!text.isEmpty()) {
                    while (cells.size() < qsizetype(c))
                        cells.append(QString());
                    cells.append(text);
                }
            }
            result.push_back(std::move(cells));
        }
        if (!in.Ok())
            return Fail(error, WorkbookError::Damaged);
        while (!result.empty() && result.back().isEmpty())
            result.pop_back();
        *rows = std::move(result);
    }
    return in.Ok() && in.AtEnd() ? true : Fail(error, WorkbookError::Damaged);
}
