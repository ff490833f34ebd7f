#pragma once

#include <QString>

// The program's folder without a trailing separator. Every INI file lies in its config folder,
// data.db and the data folders (TempFile, RecvMail, ProductImage, ...) beside it.
// Filled when the database object is constructed; tests point it at a temporary folder.
extern QString g_appDir;

// The folder the program's data live in: PELTO_HOME when it is set, otherwise the folder of
// the running executable. Empty when neither can be found.
QString ResolveAppDir();

// g_appDir + "/config/" + name.
QString ConfigPath(const QString& name);

// g_appDir + "/" + relative.
QString AppPath(const QString& relative);
