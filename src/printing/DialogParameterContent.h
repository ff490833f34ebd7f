#pragma once

#include "common/BillPrinting.h"

#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;

// "参数内容": picks the bill field a template parameter shows, or none ("不关联任何参数").
class CDialogParameterContent : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogParameterContent(QWidget* parent = nullptr);

    QString prompt; // shown above the list
    int kind = 0;
    std::vector<PrintParameterInfo> catalog;
    PrintParameterInfo chosen; // the result of OK; all texts empty for "不关联任何参数"

    // Fills the list with the kind's catalog; the first show calls it when the caller did not.
    bool OnInitDialog();
    void OnOK();

    QLabel* promptLabel = nullptr;
    QListWidget* contentList = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool initialised = false;
};
