#pragma once

#include <QWidget>

class QPushButton;
class QToolButton;

// The print button of every bill editor, split in two: the main part prints with the default
// template, the arrow beside it offers the templates of the bill's folder.
class SplitPrintButton : public QWidget
{
    Q_OBJECT

public:
    SplitPrintButton(const QString& caption, QWidget* parent = nullptr);

    QPushButton* mainButton = nullptr;
    QToolButton* menuButton = nullptr;
};
