/*
 * Records a stock count of one warehouse and works out the gain or loss of each product. `lines`
 * holds the data and the grid shows it: a typed cell goes through CheckCellEdit, which changes the
 * line or refuses the text, and SetRowCells then rewrites the row from the line. Adding or
 * deleting changes `lines` first and then refills the grid. The caller sets isModify, checkInfo
 * and `lines` before OnInitDialog. OnOK checks the entries, copies the head into checkInfo and
 * runs `store` before the dialog closes.
 */
#include "inventory/DialogStorageCheck.h"

#include "data/CurrentUser.h"
#include "data/Money.h"
#include "data/StockHelpers.h"
#include "inventory/DialogStorageName.h"
#include "inventory/StockBillEditor.h"
#include "lists/BillLineNumberItem.h"
#include "lists/ExcelExport.h"
#include "lists/ListTexts.h"
#include "lists/SheetColumnStyle.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "products/DialogSelectProduct.h"
#include "sales/ProductLineStart.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// A quantity.
QString Figure(double value)
{
    // Rounds for display only: 1.278 shows as 1.28, while the line keeps 1.278 for its
    // calculations.
    return QString::asprintf("%.2f", value);
}

} // namespace

CDialogStorageCheck::CDialogStorageCheck(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("库存盘点"));
    // Defaults for a new check. A caller that assigns checkInfo before OnInitDialog replaces them,
    // and the person shown then comes from that record.
    checkInfo.checkpersion = g_currentUser.name;
    checkInfo.checktime = Now().toString(QStringLiteral("yyyy-MM-dd"));

    titleEdit = new QLineEdit(this);
    storageCombo = new QComboBox(this);
    dateEdit = new QDateEdit(Now().date(), this);
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateEdit->setCalendarPopup(true);
    personEdit = new QLineEdit(this);
    personEdit->setReadOnly(true);
    summaryEdit = new QPlainTextEdit(this);
    summaryEdit->setMaximumHeight(60);
    grid = new CStockLineGrid(this);
    addButton = new QPushButton(QStringLiteral("添加"), this);
    deleteButton = new QPushButton(QStringLiteral("删除"), this);
    exportButton = new QPushButton(QStringLiteral("导出到Excel"), this);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);

    const QString captions[ColumnCount] = {QStringLiteral("产品信息"), QStringLiteral("账面数目"),
                                           QStringLiteral("实盘数目"), QStringLiteral("盈亏数目"),
                                           QStringLiteral("单价"),     QStringLiteral("总金额"),
                                           QStringLiteral("备注")};
    grid->fixedColumns.assign(ColumnCount, false);
    for (int c = 0; c < ColumnCount; ++c) {
        // The quantities, the price and the value sort by value.
        const bool text = c == InfoColumn || c == RemarkColumn;
        grid->InsertStyledColumn(c, captions[c], text ? Qt::AlignLeft : Qt::AlignRight,
                                 c == InfoColumn ? 220 : 90,
                                 std::make_unique<CSheetLineEditColumnStyle>(text ? SheetCellOrder::Text
                                                                                  : SheetCellOrder::Number));
        // These three columns are not typed: the product and its book quantity are set when the
        // line is added, and the amount is calculated. CheckCellEdit refuses the same columns, so
        // both places must change together.
        grid->fixedColumns[static_cast<size_t>(c)] = c == InfoColumn || c == BookColumn || c == AmountColumn;
    }
    grid->checkEdit = [this](int line, int column, const QString& text) {
        return CheckCellEdit(line, column, text);
    };
    // One edit can change several cells, as a counted quantity also moves the difference and the
    // amount, so the whole row is rewritten. This also turns the typed text into its display form.
    connect(grid, &CSheetListCtrl::endLabelEdit, this,
            [this](int row, int, const QString&) { SetRowCells(row); });
    connect(grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { OnLineClick(i.row()); });
    connect(addButton, &QPushButton::clicked, this, &CDialogStorageCheck::OnAddProducts);
    connect(deleteButton, &QPushButton::clicked, this, &CDialogStorageCheck::OnDeleteLine);
    connect(exportButton, &QPushButton::clicked, this, &CDialogStorageCheck::OnExport);
    connect(okButton, &QPushButton::clicked, this, &CDialogStorageCheck::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Enter ends a cell edit; it presses no button (添加 would open the chooser again).
    for (QPushButton* b : {addButton, deleteButton, exportButton, okButton, cancelButton})
        b->setAutoDefault(false);

    auto* head = new QFormLayout;
    head->addRow(QStringLiteral("盘点主题："), titleEdit);
    auto* second = new QHBoxLayout;
    second->addWidget(storageCombo, 1);
    second->addSpacing(12);
    second->addWidget(new QLabel(QStringLiteral("盘点时间："), this));
    second->addWidget(dateEdit);
    second->addSpacing(12);
    second->addWidget(new QLabel(QStringLiteral("盘点人："), this));
    second->addWidget(personEdit);
    head->addRow(QStringLiteral("盘点仓库："), second);
    head->addRow(QStringLiteral("备注："), summaryEdit);
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(new QLabel(QStringLiteral("详情："), this));
    lineButtons->addStretch();
    lineButtons->addWidget(addButton);
    lineButtons->addWidget(deleteButton);
    lineButtons->addWidget(exportButton);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(head);
    outer->addLayout(lineButtons);
    outer->addWidget(grid, 1);
    outer->addLayout(bottom);
    resize(860, 560);
}

// With nobody logged in this returns true and leaves the list empty, as nothing is read and no
// failure is reported.
bool CDialogStorageCheck::LoadStorages()
{
    bool ok = true;
    storages = LoadStorageNames(&ok);
    return ok;
}

void CDialogStorageCheck::OnInitDialog()
{
    // The result is not needed here, since the message has been shown by then and the dialog opens
    // anyway. With no warehouse to choose, a new check is stopped by the empty-name tests in
    // OnAddProducts and OnOK.
    LoadStorages();
    storageCombo->clear();
    for (const StorageNameInfo& s : storages)
        storageCombo->addItem(s.storagename);
    if (isModify != 0) {
        titleEdit->setText(checkInfo.checktitle);
        // Matched by its exact name; a warehouse renamed or removed since stays as the check names it.
        int index = storageCombo->findText(checkInfo.storagename, Qt::MatchExactly);
        if (index < 0 && !checkInfo.storagename.isEmpty()) {
            storageCombo->addItem(checkInfo.storagename);
            index = storageCombo->count() - 1;
        }
        // The index is -1 when the check names no warehouse and no entry matches. Nothing is
        // chosen then, and OnOK asks for a warehouse.
        storageCombo->setCurrentIndex(index);
        summaryEdit->setPlainText(checkInfo.summary);
        // The first ten characters are the day, so a time stored behind it is dropped. Text that
        // does not parse leaves today's date from the constructor.
        const QDate date = QDate::fromString(checkInfo.checktime.left(10), QStringLiteral("yyyy-MM-dd"));
        if (date.isValid())
            dateEdit->setDate(date);
    } else if (storageCombo->count() > 0) {
        storageCombo->setCurrentIndex(0);
    }
    personEdit->setText(checkInfo.checkpersion);
    FillLines();
}

void CDialogStorageCheck::SetRowCells(int row)
{
    // A grid row and an index into `lines` are different numbers, so the row is translated first.
    // A row without a line is left alone.
    const int line = grid->LineOfRow(row);
    if (line < 0 || line >= static_cast<int>(lines.size()))
        return;
    const ProductCheckInfo& l = lines[static_cast<size_t>(line)];
    // The texts stand in the order of the Column enum, which is the index in the loop below. A new
    // column needs its entry at the same place here and in the captions of the constructor.
    const QString texts[ColumnCount] = {l.productinfo,    Figure(l.accnum),       Figure(l.actualnum),
                                        Figure(l.disnum), AmountText(l.perprice), AmountText(l.totalprice),
                                        l.summary};
    for (int c = 0; c < ColumnCount; ++c)
        grid->SetItemText(row, c, texts[c]);
}

void CDialogStorageCheck::FillLines()
{
    grid->ShowLines(static_cast<int>(lines.size()), [this](int row, int) { SetRowCells(row); });
}

// Returns true once the text has been taken into the line. It returns false for an unknown line, a
// column that is not typed, or a refused number, and the line is unchanged in those cases.
bool CDialogStorageCheck::CheckCellEdit(int line, int column, const QString& text)
{
    if (line < 0 || line >= static_cast<int>(lines.size()))
        return false;
    ProductCheckInfo& l = lines[static_cast<size_t>(line)];
    if (column == RemarkColumn) {
        l.summary = text;
        return true;
    }
    if (column != CountedColumn && column != DifferenceColumn && column != PriceColumn)
        return false;
    // The price is an amount: beyond what the cents keep it is refused as too large.
    NumberRefusal refusal = NumberRefusal::NotANumber;
    // Only the amount parser is given `refusal` to fill. For the two quantity columns it keeps
    // NotANumber, so the message below has a reason in both cases.
    const std::optional<double> value =
        column == PriceColumn ? ParseTypedAmountNumber(text, &refusal) : ParseTypedNumber(text);
    if (!value) {
        ShowMessage(TypedAmountRefusedText(grid->GetColumnHeading(column), text, refusal));
        return false;
    }
    ProductCheckInfo edited = l;
    // The book quantity stays fixed and the other two follow each other. With accnum 10 and a
    // price of 5, a count of 8 gives a difference of -2 and a value of -10, while a typed
    // difference of 3 gives a count of 13 and a value of 15.
    if (column == CountedColumn) {
        edited.actualnum = *value;
        edited.disnum = edited.actualnum - edited.accnum;
    } else if (column == DifferenceColumn) {
        edited.disnum = *value;
        edited.actualnum = edited.accnum + edited.disnum;
    } else {
        edited.perprice = *value;
    }
    // The line's value is stored: exact to the cent, and refused beyond what the cents keep, naming
    // that value (the line keeps what it held).
    const std::optional<Money> total = CheckLineValue(edited.disnum, edited.perprice);
    if (!total) {
        ShowMessage(TypedAmountRefusedText(grid->GetColumnHeading(AmountColumn),
                                           CheckLineValueText(edited.disnum, edited.perprice),
                                           NumberRefusal::TooLarge));
        return false;
    }
    edited.totalprice = total->ToDouble();
    // The copy replaces the line only here, after both the number and the value have passed, so
    // quantities, price and value change together or not at all.
    l = edited;
    return true;
}

void CDialogStorageCheck::OnLineClick(int row)
{
    if (row >= 0 && row < static_cast<int>(lines.size()))
        grid->SelectOnly(row);
}

void CDialogStorageCheck::OnAddProducts()
{
    // The warehouse has to be known first, because the book quantity of each added product is read
    // for it.
    const QString storage = storageCombo->currentText();
    if (storage.isEmpty()) {
        ShowMessage(QStringLiteral("仓库不能为空"));
        return;
    }
    CDialogSelectProduct chooser(this);
    chooser.m_selectMode = 1;
    if (ExecModal(&chooser) != IDOK)
        return;
    for (const ProductInfo& p : chooser.m_selectedProducts) {
        // A product may stand in a check once. The test runs against `lines` as it grows, so a
        // product chosen twice in the same round is also added once, and a line already counted
        // keeps its figures.
        if (std::any_of(lines.begin(), lines.end(),
                        [&](const ProductCheckInfo& l) { return l.productid == p.productid; }))
            continue;
        ProductCheckInfo l;
        l.productid = p.productid;
        l.accnum = GetStockTotals(p.productid, storage);
        l.perprice = PriceAsShown(p.costprice);
        // The parts are joined without separators, unlike in FormatProductSummary, and an empty
        // part leaves no gap.
        l.productinfo = p.productname + p.specs + p.producttype + p.unit;
        lines.push_back(l);
    }
    FillLines();
}

void CDialogStorageCheck::OnDeleteLine()
{
    const int line = grid->GetChosenLine();
    if (line < 0 || line >= static_cast<int>(lines.size())) {
        ShowMessage(PleaseSelectText());
        return;
    }
    // Erasing moves the later lines down by one index, so the grid must be refilled at once or its
    // rows would point at the wrong lines.
    lines.erase(lines.begin() + line);
    FillLines();
}

void CDialogStorageCheck::OnExport()
{
    // Hands over the grid's model, whose cells hold formatted figures, and not the unrounded
    // values in `lines`.
    ExportListToExcel(*grid->model(), QStringLiteral("库存盘点"));
}

void CDialogStorageCheck::OnOK()
{
    if (storageCombo->currentText().isEmpty()) {
        ShowMessage(QStringLiteral("仓库不能为空"));
        return;
    }
    // Each line has to record a gain or a loss, so a single product counted at exactly its book
    // quantity refuses the whole check. An empty list passes this loop, which is why it is tested
    // separately below.
    for (const ProductCheckInfo& l : lines)
        if (l.disnum == 0.0) {
            ShowMessage(QStringLiteral("盈亏数目不能为0"));
            return;
        }
    if (lines.empty()) {
        ShowMessage(QStringLiteral("盘点产品不能为空"));
        return;
    }
    // `store` takes no arguments, so checkInfo must be filled before it runs. This copy puts the
    // former record back when it fails, while the widgets keep what was typed for another try.
    const StorageCheckInfo before = checkInfo;
    checkInfo.storagename = storageCombo->currentText();
    checkInfo.checktime = dateEdit->date().toString(QStringLiteral("yyyy-MM-dd"));
    checkInfo.checktitle = titleEdit->text();
    checkInfo.checkpersion = personEdit->text();
    checkInfo.summary = summaryEdit->toPlainText();
    // Without a `store` the dialog simply accepts, and the caller takes the result from checkInfo
    // and `lines`.
    if (store && !store()) {
        checkInfo = before;
        return;
    }
    accept();
}
