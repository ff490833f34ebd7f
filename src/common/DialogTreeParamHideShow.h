#pragma once

#include "common/TreeParamInfo.h"

#include <QDialog>

#include <vector>

class QListWidget;

// "显示/隐藏列": ticks which category values of a navigation group are shown and sets their order.
class CDialogTreeParamHideShow : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogTreeParamHideShow(QWidget* parent = nullptr);

    std::vector<TreeParamInfo> hideShowRows; // in: showFlag; out on IDOK: showFlag and showOrder
    QListWidget* checkList = nullptr;

    void OnInitDialog();
    void OnMoveUp();
    void OnMoveDown();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillList();
    void Move(int delta);
};
