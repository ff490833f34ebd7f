#pragma once

// Letters changed as mail programs, servers and downloads cut short change them: lines removed,
// duplicated, swapped or moved; a letter cut at a byte; a byte spoiled; line ends made LF, CRLF,
// CR or mixed; header fields folded and unfolded; a header's empty line taken out or made a line
// of blanks; lines shaped like fields, addresses and quoted-printable styles put among the texts;
// a byte of an encoded word spoiled or its end cut; a part nested inside a multipart of its own,
// the letter forwarded inside another. Shared by the letter fuzzer (fuzz/mail_letter_fuzz.cpp,
// as its mutator) and the short batch of the tests, which makes a fixed set of them from a seed:
// every choice is drawn from one std::mt19937 by `%`, so a seed gives the same letters everywhere.

#include <QByteArray>
#include <QByteArrayList>
#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace letter_mutants {

enum class Change
{
    RemoveLines,
    DuplicateLine,
    SwapLines,
    MoveLine,
    Cut,
    SpoilByte,
    LineEnds,
    Fold,
    Unfold,
    HeaderEnd,
    FieldShapedLine,
    SpoilEncodedWord,
    NestPart,
    Forward,
    Count
};

inline const char* ChangeName(Change change)
{
    static const char* const names[] = {"lines removed",
                                        "line duplicated",
                                        "lines swapped",
                                        "line moved",
                                        "cut",
                                        "byte spoiled",
                                        "line ends",
                                        "field folded",
                                        "field unfolded",
                                        "header end",
                                        "field-shaped line",
                                        "encoded word spoiled",
                                        "part nested",
                                        "forwarded"};
    return names[int(change)];
}

// One line of a letter with its line end ("\r\n", "\n", "\r", or none for a last line without one).
struct Line
{
    QByteArray text;
    QByteArray end;
};

inline std::vector<Line> SplitLines(const QByteArray& letter)
{
    std::vector<Line> lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < letter.size(); ++i) {
        const char c = letter[i];
        if (c != '\n' && c != '\r')
            continue;
        const qsizetype endSize = c == '\r' && i + 1 < letter.size() && letter[i + 1] == '\n' ? 2 : 1;
        lines.push_back({letter.mid(from, i - from), letter.mid(i, endSize)});
        i += endSize - 1;
        from = i + 1;
    }
    if (from < letter.size())
        lines.push_back({letter.mid(from), {}});
    return lines;
}

inline QByteArray JoinLines(const std::vector<Line>& lines)
{
    QByteArray letter;
    for (const Line& line : lines)
        letter += line.text + line.end;
    return letter;
}

// The texts put among a letter's lines: lines that look like header fields, addresses and
// quoted-printable styles, a line of blanks, a boundary's beginning, fields as mail programs spoil
// them (a blank in a name or before its colon, a continuation that lost its indent).
inline const QByteArrayList& FieldShapedLines()
{
    static const QByteArrayList lines = {
        "Tel: 0755-8888 6666 w7001",
        "RE: \xe6\x8a\xa5\xe4\xbb\xb7\xe5\x8d\x95 w7002",
        "Note: the prices are below w7003",
        "https://pelto.test/offer?id=7 w7004",
        "color:#1F497D'>w7005",
        "laughing:&nbsp;w7006",
        "t-size:12pt w7007",
        "\xe7\x8e\x8b\xe7\xbb\x8f\xe7\x90\x86\xef\xbc\x9a w7008",
        "Dear Mr Li, w7009",
        "Subject: w7010",
        " ",
        "\t",
        "--",
        "From w7011 here on",
        "Content-Type: text/plain",
        "Fax: 0755-8888 6667 w7012",
        "Order: 2026-118 w7013",
        "X Mailer: office 16 w7014",
        "Subject : w7015",
        "Received: from relay.pelto.test w7016",
        "for <box@pelto.test>; Tue, 15 Dec 2026 10:00:00 +0800 w7017",
    };
    return lines;
}

class CMutator
{
public:
    explicit CMutator(uint32_t seed) : m_random(seed) {}

    // A number below n (n > 0).
    size_t Below(size_t n) { return n == 0 ? 0 : size_t(m_random() % n); }
    bool OneIn(size_t n) { return Below(n) == 0; }

    // The letter changed once, by the change given.
    QByteArray Apply(Change change, const QByteArray& letter)
    {
        std::vector<Line> lines = SplitLines(letter);
        if (lines.empty())
            return letter + "w7000\n";
        switch (change) {
        case Change::RemoveLines: {
            const size_t at = Below(lines.size());
            const size_t n = std::min(lines.size() - at, 1 + (OneIn(3) ? Below(3) : 0));
            lines.erase(lines.begin() + qsizetype(at), lines.begin() + qsizetype(at + n));
            break;
        }
        case Change::DuplicateLine: {
            const Line line = lines[Below(lines.size())];
            lines.insert(lines.begin() + qsizetype(Below(lines.size() + 1)), WithEnd(line, lines));
            break;
        }
        case Change::SwapLines: {
            const size_t a = Below(lines.size());
            const size_t b = OneIn(2) ? std::min(a + 1, lines.size() - 1) : Below(lines.size());
            std::swap(lines[a].text, lines[b].text);
            break;
        }
        case Change::MoveLine: {
            const size_t from = Below(lines.size());
            const Line line = WithEnd(lines[from], lines);
            lines.erase(lines.begin() + qsizetype(from));
            lines.insert(lines.begin() + qsizetype(Below(lines.size() + 1)), line);
            break;
        }
        case Change::Cut:
            return letter.left(qsizetype(Below(size_t(letter.size()))));
        case Change::SpoilByte: {
            static const char kBytes[] = {'\0', '\r', '\n', ' ', '\t', ':', '-', '=', '"', ';', '<', '>'};
            QByteArray spoiled = letter;
            const qsizetype at = qsizetype(Below(size_t(spoiled.size())));
            spoiled[at] = OneIn(2) ? kBytes[Below(sizeof kBytes)] : char(Below(256));
            return spoiled;
        }
        case Change::LineEnds: {
            static const char* const kEnds[] = {"\n", "\r\n", "\r"};
            const size_t choice = Below(4); // 3: each line its own
            for (Line& line : lines) {
                if (!line.end.isEmpty())
                    line.end = kEnds[choice < 3 ? choice : Below(3)];
            }
            break;
        }
        case Change::Fold: {
            // at a blank after the field's colon (which begins the continuation), else anywhere
            // after it with a tab; now and then over a line of blanks first
            std::vector<size_t> fields = FieldLines(lines);
            if (fields.empty())
                return Apply(Change::SpoilByte, letter);
            Line& line = lines[fields[Below(fields.size())]];
            const qsizetype colon = line.text.indexOf(':');
            std::vector<qsizetype> blanks;
            for (qsizetype i = colon + 1; i < line.text.size(); ++i) {
                if (line.text[i] == ' ' || line.text[i] == '\t')
                    blanks.push_back(i);
            }
            const QByteArray end = line.end.isEmpty() ? QByteArray("\n") : line.end;
            const QByteArray over = OneIn(4) ? QByteArray(OneIn(2) ? " " : " \t ") + end : QByteArray();
            if (!blanks.empty()) {
                const qsizetype at = blanks[Below(blanks.size())];
                line.text = line.text.left(at) + end + over + line.text.mid(at);
            } else {
                const qsizetype at = colon + 1 + qsizetype(Below(size_t(line.text.size() - colon)));
                line.text = line.text.left(at) + end + over + "\t" + line.text.mid(at);
            }
            break;
        }
        case Change::Unfold: {
            std::vector<size_t> folds;
            for (size_t i = 1; i < lines.size(); ++i) {
                if (!lines[i].text.isEmpty() && (lines[i].text[0] == ' ' || lines[i].text[0] == '\t') &&
                    !lines[i - 1].text.isEmpty())
                    folds.push_back(i);
            }
            if (folds.empty())
                return Apply(Change::Fold, letter);
            const size_t i = folds[Below(folds.size())];
            lines[i - 1].text += lines[i].text;
            lines[i - 1].end = lines[i].end;
            lines.erase(lines.begin() + qsizetype(i));
            break;
        }
        case Change::HeaderEnd: {
            // an empty line after a field: taken out, or made a line of a blank or of a tab
            std::vector<size_t> ends;
            for (size_t i = 1; i < lines.size(); ++i) {
                if (lines[i].text.isEmpty() && !lines[i - 1].text.isEmpty())
                    ends.push_back(i);
            }
            if (ends.empty())
                return Apply(Change::RemoveLines, letter);
            const size_t i = ends[Below(ends.size())];
            const size_t how = Below(3);
            if (how == 0)
                lines.erase(lines.begin() + qsizetype(i));
            else
                lines[i].text = how == 1 ? " " : "\t";
            break;
        }
        case Change::FieldShapedLine: {
            const QByteArrayList& shapes = FieldShapedLines();
            // most often the first line of a text, after a header's end
            std::vector<size_t> bodies;
            for (size_t i = 0; i + 1 < lines.size(); ++i) {
                if (lines[i].text.isEmpty())
                    bodies.push_back(i + 1);
            }
            const size_t at =
                !bodies.empty() && OneIn(2) ? bodies[Below(bodies.size())] : Below(lines.size() + 1);
            const QByteArray end = lines[std::min(at, lines.size() - 1)].end.isEmpty()
                                       ? QByteArray("\n")
                                       : lines[std::min(at, lines.size() - 1)].end;
            lines.insert(lines.begin() + qsizetype(at),
                         Line{shapes[qsizetype(Below(size_t(shapes.size())))], end});
            break;
        }
        case Change::SpoilEncodedWord: {
            static const QRegularExpression word(QStringLiteral("=\\?[^?\\s]+\\?[BbQq]\\?[^?\\s]*\\?="));
            const QString latin = QString::fromLatin1(letter);
            std::vector<std::pair<qsizetype, qsizetype>> found;
            for (QRegularExpressionMatchIterator it = word.globalMatch(latin); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                found.push_back({match.capturedStart(), match.capturedLength()});
            }
            if (found.empty())
                return Apply(Change::SpoilByte, letter);
            const auto [start, length] = found[Below(found.size())];
            QByteArray spoiled = letter;
            const qsizetype text = spoiled.indexOf('?', spoiled.indexOf('?', start + 2) + 1) + 1;
            const qsizetype end = start + length - 2; // its "?="
            if (OneIn(2) && end > text) {
                spoiled.remove(end - 1, 1); // its last character cut
            } else if (end > text) {
                spoiled[text + qsizetype(Below(size_t(end - text)))] = char(0x80 + Below(128));
            }
            return spoiled;
        }
        case Change::NestPart:
            return Nested(letter, lines);
        case Change::Forward:
            return Forwarded(letter, lines.front().end.isEmpty() ? QByteArray("\n") : lines.front().end);
        case Change::Count:
            break;
        }
        return JoinLines(lines);
    }

    // The letter changed by 1 to `most` changes chosen at random.
    QByteArray Mutate(const QByteArray& letter, int most, std::vector<Change>* applied = nullptr)
    {
        QByteArray mutant = letter;
        const int n = 1 + int(Below(size_t(most)));
        for (int i = 0; i < n; ++i) {
            const Change change = Change(Below(size_t(Change::Count)));
            if (applied)
                applied->push_back(change);
            mutant = Apply(change, mutant);
        }
        return mutant;
    }

    // The lines `from` to `to` of `other` put among the letter's lines.
    QByteArray Splice(const QByteArray& letter, const QByteArray& other)
    {
        std::vector<Line> lines = SplitLines(letter);
        const std::vector<Line> others = SplitLines(other);
        if (others.empty())
            return letter;
        const size_t from = Below(others.size());
        const size_t to = from + 1 + Below(std::min<size_t>(others.size() - from, 40));
        lines.insert(lines.begin() + qsizetype(Below(lines.size() + 1)), others.begin() + qsizetype(from),
                     others.begin() + qsizetype(to));
        return JoinLines(lines);
    }

private:
    static Line WithEnd(Line line, const std::vector<Line>& lines)
    {
        if (line.end.isEmpty())
            line.end = lines.front().end.isEmpty() ? QByteArray("\n") : lines.front().end;
        return line;
    }

    // The lines shaped like a header field ("Name: value").
    static std::vector<size_t> FieldLines(const std::vector<Line>& lines)
    {
        static const QRegularExpression field(QStringLiteral("^[!-9;-~]+:"));
        std::vector<size_t> found;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (field.match(QString::fromLatin1(lines[i].text)).hasMatch())
                found.push_back(i);
        }
        return found;
    }

    // A part between two lines of one boundary (its header and content) made the one part of a
    // multipart of its own; the whole letter's body when it has no boundary.
    QByteArray Nested(const QByteArray& letter, const std::vector<Line>& lines)
    {
        static const QRegularExpression announced(QStringLiteral("boundary\\s*=\\s*\"?([^\"\\r\\n;]+)"),
                                                  QRegularExpression::CaseInsensitiveOption);
        QByteArrayList boundaries;
        for (QRegularExpressionMatchIterator it = announced.globalMatch(QString::fromLatin1(letter));
             it.hasNext();)
            boundaries << it.next().captured(1).trimmed().toLatin1();
        std::vector<size_t> marks; // lines of a boundary, closing lines not
        for (size_t i = 0; i < lines.size(); ++i) {
            for (const QByteArray& boundary : boundaries) {
                if (lines[i].text.trimmed() == QByteArray("--" + boundary))
                    marks.push_back(i);
            }
        }
        const QByteArray end = lines.front().end.isEmpty() ? QByteArray("\n") : lines.front().end;
        const QByteArray mark = "nest" + QByteArray::number(Below(1000));
        const QByteArray head = "Content-Type: multipart/" + QByteArray(OneIn(2) ? "mixed" : "alternative") +
                                "; boundary=\"" + mark + "\"" + end + end + "--" + mark + end;
        if (marks.empty())
            return Forwarded(letter, end);
        const size_t first = marks[Below(marks.size())];
        size_t last = lines.size();
        for (size_t i = first + 1; i < lines.size(); ++i) {
            if (lines[i].text.startsWith("--") &&
                std::any_of(boundaries.begin(), boundaries.end(), [&](const QByteArray& b) {
                    return lines[i].text.startsWith(QByteArray("--" + b));
                })) {
                last = i;
                break;
            }
        }
        std::vector<Line> nested(lines.begin(), lines.begin() + qsizetype(first) + 1);
        for (const Line& line : SplitLines(head))
            nested.push_back(line);
        nested.insert(nested.end(), lines.begin() + qsizetype(first) + 1, lines.begin() + qsizetype(last));
        if (!nested.empty() && nested.back().end.isEmpty())
            nested.back().end = end;
        nested.push_back({"--" + mark + "--", end});
        nested.insert(nested.end(), lines.begin() + qsizetype(last), lines.end());
        return JoinLines(nested);
    }

    QByteArray Forwarded(const QByteArray& letter, const QByteArray& end)
    {
        const QByteArray mark = "fw" + QByteArray::number(Below(1000));
        return "From: f@pelto.test" + end + "Subject: Fwd: w7020" + end + "MIME-Version: 1.0" + end +
               "Content-Type: multipart/mixed; boundary=\"" + mark + "\"" + end + end + "--" + mark + end +
               "Content-Type: text/plain" + end + end + "w7021 forwarded below" + end + "--" + mark + end +
               "Content-Type: message/rfc822" + end + end + letter + (letter.endsWith('\n') ? "" : end) +
               "--" + mark + "--" + end;
    }

    std::mt19937 m_random;
};

} // namespace letter_mutants
