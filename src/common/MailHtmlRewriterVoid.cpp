/*
 * Writes line breaks, pictures and other elements without content, and splits blocks whose
 * pictures pass a cost budget. WriteVoid prepares the block first, then enters the element, writes
 * it and pops it again. WritePicture settles the address and the size before it writes the tag,
 * and books the picture with PlacePicture; EndCostlyPictureBlock weighs those sums before the next
 * picture. Line breaks and pictures that take the page past its element bound set m_failed.
 */
#include "common/MailHtmlRewriter.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include <algorithm>

// What the rewriter writes of elements without content (line breaks, rules, pictures), and the
// blocks that pictures end.

namespace {

// What a picture the viewer cannot read takes.
constexpr double kMissingPicturePx = 32;

} // namespace

void CHtmlRewriter::WriteVoid(const HtmlElementInfo& info, const HtmlMarkup& tag)
{
    const bool picture = qstrcmp(info.written, "img") == 0;
    const bool lineBreak = info.IsNamed("br");
    if (HasRoom(1)) {
        if (picture || lineBreak) {
            BeginBlockAfterCelllessTable();
            BeginBlockAfterEnd();
        }
        BeforeShown(1); // with room for the element
    }
    if (picture) {
        // what ends the block comes first: the picture stands in the block after it
        EndCostlyPictureBlock();
    } else if (lineBreak && m_text.BlockIsLong()) {
        WriteLineBreak(); // a new block in place of the line break: no element
        return;
    }
    if (!Enter({tag.name, info, true})) {
        // Enter is followed by Pop whether it succeeds or not; a refused element is dropped as
        // well.
        Pop();
        Drop(info);
        return;
    }
    if (picture) {
        WritePicture(info, tag);
        m_text.ShowsInBlock();
    } else if (lineBreak)
        WriteLineBreak();
    else
        WriteStart(info, tag);
    Pop();
}

void CHtmlRewriter::WriteLineBreak()
{
    // Both positions are taken before the text writes, since CountWritten gets them as its
    // starting points.
    const qsizetype before = m_text.Chars();
    const qsizetype from = m_out.size();
    if (m_text.LineBreak()) {
        ++m_written;
        if (m_written + m_gridCells > m_bounds.maxElements)
            m_failed = true;
    }
    CountWritten(before, from);
}

void CHtmlRewriter::WritePicture(const HtmlElementInfo& info, const HtmlMarkup& tag)
{
    HtmlStyleEffect effect;
    QString source = AttributeValue(tag, "src").trimmed().toString();
    if (m_pictures.named && source.startsWith(QLatin1StringView("cid:"), Qt::CaseInsensitive)) {
        // a content id as an address writes its other characters percent-escaped
        const QString id =
            QString::fromUtf8(QByteArray::fromPercentEncoding(source.mid(4).toUtf8())).toLower();
        const QString named = m_pictures.named(id);
        if (!named.isEmpty()) {
            source = named;
            m_shownPictures.insert(id);
        }
    }
    // Sizes are kept out of the style here. Its width and height still arrive in effect, come
    // before the attributes of the same name and go out as attributes below.
    const QString style = m_style.Style(AttributeValue(tag, "style"), &effect, false);
    double width = effect.widthPx;
    double height = effect.heightPx;
    double amount = 0;
    bool percent = false;
    if (width <= 0 && ParseHtmlLength(AttributeValue(tag, "width"), true, &amount, &percent) && !percent)
        width = amount;
    if (height <= 0 && ParseHtmlLength(AttributeValue(tag, "height"), true, &amount, &percent) && !percent)
        height = amount;
    const QSize natural = PictureSize(source);
    // A missing side follows the picture's own ratio: 800 by 600 with a width of 400 gets a height
    // of 300. If the picture's size is unknown, the missing side stays 0 and is not written.
    if (natural.isValid() && natural.width() > 0 && natural.height() > 0) {
        if (width <= 0 && height <= 0) {
            width = natural.width();
            height = natural.height();
        } else if (width <= 0) {
            width = height * natural.width() / natural.height();
        } else if (height <= 0) {
            height = width * natural.height() / natural.width();
        }
    }
    const double larger = std::max(width, height);
    // Both sides shrink by the same factor: with a bound of 1000, 4000 by 500 becomes 1000 by 125.
    if (larger > m_bounds.maxPictureSide) {
        width = width * m_bounds.maxPictureSide / larger;
        height = height * m_bounds.maxPictureSide / larger;
    }
    ++m_written;
    PlacePicture();
    m_out += QLatin1StringView("<img");
    if (!source.isEmpty() && source.size() <= 4096)
        AppendHtmlAttribute(&m_out, u"src", source);
    if (width > 0)
        AppendHtmlAttribute(&m_out, u"width", QString::number(std::max(1, qRound(width))));
    if (height > 0)
        AppendHtmlAttribute(&m_out, u"height", QString::number(std::max(1, qRound(height))));
    for (const char* name : {"align", "class", "id", "dir"}) {
        const QStringView value = AttributeValue(tag, name);
        const QString attribute = QString::fromLatin1(name);
        const QString kept = value.isNull() ? QString() : m_style.Attribute(info, attribute, value, &effect);
        if (!kept.isEmpty())
            AppendHtmlAttribute(&m_out, attribute, kept);
    }
    if (!style.isEmpty())
        AppendHtmlAttribute(&m_out, u"style", style);
    m_out += u'>';
    m_heightPx += height > 0 ? height : kMissingPicturePx;
    if (m_written + m_gridCells > m_bounds.maxElements)
        m_failed = true;
}

void CHtmlRewriter::EndCostlyPictureBlock()
{
    const qsizetype budget = m_pagePictureCost < kPagePictureCost ? kBlockPictureCost : kSpentPictureCost;
    // A block without weight would gain nothing from a split. Otherwise the sum is the cost the
    // block would reach with one more picture.
    if (m_blockWeight == 0 || m_blockPictureCost + m_blockWeight <= budget)
        return;
    const qsizetype before = m_text.Chars();
    const qsizetype from = m_out.size();
    m_text.NewBlock(1); // with room for the picture
    CountWritten(before, from);
    m_blockWeight = 0;
    m_blockPictureCost = 0;
}

void CHtmlRewriter::PlacePicture()
{
    // A picture costs the weight already in its block, so the cost grows with the square of their
    // number: four in a block with no other weight cost 0 + 1 + 2 + 3 = 6 times kPictureWeight.
    // Its own weight is added last, so it does not pay for itself.
    m_blockPictureCost += m_blockWeight;
    m_pagePictureCost += m_blockWeight;
    m_blockWeight += kPictureWeight;
    ++LaidOutHere().pictures;
}

QSize CHtmlRewriter::PictureSize(const QString& source)
{
    if (m_pictures.folder.isEmpty() || source.isEmpty())
        return {};
    const QUrl url(source);
    if (!url.isRelative() || source.startsWith(u'/'))
        return {};
    const QString path = QDir::cleanPath(m_pictures.folder + u'/' + url.path());
    // Cleaning has resolved any ".." by now: "../a.png" in the folder /m/p becomes /m/a.png, which
    // lies outside and gets no size.
    if (!path.startsWith(QDir::cleanPath(m_pictures.folder) + u'/'))
        return {};
    const auto known = m_pictureSizes.constFind(path);
    if (known != m_pictureSizes.constEnd())
        return *known;
    QImageReader reader(path);
    const QSize size = QFileInfo(path).isFile() ? reader.size() : QSize();
    // Invalid sizes are stored too, so a missing file is looked up once.
    m_pictureSizes.insert(path, size);
    return size;
}
