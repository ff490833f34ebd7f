#pragma once

#include <QDialog>

#include <vector>

class QComboBox;
class QRadioButton;

// "关联客户信息": ties a record field to one shown customer column, or to none.
class CDialogContactRecordAssCustomer : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogContactRecordAssCustomer(QWidget* parent = nullptr);

    struct CustomerColumn
    {
        QString caption; // listctrlcolumnname
        QString dbname;  // databasecolumnname
    };

    int associate = 0; // 0 none, 1 associated
    QString dbName;    // in: the current customer column; out on IDOK: the chosen one or ""
    QString caption;   // out on IDOK: its caption or ""
    std::vector<CustomerColumn> shownColumns; // the shown customer columns, in catalogue order

    QRadioButton* noneRadio = nullptr;
    QRadioButton* linkRadio = nullptr;
    QComboBox* columnCombo = nullptr;

    void OnInitDialog();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
