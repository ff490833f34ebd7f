#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QListWidget;

// "选择领用人": the owner for customers, or one of the two recycling entries. The assign command
// of the customer lists, and the order and delivery views (with the share box shown) use it.
class CDialogSelectSeller : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogSelectSeller(QWidget* parent = nullptr);

    QStringList members;   // the member names listed, filled when the dialog opens
    QString chosenOwner;   // the result: a member name, the user's own ("回收客户"), or empty
    int shareToSeller = 1; // the result of "共享给销售人员"
    int showShareBox = 0;  // input: show "共享给销售人员"

    QListWidget* memberList = nullptr;
    QCheckBox* shareCheck = nullptr;

    void OnInitDialog();
    bool LoadMembers();
    void OnConfirm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
