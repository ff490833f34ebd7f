#pragma once

#include "data/Sqlite.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Rows of a statement kept as the engine gave them: per value its type and its integer, real
// or bytes (UTF-8 text, blob), the rows packed one after the other into a few large blocks. A
// list of 100,000 customers of fifty columns so holds some twenty blocks instead of five million
// strings: reading it costs little more than stepping the statement, and a value becomes a
// QString only when something shows or reads it.
//
// Rows are addressed by position. A row can be replaced (the new values are appended and the
// position shows them from then on); the bytes of the old values stay until the rows are cleared.
class EngineRows
{
public:
    EngineRows() = default;
    EngineRows(EngineRows&& other) noexcept = default;
    EngineRows& operator=(EngineRows&& other) noexcept = default;
    EngineRows(const EngineRows&) = delete;
    EngineRows& operator=(const EngineRows&) = delete;

    // The columns of every row; set before the first row (rows there before are dropped).
    void SetColumns(const QStringList& names);
    const QStringList& ColumnNames() const { return m_columns; }
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    int RowCount() const { return static_cast<int>(m_rows.size()); }

    // Appends the current row of a stepped statement whose columns are those set.
    void Append(const CSqliteRowView& view);
    // Appends a row of these values, one per column; columns past the values are NULL.
    void Append(const std::vector<SqliteCell>& cells);
    // Row `row` shows the last row appended from now on; that row leaves the end.
    void MoveLastTo(int row);
    // Keeps the first `count` rows; more rows than there are are added as rows of NULLs.
    void Resize(int count);
    // No rows (the columns stay); the blocks are given back.
    void Clear();

    // The value at (row, column): NULL outside the rows or the columns. The bytes stay valid as
    // long as these rows, and are not moved by rows appended later.
    SqliteCell Cell(int row, int column) const;

private:
    void AppendCells(const SqliteCell* cells, int count);
    // Room for a new row of `bytes` bytes, in a new block when the last one is full.
    unsigned char* RowRoom(size_t bytes);

    struct BlockFree
    {
        size_t size = 0;
        void operator()(unsigned char* block) const;
    };

    QStringList m_columns;
    // Where each row starts: one 32-bit slot per column (the end of its value's bytes, counted
    // from the end of the slots, and its type in the top three bits), then the values' bytes.
    std::vector<const unsigned char*> m_rows;
    std::vector<std::unique_ptr<unsigned char, BlockFree>> m_blocks;
    unsigned char* m_next = nullptr; // where the next row goes in the last block
    size_t m_free = 0;               // bytes free there
    size_t m_nextBlock = 0;          // the size of the next block
    std::vector<SqliteCell> m_read;  // the values of the row being read
};
