#pragma once

// What the file server's client tells the user of names and listings.

#include <QString>
#include <QStringList>

// The text a file's name is shown by, wherever it is shown (lists, dialogs, messages): a character
// that draws nothing, or nothing of its own (controls, format characters such as U+FEFF, U+200B and
// U+2060, private-use characters and code points kept for such characters, a blank at either end), is
// shown as its code point in a mark, "‹U+FEFF›", and so is the mark's own opening character. A joiner,
// a bidi mark, a variation selector or a tag character shows as itself inside the sequence it shapes
// (between characters that draw), and is marked elsewhere; every character that draws, a blank inside
// the name and a character newer than the tables at hand included, shows as itself. So names look as
// typed, and two names that differ by what cannot be seen are seen to differ.
QString VisibleFileName(const QString& name);

// Names one to a line, as a message box that fits the screen shows them: past the first `most`,
// the rest are left out and all are counted ("……共N个").
QString NamesAtMost(const QStringList& names, qsizetype most);

// "37.50%": the progress text of the transfer lists.
QString FormatTransferPercent(double percent);

// What a listing the server refused says (it answered, but listed nothing: too busy, or a folder
// it cannot name), so that callers can tell it from a connection that failed.
QString FolderListingRefusedText();
// What a listing of a server folder the server cannot read says ("服务端的文件夹: …无法读取").
QString FolderUnreadableText(const QString& folder);

// Why a server folder, or a file of it, cannot travel on the wire ("文件名无效: …（why）", or
// "文件夹名无效: …（why）"); empty when they can.
QString InvalidRemoteFolderText(const QString& folder);
QString InvalidRemoteNameText(const QString& folder, const QString& name);
// Why a file of this name cannot go up into the folder (too long for the server to store, unable to
// travel, or the name holding a control character); empty when it can. A folder's name holding a
// control character is the server's to refuse, where the upload would make that folder.
QString UploadRefusal(const QString& folder, const QString& name);
// Why the server refused to take a file into `folder` when a part of it is a folder an upload may
// not make ("文件夹名无效: …（why）"); empty when every part may be made.
QString UnmadeFolderText(const QString& folder);
// The local files of `paths` whose names can go up; the others are named with their reasons in
// *refused, a message that fits the screen (left empty when every name can go up).
QStringList UploadableFiles(const QStringList& paths, QString* refused);

// What a window that shows a full listing says beside it, so that the user knows why a file past
// the ones named is missing.
QString FolderListingFullText();
// What a window says beside a listing that left files out for their names.
QString FolderListingLeftOutText(qint64 leftOut);
