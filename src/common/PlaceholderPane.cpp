#include "common/PlaceholderPane.h"

#include <QLabel>
#include <QVBoxLayout>

CPlaceholderPane::CPlaceholderPane(const QString& name, QWidget* parent) : QWidget(parent), moduleName(name)
{
    auto* label = new QLabel(name, this);
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
}
