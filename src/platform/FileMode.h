#pragma once

#include <QString>

#include <sys/types.h>

// The mode of a file the program makes for the user (an export, a download, a copied template):
// what the user's file-creation mask gives a new file, as any program's would.
mode_t NewFileMode();
// The same for a file written over a target: a target that is a file keeps its own mode.
mode_t UserFileMode(const QString& target);
