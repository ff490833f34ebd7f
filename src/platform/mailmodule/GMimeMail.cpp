#include "platform/mailmodule/MailModuleParts.h"

#include "platform/PictureBytes.h"
#include "platform/mailmodule/GMimeObjects.h"
#include "platform/mailmodule/GMimeParts.h"
#include "platform/mailmodule/LetterHeader.h"
#include "platform/mailmodule/LetterLines.h"
#include "platform/mailmodule/PartContent.h"
#include "platform/mailmodule/RenderingShows.h"

#include <QHash>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Gathers every part of the letter in its order. A text not sent as an attachment is shown (one
// that names a file is listed under its name as well); of the renderings of one content only the
// one shown counts as text, the others' texts say the same, but whatever else they carry (a
// picture, a file) is kept, and one the letter's end cut short, or every one where the letter's
// end may have cut the one shown, is listed as what it holds. A forwarded letter is a file of the
// letter it stands for, its transfer encoding undone. A part the letter's end cuts short says so
// and is listed, whatever a text places of it, and one it left without bytes holds nothing.
class CMailWalk
{
public:
    CMailWalk(ParsedMail* mail, QByteArrayView letter, const LetterStructure& structure)
        : m_mail(mail), m_letter(letter), m_structure(structure)
    {
    }

    void Read()
    {
        CollectPictures();
        Visit(0, false);
    }

private:
    const LetterEntity& Entity(int index) const { return m_structure.entities[size_t(index)]; }
    const CLetterHeader& Header(int index) const { return Entity(index).header; }
    QByteArrayView Content(int index) const
    {
        const LetterEntity& entity = Entity(index);
        return m_letter.sliced(entity.contentAt, entity.contentEnd - entity.contentAt);
    }
    QByteArray Decoded(int index) const
    {
        return DecodedContent(Content(index), TransferEncodingOf(Header(index)));
    }
    bool IsMultipart(int index) const { return Entity(index).kind == LetterEntity::Kind::Multipart; }
    // Whether the letter ended before a part held anything.
    bool HoldsNothing(int index) const
    {
        return !IsMultipart(index) && Entity(index).open && Content(index).trimmed().isEmpty();
    }
    // Whether the letter ended before a part held anything of its own: nothing, or what it left of a
    // line of its header.
    bool HoldsNothingOfItsOwn(int index) const { return HoldsNothing(index) || Entity(index).cutInHeader; }
    bool IsHtml(int index) const { return Entity(index).type == "text/html"; }
    // Whether a part is a text the letter shows: an HTML or plain text not sent as an attachment
    // (not a letter a digest holds). One that names a file is shown and listed under its name as
    // well.
    bool IsShownText(int index) const
    {
        const LetterEntity& entity = Entity(index);
        return entity.kind == LetterEntity::Kind::Leaf &&
               (entity.type == "text/html" || entity.type == "text/plain") && !IsAttachment(entity.header);
    }

    // `shownEndedByTheLetter`: of the renderings a rendering not shown belongs to, the letter's end
    // may have cut the one shown short.
    void Visit(int index, bool otherRendering, bool shownEndedByTheLetter = false)
    {
        const LetterEntity& entity = Entity(index);
        if (IsMultipart(index)) {
            const int shown =
                !otherRendering && entity.type == "multipart/alternative" ? ShownAlternative(index) : -1;
            for (const int part : entity.parts)
                Visit(part, otherRendering || (shown >= 0 && part != shown),
                      shown >= 0 ? EndedByTheLetter(shown) : shownEndedByTheLetter);
            if (entity.parts.empty() && entity.open && !otherRendering)
                CutBeforeItsParts(index);
            return;
        }
        if (entity.type.startsWith("multipart/"))
            return; // a multipart read as a leaf (no boundary, nested too deep): its text makes the letter
                    // raw
        MailPart part;
        part.fileName = FileNameOf(entity.header);
        part.contentId = ContentIdOf(entity.header);
        if (entity.kind == LetterEntity::Kind::Letter) {
            // a forwarded message travels as a file of its own
            part.contentType = entity.type == "message/rfc822" || entity.type == "message/global"
                                   ? QStringLiteral("message/rfc822")
                                   : QString::fromLatin1(entity.type);
            // a transfer encoding it was sent in undone: the letter itself
            const TransferEncoding encoding = TransferEncodingOf(entity.header);
            part.data = encoding == TransferEncoding::Base64 || encoding == TransferEncoding::QuotedPrintable
                            ? Decoded(index)
                            : Content(index).toByteArray();
        } else {
            part.contentType = QString::fromLatin1(entity.type);
            part.data = Decoded(index);
        }
        part.cut = IsCut(index, &part.data);
        part.attached = IsAttachment(entity.header) || part.cut;
        if (HoldsNothing(index))
            return; // the letter ended before it held anything
        if (IsShownText(index)) {
            const bool named = !part.fileName.trimmed().isEmpty();
            // a rendering not shown is listed as what it holds where its words may not be those of
            // the one shown: the letter's end cut it short, or may have cut it or the one shown
            const bool listed =
                named || (otherRendering && (part.cut || shownEndedByTheLetter || EndedByTheLetter(index)));
            MailPart file = listed ? part : MailPart();
            if (!otherRendering) {
                part.kind = IsHtml(index) ? MailPart::Kind::Html : MailPart::Kind::Text;
                part.text = TextOf(index, part.data);
                part.fileName.clear(); // its file is the part after it
                if (part.cut)
                    part.note = QStringLiteral("（这段文字不完整: 邮件在它的中途结束）");
                m_mail->parts.push_back(std::move(part));
            }
            // the same words as the rendering shown, unless it is a file of its own
            if (listed)
                m_mail->parts.push_back(std::move(file));
            return;
        }
        m_mail->parts.push_back(std::move(part));
    }

    // A multipart the letter's end cut before its first part: the text it holds is shown as such,
    // and listed as it stands.
    void CutBeforeItsParts(int index)
    {
        MailPart part;
        part.contentType = QStringLiteral("text/plain");
        part.data = Content(index).toByteArray();
        part.cut = true;
        part.attached = true;
        MailPart text = part;
        text.kind = MailPart::Kind::Text;
        text.text = DecodeText(part.data, nullptr);
        text.note = QStringLiteral("（这段文字不完整: 邮件在它的中途结束）");
        if (!ShowsWords(text.text))
            return;
        m_mail->parts.push_back(std::move(text));
        if (!m_structure.unplaced) // else the raw letter is listed whole
            m_mail->parts.push_back(std::move(part));
    }

    // Whether the letter's end cuts a part's bytes short: inside its header, its last line, or its
    // base64 lines. A part that lacks only the boundary line after it is whole; its base64 lines
    // say so as Base64EndsWhole reads them. A letter of one part is cut only where its base64
    // letters leave a group of four open. But a file of a kind that marks its end (FileEndOf)
    // that the letter's end, not a boundary line, ends is whole where the mark ends it and cut
    // where it lacks one, in whatever transfer encoding, unless its base64 is padded (its
    // sender's last group): the letter may end after whole groups of four, or after a whole line,
    // inside a file. A uuencoded file with a line that cannot be uuencode is not what was sent
    // either. `data`: its bytes, where read.
    bool IsCut(int index, const QByteArray* data = nullptr) const
    {
        const LetterEntity& entity = Entity(index);
        if (entity.cutInHeader)
            return true;
        if (entity.kind == LetterEntity::Kind::Multipart)
            return entity.cut;
        const bool leaf = entity.kind == LetterEntity::Kind::Leaf;
        const TransferEncoding encoding = TransferEncodingOf(entity.header);
        if (encoding == TransferEncoding::Uuencode && leaf && UuencodeDamaged(Content(index)))
            return true;
        const bool base64 = encoding == TransferEncoding::Base64;
        if ((entity.open || entity.parent < 0) && leaf && !IsShownText(index)) {
            const FileEnd end = FileEndOf(data ? *data : Decoded(index));
            if ((end == FileEnd::Marked || end == FileEnd::Missing) &&
                !(base64 && Base64Padded(Content(index))))
                return end == FileEnd::Missing;
        }
        if (entity.cut)
            return true;
        if (!base64)
            return false;
        if (entity.open)
            return !Base64EndsWhole(Content(index));
        return entity.parent < 0 && !Base64GroupsWhole(Content(index));
    }

    // Whether a rendering may not show what its sender wrote: the letter's end cuts its text (a
    // picture it places cut short, or a part the end cut inside its header, leaves its text
    // whole), or the letters of its base64 leave one over a group of four.
    bool RenderingSpoiled(int index) const
    {
        if (!IsMultipart(index))
            return IsCut(index) || (TransferEncodingOf(Header(index)) == TransferEncoding::Base64 &&
                                    Base64LeavesOneOver(Content(index)));
        return AnyTextPart(index, [this](int part) { return RenderingSpoiled(part); });
    }

    // Whether the letter's end, not a boundary line, ends a rendering's text at a line's end (its
    // own end, or a last line of nothing but dashes taken for its boundary line): whole by its
    // bytes, but the letter may have been cut there.
    bool EndedByTheLetter(int index) const
    {
        if (IsMultipart(index))
            return AnyTextPart(index, [this](int part) { return EndedByTheLetter(part); });
        if (Entity(index).open)
            return true;
        const QByteArrayView rest = m_letter.sliced(Entity(index).contentEnd).trimmed();
        return !rest.isEmpty() && std::all_of(rest.begin(), rest.end(), [](char c) { return c == '-'; });
    }

    // Whether the letter ends inside the last line of a rendering's text, without the line end that
    // every letter a server hands over ends with: its bytes may look whole, but its words were
    // likely cut where the download stopped.
    bool EndsInsideALine(int index) const
    {
        if (IsMultipart(index))
            return AnyTextPart(index, [this](int part) { return EndsInsideALine(part); });
        return Entity(index).open && !m_letter.isEmpty() && m_letter.back() != '\n' &&
               m_letter.back() != '\r';
    }

    // Whether `test` holds for a part that carries a multipart rendering's words: its HTML texts
    // where it holds one (a cut beside them, such as a text file in its related part, leaves them
    // whole), else its texts, and the multiparts inside it.
    template <typename Test> bool AnyTextPart(int multipart, const Test& test) const
    {
        const std::vector<int>& parts = Entity(multipart).parts;
        const bool html = std::any_of(parts.begin(), parts.end(),
                                      [this](int part) { return IsShownText(part) && IsHtml(part); });
        return std::any_of(parts.begin(), parts.end(), [&](int part) {
            return (IsMultipart(part) || (IsShownText(part) && (!html || IsHtml(part)))) &&
                   !HoldsNothingOfItsOwn(part) && test(part);
        });
    }

    // The parts a text may name by content id, as the page looks them up: of each id (as a text
    // names it) the first part the letter lists as a file, whatever its type.
    void CollectPictures()
    {
        for (int index = 0; index < int(m_structure.entities.size()); ++index) {
            if (IsMultipart(index))
                continue;
            const QString key = ContentIdOf(Header(index)).trimmed().toLower();
            if (key.isEmpty())
                continue;
            const bool file = !IsShownText(index) || !FileNameOf(Header(index)).trimmed().isEmpty();
            if (file && !m_pictures.contains(key))
                m_pictures.insert(key, Entity(index).kind == LetterEntity::Kind::Leaf ? index : -1);
        }
    }

    // Whether the part a text names by content id is a picture: told by its bytes, as the page
    // places it. Each part looked into once.
    bool IsPicture(const QString& id)
    {
        const auto known = m_isPicture.constFind(id);
        if (known != m_isPicture.constEnd())
            return *known;
        bool picture = false;
        if (const int index = m_pictures.value(id, -1); index >= 0)
            picture = !PictureSuffix(Decoded(index)).isEmpty();
        m_isPicture.insert(id, picture);
        return picture;
    }

    QString TextOf(int index, const QByteArray& data)
    {
        const auto known = m_texts.find(index);
        if (known != m_texts.end())
            return known->second;
        const QByteArray charset = CharsetOf(Header(index));
        return DecodeText(data, charset.isEmpty() ? nullptr : charset.constData());
    }

    // Of the renderings of one content (multipart/alternative), the one the letter shows: of those
    // that show something (words or a picture of the letter), the last HTML text or multipart,
    // else the last plain text, a whole one before one the letter's end cuts or whose base64 is
    // spoiled, and one whose lines a boundary line ends before one inside whose last line the
    // letter ends; when none does, the last HTML text, plain text or multipart, in that order. A
    // rendering that shows nothing never hides another's words, nor a spoiled one a whole one's.
    int ShownAlternative(int alternative)
    {
        struct Found
        {
            int html = -1;
            int plain = -1;
        };
        Found whole;
        Found spoiled;
        Found endsInsideALine;
        int emptyHtml = -1;
        int emptyPlain = -1;
        int emptyMultipart = -1;
        for (const int part : Entity(alternative).parts) {
            const bool multipart = IsMultipart(part);
            if (IsAttachment(Header(part)) || (!multipart && !IsShownText(part)))
                continue;
            const bool rich = multipart || IsHtml(part);
            (multipart ? emptyMultipart : rich ? emptyHtml : emptyPlain) = part;
            if (Shows(part)) {
                Found& found = RenderingSpoiled(part)  ? spoiled
                               : EndsInsideALine(part) ? endsInsideALine
                                                       : whole;
                (rich ? found.html : found.plain) = part;
            }
        }
        for (const int shown : {whole.html, whole.plain, spoiled.html, spoiled.plain, endsInsideALine.html,
                                endsInsideALine.plain, emptyHtml, emptyPlain}) {
            if (shown >= 0)
                return shown;
        }
        return emptyMultipart;
    }

    // Whether a rendering shows something on the page: a text with words, an HTML text with words
    // or a picture of the letter, a multipart holding such a text at any depth; each part looked
    // into once, however deeply renderings nest inside renderings.
    bool Shows(int index)
    {
        const auto known = m_shows.find(index);
        if (known != m_shows.end())
            return known->second;
        bool shows = false;
        if (HoldsNothingOfItsOwn(index)) {
            shows = false; // what the letter's end left of a header
        } else if (IsMultipart(index)) {
            for (const int part : Entity(index).parts) {
                shows = Shows(part);
                if (shows)
                    break;
            }
        } else if (IsShownText(index)) {
            const QByteArray charset = CharsetOf(Header(index));
            const QString text =
                DecodeText(Decoded(index), charset.isEmpty() ? nullptr : charset.constData());
            shows = IsHtml(index) ? HtmlShows(text, [this](const QString& id) { return IsPicture(id); })
                                  : ShowsWords(text);
            m_texts.emplace(index, text);
        }
        m_shows.emplace(index, shows);
        return shows;
    }

    ParsedMail* m_mail;
    QByteArrayView m_letter;
    const LetterStructure& m_structure;
    QHash<QString, int> m_pictures; // content id -> the part it names, -1 for a forwarded letter
    QHash<QString, bool> m_isPicture;
    std::unordered_map<int, bool> m_shows;
    std::unordered_map<int, QString> m_texts;
};

// How much of a raw letter its page shows: a quarter of what one page holds, so that the page
// shows it whole and lists only the letter itself (a text the page cuts short it lists too).
constexpr qsizetype kRawShownBytes = 256 * 1024;
// It ends at a line's end within so many bytes of that, else inside its line.
constexpr qsizetype kRawLineSlack = 64 * 1024;

// The beginning of a raw letter, ended at a line's end, or at least not inside a character.
QByteArray RawBeginning(const QByteArray& raw)
{
    if (raw.size() <= kRawShownBytes)
        return raw;
    QByteArray shown = raw.left(kRawShownBytes);
    const qsizetype lineEnd = shown.lastIndexOf('\n');
    if (lineEnd >= kRawShownBytes - kRawLineSlack) {
        shown.truncate(lineEnd + 1);
    } else {
        qsizetype end = shown.size();
        while (end > 0 && (uchar(shown[end - 1]) & 0xC0) == 0x80)
            --end;
        if (end > 0 && uchar(shown[end - 1]) >= 0xC0)
            --end;
        shown.truncate(end);
    }
    return shown;
}

// A letter the reader cannot place is never dropped: its page shows its raw text, with a note that
// says why, and lists the letter whole, as it came. The texts read from the structure would say
// its words twice, or cut short; the files read from it stay listed beside the letter.
void ShowRawLetter(ParsedMail* mail, const QByteArray& raw)
{
    std::erase_if(mail->parts, [](const MailPart& part) {
        return part.kind != MailPart::Kind::File || part.data.isEmpty(); // the letter listed holds them
    });
    MailPart text;
    text.kind = MailPart::Kind::Text;
    text.contentType = QStringLiteral("text/plain");
    text.data = RawBeginning(raw);
    text.text = DecodeText(text.data, nullptr);
    text.note = text.data.size() == raw.size()
                    ? QStringLiteral("（这封邮件的结构无法识别, 下面是它的原始内容; "
                                     "整封邮件可以用“下载附件”保存为原始邮件.eml）")
                    : QStringLiteral("（这封邮件的结构无法识别, 下面是它原始内容的开头部分; "
                                     "整封邮件可以用“下载附件”保存为原始邮件.eml）");
    MailPart letter;
    letter.fileName = QStringLiteral("原始邮件.eml");
    letter.contentType = QStringLiteral("message/rfc822");
    letter.data = raw;
    letter.attached = true;
    mail->parts.insert(mail->parts.begin(), std::move(text));
    mail->parts.push_back(std::move(letter));
}

} // namespace

ParsedMail GMimeParseMessage(const QByteArray& raw)
{
    ParsedMail mail;
    if (QByteArrayView(raw).trimmed().isEmpty())
        return mail; // nothing to read (and the letter not copied to tell)
    EnsureGMime();
    const LetterStructure structure = ReadLetterStructure(raw);
    const CLetterHeader& header = structure.entities.front().header;
    mail.subject = SubjectOf(header);
    mail.from = SenderAddressOf(header);
    const LetterDay day = DateOf(header);
    mail.date = day.date;
    mail.dayOnly = day.dayOnly;
    CMailWalk(&mail, raw, structure).Read();
    if (structure.unplaced)
        ShowRawLetter(&mail, raw);
    return mail;
}
