/*
 * Common part of the editors for bills that take stock in and bills that take it out: head fields,
 * a grid of stock lines and the buttons that end the bill, with m_outgoing choosing the wording.
 * The lines vector holds the data; typed cells are checked and written into it by CheckCellEdit,
 * while FillLineList and SetRowCells draw it. The ending buttons go through End, which records the
 * chosen ending for StoreBill. StoreBill checks the bill, fills it and stores it, and puts the
 * former values back if that fails. Column visibility and widths are kept in the ini file from one
 * dialog to the next.
 */
#include "inventory/StockBillEditor.h"

#include "common/DialogListHeadSet.h"
#include "common/SplitPrintButton.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "inventory/InventoryBillKinds.h"
#include "lists/ListTexts.h"
#include "lists/SheetColumnStyle.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "products/DialogProductUnit.h"
#include "products/DialogSelectProduct.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

constexpr int kFixedColumns = 6; // name, number, specs, model, unit, quantity
// The edit rules, the double click on the unit and the ini keys go by column position, so these
// indexes must match the order in which BuildLineColumns adds the fixed columns.
constexpr int kUnitColumn = 4;
constexpr int kQuantityColumn = 5;

const QString kShowSection = QStringLiteral("ColumnShow");
const QString kWidthSection = QStringLiteral("ColumnWidth");

} // namespace

// Gives access by number to the twelve self-defined fields, 0 to 11. Any other index gives null,
// so a caller whose index comes from a column name has to test the result.
QString* StockLineSelfField(InStorageInfo& l, int index)
{
    QString* fields[] = {&l.inproductselfdef0, &l.inproductselfdef1,  &l.inproductselfdef2,
                         &l.inproductselfdef3, &l.inproductselfdef4,  &l.inproductselfdef5,
                         &l.inproductselfdef6, &l.inproductselfdef7,  &l.inproductselfdef8,
                         &l.inproductselfdef9, &l.inproductselfdef10, &l.inproductselfdef11};
    return index >= 0 && index < 12 ? fields[index] : nullptr;
}

// ----------------------------------------------------------------- the grid

CStockLineGrid::CStockLineGrid(QWidget* parent) : CSheetListCtrl(parent) {}

// A fixed column answers 0 here and does not reach the base class. A column beyond the end of
// fixedColumns counts as not fixed, so the vector has to be resized whenever the columns are
// rebuilt.
int CStockLineGrid::QueryEditOnClick(int row, int column, bool doubleClick)
{
    if (column >= 0 && column < static_cast<int>(fixedColumns.size()) &&
        fixedColumns[static_cast<size_t>(column)])
        return 0;
    return CSheetListCtrl::QueryEditOnClick(row, column, doubleClick);
}

// checkEdit receives the index into the editor's lines, which can differ from the row shown. When
// it refuses, the base class does not commit the text, so the cell and the line stay in agreement.
bool CStockLineGrid::CommitCellEdit(int row, int column, QWidget* editor, const QString& text)
{
    if (checkEdit && !checkEdit(LineOfRow(row), column, text))
        return false;
    return CSheetListCtrl::CommitCellEdit(row, column, editor, text);
}

// ----------------------------------------------------------------- the editor

CStockBillEditor::CStockBillEditor(int kind, const QString& iniName, const QString& numberPrefix,
                                   bool outgoing, QWidget* parent)
    : CBillEditor(kind, iniName, numberPrefix, parent), m_outgoing(outgoing)
{
    // Starting values for a new bill; ShowCommonHead replaces both with those of a stored one.
    filler = g_currentUser.name;
    addTime = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    iniPath = ConfigPath(iniName);

    titleEdit = new QLineEdit(this);
    numberEdit = new QLineEdit(this);
    storageCombo = new QComboBox(this);
    fillerEdit = new QLineEdit(this);
    fillerEdit->setEnabled(false);
    statusLabel = new QLabel(outgoing ? QStringLiteral("未出库") : QStringLiteral("未入库"), this);
    dateEdit = new QDateEdit(Now().date(), this);
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateEdit->setCalendarPopup(true);
    summaryEdit = new QPlainTextEdit(this);
    summaryEdit->setMaximumHeight(60);
    grid = new CStockLineGrid(this);
    grid->checkEdit = [this](int row, int column, const QString& text) {
        return CheckCellEdit(row, column, text);
    };
    addProductButton = new QPushButton(QStringLiteral("添加产品"), this);
    deleteProductButton = new QPushButton(QStringLiteral("删除产品"), this);
    printButton = MakePrintButton(outgoing ? QStringLiteral("打印出库单") : QStringLiteral("打印入库单"));
    printSettingsButton = new QPushButton(QStringLiteral("打印设置"), this);
    bookNowButton = new QPushButton(outgoing ? QStringLiteral("直接出库") : QStringLiteral("直接入库"), this);
    submitButton =
        new QPushButton(outgoing ? QStringLiteral("提交库管出库") : QStringLiteral("提交库管入库"), this);
    modifyButton = new QPushButton(QStringLiteral("修改"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    columnButton = new QPushButton(QStringLiteral("设置产品列"), this);

    connect(addProductButton, &QPushButton::clicked, this, &CStockBillEditor::OnAddProduct);
    connect(deleteProductButton, &QPushButton::clicked, this, &CStockBillEditor::OnDeleteProduct);
    connect(printSettingsButton, &QPushButton::clicked, this, &CBillEditor::OnPrintSettings);
    connect(bookNowButton, &QPushButton::clicked, this, &CStockBillEditor::OnBookNow);
    connect(submitButton, &QPushButton::clicked, this, &CStockBillEditor::OnSubmit);
    connect(modifyButton, &QPushButton::clicked, this, &CStockBillEditor::OnModify);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(columnButton, &QPushButton::clicked, this, &CStockBillEditor::OnSetProductColumns);
    connect(grid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { OnLineClick(index.row()); });
    // The unit column is fixed against typing, so a double click there is free to open the choice
    // of unit.
    connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        OnLineClick(index.row());
        if (index.column() == kUnitColumn)
            OnUnitButton(index.row());
    });
    SetupGridColumns();
}

// The grid is a child widget, deleted only later by the QWidget destructor, so it can still be
// read here. Widths are written for visible columns alone; a hidden column keeps the width stored
// earlier for when it is shown again.
CStockBillEditor::~CStockBillEditor()
{
    for (int c = 0; c < grid->GetColumnCount() && c < static_cast<int>(lineColumns.size()); ++c) {
        WriteProfileInt(iniPath, kShowSection, QStringLiteral("colshow%1").arg(c), lineColumns[c].shown);
        if (grid->IsColumnShown(c))
            WriteProfileInt(iniPath, kWidthSection, QStringLiteral("colwd%1").arg(c),
                            grid->GetColumnWidth(c));
    }
}

// Installs the dialog's layout, so it is to be called once per editor, with the head grid already
// made. The extra button may be null.
void CStockBillEditor::BuildLayout(QGridLayout* head, QWidget* extraButton)
{
    head->setColumnStretch(1, 1);
    head->setColumnStretch(3, 1);
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(addProductButton);
    lineButtons->addWidget(deleteProductButton);
    if (extraButton)
        lineButtons->addWidget(extraButton);
    lineButtons->addStretch();
    lineButtons->addWidget(columnButton);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(printButton);
    bottom->addWidget(printSettingsButton);
    bottom->addStretch();
    bottom->addWidget(bookNowButton);
    bottom->addWidget(submitButton);
    bottom->addWidget(modifyButton);
    bottom->addWidget(cancelButton);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(head);
    outer->addLayout(lineButtons);
    outer->addWidget(grid, 1);
    outer->addLayout(bottom);
    // Qt makes push buttons in a dialog auto-default, so Enter in a field could press one and end
    // the bill. The loop runs after the layouts are installed, when an extra button has become a
    // child of the dialog and is found as well.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    resize(900, 600);
}

// The fixed columns come first, at 0 to 5, followed by one column for each self-defined product
// column in the catalogue, so the first of those gets index 6.
std::vector<ReportColumnInfo> CStockBillEditor::BuildLineColumns() const
{
    std::vector<ReportColumnInfo> defs;
    const QString quantity = m_outgoing ? QStringLiteral("出库数目") : QStringLiteral("入库数目");
    const QString fields[kFixedColumns] = {QStringLiteral("productname"), QStringLiteral("productno"),
                                           QStringLiteral("specs"),       QStringLiteral("producttype"),
                                           QStringLiteral("unit"),        QStringLiteral("costprice")};
    const QString captions[kFixedColumns] = {QStringLiteral("产品名称"), QStringLiteral("产品编号"),
                                             QStringLiteral("规格"),     QStringLiteral("型号"),
                                             QStringLiteral("度量单位"), quantity};
    const std::vector<ColumnFieldInfo> catalogue = LoadProductColumns();
    for (int i = 0; i < kFixedColumns; ++i) {
        ReportColumnInfo d;
        d.caption = captions[i];
        d.fieldName = i == kQuantityColumn ? (m_outgoing ? QStringLiteral("outnum") : QStringLiteral("innum"))
                                           : fields[i];
        // Captions renamed in the product columns apply here too; the quantity keeps its own.
        for (const ColumnFieldInfo& c : catalogue)
            if (i != kQuantityColumn && c.dbname.compare(fields[i], Qt::CaseInsensitive) == 0 &&
                !c.caption.isEmpty())
                d.caption = c.caption;
        d.itemIndex = i;
        // Marks the quantity as a column that cannot be hidden; SetupGridColumns enforces it.
        d.keepShown = i == kQuantityColumn ? 1 : 0;
        defs.push_back(d);
    }
    for (const ColumnFieldInfo& c : catalogue) {
        if (!c.dbname.startsWith(QLatin1String("selfdef"), Qt::CaseInsensitive))
            continue;
        ReportColumnInfo d;
        d.caption = c.caption;
        d.fieldName = c.dbname;
        d.shown = c.isshow;
        // Cutting off the seven letters of "selfdef" leaves the field number: "selfdef10" gives
        // 10, the index later passed to StockLineSelfField.
        d.ownerIndex = c.dbname.mid(7).toInt();
        d.columnType = c.columntype;
        d.itemIndex = static_cast<int>(defs.size());
        defs.push_back(d);
    }
    return defs;
}

// Rebuilds the columns from nothing, so a caller that already shows lines has to call FillLineList
// afterwards, as OnSetProductColumns does.
void CStockBillEditor::SetupGridColumns()
{
    while (grid->GetColumnCount() > 0)
        grid->DeleteColumn(grid->GetColumnCount() - 1);
    lineColumns = BuildLineColumns();
    grid->fixedColumns.assign(lineColumns.size(), false);
    for (size_t c = 0; c < lineColumns.size(); ++c) {
        ReportColumnInfo& d = lineColumns[c];
        const int col = static_cast<int>(c);
        // The quantity sorts by value, the product's date columns by date.
        grid->InsertStyledColumn(
            col, d.caption, Qt::AlignLeft, 100,
            std::make_unique<CSheetLineEditColumnStyle>(
                col == kQuantityColumn ? SheetCellOrder::Number : CatalogueCellOrder(d.columnType)));
        // The first five columns describe the product and are not typed into; the quantity joins
        // them when the lines are fixed.
        grid->fixedColumns[c] = col < kQuantityColumn || (linesFixed && col == kQuantityColumn);
        // The user's stored choice wins over the catalogue's setting, which serves only as the
        // default. The quantity is then forced visible even if the ini file says 0.
        d.shown = GetProfileInt(iniPath, kShowSection, QStringLiteral("colshow%1").arg(col), d.shown);
        if (d.keepShown)
            d.shown = 1;
        grid->ShowColumn(col, d.shown != 0);
        if (d.shown) {
            const int width = GetProfileInt(iniPath, kWidthSection, QStringLiteral("colwd%1").arg(col), 100);
            // A stored width of 10 or less would leave a column too narrow to use, so it is
            // replaced: 8 becomes 100, while 11 stays 11.
            grid->SetColumnWidth(col, width > 10 ? width : 100);
        }
    }
}

void CStockBillEditor::OnSetProductColumns()
{
    CDialogListHeadSet dialog(this);
    dialog.columns = lineColumns;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    // The choice travels through the ini file: SetupGridColumns builds the columns again and reads
    // these values back, so they must be written before it is called.
    for (size_t c = 0; c < dialog.columns.size() && c < lineColumns.size(); ++c)
        WriteProfileInt(iniPath, kShowSection, QStringLiteral("colshow%1").arg(c), dialog.columns[c].shown);
    SetupGridColumns();
    FillLineList();
}

void CStockBillEditor::FillStorages(const QString& name)
{
    storageCombo->clear();
    for (const StorageNameInfo& s : storages)
        storageCombo->addItem(s.storagename);
    if (name.isEmpty())
        return;
    int index = storageCombo->findText(name, Qt::MatchExactly);
    if (index < 0) {
        // A warehouse renamed or removed since: the bill keeps the one it names.
        storageCombo->addItem(name);
        index = storageCombo->count() - 1;
    }
    storageCombo->setCurrentIndex(index);
}

// An empty result means that no warehouse is chosen, which StoreBill refuses.
QString CStockBillEditor::SelectedStorage() const
{
    return storageCombo->currentIndex() < 0 ? QString() : storageCombo->currentText();
}

void CStockBillEditor::SetRowCells(int row)
{
    // The row is turned into a line index first, because sorting can show the lines in another
    // order than the vector holds them.
    const int line = grid->LineOfRow(row);
    if (line < 0 || line >= static_cast<int>(lines.size()))
        return;
    InStorageInfo& l = lines[static_cast<size_t>(line)];
    const QString texts[kFixedColumns] = {l.productname, l.productno,   l.specs,
                                          l.producttype, l.productunit, QuantityText(Quantity(l))};
    for (int c = 0; c < kFixedColumns; ++c)
        grid->SetItemText(row, c, texts[c]);
    // A column whose number lies outside 0 to 11 has no field behind it and is left blank.
    for (int c = kFixedColumns; c < static_cast<int>(lineColumns.size()); ++c)
        if (const QString* value = StockLineSelfField(l, lineColumns[static_cast<size_t>(c)].ownerIndex))
            grid->SetItemText(row, c, *value);
}

void CStockBillEditor::FillLineList()
{
    grid->ShowLines(static_cast<int>(lines.size()), [this](int row, int) { SetRowCells(row); });
}

// Checks a typed value and also stores it in the line, so true means the line already holds it and
// false that the line is unchanged. The column test repeats the grid's own rule for fixed columns.
bool CStockBillEditor::CheckCellEdit(int line, int column, const QString& text)
{
    if (line < 0 || line >= static_cast<int>(lines.size()) || column < kQuantityColumn ||
        (linesFixed && column == kQuantityColumn))
        return false;
    InStorageInfo& l = lines[static_cast<size_t>(line)];
    if (column == kQuantityColumn) {
        const std::optional<double> value = ParseTypedNumber(text);
        if (!value) {
            ShowMessage(TypedNumberRefusedText(lineColumns[kQuantityColumn].caption, text));
            return false;
        }
        // Zero is refused like a negative number; StoreBill applies the same limit to all lines
        // before storing.
        if (*value <= 0.0) {
            ShowMessage(QuantityRefusedText());
            return false;
        }
        Quantity(l) = *value;
        return true;
    }
    if (column < static_cast<int>(lineColumns.size()))
        if (QString* field = StockLineSelfField(l, lineColumns[static_cast<size_t>(column)].ownerIndex))
            *field = text;
    return true;
}

QString CStockBillEditor::QuantityRefusedText() const
{
    return m_outgoing ? QStringLiteral("出库数目应该大于0") : QStringLiteral("入库数目应该大于0");
}

// The head is passed as const, yet its members stand for the bill's own fields, so these
// assignments write into the bill. The time is stored as a day without a clock time.
void CStockBillEditor::FillCommonHead(const HeadFields& head) const
{
    head.addPerson = filler;
    head.addTime = addTime;
    head.number = numberEdit->text();
    head.title = titleEdit->text();
    head.time = dateEdit->date().toString(QStringLiteral("yyyy-MM-dd"));
    head.storage = SelectedStorage();
    head.summary = summaryEdit->toPlainText();
}

void CStockBillEditor::ShowCommonHead(const StoredHead& head)
{
    filler = head.addPerson;
    addTime = head.addTime;
    numberEdit->setText(head.number);
    titleEdit->setText(head.title);
    // Only the first ten characters are read, so a stored value that carries a clock time still
    // gives its day. An empty or unreadable value falls back to today.
    const QDate day = QDate::fromString(head.time.left(10), QStringLiteral("yyyy-MM-dd"));
    dateEdit->setDate(day.isValid() ? day : Now().date());
    summaryEdit->setPlainText(head.summary);
}

// Last step of opening a bill: lines, filler, linesFixed and isReadOnly have to be set before it,
// and for a stored bill ShowCommonHead comes first because it sets the filler shown here.
void CStockBillEditor::ShowStoragesAndLines(const QString& storage)
{
    FillStorages(storage);
    // A bill that names no warehouse starts on the first one in the list.
    if (storage.isEmpty() && storageCombo->count() > 0)
        storageCombo->setCurrentIndex(0);
    fillerEdit->setText(filler);
    // The constructor has already laid out the columns, so linesFixed set after it has to be
    // applied to the quantity column here.
    if (linesFixed) {
        grid->fixedColumns[kQuantityColumn] = true;
        addProductButton->setEnabled(false);
        deleteProductButton->setEnabled(false);
    }
    FillLineList();
    ApplyReadOnly();
}

// Takes a request prepared by the caller and adds what both kinds of bill share; the total is
// computed from the lines as they are now, including edits not yet stored.
BillPrintRequest CStockBillEditor::CompletePrintRequest(BillPrintRequest request)
{
    request.fields.Set(kQuantityTotalField, StockQuantityTotalText(lines, m_outgoing));
    request.folder = templateFolder;
    request.parent = this;
    return request;
}

// Sets status and keeper for the chosen ending. Submitting clears the keeper and marks the bill
// unprocessed; booking marks it processed and keeps a keeper already stored, else takes the
// current user. Modify leaves isProcessed untouched, so a booked bill stays booked.
void CStockBillEditor::FillEndingState(Ending ending, int& status, QString& keeper,
                                       const QString& storedKeeper, int bookedStatus, int modifyStatus)
{
    switch (ending) {
    case Ending::Submit:
        status = 0;
        keeper.clear();
        isProcessed = 0;
        break;
    case Ending::BookNow:
        status = bookedStatus;
        keeper = storedKeeper.isEmpty() ? g_currentUser.name : storedKeeper;
        isProcessed = 1;
        break;
    case Ending::Modify:
        status = modifyStatus;
        keeper = storedKeeper;
        break;
    }
}

void CStockBillEditor::OnLineClick(int row)
{
    if (row >= 0 && row < static_cast<int>(lines.size()))
        grid->SelectOnly(row);
}

void CStockBillEditor::OnAddProduct()
{
    if (linesFixed)
        return;
    CDialogSelectProduct chooser(this);
    chooser.m_selectMode = 1;
    if (ExecModal(&chooser) != IDOK)
        return;
    for (const ProductInfo& p : chooser.m_selectedProducts) {
        bool present = false;
        // The vector grows inside the outer loop, so a product chosen twice is added once, and a
        // product already on the bill keeps its line with the quantity and unit set there.
        for (const InStorageInfo& l : lines)
            present = present || l.productid == p.productid;
        if (present)
            continue;
        InStorageInfo l;
        l.productid = p.productid;
        l.productname = p.productname;
        l.productno = p.productno;
        l.specs = p.specs;
        l.producttype = p.producttype;
        l.productunit = p.unit;
        const QString selfdefs[12] = {p.selfdef0, p.selfdef1, p.selfdef2,  p.selfdef3,
                                      p.selfdef4, p.selfdef5, p.selfdef6,  p.selfdef7,
                                      p.selfdef8, p.selfdef9, p.selfdef10, p.selfdef11};
        for (int i = 0; i < 12; ++i)
            *StockLineSelfField(l, i) = selfdefs[i];
        l.productpic = p.productpic;
        l.unitid = p.unitid;
        l.multunit = p.multunit;
        l.multspecs = p.multspecs;
        // Starting at 1 lets the line pass the above-zero check in StoreBill without an edit; the
        // ratio of 1 belongs to the product's own unit, set above.
        Quantity(l) = 1.0;
        l.unitpercent = 1.0;
        l.type = LineKind();
        l.isproc = 0;
        l.addpersion = g_currentUser.name;
        lines.push_back(l);
    }
    FillLineList();
}

void CStockBillEditor::OnDeleteProduct()
{
    if (linesFixed)
        return;
    const int line = grid->GetChosenLine();
    if (line < 0 || line >= static_cast<int>(lines.size())) {
        ShowMessage(PleaseSelectText());
        return;
    }
    // The lines behind the erased one move down by one index, so the grid has to be filled again
    // before its rows lead to the right lines.
    lines.erase(lines.begin() + line);
    FillLineList();
}

void CStockBillEditor::OnUnitButton(int row)
{
    const int line = grid->LineOfRow(row);
    if (line < 0 || line >= static_cast<int>(lines.size()))
        return;
    InStorageInfo& l = lines[static_cast<size_t>(line)];
    // Only a product with several units offers a choice. Fixed lines refuse it too, because
    // another unit changes how much stock the same quantity stands for.
    if (l.multunit == 0 || linesFixed)
        return;
    // The member pointer tells the picker which field of the line takes the unit's name. Only this
    // row is redrawn, since the other lines are not touched.
    if (!PickLineUnit(this, l, &InStorageInfo::productunit))
        return;
    SetRowCells(row);
}

QLineEdit* CStockBillEditor::MakeLinkField()
{
    auto* field = new QLineEdit(this);
    // Read-only instead of disabled, so the text can still be selected and copied.
    field->setReadOnly(true);
    return field;
}

bool CStockBillEditor::HasStockRight() const
{
    return g_currentUser.IsAdministrator() || HasRight(&RightsInfo::editProductsAndStorages);
}

// Hides the three ending buttons and leaves printing and cancel in place. It does not show them
// again, so isReadOnly has to be final when it runs.
void CStockBillEditor::ApplyReadOnly()
{
    if (isReadOnly == 0)
        return;
    bookNowButton->hide();
    modifyButton->hide();
    submitButton->hide();
}

// Common path of the ending buttons. The read-only test guards the call itself, not just the
// buttons' visibility, and m_ending is set before OnOK because StoreBill goes by it.
void CStockBillEditor::End(Ending ending)
{
    if (isReadOnly != 0)
        return;
    m_ending = ending;
    OnOK();
}

// The checks that need no change to the bill come first, so a refusal there has nothing to undo.
// False tells the caller that the bill was not stored.
bool CStockBillEditor::StoreBill()
{
    if (!CheckEnding(m_ending))
        return false;
    if (SelectedStorage().isEmpty()) {
        ShowMessage(QStringLiteral("仓库不能为空"));
        return false;
    }
    if (lines.empty()) {
        ShowMessage(m_outgoing ? QStringLiteral("产品为空不能出库") : QStringLiteral("产品为空不能入库"));
        return false;
    }
    // A line that takes nothing in (or out) would move stock the wrong way.
    for (InStorageInfo& l : lines)
        if (Quantity(l) <= 0.0) {
            // The first such line stops the storing, and its product name tells the user which one
            // to correct. Typed quantities were checked in the grid already; this also covers
            // lines that got their quantity in another way.
            ShowMessage(l.productname + QStringLiteral(": ") + QuantityRefusedText());
            return false;
        }
    // A refused or failed ending leaves the bill as it was: the user may end it another way.
    const int formerProcessed = isProcessed;
    const std::vector<InStorageInfo> formerLines = lines;
    // Together with the two copies above this is the state to return to, so it has to be taken
    // before FillBill and CompleteLines run.
    RememberHead();
    FillBill(m_ending);
    CompleteLines();
    // CheckLines sees the completed lines, and store is called only when it accepts them. With no
    // store function set, passing the check is enough.
    if (!CheckLines(m_ending) || (store && !store())) {
        // Example: booking an unprocessed bill sets isProcessed to 1; if the store then fails, it
        // returns to 0 and the user can still submit the bill instead.
        isProcessed = formerProcessed;
        lines = formerLines;
        RestoreHead();
        return false;
    }
    // Set only after a successful store, so a failed change does not count as closed by modify.
    closedByModify = m_ending == Ending::Modify ? 1 : 0;
    return true;
}
