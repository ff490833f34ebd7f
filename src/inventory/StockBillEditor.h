#pragma once

#include "common/BillEditor.h"
#include "data/InventoryRows.h"
#include "lists/ReportColumnInfo.h"
#include "lists/SheetListCtrl.h"
#include "platform/Dialogs.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SplitPrintButton;

// The product lines of a stock bill: the quantity and the product's own values are typed in place
// (double click), the unit of a line with several units is chosen with a double click on its
// cell. Every finished edit goes through the owner's check, which writes it into the line the row
// shows at once: the grid always shows what the bill holds, in whatever order.
class CStockLineGrid : public CSheetListCtrl
{
    Q_OBJECT

public:
    explicit CStockLineGrid(QWidget* parent = nullptr);

    // (line, column, text), the line the edited row shows: true accepts the text, false keeps
    // the cell as it was.
    std::function<bool(int, int, const QString&)> checkEdit;
    // Columns that open no text editor (the unit, the product's fixed values).
    std::vector<bool> fixedColumns;

    int QueryEditOnClick(int row, int column, bool doubleClick) override;
    bool CommitCellEdit(int row, int column, QWidget* editor, const QString& text) override;
};

// What the in- and out-storage bill editors share: the head (subject, number, warehouse, filler,
// date, state, remark), the product lines with their quantities and units, the three ways to end
// ("直接入库/出库" books the goods now, "提交库管…" hands the bill to the keeper, "修改" saves a
// stored bill in its state), printing and the line columns. The editor itself writes nothing but
// its counter and layout: what it ends with is its bill and lines, handed to `store` inside the
// closing command when a caller set one (the editor then stays open with everything typed when
// the store fails).
class CStockBillEditor : public CBillEditor
{
    Q_OBJECT

public:
    enum class Ending
    {
        Submit,  // 提交库管入库 / 提交库管出库
        BookNow, // 直接入库 / 直接出库
        Modify,  // 修改
    };

    CStockBillEditor(int kind, const QString& iniName, const QString& numberPrefix, bool outgoing,
                     QWidget* parent = nullptr);
    ~CStockBillEditor() override;

    // Inputs and outputs shared by both editors.
    std::vector<InStorageInfo> lines;
    int isModify = 0;   // a stored bill
    int isReadOnly = 0; // only shown: none of the three endings
    // The lines are the goods of another bill (a return's): no product is added or deleted and no
    // quantity or unit changed, so the stock moved is that bill's goods. Read when the form opens.
    bool linesFixed = false;
    int isProcessed = 0;
    int closedByModify = 0;
    QString filler;
    QString addTime;
    std::vector<StorageNameInfo> storages;
    std::vector<ReportColumnInfo> lineColumns;
    QString iniPath;
    // Called with the finished bill inside the closing command; false keeps the editor open.
    std::function<bool()> store;

    // Controls.
    QLineEdit* titleEdit = nullptr;
    QLineEdit* numberEdit = nullptr;
    QComboBox* storageCombo = nullptr;
    QLineEdit* fillerEdit = nullptr;
    QLabel* statusLabel = nullptr;
    QDateEdit* dateEdit = nullptr;
    QPlainTextEdit* summaryEdit = nullptr;
    CStockLineGrid* grid = nullptr;
    QPushButton* addProductButton = nullptr;
    QPushButton* deleteProductButton = nullptr;
    SplitPrintButton* printButton = nullptr;
    QPushButton* printSettingsButton = nullptr;
    QPushButton* bookNowButton = nullptr;
    QPushButton* submitButton = nullptr;
    QPushButton* modifyButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* columnButton = nullptr;

    void OnAddProduct();
    void OnDeleteProduct();
    void OnLineClick(int row);
    // The unit of the line the row shows, when it has several units, chosen from its unit group.
    void OnUnitButton(int row);
    void OnSetProductColumns();
    void OnSubmit() { End(Ending::Submit); }
    void OnBookNow() { End(Ending::BookNow); }
    void OnModify() { End(Ending::Modify); }

    // The warehouses into the combo; selects `name` when one is named exactly so. A stored name
    // missing from the list is added as it stands, so the bill never moves to another warehouse.
    void FillStorages(const QString& name);
    QString SelectedStorage() const;
    void FillLineList();
    // The cells of the row from the line it shows.
    void SetRowCells(int row);
    // The quantity of a line in the bill's direction.
    double& Quantity(InStorageInfo& line) const { return m_outgoing ? line.outnum : line.innum; }
    // "入库数目应该大于0" / "出库数目应该大于0": a quantity of 0 or less is refused.
    QString QuantityRefusedText() const;

protected:
    bool IsViewOnly() const override { return isReadOnly != 0; }
    bool StoreBill() override;

    // The editor's own part of an ending: its refusals (false after the message) and the head it
    // fills; then the lines are completed by CompleteLines.
    virtual bool CheckEnding(Ending ending) = 0;
    virtual void FillBill(Ending ending) = 0;
    virtual void CompleteLines() = 0;
    // Refused after the lines are complete (the stock check of an out-storage bill).
    virtual bool CheckLines(Ending) { return true; }
    virtual int LineKind() const = 0;
    // The head as it was before a refused or failed ending, put back.
    virtual void RememberHead() = 0;
    virtual void RestoreHead() = 0;

    // The head fields both bills carry, from the controls.
    struct HeadFields
    {
        QString& number;
        QString& title;
        QString& time;
        QString& storage;
        QString& summary;
        QString& addPerson;
        QString& addTime;
    };
    void FillCommonHead(const HeadFields& head) const;
    // The stored head fields both bills carry, into the form (filler and add time kept as they are).
    struct StoredHead
    {
        const QString& number;
        const QString& title;
        const QString& time; // the stored time; its day shows, today when it has none
        const QString& summary;
        const QString& addPerson;
        const QString& addTime;
    };
    void ShowCommonHead(const StoredHead& head);
    // The end of opening the form: the warehouses with `storage` chosen (else the first), the
    // filler, the lines and, for a bill only shown, the read-only state.
    void ShowStoragesAndLines(const QString& storage);
    // A print request of the bill as the form shows it, completed with the lines' quantity total,
    // the template folder and this editor as the preview's parent.
    BillPrintRequest CompletePrintRequest(BillPrintRequest request);
    // The bill's state and keeper after an ending: a submitted bill waits for the keeper, one
    // booked now takes `bookedStatus` and the keeper (the user when none is named), a modified one
    // keeps `modifyStatus` and its keeper.
    void FillEndingState(Ending ending, int& status, QString& keeper, const QString& storedKeeper,
                         int bookedStatus, int modifyStatus);

    // Builds the form: the head fields the editor adds to `head` come between the common ones.
    void BuildLayout(QGridLayout* head, QWidget* extraButton);
    void ApplyReadOnly();
    bool HasStockRight() const;
    // The field of a link to another bill (关联采购, 关联退货, 关联客户): filled by the window that
    // made the bill, shown but never typed into.
    QLineEdit* MakeLinkField();

    Ending m_ending = Ending::Submit;

private:
    void End(Ending ending);
    std::vector<ReportColumnInfo> BuildLineColumns() const;
    void SetupGridColumns();
    bool CheckCellEdit(int line, int column, const QString& text);

    bool m_outgoing;
};

// The product's own values of a line by their number 0-11 (null outside).
QString* StockLineSelfField(InStorageInfo& line, int index);

// Runs a stock bill editor modally with `store` writing its bill and lines inside its ending
// (`failedText` shown when that fails, the editor then staying open); true when it was stored.
template <class Editor, class Bill>
bool RunStoringEditor(Editor& editor, bool (*store)(Bill&, std::vector<InStorageInfo>&),
                      const QString& failedText)
{
    editor.store = [&editor, store, failedText] {
        if (store(editor.billInfo, editor.lines))
            return true;
        ShowMessage(failedText);
        return false;
    };
    editor.OnInitDialog();
    return ExecModal(&editor) == IDOK;
}
