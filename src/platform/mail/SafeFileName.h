#pragma once

#include <QString>

// A name that a peer sent (an attachment's file name, a mailbox address) made into one path
// component that stays inside the folder it is joined to: separators and control characters become
// "_", a name of dots only or an empty one becomes `fallback`, and a name longer than a file
// system takes (255 UTF-8 bytes) is shortened, keeping its extension.
QString SafeFileComponent(const QString& name, const QString& fallback);

// The path of the file `name` (one component, as SafeFileComponent makes it) inside `folder`,
// the two joined as text: a name that begins with ":" stays a file of that folder, where Qt's
// QDir::filePath would take it for a path of its own (":" begins a path of the program's
// resources, and such a path is written relative to the working folder). A relative folder is
// taken from the working folder.
QString FileInFolder(const QString& folder, const QString& name);
