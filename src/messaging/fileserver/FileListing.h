#pragma once

#include "data/MessagingRows.h"

#include <QString>

#include <vector>

class CStripeListCtrl;
class CWorkerThread;
class QWidget;

// What the file library and the customer files tab share: the seven columns of a file list, its
// rows, its sorting, and opening a stored file from the local copy.

// Keeps *row on the row whose selection changed last (a row just selected), -1 once nothing is
// selected.
void TrackLastChangedRow(CStripeListCtrl* list, int* row);

// "文件名称", "文件类别", "关联客户", "文件权限", "文件状态", "上传人", "上传时间".
void SetUpFileColumns(CStripeListCtrl* list);
void FillFileList(CStripeListCtrl* list, const std::vector<FileInfo>& files);
// Sorts by a column of the list (texts in GBK order, visibility and status as numbers); false
// for a column that does not sort.
bool SortFiles(std::vector<FileInfo>* files, int column, bool descending);

// The local copy a file is opened from: <program folder>/TempFile/<server folder>/<name>.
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
void OpenStoredFile(const FileInfo& file, CWorkerThread* fetch);
