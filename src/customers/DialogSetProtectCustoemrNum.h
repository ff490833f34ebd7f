#pragma once

#include "data/CustomerRows.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLineEdit;

// "设置客户保护数目": one number rule, how many customers of one type a member of one right may
// hold (0: no limit). The caller sets the rule (and modify) before opening and takes it back on
// IDOK; it writes the table itself.
class CDialogSetProtectCustoemrNum : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogSetProtectCustoemrNum(QWidget* parent = nullptr);

    struct RightEntry
    {
        int rightid = 0;
        QString rightname;
    };
    std::vector<RightEntry> rights; // filled when the dialog opens

    int rightid = 0; // in/out
    int protectnum = 0;
    QString customertype;
    int modify = 0;

    QComboBox* rightBox = nullptr;
    QLineEdit* numberEdit = nullptr;
    QComboBox* typeBox = nullptr;

    void OnInitDialog();
    bool LoadRights();
    void OnConfirm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};

// The values of a customer category column (its tree rows with a parent), in table order.
QStringList CustomerCategoryValues(const QString& dbname);
// Selects the entry equal to the text, keeping a stored text the list lacks.
void SelectOrKeepText(QComboBox* box, const QString& text);
