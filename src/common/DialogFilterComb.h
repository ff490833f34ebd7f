#pragma once

#include "common/TreeParamInfo.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// "过滤窗口" for a category column: a check tree of the offered values; the result is the
// captions of the ticked leaves (ticking a value ticks everything below it).
class CDialogFilterComb : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogFilterComb(QWidget* parent = nullptr);

    QString filterCaption;
    std::vector<TreeParamInfo> filterValues; // rows of one dbname and treetype, in table order
    QStringList checkedValues;               // the result
    QLabel* captionLabel = nullptr;
    QTreeWidget* valueTree = nullptr;

    void OnInitDialog();
    void OnOK();
    // The first item with the caption, depth first over the whole tree, ignoring case.
    QTreeWidgetItem* FindItemByText(const QString& text) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
