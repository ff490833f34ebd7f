#pragma once

#include "platform/mailmodule/LetterDate.h"
#include <QByteArray>
#include <QByteArrayView>

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The header of a received letter or of one of its parts, read from its lines as Python's email
// package reads them (its compat32 policy): a field is a name (the blanks after it left out), a
// colon and a value, continued by each line after it that begins with a blank; a continuation with
// no field before it, a field without a name (a line that begins with its colon) and a mailbox
// line ("From " and the sender's envelope) hold no field. Of two fields of one name the first
// counts. Its values are read here, by this program alone, in one pass over their bytes however
// long: the words and parameters through MailHeaderWords.h; only a date that is no RFC 5322 date
// is read by GMime, as mail programs read such dates.

// Whether a line is the mailbox's line of the sender's envelope ("From a@b Fri Mar  1 09:30:00
// 2024"), not a From field written with blanks before its colon ("From  : a@b").
bool IsMailboxLine(QByteArrayView line);

class CLetterHeader
{
public:
    // Adds the header's next line (with its line end): a field, a continuation or a mailbox line.
    void AddLine(QByteArrayView line);
    // Whether it holds any field.
    bool IsEmpty() const { return m_fields.empty(); }
    // The value of its first field of the name (in any case) as the letter writes it after the
    // colon, the blanks before it and the line end after it left out, its folds kept; nothing when
    // it has none.
    std::optional<QByteArrayView> Value(QByteArrayView name) const;

private:
    struct Field
    {
        QByteArray name;
        QByteArray value; // its lines, line ends and all
    };
    std::vector<Field> m_fields;
    bool m_continues = false; // a continuation line goes on with the last field
};

// The type its content is ("type/subtype", lower case): the first Content-Type's, `defaultType`
// when it has none, "text/plain" when that is no type and subtype.
QByteArray ContentTypeOf(const CLetterHeader& header, QByteArrayView defaultType);

// A parameter of a value such as Content-Type's ("boundary", "charset"), as its bytes, read from
// the unfolded value as Python's email package reads it with its default policy: the first of the
// name (in any case), a quoted value up to its closing quote and unquoted, an unquoted one up to
// the next ";" or another parameter written without it, or the pieces RFC 2231 writes it in,
// joined and their escapes undone; nothing when the value does not carry it.
std::optional<QByteArray> ParameterBytes(QByteArrayView value, QByteArrayView name);

// A multipart's boundary: its parameter, blanks after it left out (it may be left empty);
// nothing when it names none.
std::optional<QByteArray> BoundaryOf(const CLetterHeader& header);
// The charset its text is labelled with; empty when it names none.
QByteArray CharsetOf(const CLetterHeader& header);
// Whether its disposition says "attachment".
bool IsAttachment(const CLetterHeader& header);
// The file name it gives, decoded whole: its disposition's "filename", else its type's "name";
// empty when it names none.
QString FileNameOf(const CLetterHeader& header);
// Its content id, without the angle brackets; empty when it has none.
QString ContentIdOf(const CLetterHeader& header);

// How its content is sent.
enum class TransferEncoding
{
    AsIs, // 7bit, 8bit, binary, or an encoding nobody knows
    Base64,
    QuotedPrintable,
    Uuencode
};
TransferEncoding TransferEncodingOf(const CLetterHeader& header);

// Of the letter's own header: its subject (decoded, on one line), the address of its first sender
// as Python reads addresses ("zhang@x.cn"), or where it gives none the name of its first sender
// ("Zhang San"; empty when it names none), its date (LetterDate.h; invalid when it has none that
// reads).
QString SubjectOf(const CLetterHeader& header);
QString SenderAddressOf(const CLetterHeader& header);
LetterDay DateOf(const CLetterHeader& header);
