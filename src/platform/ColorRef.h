#pragma once

#include <QColor>

// A colour given as a Windows COLORREF number (0x00BBGGRR: blue high, red low).
inline QColor ColorFromRef(unsigned ref)
{
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}
