// libFuzzer harness of the reading of a letter's header words and texts (platform/mailmodule/
// MailHeaderWords.cpp, MailCharsets.cpp and the charset decoders), with Python as the judge. Not part
// of the build: see scripts/fuzz-mail-header-words.
//
// - Any bytes, read as a subject and as a Content-Disposition value, read without a crash, on one
//   line.
// - Bytes in a charset of any label Python's codecs know (the fuzzer's own, or its text written in
//   that charset, with one byte spoiled or not), cut where the fuzzer says into encoded words (B or
//   Q, folded with a space or a tab) and into RFC 2231 pieces, and whole as a text part's body: each
//   reads as tests/support/mail_charsets.py reads it, Python's codecs in the code pages and
//   supersets it names, run in this process.
// - A text written as mail programs write it, its UTF-8 or GB18030 bytes cut anywhere into encoded
//   words or RFC 2231 pieces, reads back as the text; with one of its UTF-8 bytes spoiled (0xFF),
//   it reads back but for the character that byte was in, which shows as U+FFFD.
#include <Python.h>

#include "platform/TextCodec.h"
#include "platform/mailmodule/MailCharsets.h"
#include "platform/mailmodule/MailHeaderWords.h"

#include <QList>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, const QByteArray& input, const QString& got,
                       const QString& wanted = {})
{
    std::fprintf(stderr, "%s\ninput: %s\ngot:    %s\nwanted: %s\n", what, input.toHex().constData(),
                 qPrintable(got), qPrintable(wanted));
    std::abort();
}

// Cuts `bytes` at the points the fuzzer's bytes give.
QList<QByteArray> Pieces(const QByteArray& bytes, const QByteArray& cuts)
{
    QList<QByteArray> pieces;
    qsizetype at = 0;
    for (qsizetype i = 0; at < bytes.size(); ++i) {
        const qsizetype length = i < cuts.size() ? 1 + uchar(cuts[i]) % 12 : bytes.size() - at;
        pieces << bytes.mid(at, length);
        at += length;
    }
    return pieces;
}

QByteArray QEncoded(const QByteArray& bytes)
{
    QByteArray out;
    for (const char c : bytes) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += c;
        else
            out += '=' + QByteArray(1, c).toHex().toUpper();
    }
    return out;
}

// The pieces as encoded words, each written as the fuzzer's bytes say.
QByteArray Words(const QList<QByteArray>& pieces, const QByteArray& cuts, const QByteArray& charset)
{
    QByteArray words;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const char how = i < cuts.size() ? cuts[i] : 0;
        words += (i == 0      ? " "
                  : (how & 1) ? "\r\n\t"
                              : "\r\n ") +
                 QByteArray("=?") + charset + "?" +
                 ((how & 2) ? "Q?" + QEncoded(pieces[i]) : "B?" + pieces[i].toBase64()) + "?=";
    }
    return words;
}

// The pieces as an RFC 2231 value in as many pieces.
QByteArray Parameter(const QList<QByteArray>& pieces, const QByteArray& charset)
{
    QByteArray parameter = "attachment";
    for (qsizetype i = 0; i < pieces.size(); ++i)
        parameter += ";\r\n filename*" + QByteArray::number(i) +
                     "*=" + (i == 0 ? charset + QByteArray("''") : "") + pieces[i].toPercentEncoding();
    return parameter;
}

// A subject as it shows: each blank a space, none at its ends.
QString OneLine(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// ---- the judge: tests/support/mail_charsets.py, in this process ----

class CPython
{
public:
    CPython()
    {
        Py_InitializeEx(0);
        PyObject* path = PySys_GetObject("path");
        PyObject* support = PyUnicode_FromString(PELTO_TOP "/tests/support");
        PyList_Insert(path, 0, support);
        Py_DECREF(support);
        m_module = PyImport_ImportModule("mail_charsets");
        if (!m_module) {
            PyErr_Print();
            std::abort();
        }
        PyObject* labels = PyObject_CallMethod(m_module, "every_label", nullptr);
        for (Py_ssize_t i = 0; labels && i < PyList_Size(labels); ++i)
            m_labels.push_back(PyUnicode_AsUTF8(PyList_GetItem(labels, i)));
        Py_XDECREF(labels);
        if (m_labels.empty())
            std::abort();
    }

    const std::string& Label(size_t n) const { return m_labels[n % m_labels.size()]; }

    // The text in the label's charset (what it holds of it), or nothing.
    QByteArray Encoded(const QString& text, const std::string& label)
    {
        PyObject* result = Call("encoded", Py_BuildValue("(ss)", text.toUtf8().constData(), label.c_str()));
        QByteArray bytes;
        if (result && PyBytes_Check(result))
            bytes = QByteArray(PyBytes_AsString(result), PyBytes_Size(result));
        Py_XDECREF(result);
        return bytes;
    }

    // The reading of the pieces as encoded words of one run, and of their bytes as a text part; a null
    // string where the bytes are guessed or Python breaks on them.
    void Read(const std::string& label, const QList<QByteArray>& pieces, QString* words, QString* whole)
    {
        PyObject* list = PyList_New(0);
        for (const QByteArray& piece : pieces) {
            PyObject* bytes = PyBytes_FromStringAndSize(piece.constData(), piece.size());
            PyList_Append(list, bytes);
            Py_DECREF(bytes);
        }
        PyObject* result = Call("reference", Py_BuildValue("(sN)", label.c_str(), list));
        *words = Text(result ? PyTuple_GetItem(result, 0) : nullptr);
        *whole = Text(result ? PyTuple_GetItem(result, 1) : nullptr);
        Py_XDECREF(result);
    }

private:
    PyObject* Call(const char* function, PyObject* arguments)
    {
        PyObject* callable = PyObject_GetAttrString(m_module, function);
        PyObject* result = PyObject_CallObject(callable, arguments);
        Py_DECREF(callable);
        Py_DECREF(arguments);
        if (!result) {
            PyErr_Print();
            std::abort();
        }
        return result;
    }

    static QString Text(PyObject* text)
    {
        if (!text || text == Py_None)
            return {};
        // (lone surrogates, as UTF-7 and UTF-16 read them, pass as themselves)
        PyObject* utf16 = PyUnicode_AsEncodedString(text, "utf-16-le", "surrogatepass");
        // (QString::fromUtf16 would drop a U+FEFF the text begins with)
        const QString read(reinterpret_cast<const QChar*>(PyBytes_AsString(utf16)), PyBytes_Size(utf16) / 2);
        Py_DECREF(utf16);
        return read.isNull() ? QString(QLatin1String("")) : read;
    }

    PyObject* m_module = nullptr;
    std::vector<std::string> m_labels;
};

// How many readings were compared with Python's, printed when the fuzzer ends.
struct CCompared
{
    long words = 0;
    long texts = 0;
    ~CCompared()
    {
        std::fprintf(stderr, "compared with Python: %ld runs of words, %ld texts\n", words, texts);
    }
};
CCompared compared;

// Bytes in a charset Python knows, in pieces, beside Python's reading of them. The first byte says
// how: its own bytes or its text written in the charset, one byte spoiled or not; the next two
// choose the label.
void CheckAgainstPython(const QByteArray& input)
{
    static CPython python;
    if (input.size() < 4)
        return;
    const uchar how = uchar(input[0]);
    const std::string& label = python.Label(size_t(uchar(input[1])) << 8 | uchar(input[2]));
    const qsizetype lineEnd = input.indexOf('\n', 3);
    QByteArray bytes = input.mid(3, lineEnd < 0 ? -1 : lineEnd - 3);
    const QByteArray cuts = lineEnd < 0 ? QByteArray() : input.mid(lineEnd + 1);
    if (how & 1) {
        bytes = python.Encoded(QString::fromUtf8(bytes), label);
        if ((how & 2) && !bytes.isEmpty() && !cuts.isEmpty())
            bytes[uchar(cuts[0]) % bytes.size()] = '\xFF';
    }
    if (bytes.isEmpty())
        return;
    const QList<QByteArray> pieces = Pieces(bytes, cuts);
    QString words;
    QString whole;
    python.Read(label, pieces, &words, &whole);
    const QByteArray charset = QByteArray::fromStdString(label);
    if (!words.isNull()) {
        const QString wanted = OneLine(words);
        if (const QString read = HeaderWordsText(Words(pieces, cuts, charset)); read != wanted)
            Fail("encoded words read otherwise than Python reads them", input, read, wanted);
        if (const QString read =
                HeaderParameter(Parameter(pieces, charset), "filename").value_or(QStringLiteral("(none)"));
            read != words)
            Fail("RFC 2231 pieces read otherwise than Python reads them", input, read, words);
        ++compared.words;
    }
    if (!whole.isNull()) {
        if (const QString read = CharsetText(bytes, charset); read != whole)
            Fail("a text part reads otherwise than Python reads it", input, read, whole);
        ++compared.texts;
    }
}

bool IsPrivateUse(char32_t c)
{
    return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString subject = HeaderWordsText(input);
    if (subject.contains(QLatin1Char('\t')) || subject.contains(QLatin1Char('\n')) ||
        subject.contains(QLatin1Char('\r')) || subject.startsWith(QLatin1Char(' ')) ||
        subject.endsWith(QLatin1Char(' ')))
        Fail("a subject is not one line", input, subject);
    (void)HeaderParameter(input, "filename");

    CheckAgainstPython(input);

    // the first line is the text, the rest says where to cut it and how to write each piece
    const qsizetype lineEnd = input.indexOf('\n');
    if (lineEnd < 1)
        return 0;
    const QByteArray textBytes = input.left(lineEnd);
    const QByteArray cuts = input.mid(lineEnd + 1);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder(textBytes);
    if (decoder.hasError() || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\t')) ||
        text.contains(QChar(0)))
        return 0;
    QString expected = text;
    while (expected.startsWith(QLatin1Char(' ')))
        expected.remove(0, 1);
    while (expected.endsWith(QLatin1Char(' ')))
        expected.chop(1);
    const char how = cuts.isEmpty() ? 0 : cuts[0];
    const char* const charset = (how & 4) ? "gb18030" : "utf-8";
    // GB18030 holds every character but a lone surrogate's half; a private-use one it reads as the
    // character the standard has assigned its bytes since
    const QList<uint> characters = text.toUcs4();
    if ((how & 4) &&
        (!text.isValidUtf16() || std::any_of(characters.begin(), characters.end(), IsPrivateUse)))
        return 0;
    const QByteArray bytes = (how & 4) ? ToGb18030(text) : textBytes;
    const QList<QByteArray> pieces = Pieces(bytes, cuts);
    if (const QString read = HeaderWordsText(Words(pieces, cuts, charset)); read != expected)
        Fail("encoded words do not read back", input, read, expected);
    if (const std::optional<QString> read = HeaderParameter(Parameter(pieces, charset), "filename");
        read != text)
        Fail("RFC 2231 pieces do not read back", input, read.value_or(QStringLiteral("(none)")), text);

    // one UTF-8 byte spoiled: the characters before and after the one it was in read back
    if (cuts.size() < 2 || text != expected)
        return 0;
    const qsizetype spoiled = uchar(cuts[1]) % textBytes.size();
    qsizetype begin = spoiled;
    while (begin > 0 && (uchar(textBytes[begin]) & 0xC0) == 0x80)
        --begin;
    qsizetype end = spoiled + 1;
    while (end < textBytes.size() && (uchar(textBytes[end]) & 0xC0) == 0x80)
        ++end;
    QByteArray spoilt = textBytes;
    spoilt[spoiled] = '\xFF';
    const QString before =
        QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)(textBytes.left(begin));
    const QString after = QString::fromUtf8(textBytes.mid(end));
    const QString read = HeaderWordsText(Words(Pieces(spoilt, cuts), cuts, "utf-8"));
    const QString middle = read.mid(before.size(), read.size() - before.size() - after.size());
    if (!read.startsWith(before) || !read.endsWith(after) || read.size() <= before.size() + after.size() ||
        middle.count(QChar(QChar::ReplacementCharacter)) != middle.size())
        Fail("a spoiled byte costs more than its character", input, read);
    return 0;
}
