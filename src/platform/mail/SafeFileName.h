#pragma once

#include <QString>

// A name that a peer sent (an attachment's file name, a mailbox address) made into one path
// component that stays inside the folder it is joined to: separators and control characters become
// "_", a name of dots only or an empty one becomes `fallback`, and a name longer than a file
// system takes (255 UTF-8 bytes) is shortened, keeping its extension.
QString SafeFileComponent(const QString& name, const QString& fallback);
