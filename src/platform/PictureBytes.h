#pragma once

#include <QByteArray>
#include <QString>

// Whether bytes are a picture is told by what they hold, as the viewer reads them, never by the
// type or the name they came with: the page of a letter places a picture, and the reader of the
// letter counts one as something to show, by this one test.

// The extension of the file of the picture the viewer reads from the bytes ("png", "jpeg"); empty
// for bytes it reads no picture from. The picture is read whole, not only its header: a text that
// begins "BM" or "GIF89a", or a picture cut short where its reader gives up, is no picture.
QString PictureSuffix(const QByteArray& data);
