#pragma once

#include <QString>

// Rows of the file library.

// One filemanage row.
struct FileInfo
{
    int filemanageid = 0;
    int customerid = 0;
    QString customercomp;
    QString filename;
    int fileright = 0; // 0 the uploader and the administrator, 1 everyone, 2 the department
    QString uppersion;
    QString uptime;
    QString filetype;
    int fileattribute = 0;
    int filestatus = 0;
    // The server folder the file was stored in: its category at the upload, kept when the
    // category is renamed later. Empty in rows of older files, whose folder is their filetype.
    QString serverfolder;
};

// The server folder of a stored file.
inline QString ServerFolderOf(const FileInfo& file)
{
    return file.serverfolder.isEmpty() ? file.filetype : file.serverfolder;
}

// One file of an upload list: the file's row with its name on the server (the local path after
// its last separator). filename is the local path, filetype the server folder.
struct UploadFileInfo : FileInfo
{
    QString bareName;
};

// One file of an upload batch.
struct FileUpStatusInfo
{
    QString filename;
};
