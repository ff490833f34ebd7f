#pragma once

#include "common/TreeParamInfo.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class CDropTreeCombo;
class QLabel;

// "过滤窗口" for a category column: a combo tree of the offered values with check boxes; the
// result is the captions of the ticked leaves (ticking a value ticks everything below it).
class CDialogFilterComb : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogFilterComb(QWidget* parent = nullptr);

    QString filterCaption;
    std::vector<TreeParamInfo> filterValues; // rows of one dbname and treetype, in table order
    QStringList checkedValues;               // the result
    QLabel* captionLabel = nullptr;
    CDropTreeCombo* valueCombo = nullptr; // created over the dialog's combo box, with check boxes

    void OnInitDialog();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
