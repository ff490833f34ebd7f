#pragma once

#include <span>

// One named character reference of HTML: its name as written after "&" (with the ";" where the
// name needs one) and the one or two characters it stands for.
struct HtmlNamedReference
{
    const char* name;
    char32_t first;
    char32_t second; // 0 when it stands for one character
};

// Every named character reference a browser reads, sorted by name byte by byte; the legacy names
// a browser also reads without ";" ("amp", "copy") are there both with and without it.
std::span<const HtmlNamedReference> HtmlNamedReferences();
