#pragma once

#include <QDialog>

class QRadioButton;

// "弹出菜单设置": which action a double-click in the customer list should open.
class CDialogCustomerPopupMenuSet : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogCustomerPopupMenuSet(QWidget* parent = nullptr);

    int choice = 0; // 0 客户信息, 1 查找客户, 2 查看联系人
    QRadioButton* choices[3] = {};

    void OnInitDialog();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
