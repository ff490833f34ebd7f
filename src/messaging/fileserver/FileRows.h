#pragma once

#include "data/MessagingRows.h"
#include "data/SqlCondition.h"

#include <QString>

#include <vector>

// The rows of the file library (filemanage) and the audits that refer to them (audit rows of
// type 2 whose typedbid is the file's id).

// The files the logged-in member may see: the administrator every file; anyone else the files
// for everyone (fileright 1), his own private ones (0), and the department files (2) of the
// members whose documents his rights let him see (only his own without that right). No file
// when nobody is logged in.
SqlCondition VisibleFilesCondition();
// Whether the member may see the file by the same rule.
bool IsFileVisible(const FileInfo& file);

// The visible files, narrowed by `where` (empty: all), in the order the database gives them.
// False when the query failed.
bool LoadVisibleFiles(const SqlCondition& where, std::vector<FileInfo>* files);

// "管理员与自己可见", "所有人可见", "部门中有权限人可见", else "未知"; "可用", "审核中", else "未知".
QString FileRightText(int fileright);
QString FileStatusText(int filestatus);

// Records the files the server confirmed, by the logged-in member at one time, in one
// transaction: all rows or none. The new rows (ids set) go to `added`.
bool RecordUploadedFiles(const std::vector<UploadFileInfo>& uploaded, std::vector<FileInfo>* added);
bool UpdateFileRight(int filemanageid, int fileright);
bool DeleteFileRow(int filemanageid);

// 1 when no audit of the file is unfinished (status 0 or 3), 0 when one is or the query failed.
int CheckAuditFinished(int filemanageid, QString* error);

// Whether the member may change or delete the file: the uploader or the administrator.
bool IsFileOwnerOrAdministrator(const FileInfo& file);

// Submits the files for audit by `auditor`, in order: a file never audited gets a new audit row,
// one whose audit ended (status 1 or 2) has that audit opened again; a file whose audit is open
// stops the submission there ("文件:%s 已经提交了" in `error`, the files before it stay
// submitted). Each file's change is one transaction.
bool SubmitFilesForAudit(const std::vector<FileInfo>& files, const QString& auditor, QString* error);
