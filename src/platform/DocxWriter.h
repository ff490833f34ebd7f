#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

// How the text of a paragraph looks.
struct DocxTextStyle
{
    double pointSize = 12.0;
    QString fontName;
    unsigned colour = 0; // COLORREF (0x00BBGGRR)
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// A small Word document (.docx, Office Open XML) written from scratch with libzip: paragraphs of
// text and inline PNG pictures, in the order added. What a word processor needs to open it and
// nothing more.
class CDocxWriter
{
public:
    // alignment: 0 left, 1 centre, 2 right, 3 justified.
    void AddParagraph(const QString& text, const DocxTextStyle& style = {}, int alignment = 0);
    void AddEmptyParagraph();
    // A picture in a paragraph of its own, shown at its pixel size (96 pixels per inch), or as
    // wide as the text when it is wider.
    void AddPicture(const QByteArray& png, const QSize& pixels);

    // Writes the document (replacing a file of that name); false with the reason in *error.
    bool Save(const QString& path, QString* error = nullptr) const;

    // The parts as they go into the package (tests read them back).
    QByteArray DocumentXml() const;

    // The size of a picture in the document, in English Metric Units: its pixel size at 96
    // pixels per inch, scaled down to the page's text width when it is wider. Documents are laid
    // out on A4 with 3.17 cm left and right margins.
    static QSize PictureExtent(const QSize& pixels);
    static qint64 TextWidthEmu();

private:
    struct Block
    {
        QString text;
        DocxTextStyle style;
        int alignment = 0;
        bool empty = false;
        int picture = -1; // index into m_pictures
    };
    struct Picture
    {
        QByteArray png;
        QSize pixels;
    };
    QList<Block> m_blocks;
    QList<Picture> m_pictures;
};
