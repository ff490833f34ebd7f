#include "data/EngineRows.h"

#include "data/SteppedText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr size_t kSlotBytes = sizeof(uint32_t);
constexpr uint32_t kEndMask = (1u << 29) - 1;
constexpr int kTypeShift = 29;
// Blocks start small (a search that finds three customers takes one) and double up to the size
// of a large page, which the system then maps at once instead of page by page.
constexpr size_t kFirstBlock = 16 * 1024;
constexpr size_t kLargeBlock = 2 * 1024 * 1024;

// Large blocks given back are kept for the next rows that need one: a list reloaded takes the
// same room again, and room the system maps anew is zeroed first, which costs a reload of
// 100,000 customers a good part of its time. The system may still take the pages of a kept
// block back when memory runs short (they are then zeroed again when next written).
class KeptBlocks
{
public:
    // Never destroyed: rows freed while the program ends still hand their blocks here.
    static KeptBlocks& Shared()
    {
        static auto* blocks = new KeptBlocks;
        return *blocks;
    }
    void* Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_blocks.empty())
            return nullptr;
        void* block = m_blocks.back();
        m_blocks.pop_back();
        return block;
    }
    // False when enough blocks are kept (the caller frees this one).
    bool Keep(void* block)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_blocks.size() >= kMostKept)
            return false;
#ifdef MADV_FREE
        madvise(block, kLargeBlock, MADV_FREE);
#endif
        m_blocks.push_back(block);
        return true;
    }

private:
    static constexpr size_t kMostKept = 48; // rows of some 200,000 customers
    std::mutex m_mutex;
    std::vector<void*> m_blocks;
};

uint32_t ReadSlot(const unsigned char* row, int column)
{
    uint32_t slot;
    std::memcpy(&slot, row + static_cast<size_t>(column) * kSlotBytes, kSlotBytes);
    return slot;
}

} // namespace

void EngineRows::BlockFree::operator()(unsigned char* block) const
{
    if (size != kLargeBlock || !KeptBlocks::Shared().Keep(block))
        std::free(block);
}

void EngineRows::SetColumns(const QStringList& names)
{
    Clear();
    m_columns = names;
}

void EngineRows::Clear()
{
    std::vector<const unsigned char*>().swap(m_rows);
    m_blocks.clear();
    m_next = nullptr;
    m_free = 0;
    m_nextBlock = 0;
}

unsigned char* EngineRows::RowRoom(size_t bytes)
{
    if (bytes > m_free) {
        // A new block; the rest of the last one stays unused (a row never spans two blocks).
        m_nextBlock = std::clamp(m_nextBlock * 2, kFirstBlock, kLargeBlock);
        size_t size = std::max(m_nextBlock, bytes);
        void* block = nullptr;
        if (size >= kLargeBlock) {
            size = (size + kLargeBlock - 1) / kLargeBlock * kLargeBlock;
            if (size == kLargeBlock)
                block = KeptBlocks::Shared().Take();
            if (!block) {
                block = std::aligned_alloc(kLargeBlock, size);
                if (block)
                    AdviseLargePages(block, size);
            }
        } else {
            block = std::malloc(size);
        }
        if (!block)
            throw std::bad_alloc();
        m_blocks.emplace_back(static_cast<unsigned char*>(block), BlockFree{size});
        m_next = static_cast<unsigned char*>(block);
        m_free = size;
    }
    unsigned char* row = m_next;
    m_next += bytes;
    m_free -= bytes;
    return row;
}

void EngineRows::AppendCells(const SqliteCell* cells, int count)
{
    const int columns = ColumnCount();
    count = std::min(count, columns);
    auto sizeOf = [](const SqliteCell& cell) -> size_t {
        switch (cell.type) {
        case SqliteType::Integer:
        case SqliteType::Float:
            return sizeof(qint64);
        case SqliteType::Text:
        case SqliteType::Blob:
            return static_cast<size_t>(cell.bytes.size());
        case SqliteType::Null:
            break;
        }
        return 0;
    };
    size_t bytes = 0;
    for (int c = 0; c < count; ++c)
        bytes += sizeOf(cells[c]);
    if (bytes > kEndMask)
        throw std::bad_alloc(); // a row of more than 512 MiB
    const size_t slots = static_cast<size_t>(columns) * kSlotBytes;
    unsigned char* row = RowRoom(slots + bytes);
    unsigned char* values = row + slots;
    uint32_t end = 0;
    for (int c = 0; c < columns; ++c) {
        SqliteType type = SqliteType::Null;
        if (c < count) {
            const SqliteCell& cell = cells[c];
            type = cell.type;
            const size_t size = sizeOf(cell);
            const void* from = type == SqliteType::Integer ? static_cast<const void*>(&cell.integer)
                               : type == SqliteType::Float ? static_cast<const void*>(&cell.real)
                                                           : static_cast<const void*>(cell.bytes.data());
            if (size > 0)
                std::memcpy(values + end, from, size);
            end += static_cast<uint32_t>(size);
        }
        const uint32_t slot = end | (uint32_t(type) << kTypeShift);
        std::memcpy(row + static_cast<size_t>(c) * kSlotBytes, &slot, kSlotBytes);
    }
    m_rows.push_back(row);
}

void EngineRows::Append(const CSqliteRowView& view)
{
    const int count = std::min(ColumnCount(), view.ColumnCount());
    m_read.resize(static_cast<size_t>(count));
    view.Cells(m_read.data(), count);
    AppendCells(m_read.data(), count);
}

void EngineRows::Append(const std::vector<SqliteCell>& cells)
{
    AppendCells(cells.data(), static_cast<int>(cells.size()));
}

void EngineRows::MoveLastTo(int row)
{
    if (row < 0 || row >= RowCount() - 1)
        return;
    m_rows[static_cast<size_t>(row)] = m_rows.back();
    m_rows.pop_back();
}

void EngineRows::Resize(int count)
{
    if (count < RowCount()) {
        m_rows.resize(static_cast<size_t>(std::max(count, 0)));
        return;
    }
    while (RowCount() < count)
        Append(std::vector<SqliteCell>());
}

SqliteCell EngineRows::Cell(int row, int column) const
{
    SqliteCell cell;
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount())
        return cell;
    const unsigned char* at = m_rows[static_cast<size_t>(row)];
    const uint32_t slot = ReadSlot(at, column);
    const size_t begin = column > 0 ? ReadSlot(at, column - 1) & kEndMask : 0;
    const size_t end = slot & kEndMask;
    const unsigned char* value = at + static_cast<size_t>(ColumnCount()) * kSlotBytes + begin;
    cell.type = static_cast<SqliteType>(slot >> kTypeShift);
    switch (cell.type) {
    case SqliteType::Integer:
        std::memcpy(&cell.integer, value, sizeof cell.integer);
        break;
    case SqliteType::Float:
        std::memcpy(&cell.real, value, sizeof cell.real);
        break;
    case SqliteType::Text:
    case SqliteType::Blob:
        cell.bytes =
            QByteArrayView(reinterpret_cast<const char*>(value), static_cast<qsizetype>(end - begin));
        break;
    case SqliteType::Null:
        break;
    }
    return cell;
}
