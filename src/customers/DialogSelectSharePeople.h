#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

// "共享": the members to share customers with (at most 20), or "回收客户" alone to withdraw
// the sharing.
class CDialogSelectSharePeople : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogSelectSharePeople(QWidget* parent = nullptr);

    QStringList members; // the member names listed, filled when the dialog opens
    QStringList chosen;  // the result: the chosen names, or one empty name for "回收客户"

    QListWidget* memberList = nullptr;

    void OnInitDialog();
    bool LoadMembers();
    void OnConfirm();
    void OnCancel();

    static constexpr int kMaxShared = 20;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
