/*
 * Manages the express companies: a page that lists them, an editor for one company's texts, and a
 * chooser that hands a picked company back to its caller. The page runs the editor, writes the
 * result to the table and changes its own rows only when that write succeeded. The editor itself
 * stores nothing; it checks the texts and leaves them in `express`. The chooser reads the
 * companies once when it is made and then searches that copy in memory. Page and chooser share the
 * columns from ExpressColumns.
 */
#include "delivery/ExpressViews.h"

#include "data/CurrentUser.h"
#include "data/RowTables.h"
#include "delivery/DeliveryStore.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString ExpressQueryFailedText()
{
    return QStringLiteral("查询数据库 expresscomp失败");
}

// The lambda holds the member pointer by value, so the column stays usable after this call
// returns. The caption must be a null-terminated UTF-16 literal, as no length is passed.
PlainColumn<ExpressInfo> ExpressText(const char16_t* caption, QString ExpressInfo::*field)
{
    return {QString::fromUtf16(caption), [field](const ExpressInfo& e) { return e.*field; }};
}

// Replaces the list's content so that row r shows rows[r]; CDialogQueryExpress::OnConfirm relies
// on that match. InsertItem sets the text of column 0, so the inner loop starts at 1 and, with
// five columns, fills 1 to 4.
void FillExpressRows(CStripeListCtrl* list, const std::vector<ExpressInfo>& rows)
{
    const std::vector<PlainColumn<ExpressInfo>> columns = ExpressColumns();
    list->DeleteAllItems();
    for (size_t r = 0; r < rows.size(); ++r) {
        const int row = list->InsertItem(static_cast<int>(r), columns.front().text(rows[r]));
        for (size_t c = 1; c < columns.size(); ++c)
            list->SetItemText(row, static_cast<int>(c), columns[c].text(rows[r]));
    }
}

} // namespace

// The order here is the column order in both lists, and the first entry becomes the item text in
// FillExpressRows.
std::vector<PlainColumn<ExpressInfo>> ExpressColumns()
{
    return {ExpressText(u"快递名称", &ExpressInfo::expresscompname),
            ExpressText(u"联系人", &ExpressInfo::contactorname),
            ExpressText(u"联系电话", &ExpressInfo::contactorphone),
            ExpressText(u"价格表", &ExpressInfo::expressprice), ExpressText(u"备注", &ExpressInfo::summary)};
}

// ------------------------------------------------------------------------------ the list

CExpressView::CExpressView(QWidget* parent)
    : CStoredRowsPage(ConfigPath(QStringLiteral("express.ini")), ExpressColumns(), parent)
{
    // The add and modify buttons carry their own handlers and no list command. The delete button
    // names only ListCommand::Delete, and what it does is declared in decl.remove.
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CExpressView");
    decl.listKind = ListKind::Plain;
    decl.buttons = {{QStringLiteral("添加快递公司"), ListCommand::None, [this] { OnAddExpress(); }},
                    {QStringLiteral("修改"), ListCommand::None, [this] { OnModifyExpress(); }},
                    {QStringLiteral("删除"), ListCommand::Delete}};
    // Only a return of exactly 1 from DeleteExpress counts as deleted.
    decl.remove.deleteRow =
        DeleteStoredRow([](const ExpressInfo& e) { return DeleteExpress(e.expressid) == 1; });
    decl.remove.noSelectionText = QStringLiteral("请选择要删除的列");
    decl.remove.failedText = QStringLiteral("删除快递公司失败");
    decl.remove.keepRows = true; // the list is read again, in table order
    // The declaration is moved away here, so it must be complete by now and not be used
    // afterwards.
    Build(std::move(decl));
    // The row number passed in is ignored, as OnModifyExpress asks for the current row itself.
    AttachRows([this](int) { OnModifyExpress(); });
}

CExpressView::~CExpressView() = default;

// Logged out, this counts as success and leaves the rows as they are. On a failed query it returns
// before sorting.
bool CExpressView::LoadRows()
{
    if (!g_currentUser.loggedIn)
        return true;
    if (!LoadExpresses(&m_rows.rows)) {
        ShowMessage(ExpressQueryFailedText());
        return false;
    }
    SortOnFirstLoad();
    return true;
}

// isModify stays 0, so the editor opens with empty fields. The company joins the list only after
// the insert returned 1, and it goes to the end without sorting the rows again.
void CExpressView::OnAddExpress()
{
    CDialogExpress dialog(this);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    ExpressInfo added = dialog.express;
    if (InsertExpress(added) != 1) {
        ShowMessage(QStringLiteral("添加快递公司失败"));
        return;
    }
    m_rows.rows.push_back(added);
    m_rows.Fill();
}

void CExpressView::OnModifyExpress()
{
    if (CurrentRow() < 0) {
        ShowMessage(QStringLiteral("请选择修改的项"));
        return;
    }
    // List row i is element i, so the current row can index the vector directly. This is a
    // reference into the vector: the rows must not be added to, removed or reloaded before the
    // assignment at the end.
    ExpressInfo& row = m_rows.rows[static_cast<size_t>(CurrentRow())];
    CDialogExpress dialog(this);
    // isModify and `express` have to be set before OnInitDialog, which copies the texts into the
    // fields only when isModify is 1.
    dialog.isModify = 1;
    // The company as stored now: the list's copy is as old as the list.
    dialog.express = StoredRowOf(row);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    // The list's copy is replaced only after the table took the change, so on failure the page
    // goes on showing the old texts.
    if (UpdateExpress(dialog.express) != 1) {
        ShowMessage(QStringLiteral("修改快递公司失败"));
        return;
    }
    row = dialog.express;
    m_rows.Fill();
}

// ------------------------------------------------------------------------------ the editor

CDialogExpress::CDialogExpress(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("快递信息"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    nameEdit = new QLineEdit(this);
    contactEdit = new QLineEdit(this);
    phoneEdit = new QLineEdit(this);
    priceEdit = new QPlainTextEdit(this);
    summaryEdit = new QPlainTextEdit(this);
    priceEdit->setMaximumHeight(80);
    summaryEdit->setMaximumHeight(80);
    form->addRow(QStringLiteral("快递名称："), nameEdit);
    form->addRow(QStringLiteral("联系人："), contactEdit);
    form->addRow(QStringLiteral("联系电话："), phoneEdit);
    form->addRow(QStringLiteral("价格表："), priceEdit);
    form->addRow(QStringLiteral("备注："), summaryEdit);
    top->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    // OK goes to OnConfirm and not straight to accept, so the dialog cannot close with OK before
    // the checks have passed.
    connect(ok, &QPushButton::clicked, this, &CDialogExpress::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 360);
}

void CDialogExpress::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

// Runs once. The page calls it before showing the dialog, and the flag keeps showEvent from
// filling the fields a second time over what the user typed.
void CDialogExpress::OnInitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    if (isModify != 1)
        return;
    nameEdit->setText(express.expresscompname);
    contactEdit->setText(express.contactorname);
    phoneEdit->setText(express.contactorphone);
    priceEdit->setPlainText(express.expressprice);
    summaryEdit->setPlainText(express.summary);
}

// All checks come before the first assignment, so a refused OK leaves `express` as it was and the
// dialog open with the typed texts.
void CDialogExpress::OnConfirm()
{
    // The limits count bytes as the code page does (a Chinese character counts two).
    struct Limited
    {
        QString text;
        int limit;
    };
    // The name may take 60 bytes, which is 60 ASCII letters or 30 Chinese characters; the contact
    // and the phone get half of that. The texts are measured before trimming, so blanks at the
    // ends count too.
    const Limited texts[] = {{nameEdit->text(), 60},
                             {contactEdit->text(), 30},
                             {phoneEdit->text(), 30},
                             {priceEdit->toPlainText(), 120},
                             {summaryEdit->toPlainText(), 120}};
    // Stops at the first text that is too long, in the order of the form, so one message appears
    // at a time.
    for (const Limited& t : texts)
        if (GbkByteLength(t.text) > t.limit) {
            ShowMessage(QStringLiteral("Please enter no more than %1 characters.").arg(t.limit));
            return;
        }
    // A name of blanks alone is no name.
    const QString name = nameEdit->text().trimmed();
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("快递公司名称不能为空"));
        return;
    }
    // The id is not touched, so a modified company still refers to the row it was read from.
    express.expresscompname = name;
    express.contactorname = contactEdit->text().trimmed();
    express.contactorphone = phoneEdit->text().trimmed();
    express.expressprice = priceEdit->toPlainText().trimmed();
    express.summary = summaryEdit->toPlainText().trimmed();
    accept();
}

// ------------------------------------------------------------------------------ the chooser

CDialogQueryExpress::CDialogQueryExpress(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("查询快递"));
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    nameEdit = new QLineEdit(this);
    nameEdit->setPlaceholderText(QStringLiteral("留空查询所有"));
    auto* query = new QPushButton(QStringLiteral("查询"), this);
    // Enter in the name field starts the search. OK and Cancel have auto-default switched off
    // below so that they do not take Enter over.
    query->setDefault(true);
    row->addWidget(new QLabel(QStringLiteral("快递名称："), this));
    row->addWidget(nameEdit, 1);
    row->addWidget(query);
    top->addLayout(row);
    list = new CStripeListCtrl(this);
    const std::vector<PlainColumn<ExpressInfo>> columns = ExpressColumns();
    for (size_t c = 0; c < columns.size(); ++c)
        list->InsertColumn(static_cast<int>(c), columns[c].caption, Qt::AlignLeft, 100);
    // The flags are added to the styles the list already has, which a plain set would drop.
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                           LVS_EX_HEADERDRAGDROP);
    top->addWidget(list, 1);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    connect(query, &QPushButton::clicked, this, &CDialogQueryExpress::OnQuery);
    connect(ok, &QPushButton::clicked, this, &CDialogQueryExpress::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The slot takes no index, so a double click confirms the chosen row just as OK does.
    connect(list, &QAbstractItemView::doubleClicked, this, &CDialogQueryExpress::OnConfirm);
    resize(560, 380);
    // A failed load leaves the dialog usable but with nothing to find. The list itself stays empty
    // until the first query.
    if (!LoadExpresses(&allExpresses))
        ShowMessage(ExpressQueryFailedText());
}

// Searches the copy loaded at the start, so a company added since then is not found. A blank name
// matches every company. Otherwise the part may stand anywhere in the name, but case counts: "abc"
// does not find "ABC".
void CDialogQueryExpress::OnQuery()
{
    const QString part = nameEdit->text().trimmed();
    shownExpresses.clear();
    for (const ExpressInfo& e : allExpresses)
        if (part.isEmpty() || e.expresscompname.contains(part))
            shownExpresses.push_back(e);
    FillExpressRows(list, shownExpresses);
    if (shownExpresses.empty())
        ShowMessage(QStringLiteral("查询结果为空， 如果没有添加快递公司，请在快递管理中添加"));
}

void CDialogQueryExpress::OnConfirm()
{
    // The selected row, whichever row holds the focus.
    const int row = list->GetChosenRow();
    // The row counts within the matches, not within all companies: with 5 loaded and 2 matching,
    // row 1 is the second match. The test also covers no selection and a dialog where nothing was
    // queried yet.
    if (row < 0 || row >= static_cast<int>(shownExpresses.size())) {
        ShowMessage(QStringLiteral("请选择快递公司"));
        return;
    }
    // Copied before accept, so the caller finds the company in `result` as soon as the dialog
    // returns.
    result = shownExpresses[static_cast<size_t>(row)];
    accept();
}
