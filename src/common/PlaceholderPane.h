#pragma once

#include <QString>
#include <QWidget>

// A pane that names the module that will fill it, until that module's view exists.
class CPlaceholderPane : public QWidget
{
    Q_OBJECT

public:
    explicit CPlaceholderPane(const QString& moduleName, QWidget* parent = nullptr);
    QString ModuleName() const { return moduleName; }

private:
    QString moduleName;
};
