#pragma once

// Excel 97-2003 workbooks made record by record in tests: the BIFF8 records of a workbook stream
// and the compound file that holds it, to reach what no writer at hand writes.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace biff {

// Little-endian record bodies.
class Bytes
{
public:
    Bytes& U8(int v)
    {
        m_data.append(char(uint8_t(v)));
        return *this;
    }
    Bytes& U16(int v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    Bytes& U32(uint32_t v) { return U16(int(v & 0xFFFF)).U16(int(v >> 16)); }
    Bytes& F64(double v)
    {
        char raw[8];
        std::memcpy(raw, &v, 8);
        m_data.append(raw, 8);
        return *this;
    }
    Bytes& Latin1(const char* text)
    {
        m_data.append(text);
        return *this;
    }
    Bytes& Utf16(const QString& text)
    {
        for (const QChar c : text)
            U16(c.unicode());
        return *this;
    }
    Bytes& Raw(const QByteArray& bytes)
    {
        m_data.append(bytes);
        return *this;
    }
    // An unformatted string with a 16-bit length: 8-bit characters when all fit.
    Bytes& String(const QString& text)
    {
        const bool wide = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
        U16(int(text.size())).U8(wide ? 1 : 0);
        if (wide)
            return Utf16(text);
        return Raw(text.toLatin1());
    }
    const QByteArray& Data() const { return m_data; }

private:
    QByteArray m_data;
};

inline QByteArray Record(int type, const Bytes& body)
{
    return Bytes().U16(type).U16(int(body.Data().size())).Raw(body.Data()).Data();
}

enum Rec
{
    kBof = 0x0809,
    kEof = 0x000A,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kContinue = 0x003C,
    kLabelSst = 0x00FD,
    kLabel = 0x0204,
    kRString = 0x00D6,
    kNumber = 0x0203,
    kRk = 0x027E,
    kMulRk = 0x00BD,
    kFormula = 0x0006,
    kFormula3 = 0x0206,
    kFormula4 = 0x0406,
    kCodePage = 0x0042,
    kString = 0x0207,
    kBoolErr = 0x0205,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
};

inline QByteArray Bof(int kind, int version = 0x0600)
{
    return Record(kBof, Bytes().U16(version).U16(kind).U16(0).U16(0).U32(0).U32(0));
}

// The row, column and XF that begin a cell record.
inline Bytes Cell(int row, int column, int xf = 0)
{
    return Bytes().U16(row).U16(column).U16(xf);
}

struct Sheet
{
    QString name;
    QList<QByteArray> records;
};

// The workbook stream: the globals (after their BOF; the sheets' BOUNDSHEET records are added),
// then each sheet's records between its BOF and EOF.
inline QByteArray WorkbookStream(const QList<QByteArray>& globals, const QList<Sheet>& sheets)
{
    QByteArray head = Bof(0x0005);
    for (const QByteArray& r : globals)
        head += r;
    QList<qsizetype> positions;
    for (const Sheet& s : sheets) {
        positions.append(head.size() + 4);
        head += Record(kBoundSheet, Bytes().U32(0).U8(0).U8(0).U8(int(s.name.size())).U8(1).Utf16(s.name));
    }
    head += Record(kEof, Bytes());
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        const QByteArray at = Bytes().U32(uint32_t(head.size())).Data();
        head.replace(positions[i], 4, at);
        head += Bof(0x0010);
        for (const QByteArray& r : sheets[i].records)
            head += r;
        head += Record(kEof, Bytes());
    }
    return head;
}

// Writes a compound file holding one stream.
inline void WriteCompoundFile(const QString& path, const char* streamName, const QByteArray& bytes)
{
    GError* error = nullptr;
    GsfOutput* file = gsf_output_stdio_new(QFile::encodeName(path).constData(), &error);
    ASSERT_NE(file, nullptr);
    GsfOutfile* ole = gsf_outfile_msole_new(file);
    g_object_unref(file);
    GsfOutput* stream = gsf_outfile_new_child(ole, streamName, FALSE);
    EXPECT_TRUE(
        gsf_output_write(stream, size_t(bytes.size()), reinterpret_cast<const guint8*>(bytes.constData())));
    EXPECT_TRUE(gsf_output_close(stream));
    g_object_unref(stream);
    EXPECT_TRUE(gsf_output_close(GSF_OUTPUT(ole)));
    g_object_unref(ole);
}

} // namespace biff
