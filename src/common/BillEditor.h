#pragma once

#include "common/BillCounter.h"
#include "common/BillPrinting.h"

#include <QDialog>
#include <QString>

class QKeyEvent;
class SplitPrintButton;

// What every bill editor shares (orders, quotations, returns and each bill that follows): its
// kind's template folder, the number a new bill draws from the kind's counter, the split print
// button and the print-settings button, keys that never close it, and the one way it ends with
// OK: the editor stores the bill itself, inside OK, all or nothing, and stays open with its
// message and everything typed when that fails; only a stored bill uses its number up.
//
//     class CDialogDelivery : public CBillEditor
//     {
//         CDialogDelivery() : CBillEditor(kPrintDelivery, QStringLiteral("dlgDelivery.ini"),
//                                         QStringLiteral("FH: ")) {}
//         bool StoreBill() override;      // checks, then the store (StoreBillLines inside)
//         BillPrintRequest MakePrintRequest(BillOutput output) override;
//     };
class CBillEditor : public QDialog
{
    Q_OBJECT

public:
    // kind: the bill kind (BillKinds.h); iniName: the editor's INI file in the config folder, which
    // holds its counter; numberPrefix: how its numbers begin ("NO: ").
    CBillEditor(int kind, const QString& iniName, const QString& numberPrefix, QWidget* parent = nullptr);

    int Kind() const { return m_kind; }

    // OK: an editor opened to look at a bill just closes. Otherwise StoreBill checks and stores
    // the bill; when it refuses or fails the editor stays open. A stored new bill writes its
    // number's counter back, then the editor closes with IDOK.
    void OnOK();
    // The split print button: the default template, or the template picked from the drop-down,
    // with the bill as the form shows it now, to the print preview.
    void OnPrint();
    void OnPrintMenu();
    // "设置打印单": the kind's print-template settings; the editor prints from the folder chosen.
    void OnPrintSettings();

    // What the form prints now (the preview of the print buttons; tests ask for a PDF).
    virtual BillPrintRequest MakePrintRequest(BillOutput output) = 0;

    CBillCounter counter;
    QString templateFolder; // the kind's templates, as read when the editor was made
    BillPrintState printState;

protected:
    // Whether the editor only shows the bill (OK closes it).
    virtual bool IsViewOnly() const { return false; }
    // Checks the bill and stores it, all or nothing; false after the message, nothing written and
    // the form as it was.
    virtual bool StoreBill() = 0;
    // Checks what printing reads before it prints (typed amounts); false after the message.
    virtual bool CheckPrint() { return true; }

    // The split print button with its two parts connected; the drop-down opens below it.
    SplitPrintButton* MakePrintButton(const QString& caption);

    // Enter never closes a bill that is typed into cell by cell: a key that ends a cell edit never
    // stores it. Escape ends the editor as 取消 does (an open cell editor takes it first), unless
    // the editor keeps its bill on Escape too.
    void keyPressEvent(QKeyEvent* event) override;
    // Set by an editor that Escape must not close (the order editor).
    bool escapeKeepsBill = false;

private:
    int m_kind;
    QWidget* m_menuAnchor = nullptr;
};
