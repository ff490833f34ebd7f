#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// A pane that stands in for what is not built yet: a title, and a note below it saying why it
// is empty.
class CPlaceholderPane : public QWidget
{
    Q_OBJECT

public:
    explicit CPlaceholderPane(const QString& title, QWidget* parent = nullptr);
    QString Title() const;
    QString Note() const;
    void SetTexts(const QString& title, const QString& note);

private:
    QLabel* titleLabel = nullptr;
    QLabel* noteLabel = nullptr;
};
