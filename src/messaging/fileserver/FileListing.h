#pragma once

#include "data/MessagingRows.h"

#include <QString>

#include <vector>

class CListViewCtrl;
class CStripeListCtrl;
class CWorkerThread;
class QWidget;

// What the file library and the customer files tab share: the seven columns of a file list, its
// rows, its sorting, and opening a stored file from the local copy.

// The row a one-file command acts on, asked of the list when the command runs: the focused row
// when it is selected, else the last selected one; -1 when nothing is selected.
int SelectedRow(const CListViewCtrl* list);

// "文件名称", "文件类别", "关联客户", "文件权限", "文件状态", "上传人", "上传时间".
void SetUpFileColumns(CStripeListCtrl* list);
void FillFileList(CStripeListCtrl* list, const std::vector<FileInfo>& files);
// The sort of a file list: the column and whether the rows run from the greatest value down.
struct FileListSort
{
    int column = 0;
    bool descending = false;
};
// The layout file of a file list (config/<name>, section "ColumnOrder"): "col%d" the column
// order, "colcount", "nSortedCol" and "bAscending" (set: greatest first). Loading applies the
// order to the list and its sort mark to the header (the rows are sorted only by a click); saving
// writes what the list shows now.
FileListSort LoadFileListLayout(CStripeListCtrl* list, const QString& fileName);
void SaveFileListLayout(const CStripeListCtrl* list, const QString& fileName, const FileListSort& sort);

// Sorts by a column of the list (texts in GBK order, visibility and status as numbers); false
// for a column that does not sort.
bool SortFiles(std::vector<FileInfo>* files, int column, bool descending);

// The local copy a file is opened from: <program folder>/TempFile/<server folder>/<name>; empty
// when the stored name or folder is not one the file server would take (a separator or ".." in
// the name, ".." in the folder), so nothing outside the cache is ever touched.
QString FileCachePath(const FileInfo& file);

// The member's checks before changing a file (the uploader or the administrator; no open audit):
// false after the refusal, which names the change (deleting, or setting the visibility).
bool MayChangeFile(const FileInfo& file, bool deleting);

// Uploads files with the upload dialog, preset with the linked customer (id 0: none), and
// records those the server confirmed; the new rows are appended to `files`. False when nothing
// was added.
bool UploadAndRecord(QWidget* parent, int customerId, const QString& customerName,
                     std::vector<FileInfo>* files);

// Opens a stored file with the desktop's document handler: the local copy when it matches the
// server's, else a fresh copy fetched by `fetch` (waiting at most 30 s while the window keeps
// running; a fetch that takes longer is cancelled). Only a whole copy is ever opened, never as a
// program; when the server's copy cannot be had, an old local copy opens with a word to the user.
// The row is copied first; while one file is being opened, another is refused with a word.
void OpenStoredFile(const FileInfo& stored, CWorkerThread* fetch);
