/*
 * Lays a captioned push button and a narrow arrow button edge to edge, so that the two look like
 * one control.
 */
#include "common/SplitPrintButton.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

SplitPrintButton::SplitPrintButton(const QString& caption, QWidget* parent) : QWidget(parent)
{
    mainButton = new QPushButton(caption, this);
    menuButton = new QToolButton(this);
    menuButton->setArrowType(Qt::DownArrow);
    menuButton->setFixedWidth(20);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mainButton);
    layout->addWidget(menuButton);
    // Taken once from the main button's size hint; a later caption or font does not change it.
    menuButton->setFixedHeight(mainButton->sizeHint().height());
}
