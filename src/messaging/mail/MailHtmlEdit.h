#pragma once

#include <QTextEdit>

// The body editor of the mail window: an HTML document that the window reads and replaces as
// text. Pictures are shown from the folder the body was loaded from; a picture file dropped or
// pasted into it is placed as a picture of the body.
class CMailHtmlEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit CMailHtmlEdit(QWidget* parent = nullptr);

    // Replaces the document; relative picture sources are taken from baseFolder.
    void SetDocumentHtml(const QString& html, const QString& baseFolder = {});
    QString DocumentHtml() const;
    // The folder relative picture sources are taken from (empty: none).
    QString BaseFolder() const { return m_baseFolder; }

    // Asks for a file and writes the document there as HTML; false when cancelled or not
    // written (after the message).
    bool SaveAs();

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    QString m_baseFolder;
};
