// The grid list's keyboard, mouse, type-ahead search and cell editing.
#include "lists/SheetListCtrl.h"

#include "lists/ListViewModel.h"
#include "lists/SheetColumnStyle.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
// Seconds after which the type-ahead search starts a new text.
constexpr qint64 kSearchResetSeconds = 2;
} // namespace

// Scans from start to the last row, then from row 0 to the row before start, so a row is tested
// once at most. With 5 rows and start 5 the first loop runs empty and the second covers 0 to 4.
int CSheetListCtrl::FindRowByPrefix(int column, int start, const QString& text) const
{
    const int rows = GetItemCount();
    auto matches = [&](int row) { return GetItemText(row, column).startsWith(text, Qt::CaseInsensitive); };
    start = std::max(0, start);
    for (int row = start; row < rows; ++row)
        if (matches(row))
            return row;
    for (int row = 0; row < std::min(start, rows); ++row)
        if (matches(row))
            return row;
    return -1;
}

// Builds the search text key by key. A repeat of a single letter is only counted, so "a", "a"
// keeps searching for "a" and walks on to the next match. When another letter follows, the counted
// ones are put back first: "a", "a", "b" holds "a" with a count of 1, then becomes "aa" and then
// "aab". Ctrl drops the text, so the next key starts afresh.
void CSheetListCtrl::OnTypeAheadChar(QChar ch, bool ctrlDown)
{
    if (ctrlDown) {
        m_searchText.clear();
        m_repeatCount = 0;
        return;
    }
    const qint64 now = Now().toSecsSinceEpoch();
    // Besides a pause, a move to another column or row since the last key starts a new text. A
    // search that found nothing stored -1, so with a focused row the next key starts anew as well.
    if (now - m_lastKeyTime >= kSearchResetSeconds || m_focusColumn != m_lastSearchColumn ||
        GetFocusedRow() != m_lastFoundRow)
        m_searchText.clear();
    if (m_searchText.isEmpty())
        m_repeatCount = 0;
    m_lastSearchColumn = m_focusColumn;
    m_lastKeyTime = now;
    if (m_searchText.size() == 1 && m_searchText[0] == ch) {
        ++m_repeatCount;
    } else {
        if (!m_searchText.isEmpty())
            m_searchText += QString(m_repeatCount, m_searchText[0]);
        m_repeatCount = 0;
        m_searchText += ch;
    }
    // One letter searches from the row below the focus, so repeating it moves on; a longer text
    // starts at the focused row, which may still match.
    int start = std::max(0, GetFocusedRow());
    if (m_searchText.size() == 1)
        ++start;
    const int found = FindRowByPrefix(m_focusColumn, start, m_searchText);
    if (found >= 0) {
        SelectOnly(found);
        SetFocusedRow(found);
        scrollTo(m_model->index(found, std::max(0, m_focusColumn)));
    }
    m_lastFoundRow = found;
}

// 0 means no edit. The mouse handlers treat 2 as an edit that skips the normal click handling, and
// other non-zero values as click first, then edit.
int CSheetListCtrl::QueryEditOnClick(int row, int column, bool doubleClick)
{
    if (QApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier))
        return 0;
    CSheetColumnStyle* style = GetCellStyle(row, column);
    if (!style || style->IsCellReadOnly(this, row, column))
        return 0;
    return style->WantsEditOnClick(this, row, column, doubleClick);
}

QWidget* CSheetListCtrl::CreateCellEditor(int row, int column)
{
    CSheetColumnStyle* style = GetCellStyle(row, column);
    if (!style || style->IsCellReadOnly(this, row, column))
        return nullptr;
    return style->BeginEdit(this, row, column);
}

// Accepts every text once the style has ended its edit. An override can get a null editor and a
// null text, which BeginCellEdit passes when the edit was refused.
bool CSheetListCtrl::CommitCellEdit(int row, int column, QWidget* editor, const QString& text)
{
    if (CSheetColumnStyle* style = GetCellStyle(row, column))
        style->EndEdit();
    return true;
}

QWidget* CSheetListCtrl::BeginCellEdit(int row, int column)
{
    if (row < 0 || column < 0 || row >= GetItemCount() || column >= GetColumnCount())
        return nullptr;
    QWidget* editor = CreateCellEditor(row, column);
    if (!editor)
        return nullptr;
    m_activeEditor = editor;
    bool refuse = false;
    // m_activeEditor is set already, so a slot can reach the widget through ActiveEditor. The slot
    // must run directly, since refuse is a local read right after the signal.
    Q_EMIT beginLabelEdit(row, column, GetItemData(row), &refuse);
    if (refuse) {
        CommitCellEdit(row, column, nullptr, QString());
        editor->close();
        editor->deleteLater();
        m_activeEditor = nullptr;
        return nullptr;
    }
    editor->show();
    editor->setFocus();
    return editor;
}

// A cell out of range is not stored, yet the editor is still forgotten, the focus returns and
// endLabelEdit goes out. The signal is also sent for a rejected text, so it does not prove a
// change.
bool CSheetListCtrl::EndCellEdit(int row, int column, const QString& text)
{
    bool accepted = false;
    if (row >= 0 && column >= 0 && row < GetItemCount() && column < GetColumnCount()) {
        if (text == GetItemText(row, column)) {
            // A cell committed as it shows changes nothing: its line keeps what it holds (a
            // stored amount finer than the cents it shows among it).
            if (CSheetColumnStyle* style = GetCellStyle(row, column))
                style->EndEdit();
            accepted = true;
        } else if (CommitCellEdit(row, column, m_activeEditor, text)) {
            SetItemText(row, column, text);
            accepted = true;
        }
    }
    m_activeEditor = nullptr;
    setFocus();
    Q_EMIT endLabelEdit(row, column, text);
    return accepted;
}

void CSheetListCtrl::CancelCellEdit()
{
    m_activeEditor = nullptr;
    setFocus();
}

void CSheetListCtrl::OnSheetEditNextRow()
{
    const int row = GetFocusedRow();
    if (row < 0 || row >= GetItemCount() - 1)
        return;
    // The focus moves only once the editor has opened, so a read-only cell below leaves it on the
    // current row.
    if (QWidget* editor = BeginCellEdit(row + 1, m_focusColumn)) {
        editor->show();
        editor->setFocus();
        SetFocusedRow(row + 1);
    }
}

void CSheetListCtrl::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        MoveFocusColumn(event->key() == Qt::Key_Right);
        return;
    case Qt::Key_A:
        if (ctrl) {
            if (!IsSingleSelection())
                selectAll();
            return;
        }
        break;
    case Qt::Key_C:
        if (ctrl) {
            CopySelectionToClipboard();
            return;
        }
        break;
    case Qt::Key_Plus:
        if (ctrl && (mods & Qt::KeypadModifier)) {
            FitColumnWidth(-1, false);
            return;
        }
        break;
    case Qt::Key_F2:
        BeginCellEdit(GetFocusedRow(), m_focusColumn);
        break;
    default:
        break;
    }
    // Keys not used up above feed the search, but only with a focus column above 0. Ctrl with a
    // letter can give unprintable text, so ctrl is tested as well; such a key clears the search.
    const QString text = event->text();
    if (m_focusColumn > 0 && !text.isEmpty() && (text[0].isPrint() || ctrl)) {
        OnTypeAheadChar(ctrl ? QChar() : text[0], ctrl);
        return;
    }
    if (m_focusColumn > 0 && ctrl && event->key() >= Qt::Key_Space && event->key() <= Qt::Key_AsciiTilde) {
        OnTypeAheadChar(QChar(), true);
        return;
    }
    CListViewCtrl::keyPressEvent(event);
}

void CSheetListCtrl::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (!hit.isValid()) {
        CListViewCtrl::mousePressEvent(event);
        return;
    }
    const int row = hit.row();
    const int column = hit.column();
    if (event->button() == Qt::RightButton) {
        SetFocusColumn(column, false);
        CListViewCtrl::mousePressEvent(event);
        return;
    }
    int request = m_activeEditor ? 0 : QueryEditOnClick(row, column, false);
    if (request != 2) {
        // The column is set before the base class handles the press, so code run from there sees
        // the new cell, and again with a redraw afterwards.
        SetFocusColumn(column, false);
        CListViewCtrl::mousePressEvent(event);
        SetFocusColumn(column, true);
    }
    if (request != 0)
        BeginCellEdit(row, column);
}

void CSheetListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (!hit.isValid()) {
        CListViewCtrl::mouseDoubleClickEvent(event);
        return;
    }
    const int request = QueryEditOnClick(hit.row(), hit.column(), true);
    if (request != 2)
        CListViewCtrl::mouseDoubleClickEvent(event);
    if (request != 0)
        BeginCellEdit(hit.row(), hit.column());
}
