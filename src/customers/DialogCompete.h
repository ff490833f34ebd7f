#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QLineEdit;
class QPlainTextEdit;

// One competelist row.
struct CompeteInfo
{
    int competeid = 0;
    QString compname;
    QString compnetaddr;
    QString mainproduct;
    QString competefeature;
    QString ourfeature;
    QString donepolicy;
    QString summary;
};

// "竞争对手": edits one competitor and hands it back; the competitor list writes the table.
class CDialogCompete : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogCompete(QWidget* parent = nullptr);

    int modify = 0;     // set with the record to change a stored competitor
    CompeteInfo record; // in (modify) and out (IDOK)

    QLineEdit* nameEdit = nullptr;
    QLineEdit* webEdit = nullptr;
    // 主营产品, 对方的优势与不足, 我方的优势与不足, 应对策略, 备注.
    std::array<QPlainTextEdit*, 5> textEdits{};

    void OnInitDialog();
    void OnConfirm();
};
