#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;

// "名称": one text of an owner's value list; refuses empty texts and texts the list already holds.
class CDialogComboxContentName : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogComboxContentName(QListWidget* duplicates, QWidget* parent = nullptr);

    QString entryName;          // in and out, trimmed on OK
    QListWidget* duplicateList; // may be null
    int maxBytes = 0;           // 0: no limit
    QLineEdit* nameEdit = nullptr;

    void OnInitDialog();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;
};
