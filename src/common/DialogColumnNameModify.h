#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;

// "列名称修改": a new column caption of at most 20 GBK bytes that no entry of the caller's list
// holds (compared ignoring case).
class CDialogColumnNameModify : public QDialog
{
    Q_OBJECT

public:
    static constexpr int maxBytes = 20;
    CDialogColumnNameModify(QListWidget* existing, QWidget* parent = nullptr);

    QString name; // in: the current caption; out on IDOK: the new one, trimmed
    QListWidget* existingList;
    QLineEdit* nameEdit = nullptr;

    void OnInitDialog();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;
};

// The checks a column caption passes in the column dialogs; the message of the first it fails, or
// an empty text. `emptyMessage` differs between the dialogs.
QString CheckColumnCaption(const QString& caption, QListWidget* existing, const QString& emptyMessage);
