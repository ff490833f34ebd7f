#pragma once

#include <span>

// The charsets Python's codecs know, as the Python the program is tested against reads them
// (written by scripts/gen-python-charsets).

// A label and the codec it names: "866" names "cp866", "latin_2" (which Python's email package
// maps) "iso8859_2". Labels are given as MailCharsets.cpp normalizes them.
struct PythonCharsetLabel
{
    const char* label;
    const char* codec;
};
// Sorted by label, byte by byte.
std::span<const PythonCharsetLabel> PythonCharsetLabels();

// A single-byte codec: the character of each byte, U+FFFE where it has none. Its bytes below 0x80
// are ASCII when `low` is null.
struct PythonSingleByteTable
{
    const char* codec;
    const char16_t* low;  // 128 characters, or null
    const char16_t* high; // 128 characters
};
// Sorted by codec, byte by byte.
std::span<const PythonSingleByteTable> PythonSingleByteTables();

// A byte a codec of characters in several bytes reads as a character of its own, where ASCII
// does not read it so; or one above 0x7F that begins no sequence (U+FFFE), which it replaces
// without waiting for the byte after it.
struct PythonByteCharacter
{
    unsigned char byte;
    char16_t character;
};
// A sequence of bytes (their value, the first byte highest: 0xA1A4, 0x8FA2AF, 0x8135F437) and the
// one or two characters Python reads it as (`second` 0 after one). When it reads none, `first` is 0
// and `second` the number of its bytes one U+FFFD stands for.
struct PythonSequenceReading
{
    unsigned sequence;
    char32_t first;
    char32_t second;
};
// A codec of characters in several bytes: the iconv charset the mail module reads its sequences
// with, the bytes it reads alone, and where it reads a sequence otherwise than iconv does.
struct PythonMultiByteCodec
{
    const char* codec;
    const char* iconv;
    std::span<const PythonByteCharacter> singles;
    std::span<const PythonSequenceReading> changes; // sorted by sequence
};
// Sorted by codec, byte by byte.
std::span<const PythonMultiByteCodec> PythonMultiByteCodecs();

// A set of characters in two bytes of Python's ISO-2022 codecs ("jisx0208", "ksx1001",
// "jisx0213_2004_2" ...): the iconv charset of the EUC form whose pairs (each byte with its high
// bit set, after 0x8F for a second plane) the mail module reads it with, and where Python reads a
// pair (0x2422) otherwise.
struct PythonIso2022Set
{
    const char* name;
    const char* iconv;
    bool secondPlane;
    std::span<const PythonSequenceReading> changes; // sorted by pair
};
// Sorted by name, byte by byte.
std::span<const PythonIso2022Set> PythonIso2022Sets();
