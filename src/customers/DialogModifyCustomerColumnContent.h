#pragma once

#include <QDialog>

class QComboBox;
class QLabel;

// "修改客户列内容": one value of a customer column's category tree, for the batch change of
// the selected customers.
class CDialogModifyCustomerColumnContent : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogModifyCustomerColumnContent(QWidget* parent = nullptr);

    QString prompt;        // shown above the values ("请为%s选择新的内容")
    QString dbColumn;      // the column whose values are offered
    QString columnCaption; // used in the question
    int treeType = 0;
    QString chosenValue; // the result

    QLabel* promptLabel = nullptr;
    QComboBox* valueBox = nullptr;

    void OnInitDialog();
    void OnConfirm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
