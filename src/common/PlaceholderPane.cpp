/*
 * Stacks an enlarged bold title and an optional note in the middle of the pane, and hides the note
 * while it has no text.
 */
#include "common/PlaceholderPane.h"

#include <QLabel>
#include <QVBoxLayout>

CPlaceholderPane::CPlaceholderPane(const QString& title, QWidget* parent) : QWidget(parent)
{
    titleLabel = new QLabel(title, this);
    QFont big = titleLabel->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    titleLabel->setFont(big);
    noteLabel = new QLabel(this);
    noteLabel->hide();
    auto* layout = new QVBoxLayout(this);
    // Equal stretches above and below keep the texts vertically centred; a hidden note takes no
    // room in the layout.
    layout->addStretch(1);
    for (QLabel* label : {titleLabel, noteLabel}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    layout->addStretch(1);
}

QString CPlaceholderPane::Title() const
{
    return titleLabel->text();
}

QString CPlaceholderPane::Note() const
{
    return noteLabel->text();
}

void CPlaceholderPane::SetTexts(const QString& title, const QString& note)
{
    titleLabel->setText(title);
    noteLabel->setText(note);
    // An empty note is hidden again, so one pane can be reused with and without it.
    noteLabel->setVisible(!note.isEmpty());
}
