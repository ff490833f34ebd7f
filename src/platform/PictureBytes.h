#pragma once

#include <QByteArray>
#include <QString>

// Whether bytes are a picture is told by what they hold, as the viewer reads them, never by the
// type or the name they came with: the page of a letter places a picture, and the reader of the
// letter counts one as something to show, by this one test.

// The extension of the file of the picture the viewer reads from the bytes ("png", "jpeg"); empty
// for bytes it reads no picture from.
QString PictureSuffix(const QByteArray& data);
