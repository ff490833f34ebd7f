/*
 * Edits one quotation in three layers: the widgets, the members that UpdateData copies to and from
 * them, and the row structures that FormQuotation and FormContract build for storing and printing.
 * The product lines live both in `lines` and in the list's records; typing changes the records, so
 * ListedLines has to be read back before the list is filled again. A caller sets the mode and the
 * rows, calls OnInitDialog, then runs the dialog. StoreBill checks and stores, and only after
 * success replaces `quotation`, `contract` and `lines`. The two functions at the end wrap this
 * sequence for adding and modifying.
 */
#include "sales/DialogDeclarePrice.h"
#include "lists/ListTexts.h"

#include "common/BillKinds.h"
#include "common/BillLineGrid.h"
#include "common/DialogContactColumn.h"
#include "common/DialogListHeadSet.h"
#include "common/SplitPrintButton.h"
#include "common/hooks/CustomerDialogs.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "lists/BillLineNumberItem.h"
#include "lists/ExcelExport.h"
#include "lists/MessageRecordDeclare.h"
#include "lists/MyReport.h"
#include "lists/TypedNumbers.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogSelectProduct.h"
#include "sales/ProductLineStart.h"

#include <QDateEdit>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The caption of a quotation's total, the sum of its lines' totals.
QString QuotationTotalCaption()
{
    return QStringLiteral("报价总额");
}

// Quotation dates are stored as the day alone, so the time of day held in the members is lost on
// storing.
QString QuoteDayText(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd"));
}

// An empty or unreadable stored date becomes the current moment, so the date fields have a valid
// value to show.
QDateTime QuoteParsedOrNow(const QString& text)
{
    const QDateTime t = ParseStoredDateTime(text.trimmed());
    return t.isValid() ? t : Now();
}

} // namespace

// Builds the widgets and connections and sets the defaults of a new quotation: both dates now, the
// current user as quoting member and as creator. No row is read here; OnInitDialog does that once
// the caller has filled the public members, and in modify mode it replaces these defaults.
CDialogDeclarePrice::CDialogDeclarePrice(QWidget* parent)
    : CBillEditor(kPrintDeclare, QStringLiteral("dlgDeclare.ini"), QStringLiteral("BaoJia: "), parent)
{
    setWindowTitle(QStringLiteral("报价信息"));
    quotationDate = Now();
    validUntil = Now();
    quotingMember = g_currentUser.name;
    addPerson = g_currentUser.name;
    iniPath = ConfigPath(QStringLiteral("dlgDeclare.ini"));

    numberEdit = new QLineEdit(this);
    contactEdit = new QLineEdit(this);
    contactEdit->setReadOnly(true);
    companyEdit = new QLineEdit(this);
    phoneEdit = new QLineEdit(this);
    faxEdit = new QLineEdit(this);
    dateEdit = new QDateEdit(this);
    validEdit = new QDateEdit(this);
    for (QDateEdit* e : {dateEdit, validEdit}) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
    }
    memberEdit = new QLineEdit(this);
    remarkEdit = new QPlainTextEdit(this);
    remarkEdit->setMaximumHeight(60);
    titleEdit = new QLineEdit(this);
    totalEdit = new QLineEdit(this);
    // The validator's default notation would accept exponents such as 1e5; standard notation keeps
    // to plain decimals. It only guides typing, and CheckTotal still decides whether the text is
    // an amount.
    auto* money = new QDoubleValidator(totalEdit);
    money->setNotation(QDoubleValidator::StandardNotation);
    totalEdit->setValidator(money);
    lineList = new CMyReport(this);
    lineList->iniPath = iniPath;
    findButton = new QPushButton(QStringLiteral("查找"), this);
    addProductButton = new QPushButton(QStringLiteral("添加产品"), this);
    deleteProductButton = new QPushButton(QStringLiteral("删除产品"), this);
    printButton = MakePrintButton(QStringLiteral("打印报价"));
    templateButton = new QPushButton(QStringLiteral("打印设置"), this);
    columnButton = new QPushButton(QStringLiteral("产品列设置"), this);
    contractButton = new QPushButton(QStringLiteral("添加合同信息"), this);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);

    auto label = [this](const char16_t* text) { return new QLabel(QString::fromUtf16(text), this); };
    auto* form = new QGridLayout;
    form->addWidget(label(u"报价单号："), 0, 0);
    form->addWidget(numberEdit, 0, 1);
    form->addWidget(label(u"报价主题："), 0, 2);
    form->addWidget(titleEdit, 0, 3, 1, 3);
    form->addWidget(label(u"客户联系人："), 1, 0);
    auto* contactRow = new QHBoxLayout;
    contactRow->addWidget(contactEdit, 1);
    contactRow->addWidget(findButton);
    form->addLayout(contactRow, 1, 1);
    form->addWidget(label(u"客户名称："), 1, 2);
    form->addWidget(companyEdit, 1, 3, 1, 3);
    form->addWidget(label(u"客户电话："), 2, 0);
    form->addWidget(phoneEdit, 2, 1);
    form->addWidget(label(u"客户传真："), 2, 2);
    form->addWidget(faxEdit, 2, 3);
    form->addWidget(label(u"报价人："), 2, 4);
    form->addWidget(memberEdit, 2, 5);
    form->addWidget(label(u"报价日期："), 3, 0);
    form->addWidget(dateEdit, 3, 1);
    form->addWidget(label(u"报价有效截止日期："), 3, 2);
    form->addWidget(validEdit, 3, 3);
    form->addWidget(label(u"报价总额："), 3, 4);
    form->addWidget(totalEdit, 3, 5);
    form->addWidget(label(u"备注："), 4, 0, Qt::AlignTop);
    form->addWidget(remarkEdit, 4, 1, 1, 5);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    form->setColumnStretch(5, 1);

    // The contract number, then the seven custom contract fields (shown when named).
    auto* contracts = new QGridLayout;
    // Four label and edit pairs to a row: field 5 goes to row 1, with its label in column 2 and
    // its edit in column 3. All eight labels start with the same caption; ShowContractFields gives
    // slots 1 to 7 theirs when it shows them.
    for (int i = 0; i < 8; ++i) {
        contractLabels[static_cast<size_t>(i)] = new QLabel(QStringLiteral("合同编号"), this);
        contractEdits[static_cast<size_t>(i)] = new QLineEdit(this);
        contracts->addWidget(contractLabels[static_cast<size_t>(i)], i / 4, (i % 4) * 2);
        contracts->addWidget(contractEdits[static_cast<size_t>(i)], i / 4, (i % 4) * 2 + 1);
        contracts->setColumnStretch((i % 4) * 2 + 1, 1);
    }

    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(addProductButton);
    lineButtons->addWidget(deleteProductButton);
    lineButtons->addWidget(columnButton);
    lineButtons->addStretch();
    lineButtons->addWidget(contractButton);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(printButton);
    bottom->addWidget(templateButton);
    bottom->addStretch();
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(contracts);
    outer->addLayout(lineButtons);
    outer->addWidget(lineList, 1);
    outer->addLayout(bottom);
    resize(920, 600);

    connect(findButton, &QPushButton::clicked, this, &CDialogDeclarePrice::OnChooseCustomer);
    connect(addProductButton, &QPushButton::clicked, this, &CDialogDeclarePrice::OnAddProducts);
    connect(deleteProductButton, &QPushButton::clicked, this, &CDialogDeclarePrice::OnDeleteProduct);
    // An edited line leads to a new quotation total, which replaces whatever stood in the total
    // field.
    connect(lineList, &CMyReport::billLineChanged, this, &CDialogDeclarePrice::RecalcTotals);
    // The function describes a line's money by its price, quantity, discount on the percent scale
    // and unit factor. The same helper gets the caption of the quotation total.
    KeepLineMoney<CMessageRecordDelareProduct>(
        lineList, &lines,
        [](const DeclareProductInfo& l) {
            return LineMoneyOf(LineTotalCaption(), l.perprice, l.num, l.discount, DiscountScale::Percent,
                               l.unitpercent);
        },
        QuotationTotalCaption());
    connect(templateButton, &QPushButton::clicked, this, &CBillEditor::OnPrintSettings);
    connect(columnButton, &QPushButton::clicked, this, &CDialogDeclarePrice::OnColumnSettings);
    connect(contractButton, &QPushButton::clicked, this, &CDialogDeclarePrice::OnContractSettings);
    // Push buttons in a QDialog are auto-default, so Enter in a text field could press one of
    // them. The loop finds only children that already exist, so it has to stay after the buttons
    // are created.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, &CBillEditor::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The columns are empty until OnInitDialog has run; a dialog that was built but never initialised
// must not write an empty layout over the saved one.
CDialogDeclarePrice::~CDialogDeclarePrice()
{
    if (!columns.empty())
        lineList->SaveColumnLayout(columns);
}

// Expects `modifyMode`, `quotation`, `lines` and `contract` to be set already. The order matters:
// columns before records, members before UpdateData(false), and that before ShowContractFields,
// which reads the form back into the members.
void CDialogDeclarePrice::OnInitDialog()
{
    contractCatalogue = LoadDeclareContactColumns();
    lineList->LoadColumnLayout();
    BuildLineColumns();
    lineList->AllowEdit(true);
    MakeLinesEditable();
    if (modifyMode == 1) {
        customerId = quotation.customerid;
        addPerson = quotation.addpersion;
        companyName = quotation.compname;
        contactPerson = quotation.contactorname;
        // The customer's fax is kept in the row's customertype field; FormQuotation writes it back
        // to the same place.
        fax = quotation.customertype;
        validUntil = QuoteParsedOrNow(quotation.declareendtime);
        number = quotation.declarepriceno;
        quotingMember = quotation.declarepersion;
        quotationDate = QuoteParsedOrNow(quotation.declaretime);
        phone = quotation.phone;
        remark = quotation.summary;
        title = quotation.declaretitle;
        // The stored total is shown as it is, not summed again from the lines, so a total agreed
        // by hand survives opening the quotation. m_shownTotal remembers the figure with its text
        // for FormQuotation.
        m_shownTotal = KeptFigure(quotation.declaretotalprice);
        totalText = m_shownTotal.Text();
        // Slot 0 is the contract number and slot n + 1 is selfdef n, so selfdef3 sits in slot 4.
        // The edits, FormContract and ShowContractFields rely on the same order.
        contractValues = {contract.contactno, contract.selfdef0, contract.selfdef1, contract.selfdef2,
                          contract.selfdef3,  contract.selfdef4, contract.selfdef5, contract.selfdef6};
    } else {
        // A quotation added for a known customer comes with its contact texts.
        customerId = quotation.customerid;
        contactPerson = quotation.contactorname;
        companyName = quotation.compname;
        phone = quotation.phone;
        fax = quotation.customertype;
        number = MakeQuotationNumber();
    }
    FillLines();
    // RecalcTotals would not do here: it begins by reading the form, which is still blank, and
    // would wipe the members just set. The total is therefore taken straight from `lines`.
    if (modifyMode != 1) {
        totalText = LinesTotal(lines).Text();
    }
    UpdateData(false);
    ShowContractFields();
}

QString CDialogDeclarePrice::MakeQuotationNumber()
{
    return counter.Draw();
}

// Rebuilds the list's columns from the definitions and keeps the result of applying the user's
// layout. The loaded layout must be in place before the call, and MakeLinesEditable has to follow
// it, since the edit flags belong to the column objects.
void CDialogDeclarePrice::BuildLineColumns()
{
    std::vector<ReportColumnInfo> defs = QuotationLineColumns(0);
    lineList->RebuildColumns(defs);
    columns = lineList->ApplyColumnLayout(defs);
}

// Sets the flag on each column the list really has, to false as well as true, so that only
// quantity, price, line total and discount can be typed into. Field names match regardless of
// case; entries without a column object are skipped.
void CDialogDeclarePrice::MakeLinesEditable()
{
    static const char* const kEditable[] = {"purchasenum", "perprice", "totalprice", "discount"};
    for (const ReportColumnInfo& c : columns) {
        if (!c.column)
            continue;
        const bool editable = std::any_of(std::begin(kEditable), std::end(kEditable), [&c](const char* f) {
            return c.fieldName.compare(QLatin1String(f), Qt::CaseInsensitive) == 0;
        });
        c.column->SetEditable(editable);
    }
}

// Replaces the records with new ones made from `lines`, in the same order. Typed values not yet
// taken over with ListedLines are lost, so the methods that refill after editing call that first.
void CDialogDeclarePrice::FillLines()
{
    lineList->ResetContent();
    for (const DeclareProductInfo& l : lines)
        lineList->AddRecord(new CMessageRecordDelareProduct(l));
    lineList->Populate();
}

// Combines the list's cells with `lines` and returns the result; `lines` itself stays unchanged
// until a caller assigns it.
std::vector<DeclareProductInfo> CDialogDeclarePrice::ListedLines() const
{
    // Fields the list has no cell for stay as the line had them.
    return ReadLineGrid<CMessageRecordDelareProduct>(lineList, lines);
}

// Reads the form first, because the closing UpdateData(false) writes back all fields and would
// otherwise undo text typed since the last exchange. The total becomes the sum of the lines as
// listed now, replacing one typed by hand.
void CDialogDeclarePrice::RecalcTotals()
{
    UpdateData(true);
    totalText = LinesTotal(ListedLines()).Text();
    UpdateData(false);
}

// True copies the widgets into the members, false the members into the widgets. It covers the
// header and the contract fields, but neither the product lines nor customerId, which has no
// widget.
void CDialogDeclarePrice::UpdateData(bool save)
{
    if (save) {
        number = numberEdit->text();
        contactPerson = contactEdit->text();
        companyName = companyEdit->text();
        phone = phoneEdit->text();
        fax = faxEdit->text();
        // The date edits are used for the day only; the time already held in the member is kept.
        quotationDate = QDateTime(dateEdit->date(), quotationDate.time());
        validUntil = QDateTime(validEdit->date(), validUntil.time());
        quotingMember = memberEdit->text();
        remark = remarkEdit->toPlainText();
        title = titleEdit->text();
        totalText = totalEdit->text();
        for (size_t i = 0; i < contractEdits.size(); ++i)
            contractValues[i] = contractEdits[i]->text();
        return;
    }
    numberEdit->setText(number);
    contactEdit->setText(contactPerson);
    companyEdit->setText(companyName);
    phoneEdit->setText(phone);
    faxEdit->setText(fax);
    dateEdit->setDate(quotationDate.date());
    validEdit->setDate(validUntil.date());
    memberEdit->setText(quotingMember);
    remarkEdit->setPlainText(remark);
    titleEdit->setText(title);
    totalEdit->setText(totalText);
    for (size_t i = 0; i < contractEdits.size(); ++i)
        contractEdits[i]->setText(contractValues[i]);
}

// Cancelling changes nothing. After a choice the form is read before the customer's texts are set,
// so the title, remark and other typed fields survive the write back. The id changes only here,
// not when a company name is typed by hand.
void CDialogDeclarePrice::OnChooseCustomer()
{
    CustomerInfo chosen;
    if (!ChooseCustomerDialog().Open(chosen))
        return;
    UpdateData(true);
    contactPerson = chosen.contactor;
    companyName = chosen.companyname;
    customerId = chosen.customerid;
    phone = chosen.phone;
    fax = chosen.fax;
    UpdateData(false);
}

void CDialogDeclarePrice::OnAddProducts()
{
    CDialogSelectProduct chooser(this);
    chooser.m_selectMode = 1;
    if (ExecModal(&chooser) != IDOK)
        return;
    AddProducts(chooser.m_selectedProducts);
}

// Adds one line for each product not yet quoted. The check runs against the growing `lines`, so it
// also catches repeats within the choice: with 4 and 7 quoted, choosing 7, 9 and 9 adds a single
// line for 9.
void CDialogDeclarePrice::AddProducts(const std::vector<ProductInfo>& products)
{
    // What was typed into the list stays when it is filled again.
    lines = ListedLines();
    for (const ProductInfo& p : products) {
        if (std::any_of(lines.begin(), lines.end(),
                        [&p](const DeclareProductInfo& l) { return l.productid == p.productid; }))
            continue;
        DeclareProductInfo l;
        // The pointers lead to the new line's own twelve custom fields and must stay in ascending
        // order, since position is all that tells them apart.
        StartLineFromProduct(l, p,
                             {&l.declareproductself0, &l.declareproductself1, &l.declareproductself2,
                              &l.declareproductself3, &l.declareproductself4, &l.declareproductself5,
                              &l.declareproductself6, &l.declareproductself7, &l.declareproductself8,
                              &l.declareproductself9, &l.declareproductself10, &l.declareproductself11});
        l.totalprice = l.perprice; // one of it at its price
        l.costprice = PriceAsShown(p.costprice);
        lines.push_back(l);
    }
    FillLines();
    RecalcTotals();
}

// Removes one line per click, the first of the selected ones. Its index is taken while the records
// still exist, and the typed values are read back before the list is filled again.
void CDialogDeclarePrice::OnDeleteProduct()
{
    // Record i shows line i: FillLines makes the records from the lines in order.
    const std::vector<ReportRecord*> selected = lineList->GetSelectedRecords();
    if (selected.empty()) {
        ShowMessage(PleaseSelectText());
        return;
    }
    const int line = selected.front()->GetIndex();
    lines = ListedLines();
    if (line < static_cast<int>(lines.size()))
        lines.erase(lines.begin() + line);
    FillLines();
    RecalcTotals();
}

// Shows the contract fields as the catalogue says. Slots 1 to 7 are hidden first, so a field the
// catalogue no longer contains disappears too.
void CDialogDeclarePrice::ShowContractFields()
{
    // The contract number is the base field: always there.
    for (size_t i = 1; i < contractLabels.size(); ++i) {
        contractLabels[i]->hide();
        contractEdits[i]->hide();
    }
    for (const ContractColumnInfo& c : contractCatalogue) {
        if (!c.databasecolumnname.startsWith(QLatin1String("selfdef"), Qt::CaseInsensitive))
            continue;
        bool ok = false;
        // The prefix has seven letters, so the number starts at position 7: "selfdef3" gives 3 and
        // slot 4. Names without a number from 0 to 6 are skipped, which keeps the slot within the
        // array.
        const int n = c.databasecolumnname.mid(7).toInt(&ok);
        if (!ok || n < 0 || n > 6)
            continue;
        const size_t slot = static_cast<size_t>(n + 1);
        if (c.isshow != 0) {
            contractLabels[slot]->setText(c.listctrlcolumnname);
            contractLabels[slot]->show();
            contractEdits[slot]->show();
        } else {
            // A field that is switched off is also emptied, and the UpdateData(true) at the end
            // carries that into contractValues. The next store therefore writes it empty.
            contractEdits[slot]->clear();
        }
    }
    UpdateData(true);
}

// Works on a copy of the catalogue, so cancelling leaves the form alone. After OK the new
// catalogue has to be in the member before saving, because SaveContractColumns writes from there;
// the previous one is kept to go back to on failure.
void CDialogDeclarePrice::OnContractSettings()
{
    CDialogContactColumn dialog(this);
    dialog.contractColumns = contractCatalogue;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    const std::vector<ContractColumnInfo> before = contractCatalogue;
    contractCatalogue = dialog.contractColumns;
    if (!SaveContractColumns(dialog.removedColumns)) {
        // Nothing was written: the form keeps the fields as they are stored.
        contractCatalogue = before;
        ShowMessage(QStringLiteral("保存合同信息设置失败"));
        return;
    }
    ShowContractFields();
}

// Each step runs only while `ok` still holds, so after the first failed statement nothing more is
// executed and Commit is not reached. A field that is not shown is stored with an empty caption.
bool CDialogDeclarePrice::SaveContractColumns(const std::vector<ContractColumnInfo>& removed)
{
    DbTransaction transaction;
    bool ok = transaction.ok();
    for (const ContractColumnInfo& c : contractCatalogue)
        ok = ok && g_localDb.Execute(QStringLiteral("update declarecontactcolumn set isshow = ?, "
                                                    "listctrlcolumnname = ?, databasecolumnname = ? "
                                                    "where listctrlcolumnsid = ?"),
                                     {c.isshow, c.isshow != 0 ? c.listctrlcolumnname : QString(),
                                      c.databasecolumnname, c.listctrlcolumnsid});
    // A dropped field loses its values in every quotation; only the catalogue's own columns.
    static const QStringList kColumns = {QStringLiteral("contactno"), QStringLiteral("selfdef0"),
                                         QStringLiteral("selfdef1"),  QStringLiteral("selfdef2"),
                                         QStringLiteral("selfdef3"),  QStringLiteral("selfdef4"),
                                         QStringLiteral("selfdef5"),  QStringLiteral("selfdef6")};
    // A column name cannot be a bound parameter and goes into the statement as text, hence the
    // comparison with the fixed list. Other names are passed over without failing the save.
    for (const ContractColumnInfo& r : removed)
        if (kColumns.contains(r.databasecolumnname, Qt::CaseInsensitive))
            ok = ok &&
                 g_localDb.Execute(
                     QStringLiteral("update declarecontact set %1 = ''").arg(r.databasecolumnname.toLower()));
    return ok && transaction.Commit();
}

void CDialogDeclarePrice::OnColumnSettings()
{
    CDialogListHeadSet dialog(this);
    dialog.columns = columns;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    // Taken before the columns change, while the list still shows the old ones; FillLines at the
    // end puts the typed values back.
    lines = ListedLines();
    columns = dialog.columns;
    // The chosen layout is saved and loaded again so that BuildLineColumns applies the new one.
    // The rebuilt columns then need their edit flags set again.
    lineList->SaveColumnLayout(columns);
    lineList->LoadColumnLayout();
    BuildLineColumns();
    MakeLinesEditable();
    FillLines();
}

// Starts from a copy of `quotation`, so its id and other fields the form does not show are kept.
// If the total text cannot be read as an amount, the copied total stays; CheckTotal catches that
// case before storing.
DeclarePriceInfo CDialogDeclarePrice::FormQuotation() const
{
    DeclarePriceInfo q = quotation;
    q.customerid = customerId;
    q.addpersion = addPerson;
    q.compname = companyName;
    q.contactorname = contactPerson;
    q.customertype = fax;
    q.declareendtime = QuoteDayText(validUntil);
    q.declarepriceno = number;
    q.declarepersion = quotingMember;
    q.declaretime = QuoteDayText(quotationDate);
    q.phone = phone;
    q.summary = remark;
    q.declaretitle = title;
    // A total left as shown is the stored one.
    if (const std::optional<double> total =
            m_shownTotal.Read(totalText, [](const QString& text) { return Money::FromTypedText(text); }))
        q.declaretotalprice = *total;
    return q;
}

// Starts from a copy of `contract` as well, then overwrites the customer id, the contract number
// and the seven custom fields from slots 1 to 7.
DeclareContactInfo CDialogDeclarePrice::FormContract() const
{
    DeclareContactInfo c = contract;
    c.customerid = customerId;
    c.contactno = contractValues[0];
    QString* selfs[] = {&c.selfdef0, &c.selfdef1, &c.selfdef2, &c.selfdef3,
                        &c.selfdef4, &c.selfdef5, &c.selfdef6};
    for (int i = 0; i < 7; ++i)
        *selfs[i] = contractValues[static_cast<size_t>(i + 1)];
    return c;
}

// Builds the request from what the form holds at this moment, stored or not. The form is read
// first because FormQuotation and FormContract look only at the members.
BillPrintRequest CDialogDeclarePrice::MakePrintRequest(BillOutput output)
{
    UpdateData(true);
    // The quotation's fields, and the contract's for the contract kind's templates.
    BillPrintRequest request = MakeBillPrintRequest(kPrintDeclare, FormQuotation(), ListedLines(), output);
    request.fields.Add(BillFieldTextsOf(kPrintContract, FormContract()));
    request.folder = templateFolder;
    request.parent = this;
    // This is the total in the field, which may differ from the sum of the lines when it was typed
    // by hand.
    request.agreedTotal = Money::FromTypedText(totalText);
    return request;
}

// Reads the widget itself, so it does not depend on an earlier UpdateData(true). Both storing and
// printing go through it.
bool CDialogDeclarePrice::CheckTotal()
{
    return ReadAmountOrSay(QuotationTotalCaption(), totalEdit->text(), Money::FromTypedText).has_value();
}

// Returns false at the first failed check, after its message, and changes no stored row before all
// checks have passed. The modify rights are tested only in modify mode.
bool CDialogDeclarePrice::StoreBill()
{
    if (modifyMode == 1) {
        if (!HasRight(&RightsInfo::modifyQuotation)) {
            ShowMessage(QStringLiteral("您没有修改报价记录的权限"));
            return false;
        }
        // Someone else's quotation needs this second right on top of the general one. The creator
        // comes from the loaded row and is compared with the user's name regardless of case.
        if (quotation.addpersion.compare(g_currentUser.name, Qt::CaseInsensitive) != 0 &&
            !HasRight(&RightsInfo::modifyOthersQuotation)) {
            ShowMessage(QStringLiteral("您没有权限修改他人的报价记录"));
            return false;
        }
    }
    UpdateData(true);
    if (contactPerson.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("客户联系人不能为空"));
        return false;
    }
    std::vector<DeclareProductInfo> listed = ListedLines();
    if (listed.empty()) {
        ShowMessage(QStringLiteral("产品不能为空"));
        return false;
    }
    if (!CheckTotal())
        return false;
    DeclarePriceInfo q = FormQuotation();
    DeclareContactInfo c = FormContract();
    // Every line carries its own copy of the customer, date, number and title, so these are
    // refreshed from the form on each store; otherwise lines would keep old header texts after a
    // change.
    for (DeclareProductInfo& l : listed) {
        l.customerid = customerId;
        l.compname = companyName;
        l.contactorname = contactPerson;
        l.declaretime = q.declaretime;
        l.declareno = number;
        l.declaretitle = title;
    }
    // Stored here, all or nothing: a failure leaves the dialog open with what was typed.
    const bool stored =
        modifyMode == 1 ? StoreChangedQuotation(q, listed, c) : StoreNewQuotation(q, listed, c);
    if (!stored)
        return false;
    // Taken over only after success, because the callers read `quotation` once the dialog has
    // closed with OK. After a failure the members still hold the earlier rows.
    quotation = q;
    contract = c;
    lines = std::move(listed);
    return true;
}

// The preset has to be in place before OnInitDialog, which copies the customer's id and texts from
// it. `stored` must not be null; it is written only after OK.
bool AddQuotationWithEditor(QWidget* parent, const DeclarePriceInfo& preset, DeclarePriceInfo* stored)
{
    CDialogDeclarePrice editor(parent);
    editor.quotation = preset;
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return false;
    *stored = editor.quotation;
    return true;
}

// Reads the quotation, its lines and its contract again by id before the form is filled. The right
// to modify is not tested on opening but in StoreBill, on OK. Unless the dialog ends with OK, the
// caller's quotation stays as it was.
bool ModifyQuotationWithEditor(QWidget* parent, DeclarePriceInfo& quotation)
{
    CDialogDeclarePrice editor(parent);
    editor.modifyMode = 1;
    // The quotation as stored now, not the list's copy of it.
    editor.quotation = StoredRowOf(quotation);
    editor.lines = LoadDeclareProducts(quotation.declarepriceid);
    editor.contract = LoadQuotationContract(quotation.declarepriceid);
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return false;
    quotation = editor.quotation;
    return true;
}
