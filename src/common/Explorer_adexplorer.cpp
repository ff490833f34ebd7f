#include "common/Explorer_adexplorer.h"

#include "common/MailHtmlBounds.h"
#include "common/MailHtmlText.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QUrl>

bool CExplorer_adexplorer::IsBuiltIn(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("qrc"), Qt::CaseInsensitive) == 0;
}

CExplorer_adexplorer::CExplorer_adexplorer(QWidget* parent) : QTextBrowser(parent)
{
    setOpenExternalLinks(true);
    setOpenLinks(true);
}

void CExplorer_adexplorer::Navigate(const QString& address)
{
    QUrl url;
    // pages built into the program: "qrc:/..." or ":/..."
    if (address.startsWith(QLatin1String(":/")))
        url = QUrl(QLatin1String("qrc") + address);
    else if (address.startsWith(QLatin1String("qrc:"), Qt::CaseInsensitive))
        url = QUrl(address);
    else if (QFileInfo::exists(address))
        url = QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath());
    else
        url = QUrl(address);
    if (url.isLocalFile() || IsBuiltIn(url)) {
        setSource(url);
        return;
    }
    const QString escaped = address.toHtmlEscaped();
    setHtml(QStringLiteral("<p><a href=\"%1\">%1</a></p>").arg(escaped));
}

void CExplorer_adexplorer::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    if (IsBuiltIn(name)) {
        QTextBrowser::doSetSource(name, type);
        return;
    }
    // a link of a shown file: to a place in it, or to a file beside it
    if (name.isRelative() && name.path().isEmpty()) {
        scrollToAnchor(name.fragment());
        return;
    }
    const QUrl url = document()->baseUrl().resolved(name);
    if (url.isLocalFile())
        ShowLocalFile(url.toLocalFile());
}

void CExplorer_adexplorer::ShowLocalFile(const QString& path)
{
    const MailHtmlBounds bounds;
    QFile file(path);
    // No character takes more than four bytes: a longer file is beyond the bounds whatever it
    // holds, and its beginning is all they show of it.
    const QByteArray bytes =
        file.open(QIODevice::ReadOnly) ? file.read(qint64(bounds.maxChars) * 4 + 4) : QByteArray();
    const bool longer = !file.atEnd();
    clear();
    // relative pictures and links are those of the file's folder
    m_pageFolder = QFileInfo(path).absolutePath();
    document()->setBaseUrl(QUrl::fromLocalFile(m_pageFolder + QLatin1Char('/')));
    const QString suffix = QFileInfo(path).suffix();
    BoundedMailHtml bounded;
    if (suffix.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0 ||
        suffix.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0) {
        // the charset its byte-order mark or <meta> names, else UTF-8
        QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Utf8);
        MailHtmlPictures pictures;
        pictures.folder = m_pageFolder;
        bounded = BoundMailHtml(decoder(bytes), bounds, pictures);
    } else {
        QStringDecoder decoder(QStringDecoder::encodingForData(bytes).value_or(QStringDecoder::Utf8));
        bounded = BoundPlainText(decoder(bytes), bounds);
    }
    bounded.cut = bounded.cut || longer;
    const QString note = BoundedFileNote(bounded);
    setHtml(note.isEmpty()
                ? bounded.html
                : QStringLiteral("<p>") + note.toHtmlEscaped() + QStringLiteral("</p>") + bounded.html);
}

QImage CExplorer_adexplorer::MissingPicture()
{
    static const QImage picture = [] {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(QColor(160, 160, 160));
        painter.setBrush(QColor(240, 240, 240));
        painter.drawRect(1, 1, 13, 13);
        return image;
    }();
    return picture;
}

QVariant CExplorer_adexplorer::loadResource(int type, const QUrl& name)
{
    // Given nothing, the viewer would look the picture up again at every layout and at last read
    // it by its name from wherever that leads.
    const QVariant none = type == QTextDocument::ImageResource ? QVariant(MissingPicture()) : QVariant();
    // only files of this machine and of the program are read; nothing is fetched from the network
    if (!name.isRelative() && !name.isLocalFile() && !IsBuiltIn(name))
        return none;
    if (IsBuiltIn(name))
        return QTextBrowser::loadResource(type, name);
    const QUrl url = name.isRelative() ? document()->baseUrl().resolved(name) : name;
    const QFileInfo info(url.toLocalFile());
    // A shown file's pictures come from its folder, and only from files there: a device or a
    // pipe would never end.
    if (!info.isFile() || (!m_pageFolder.isEmpty() && !IsInside(info, m_pageFolder)))
        return none;
    if (type != QTextDocument::ImageResource)
        return QTextBrowser::loadResource(type, url);
    // a picture larger than the bounds show is read smaller
    QImageReader reader(info.absoluteFilePath());
    const QSize size = reader.size();
    const int side = MailHtmlBounds{}.maxPictureSide;
    if (size.width() > side || size.height() > side)
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    return image.isNull() ? none : QVariant(image);
}

bool CExplorer_adexplorer::IsInside(const QFileInfo& file, const QString& folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !root.isEmpty() && file.canonicalFilePath().startsWith(root + QLatin1Char('/'));
}

namespace {

// Both blocks lie in one cell of one frame: joining them moves no text across a cell or a frame.
bool InOnePlace(const QTextBlock& first, const QTextBlock& second)
{
    const QTextCursor a(first);
    const QTextCursor b(second);
    if (a.currentFrame() != b.currentFrame())
        return false;
    const QTextTable* table = a.currentTable();
    return table == b.currentTable() &&
           (!table || table->cellAt(first.position()) == table->cellAt(second.position()));
}

// The selection as HTML, with the blocks the page writer began inside a line joined to the line
// they came from, so a long paragraph or an unbroken line is pasted as one. It is put into a
// document of its own and its blocks are joined, and the whole taken, in one edit of it, without
// undo: no cursor lays out a block to find its place (a joined block can be a whole page long),
// and each join takes the time of removing one character.
QString SelectionHtml(const QTextDocumentFragment& selection)
{
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    QTextCursor edit(&document);
    edit.beginEditBlock();
    edit.insertFragment(selection);
    for (QTextBlock block = document.lastBlock(); block.isValid() && block != document.firstBlock();) {
        const QTextBlock before = block.previous();
        if (document.characterAt(block.position()) == QChar(CHtmlTextWriter::kMark) &&
            InOnePlace(before, block)) {
            edit.setPosition(block.position() - 1);
            edit.setPosition(block.position(), QTextCursor::KeepAnchor);
            edit.removeSelectedText();
        }
        block = before;
    }
    edit.setPosition(0);
    edit.setPosition(document.characterCount() - 1, QTextCursor::KeepAnchor);
    const QTextDocumentFragment joined = edit.selection();
    edit.endEditBlock();
    return joined.toHtml();
}

} // namespace

QMimeData* CExplorer_adexplorer::createMimeDataFromSelection() const
{
    // the words as the sender wrote them, without the break opportunities the bounds added
    const QTextDocumentFragment selection = textCursor().selection();
    auto* copied = new QMimeData;
    copied->setText(WithoutAddedBreaks(selection.toPlainText()));
    copied->setHtml(WithoutAddedBreaks(SelectionHtml(selection)));
    return copied;
}
