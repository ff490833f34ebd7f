#pragma once

#include "common/BillPrinting.h"

#include <QDialog>

#include <vector>

class QTableWidget;

// "给打印模板参数关联值": lists the parameters shown by the template's static boxes with the
// bill field each is bound to, lets the user bind them (CDialogParameterContent) and on OK
// rewrites section "Param" of the template's companion INI file.
class CDialogAssociateValueForPrintParametes : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogAssociateValueForPrintParametes(QWidget* parent = nullptr);

    QString templatePath; // input
    QString iniPath;      // input: the companion INI file
    int kind = 0;         // input

    int currentRow = -1;
    std::vector<PrintParameterInfo> rows;     // one per parameter shown by a static box
    std::vector<PrintParameterInfo> bindings; // what the INI file held
    // False when the template could not be read: OK then keeps the stored bindings.
    bool templateLoaded = false;

    // Reads the template and the bindings and fills the list; the first show calls it when the
    // caller did not.
    bool OnInitDialog();
    void OnAssociate(); // "关联内容"
    void OnOK();

    QTableWidget* paramList = nullptr; // one row per parameter: name, bound field's caption

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillList();

    bool initialised = false;
};
