/*
 * Searches customers by one field or by the advanced query, shows the rows in a CCustomerList, and
 * either hands one back in pickedCustomer or runs row commands on them. No show event prepares the
 * window: the caller sets browseOnly and chooserMode, then calls OnInitDialog before showing it. A
 * search runs from the field box through RunQuery into the list's loaded rows, which FillReport
 * then draws. queryFields and fieldBox are filled in step, so an index in one is valid in the
 * other. Closing the window saves the layout and the chosen field.
 */
#include "customers/DialogQueryCustomer.h"
#include "lists/ListTexts.h"

#include "common/hooks/CustomerDialogs.h"
#include "customers/CustomerList.h"
#include "customers/CustomerListCommands.h"
#include "customers/CustomerListTexts.h"
#include "customers/CustomerSearchConditions.h"
#include "customers/DialogAdvantageQuery.h"
#include "customers/DialogCustomerQuerySet.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "lists/MessageRecordCustomer.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportRecords.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

QString QuerySectionName()
{
    return QStringLiteral("ColumnOrder");
}

QString SelConditionKey()
{
    return QStringLiteral("selcondition");
}

} // namespace

QString CDialogQueryCustomer::LayoutFile()
{
    return QStringLiteral("queryview.ini");
}

CDialogQueryCustomer::CDialogQueryCustomer(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("查找客户"));
    auto* group = new QGroupBox(QStringLiteral("查询"), this);
    auto* row = new QHBoxLayout(group);
    fieldBox = new QComboBox(group);
    fieldBox->setMinimumContentsLength(8);
    conditionEdit = new QLineEdit(group);
    conditionEdit->setMinimumWidth(200);
    queryButton = new QPushButton(QStringLiteral("查询"), group);
    queryButton->setDefault(true);
    advancedButton = new QPushButton(QStringLiteral("高级查询"), group);
    settingsButton = new QPushButton(QStringLiteral("查询设置"), group);
    addButton = new QPushButton(QStringLiteral("添加客户"), group);
    row->addWidget(new QLabel(QStringLiteral("查询方式："), group));
    row->addWidget(fieldBox);
    row->addSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("条件："), group));
    row->addWidget(conditionEdit, 1);
    row->addWidget(new QLabel(QStringLiteral("留空为查询所有"), group));
    row->addSpacing(8);
    row->addWidget(queryButton);
    row->addWidget(advancedButton);
    row->addWidget(settingsButton);
    row->addWidget(addButton);

    list = new CCustomerList(LayoutFile(), this);
    countLabel = new QLabel(this);
    // A long count line (with a header filter's condition) is cut, never widens the dialog.
    countLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    wrapCheck = new QCheckBox(QStringLiteral("自动换行"), this);
    confirmButton = new QPushButton(QStringLiteral("确定"), this);
    // A focused auto-default button takes over the Enter key. 确定 and 取消 opt out, so Enter does not
    // pick or cancel merely because one of them was used last.
    confirmButton->setAutoDefault(false);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(countLabel, 1);
    bottom->addWidget(wrapCheck);
    bottom->addSpacing(16);
    bottom->addWidget(confirmButton);
    bottom->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(list, 1);
    layout->addLayout(bottom);
    resize(960, 600);

    connect(queryButton, &QPushButton::clicked, this, &CDialogQueryCustomer::OnQuery);
    connect(conditionEdit, &QLineEdit::returnPressed, this, &CDialogQueryCustomer::OnQuery);
    connect(confirmButton, &QPushButton::clicked, this, &CDialogQueryCustomer::OnConfirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(addButton, &QPushButton::clicked, this, &CDialogQueryCustomer::OnAddCustomer);
    connect(advancedButton, &QPushButton::clicked, this, &CDialogQueryCustomer::OnAdvancedQuery);
    connect(settingsButton, &QPushButton::clicked, this, &CDialogQueryCustomer::OnQuerySettings);
    connect(wrapCheck, &QCheckBox::clicked, this, &CDialogQueryCustomer::OnWordWrap);
    connect(list, &ReportControl::itemDoubleClicked, this, &CDialogQueryCustomer::OnReportDblClick);
    // The menu has the dialog as parent, but the unique_ptr deletes it after each use; otherwise
    // every right-click would leave one behind until the dialog goes. The chosen action belongs to
    // the menu, so its id is read while the menu still lives.
    connect(list, &ReportControl::itemRightClicked, this,
            [this](ReportRecord*, int, const QPoint& globalPos) {
                std::unique_ptr<QMenu> menu(BuildPopupMenu(this));
                if (QAction* chosen = ExecMenu(menu.get(), globalPos))
                    RunPopupCommand(chosen->data().toInt());
            });
    connect(list, &CCustomerList::rowsFiltered, this, &CDialogQueryCustomer::RefreshCountLine);
}

CDialogQueryCustomer::~CDialogQueryCustomer() = default;

// One setting of the current user steers several things here: which flag selects fields and
// columns, how far RunQuery searches, and whether someone who is no administrator may open the
// editor.
bool CDialogQueryCustomer::QueryAll() const
{
    return g_currentUser.queryCustType != 0;
}

void CDialogQueryCustomer::OnInitDialog()
{
    queryFields.clear();
    fieldBox->clear();
    const bool all = QueryAll();
    // Skipped catalogue rows leave no gap, so a box index is not a catalogue index. With flags 1,
    // 0, 1 the box has entries 0 and 1, and entry 1 is the third catalogue row. The stored
    // "selcondition" counts in the same way.
    for (const CustomerColumnInfo& row : LoadListCtrlColumns()) {
        if ((all ? row.isqueryshow : row.isshow) == 0)
            continue;
        queryFields.push_back(row);
        fieldBox->addItem(row.listctrlcolumnname);
    }
    list->LoadColumnLayout();
    chosenFieldIndex = GetProfileInt(list->iniPath, QuerySectionName(), SelConditionKey(), 0);
    list->DefineColumns();
    ReloadColumns();
    // An index past the end leaves no field chosen.
    fieldBox->setCurrentIndex(chosenFieldIndex < fieldBox->count() ? chosenFieldIndex : -1);
    confirmButton->setEnabled(browseOnly == 0);
    RefreshCountLine();
}

// Applied column k is taken to describe catalogue row k, so both vectors must keep the same order;
// the loop stops at the shorter one. An entry without a column object only has its flag changed.
void CDialogQueryCustomer::ApplyQueryShownColumns()
{
    if (!QueryAll())
        return;
    // With every customer searchable, the query flags decide which columns show.
    for (size_t k = 0; k < list->appliedColumns.size() && k < list->catalogue.size(); ++k) {
        ReportColumnInfo& info = list->appliedColumns[k];
        info.shown = list->catalogue[k].isqueryshow;
        if (info.column)
            info.column->SetVisible(info.shown != 0);
    }
}

void CDialogQueryCustomer::ReloadColumns()
{
    list->ReloadColumns();
    // Has to follow the reload, which sets up the columns anew, and come before the next two
    // calls, so that both work with the final set of visible columns.
    ApplyQueryShownColumns();
    list->ReadShownColumns();
    list->FillReport();
}

// Condition for the chosen field and text alone, without the QueryAll setting that RunQuery passes
// along. No chosen field, or an index outside queryFields, gives an empty condition.
SqlCondition CDialogQueryCustomer::BuildFieldCondition() const
{
    const int index = fieldBox->currentIndex();
    if (index < 0 || index >= static_cast<int>(queryFields.size()))
        return {};
    return CustomerFieldCondition(queryFields[static_cast<size_t>(index)].databasecolumnname,
                                  conditionEdit->text());
}

bool CDialogQueryCustomer::RunQuery()
{
    // With nobody logged in this counts as success and leaves the loaded rows as they were, so
    // false stands for a failed load and nothing else.
    if (!g_currentUser.loggedIn)
        return true;
    const int index = fieldBox->currentIndex();
    // OnQuery turns a missing field away beforehand, but a direct call can arrive without one and
    // then searches with an empty column name.
    const QString column = index >= 0 && index < static_cast<int>(queryFields.size())
                               ? queryFields[static_cast<size_t>(index)].databasecolumnname
                               : QString();
    if (list->Load(CustomerSearchCondition(column, conditionEdit->text(), QueryAll())))
        return true;
    // Drops the rows of the search before, so they cannot pass for the result of this one. Drawing
    // the emptied list is left to the caller.
    list->loadedRows.clear();
    return false;
}

void CDialogQueryCustomer::OnQuery()
{
    if (fieldBox->currentIndex() < 0) {
        ShowMessage(QStringLiteral("请选择查询条件"));
        return;
    }
    // The result is not needed: after a failure the rows are already cleared, and FillReport then
    // shows an empty list with a matching count line.
    RunQuery();
    FillReport();
}

void CDialogQueryCustomer::FillReport()
{
    list->FillReport();
    RefreshCountLine();
}

void CDialogQueryCustomer::RefreshCountLine()
{
    list->viewport()->update();
    countLabel->setText(list->CountLineText());
    // The label may cut its text, because its size policy ignores the width the text asks for; the
    // tooltip keeps the whole line readable.
    countLabel->setToolTip(countLabel->text());
}

void CDialogQueryCustomer::OnConfirm()
{
    // Several rows may be selected, but only the first one is handed back. pickedCustomer is
    // filled before accept(), so the caller finds it ready when the dialog ends.
    const std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    CMessageRecordCustomer* record =
        selected.empty() ? nullptr : CCustomerList::CustomerRecord(selected.front());
    if (!record) {
        ShowMessage(PleaseSelectText());
        return;
    }
    pickedCustomer = list->InfoOf(record);
    accept();
}

void CDialogQueryCustomer::OnReportDblClick(ReportRecord* record, int itemIndex)
{
    // A double-click that hits no record or no column does nothing, so it neither picks a customer
    // nor brings up the "please select" message.
    if (!record || itemIndex < 0)
        return;
    if (chooserMode)
        OnConfirm();
    else
        OnModifyCustomer();
}

void CDialogQueryCustomer::OnAddCustomer()
{
    CustomerInfo stored;
    if (!AddCustomerDialog().Open(this, stored, [this] { ReloadColumns(); }))
        return;
    // The new customer joins the rows on display without a new search, and nothing here tests it
    // against the current field and text.
    list->AddRecord(new CMessageRecordCustomer(stored));
    list->Populate();
    RefreshCountLine();
}

void CDialogQueryCustomer::OnModifyCustomer()
{
    // Searching every customer does not let a member change what he could not see otherwise.
    if (QueryAll() && !g_currentUser.IsAdministrator())
        return;
    const std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    CMessageRecordCustomer* record =
        selected.empty() ? nullptr : CCustomerList::CustomerRecord(selected.front());
    if (!record) {
        ShowMessage(PleaseSelectText());
        return;
    }
    CustomerInfo customer;
    if (!list->WholeInfoOf(record, &customer))
        return;
    // Noted before the editor opens, since the reload callback can rebuild the rows and record
    // must not be used after that.
    const int customerid = customer.customerid;
    // The row as stored now, made as the search made it, whatever the editor did (found again
    // by id: the editor may have reloaded the columns, and so the rows).
    ModifyCustomerDialog().Open(this, customer, [this] { ReloadColumns(); });
    ShowStoredCustomer(list, customerid);
    RefreshCountLine();
}

// The options of the advanced dialog replace the simple search; the field box and its text play no
// part. Unlike a simple search, a failed load here clears nothing and skips FillReport, so the
// report is not redrawn.
void CDialogQueryCustomer::OnAdvancedQuery()
{
    CDialogAdvantageQuery dialog(this);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    if (!g_currentUser.loggedIn)
        return;
    if (list->Load(AdvancedCustomerCondition(dialog.Options())))
        FillReport();
}

void CDialogQueryCustomer::OnQuerySettings()
{
    if (!g_currentUser.IsAdministrator()) {
        ShowMessage(QStringLiteral("只有管理员可以设置"));
        return;
    }
    CDialogCustomerQuerySet dialog(this);
    dialog.catalogue = list->catalogue;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    // The saved layout and the chosen field start again from the catalogue.
    for (const char* section : {"ColumnOrder", "ColumnWidth", "ColumnShow", "Column"})
        DeleteProfileSection(list->iniPath, QLatin1String(section));
    list->LoadColumnLayout();
    // "selcondition" is kept in the ColumnOrder section that was just deleted, so this falls back
    // to the default 0.
    chosenFieldIndex = GetProfileInt(list->iniPath, QuerySectionName(), SelConditionKey(), 0);
    list->DefineColumns();
    ReloadColumns();
    RefreshCountLine();
}

void CDialogQueryCustomer::OnWordWrap()
{
    list->SetWordWrap(wrapCheck->isChecked());
}

// With no field chosen, the index read at the start is written back unchanged. A stored 7 with
// only five fields leaves the box at -1, and 7 is saved again, so the choice returns once there
// are enough fields.
void CDialogQueryCustomer::OnClose()
{
    list->SaveLayout();
    // The layout rewrites its sections: the chosen field goes in after it.
    if (fieldBox->currentIndex() >= 0)
        chosenFieldIndex = fieldBox->currentIndex();
    if (chosenFieldIndex >= 0)
        WriteProfileInt(list->iniPath, QuerySectionName(), SelConditionKey(), chosenFieldIndex);
}

void CDialogQueryCustomer::closeEvent(QCloseEvent* event)
{
    OnClose();
    QDialog::closeEvent(event);
}

// The caller owns the returned menu. Each action carries its command number as data, which the
// right-click handler passes to RunPopupCommand; the batch column entries are numbered from
// kBatchCommandBase.
QMenu* CDialogQueryCustomer::BuildPopupMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const std::pair<int, const char16_t*> items[] = {{ID_MENU_MODIFY, u"修改客户"},
                                                     {ID_MENU_DELETE, u"删除客户"},
                                                     {ID_MENU_EXPORT, u"导出客户"},
                                                     {ID_MENU_ASSIGN, u"指派领用人"}};
    for (const auto& [id, caption] : items)
        menu->addAction(QString::fromUtf16(caption))->setData(id);
    AddBatchColumnMenu(menu, queryFields, kBatchCommandBase);
    return menu;
}

void CDialogQueryCustomer::RunPopupCommand(int command)
{
    switch (command) {
    case ID_MENU_MODIFY:
        OnModifyCustomer();
        return;
    case ID_MENU_DELETE:
        if (DeleteSelectedCustomers(list))
            RefreshCountLine();
        return;
    case ID_MENU_EXPORT:
        OnExportExcel();
        return;
    case ID_MENU_ASSIGN:
        if (AssignCustomerOwner(list, this))
            RefreshCountLine();
        return;
    default:
        break;
    }
    // Whatever is none of the four fixed commands is tried as a batch column command. Field list
    // and base must be the ones BuildPopupMenu used, or the number would lead to another column.
    if (RunBatchColumnCommand(list, queryFields, command, kBatchCommandBase, this))
        RefreshCountLine();
}

void CDialogQueryCustomer::OnExportExcel()
{
    // The export takes the records the list shows, whether selected or not, and does not start
    // unless MayExportCustomers agrees.
    if (MayExportCustomers())
        ExportCustomerRecords(list, list->ShownRecords(), this);
}
