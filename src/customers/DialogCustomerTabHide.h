#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class QListWidget;

// One entry of customerTabHide.ini: a tab of the customer editor, its position among the shown
// tabs and whether it is shown.
struct TabOrderEntry
{
    int index = 0;
    int isshow = 1;
    QString name;
};

// The entries of section "taborder" in file order ("colnum" entries of "name%d", "isshow%d",
// "index%d"; missing keys give the empty name, 1 and 0).
std::vector<TabOrderEntry> ReadTabOrder(const QString& iniPath);
// Replaces the section by the entries in their order, then "colnum".
void WriteTabOrder(const QString& iniPath, const std::vector<TabOrderEntry>& entries);

// "列设置" of the customer editor's tabs ("关联信息设置"): which of the eight tab pages show and
// in which order. A line per tab with its tick; "上移" and "下移" move the selected line. On
// IDOK customerTabHide.ini has been rewritten: the shown tabs numbered 0, 1, 2, ... in list
// order, the hidden ones keeping their index. Cancel writes nothing.
class CDialogCustomerTabHide : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogCustomerTabHide(QWidget* parent = nullptr);

    std::vector<TabOrderEntry> entries;
    QString iniPath;
    QListWidget* tabList = nullptr;

    void OnInitDialog();
    void FillList();
    void OnMoveUp();
    void OnMoveDown();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Move(int delta);
    bool m_initialised = false;
};
