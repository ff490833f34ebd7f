/*
 * Runs the customer editor: a form laid out from a field catalogue and a settings file, with a
 * strip of pages that are made when first shown. The openers at the end set record, customerId and
 * modifyFlag and then call OnInitDialog, which fills and places the form and keeps a snapshot of a
 * stored customer. FormCustomer merges the inputs into a copy of record, and OnOK stores what
 * differs from the snapshot. A new customer has no id until SaveCustomer stores it early or
 * AddCustomerThroughEditor inserts it after OK.
 */
#include "customers/CustomerEdit.h"

#include "common/DialogCustomerPosSet.h"
#include "common/PlacedForm.h"
#include "common/RecordEvents.h"
#include "common/WindowPosInfo.h"
#include "customers/CustomerEditRules.h"
#include "customers/CustomerFormFields.h"
#include "customers/DialogCustomerTabHide.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/CustomerHelpers.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "data/SharedHelpers.h"
#include "lists/DropTreeCombo.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>
#include <utility>

// `fields` is a view that looks through m_form.entries instead of copying them, so it also shows
// the catalogue that OnInitDialog sets later.
CCustomerEdit::CCustomerEdit(QWidget* parent)
    : QDialog(parent),
      m_form(this, CDialogCustomerPosSet::LayoutKind(), CustomerFieldControls(), CustomerLayoutEntries()),
      fields(std::views::transform(std::as_const(m_form.entries), &CustomerColumnRow))
{
    setWindowTitle(QStringLiteral("客户信息"));
    // The designer shows the form's own controls at the form's own grid.
    m_form.formTemplate = {&CreateCustomerFormControls, &DefaultCustomerLayout};
    // The controls have to be registered before the connections below, which look them up by id
    // through Control().
    const QMap<int, QPointer<QWidget>> controls = CreateCustomerFormControls(this);
    for (auto it = controls.cbegin(); it != controls.cend(); ++it)
        m_form.Register(it.key(), it.value());
    // These are the values of a new customer; LoadForm replaces them with the record's when one is
    // edited.
    seller = g_currentUser.name.trimmed();
    processor = seller;
    addtime = NowText();
    begowntime = addtime;
    layoutIniPath = ConfigPath(QStringLiteral("customerposset.ini"));
    tabIniPath = ConfigPath(QStringLiteral("customerTabHide.ini"));

    auto button = [this](int id) { return qobject_cast<QPushButton*>(Control(id)); };
    connect(button(IDC_CUSTOMER_OK), &QPushButton::clicked, this, &CCustomerEdit::OnOK);
    connect(button(IDC_CUSTOMER_CANCEL), &QPushButton::clicked, this, &QDialog::reject);
    connect(button(IDC_COLUMN_SETTINGS), &QPushButton::clicked, this, &CCustomerEdit::OnColumnSettings);
    connect(button(IDC_LAYOUT_DESIGN), &QPushButton::clicked, this, &CCustomerEdit::OnLayoutDesign);
    connect(button(IDC_TAB_SETTINGS), &QPushButton::clicked, this, &CCustomerEdit::OnTabSettings);
    button(IDC_CUSTOMER_OK)->setDefault(true);
    for (const FormFieldDef& f : CustomerFieldControls()) {
        if (f.valueButtonId == 0)
            continue;
        // The id is copied out of the loop so that the lambda holds the number and not a reference
        // to the table entry.
        const int id = f.valueButtonId;
        if (f.input == FormInput::Region)
            connect(button(id), &QPushButton::clicked, this, &CCustomerEdit::OnEditAreaValues);
        else
            connect(button(id), &QPushButton::clicked, this, [this, id] { OnEditFieldValues(id); });
    }
    connect(TabControl(), &CCustomerTabControl::selectionChanged, this, &CCustomerEdit::OnSelChangeTab);
}

CCustomerEdit::~CCustomerEdit() = default;

QWidget* CCustomerEdit::Control(int id) const
{
    return m_form.Control(id);
}

CDropTreeCombo* CCustomerEdit::AreaTree() const
{
    return qobject_cast<CDropTreeCombo*>(Control(IDC_AREA));
}

CCustomerTabControl* CCustomerEdit::TabControl() const
{
    return qobject_cast<CCustomerTabControl*>(Control(IDC_CUSTOMER_TABS));
}

ColumnFieldInfo* CCustomerEdit::FieldEntry(const QString& dbname)
{
    return m_form.Entry(dbname);
}

void CCustomerEdit::showEvent(QShowEvent* event)
{
    // For a caller that has not prepared the dialog itself. The openers below call OnInitDialog
    // before showing it, and the second call returns at once.
    OnInitDialog();
    QDialog::showEvent(event);
}

void CCustomerEdit::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Resizes during the opening are passed over, because OnInitDialog lays out the frame itself
    // at its end.
    if (m_initialised)
        LayoutFrame();
}

// ---------------------------------------------------------------- opening

void CCustomerEdit::OnInitDialog()
{
    // The opening runs once, and its order matters: catalogue, choice lists, values, layout, tabs
    // and, last, the read-only state. The caller has to set modifyFlag, record, customerId and
    // readOnly beforehand.
    if (m_initialised)
        return;
    // The catalogue's fields on their controls, then the controls placed like fields.
    m_form.SetCatalogue(CustomerColumnFields(LoadListCtrlColumns()));
    // The captions are kept by catalogue row id; an entry with id 0 has no such row and is left
    // out.
    for (const ColumnFieldInfo& f : m_form.entries)
        if (f.id != 0)
            m_storedCaptions.insert(f.id, f.caption);

    // The lists are filled before the values are set: the first fill selects a default area, which
    // would otherwise replace the customer's own.
    FillChoiceLists();
    if (modifyFlag) {
        LoadForm();
    } else {
        qobject_cast<QLineEdit*>(Control(1197))->setText(QStringLiteral("0"));
        qobject_cast<QLineEdit*>(Control(IDC_ACCBALANCE))->setText(Money::FromDouble(accbalance).Text());
        for (const FormFieldDef& f : CustomerFieldControls())
            if (f.input == FormInput::Date)
                qobject_cast<QDateEdit*>(Control(f.inputId))->setDate(Today());
    }

    // The default size comes first as the fallback for the layout file; the window then takes the
    // resulting size before the controls are placed in it.
    CaptureDefaultLayout();
    LoadLayoutFromIni();
    MoveToWindowRect();
    ApplyLayout();

    tabRecords.clear();
    // Each tab's kind is its position in CustomerTabPages and stays fixed. The order starts with
    // the same number, but LoadTabSettings may change it.
    int kind = 0;
    for (const CustomerTabInfo& tab : CustomerTabPages()) {
        TabPageInfo info;
        info.order = kind;
        info.caption = QString::fromUtf16(tab.caption);
        info.pageKind = kind++;
        tabRecords.push_back(info);
    }
    LoadTabSettings();
    BuildTabStrip();
    if (customerId > 0)
        contactors = LoadContactors(customerId);

    QTabBar* bar = TabControl()->Bar();
    if (currentTab >= 0 && currentTab < bar->count()) {
        // The strip's signals are blocked while code selects the tab, as ShowCurrentTab below
        // shows the page.
        const QSignalBlocker block(bar);
        bar->setCurrentIndex(currentTab);
    }
    m_initialised = true;
    // What the form shows of a stored customer now is what OK compares with.
    if (CustomerId() > 0) {
        // The snapshot comes from FormCustomer, as does the customer that OnOK compares with it. A
        // stored "ABC " that the form merely trims to "ABC" is therefore not taken for a change by
        // the user.
        m_storedCustomer = FormCustomer();
        m_storedCustomer.customerid = CustomerId();
    }
    ShowCurrentTab();
    LayoutFrame();
    ApplyReadOnly();
}

void CCustomerEdit::FillAreaTree(bool keepShown)
{
    CDropTreeCombo* tree = AreaTree();
    // The shown text has to be read before the items are deleted.
    const QString shown = tree->GetText();
    tree->DeleteAllItems();
    QString first;
    for (const TreeParamInfo& row : LoadAllTreeParameters()) {
        if (row.dbname.compare(QLatin1String("area"), Qt::CaseInsensitive) != 0 ||
            row.parentname.trimmed().isEmpty())
            continue;
        // The first usable area is remembered as the selection for a first fill.
        if (first.isEmpty())
            first = row.name;
        // The parent is searched among the items already in the tree, so a row finds its parent
        // only when that was loaded earlier.
        tree->AddItem(row.name, tree->FindItemByText(row.parentname, false));
    }
    if (keepShown) {
        tree->SelectPath(shown);
        return;
    }
    // The first area is selected by its full path when its item is found, otherwise by its bare
    // name.
    QTreeWidgetItem* item = first.isEmpty() ? nullptr : tree->FindItemByText(first, false);
    tree->SelectPathShowItem(item ? tree->GetItemPath(item) : first);
}

void CCustomerEdit::FillChoiceLists()
{
    // Refilling after the settings commands keeps what each list shows.
    const bool keepShown = m_initialised;
    FillAreaTree(keepShown);
    m_form.FillChoices(LoadAllTreeParameters(), keepShown);
}

void CCustomerEdit::SelectArea(const QString& area)
{
    CPlacedForm::SetInputText(AreaTree(), area);
}

void CCustomerEdit::LoadForm()
{
    // These values are held in members of the editor, from which FormCustomer writes them back
    // into the customer.
    seller = record.seller;
    processor = record.processor;
    isshare = record.isshare;
    addtime = record.addtime;
    begowntime = record.begowntime;
    accbalance = record.accbalance;
    // All field controls get their value, shown or not, so a field that is made visible later
    // already holds the right text.
    for (const FormFieldDef& f : CustomerFieldControls()) {
        const QString dbname = QLatin1String(f.dbname);
        const QString value = CustomerFieldText(record, dbname);
        CPlacedForm::SetInputText(Control(f.inputId), value);
    }
}

// ---------------------------------------------------------------- layout

void CCustomerEdit::CaptureDefaultLayout()
{
    // The template positions: the form's own grid for the fields shown now.
    m_defaultSize = DefaultCustomerLayout(m_form.entries);
    windowRect = QRect(geometry().topLeft(), m_defaultSize);
}

void CCustomerEdit::LoadLayoutFromIni()
{
    // The default rectangle goes in and the one the form holds after reading the file comes back
    // out.
    m_form.iniPath = layoutIniPath;
    m_form.ReadLayoutFile(windowRect);
    windowRect = m_form.windowRect;
}

void CCustomerEdit::MoveToWindowRect()
{
    // A stored window keeps its place, as far as the screen it was on allows.
    m_form.MoveWindow(windowRect.size());
}

void CCustomerEdit::ApplyLayout()
{
    m_form.PlaceControls();
    ApplyVisibility();
}

void CCustomerEdit::ApplyVisibility()
{
    // Each control by itself, the labels under the catalogue's caption.
    m_form.ShowEntries(true);
}

void CCustomerEdit::LayoutFrame()
{
    QWidget* ok = Control(IDC_CUSTOMER_OK);
    QWidget* cancel = Control(IDC_CUSTOMER_CANCEL);
    CCustomerTabControl* tab = TabControl();
    // The height of the strip depends on the buttons and that of the pages on the strip, so the
    // pages are placed last.
    const QRect dlg = rect();
    // A button that has no size yet gets a default one, or the positions below would be worked out
    // from zero.
    const QSize button = ok->size().isEmpty() ? QSize(80, CustomerFormButtonHeight()) : ok->size();
    const int top = tab->geometry().top();
    // QRect::bottom() is one less than the height, hence the + 1. In a dialog 600 high with
    // buttons of 30 the buttons start at 550; a strip starting at 300 then gets 550 - 10 - 300 =
    // 240.
    const int buttonTop = dlg.bottom() + 1 - button.height() - 20;
    // The strip keeps a gap above the buttons, and never collapses entirely.
    tab->setGeometry(dlg.left() + 30, top, qMax(100, dlg.width() - 60), qMax(60, buttonTop - 10 - top));
    ok->setGeometry(QRect(QPoint(dlg.left() + 100, buttonTop), button));
    // The distance grows with the button width: at a width of 80, cancel starts 360 from the left
    // edge.
    cancel->setGeometry(QRect(QPoint(dlg.left() + 2 * button.width() + 200, buttonTop), button));
    PlaceTabPages();
}

// ---------------------------------------------------------------- tabs

void CCustomerEdit::LoadTabSettings()
{
    // Settings are matched to tabs by caption, and the first match counts. A tab without an entry
    // keeps its order and visibility, and pages already made stay with their tab.
    const std::vector<TabOrderEntry> entries = ReadTabOrder(tabIniPath);
    for (TabPageInfo& tab : tabRecords) {
        for (const TabOrderEntry& e : entries) {
            if (e.name == tab.caption) {
                tab.order = e.index;
                tab.isshow = e.isshow;
                break;
            }
        }
    }
}

void CCustomerEdit::BuildTabStrip()
{
    QTabBar* bar = TabControl()->Bar();
    // Removing and inserting tabs changes the strip's current index; blocked, that does not switch
    // pages half-way through the rebuild.
    const QSignalBlocker block(bar);
    while (bar->count() > 0)
        bar->removeTab(0);
    // The pointers lead into tabRecords, which must not grow or shrink while they are in use.
    std::vector<const TabPageInfo*> shown;
    for (const TabPageInfo& tab : tabRecords)
        if (tab.isshow == 1)
            shown.push_back(&tab);
    std::stable_sort(shown.begin(), shown.end(),
                     [](const TabPageInfo* a, const TabPageInfo* b) { return a->order < b->order; });
    for (const TabPageInfo* tab : shown) {
        // With ascending orders the clamp closes the gaps that hidden tabs leave: orders 0, 2 and
        // 5 go in at 0, 1 and 2.
        const int at = bar->insertTab(std::clamp(tab->order, 0, bar->count()), tab->caption);
        // The kind travels with the tab, so ShowCurrentTab finds the right page whatever position
        // the tab has.
        bar->setTabData(at, tab->pageKind);
    }
}

void CCustomerEdit::OnSelChangeTab(int position)
{
    currentTab = position;
    // Called by code as well as by the strip: the strip marks the tab whose page shows.
    QTabBar* bar = TabControl()->Bar();
    if (position >= 0 && position < bar->count() && bar->currentIndex() != position) {
        // Without the block, moving the strip's selection would lead back into this method.
        const QSignalBlocker block(bar);
        bar->setCurrentIndex(position);
    }
    ShowCurrentTab();
}

void CCustomerEdit::ShowCurrentTab()
{
    if (currentTab == -1 || tabRecords.empty())
        return;
    // Every page made so far is hidden first, so that one page at most is on display; CurrentPage
    // and CurrentPageCaption rely on that.
    for (const TabPageInfo& tab : tabRecords)
        if (tab.page)
            tab.page->hide();
    // The page of the tab at that position; without one (fewer tabs shown) the contact persons.
    QTabBar* bar = TabControl()->Bar();
    // Kind 0 is the first entry of CustomerTabPages. With three tabs in the strip and currentTab
    // at 5, it is the one chosen.
    int kind = 0;
    if (currentTab < bar->count())
        kind = bar->tabData(currentTab).toInt();
    TabPageInfo* picked = &tabRecords.front();
    for (TabPageInfo& tab : tabRecords)
        if (tab.pageKind == kind)
            picked = &tab;
    // A page is made the first time its tab is chosen and kept in tabRecords afterwards. The new
    // page has no place yet, so the pages are laid out again.
    if (!picked->page) {
        picked->page = CreateCustomerTabPage(picked->caption, *this, TabControl());
        PlaceTabPages();
    }
    picked->page->show();
}

void CCustomerEdit::PlaceTabPages()
{
    const QRect area = TabControl()->PageRect();
    for (const TabPageInfo& tab : tabRecords)
        if (tab.page)
            tab.page->setGeometry(area);
}

QStringList CCustomerEdit::TabCaptions() const
{
    QStringList captions;
    const QTabBar* bar = TabControl()->Bar();
    for (int i = 0; i < bar->count(); ++i)
        captions << bar->tabText(i);
    return captions;
}

QWidget* CCustomerEdit::CurrentPage() const
{
    // isHidden() asks whether the page itself was hidden, so the answer also holds while the
    // dialog is not on screen.
    for (const TabPageInfo& tab : tabRecords)
        if (tab.page && !tab.page->isHidden())
            return tab.page;
    return nullptr;
}

QString CCustomerEdit::CurrentPageCaption() const
{
    for (const TabPageInfo& tab : tabRecords)
        if (tab.page && !tab.page->isHidden())
            return tab.caption;
    return {};
}

void CCustomerEdit::OnTabSettings()
{
    CDialogCustomerTabHide dialog(this);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    LoadTabSettings();
    BuildTabStrip();
    // The page on display keeps its tab selected when the strip still shows it.
    QTabBar* bar = TabControl()->Bar();
    // The page is found again by its caption, since its position may have changed in the rebuilt
    // strip.
    const QString caption = CurrentPageCaption();
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabText(i) == caption) {
            const QSignalBlocker block(bar);
            bar->setCurrentIndex(i);
            currentTab = i;
        }
    }
}

// ---------------------------------------------------------------- reading and saving

CustomerInfo CCustomerEdit::FormCustomer() const
{
    // Starting from a copy of the record keeps whatever the form has no field for, the customer's
    // id included.
    CustomerInfo c = record;
    c.seller = seller;
    c.processor = processor;
    c.isshare = isshare;
    c.addtime = addtime;
    c.begowntime = begowntime;
    c.accbalance = accbalance;
    // A field that is not on the form keeps the value the record has.
    for (const ColumnFieldInfo& f : m_form.entries) {
        // Entries that are hidden or have no input control are passed over, as are those without a
        // field definition below.
        if (f.isshow != 1 || f.contentId == 0)
            continue;
        const FormFieldDef* def = m_form.Field(f.dbname);
        if (!def)
            continue;
        if (def->input == FormInput::ReadOnlyLine)
            continue; // the balance is the member's, never typed
        const QString text = CPlacedForm::InputText(Control(def->inputId));
        SetCustomerFieldText(&c, QLatin1String(def->dbname), text.trimmed());
    }
    return c;
}

void CCustomerEdit::ReadForm()
{
    // Unlike FormCustomer, which changes nothing, this overwrites the editor's record with the
    // form's values.
    record = FormCustomer();
}

void CCustomerEdit::CollectCustomer()
{
    results.push_back(FormCustomer());
}

bool CCustomerEdit::RunChecks(int ownId)
{
    // An empty refusal means that the fields passed. The right to modify is checked after them,
    // and only for a customer opened for editing.
    const QString refusal = CheckCustomerFields(m_form.entries, FormCustomer(), ownId);
    if (!refusal.isEmpty()) {
        ShowMessage(refusal);
        return false;
    }
    if (modifyFlag == 1 && !MayModifyCustomer(seller)) {
        ShowMessage(ModifyCustomerRefusedText(seller));
        return false;
    }
    return true;
}

void CCustomerEdit::OnOK()
{
    const int storedId = CustomerId();
    if (!RunChecks(storedId))
        return;
    CustomerInfo confirmed = FormCustomer();
    // A customer without an id is not stored here: it goes into results with no id, and
    // AddCustomerThroughEditor inserts it.
    if (storedId > 0) {
        // Edited, or stored early by a tab page: the row takes what the user changed, nothing else.
        confirmed.customerid = storedId;
        // On a failure the dialog stays open and the snapshot stays as it was, so the next OK
        // compares with the same stored state.
        if (!StoreCustomerChanges(m_storedCustomer, confirmed)) {
            ShowMessage(UpdateCustomerFailedText());
            return;
        }
        m_storedCustomer = confirmed;
    }
    // Entries that CollectCustomer added earlier are dropped, so the caller finds the confirmed
    // customer as the one result.
    results.clear();
    results.push_back(confirmed);
    accept();
}

int CCustomerEdit::CustomerId() const
{
    // The record's id comes first because SaveCustomer puts a new id there. While neither is set
    // the result is not positive, which the other methods read as "not stored yet".
    return record.customerid > 0 ? record.customerid : customerId;
}

CustomerInfo CCustomerEdit::CurrentCustomer()
{
    // Reading the form changes record as well. The id is set separately for the case that only
    // customerId carries it.
    ReadForm();
    CustomerInfo c = record;
    c.customerid = CustomerId();
    return c;
}

bool CCustomerEdit::SaveCustomer()
{
    // Stored already (early, or the customer being edited): nothing to insert again.
    if (CustomerId() > 0)
        return true;
    if (!RunChecks(modifyFlag == 1 ? record.customerid : 0))
        return false;
    CustomerInfo c = FormCustomer();
    ContactorInfo primary;
    // When the contact name on the form belongs to a listed person, the customer alone is
    // inserted; otherwise a primary contact person is stored along with it.
    const bool listed = std::any_of(contactors.begin(), contactors.end(),
                                    [&c](const ContactorInfo& p) { return p.contactorname == c.contactor; });
    bool stored = false;
    if (listed) {
        stored = InsertCustomer(c) == 1;
        if (stored) {
            // The id must be read right after the insert, before the notification lets other code
            // run.
            c.customerid = static_cast<int>(GetLastInsertId());
            NotifyRecordSaved(SavedRecordKind::Customer);
        }
    } else {
        stored = InsertCustomerWithPrimaryContactor(&c, &primary);
    }
    if (!stored) {
        ShowMessage(InsertCustomerFailedText());
        return false;
    }
    // From here on CustomerId() returns the new id, so a second call returns early and OnOK
    // updates the row instead of leaving it to be inserted twice. The snapshot makes that update
    // cover later changes only.
    record = c;
    m_storedCustomer = c;
    if (!listed)
        contactors.push_back(primary);
    return true;
}

bool CCustomerEdit::MayAddRecords() const
{
    // A member the customer is shared with adds his own records to a customer he only sees.
    return !readOnly || (CustomerId() > 0 && IsSharedWith(record.isshare, g_currentUser.name));
}

void CCustomerEdit::SetContactName(const QString& name)
{
    if (auto* edit = qobject_cast<QLineEdit*>(Control(IDC_CONTACTOR_NAME)))
        edit->setText(name);
}

void CCustomerEdit::ApplyReadOnly()
{
    if (!readOnly)
        return;
    // Texts stay selectable, on the window's colour so that they do not look typeable.
    QPalette shown = palette();
    shown.setColor(QPalette::Base, shown.color(QPalette::Window));
    for (const FormFieldDef& f : CustomerFieldControls()) {
        QWidget* w = Control(f.inputId);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->setReadOnly(true);
            edit->setPalette(shown);
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
            text->setReadOnly(true);
            text->setPalette(shown);
        } else {
            // Inputs other than the two text kinds, such as combo boxes and date fields, are
            // disabled altogether.
            w->setEnabled(false);
        }
        if (f.valueButtonId)
            Control(f.valueButtonId)->setEnabled(false);
    }
    // With OK disabled the form cannot be confirmed. The tab strip stays usable, so the pages can
    // still be opened.
    Control(IDC_CUSTOMER_OK)->setEnabled(false);
}

// ---------------------------------------------------------------- opening the editor

bool AddCustomerThroughEditor(QWidget* parent, CustomerInfo* stored,
                              const std::function<void()>& columnsChanged)
{
    CCustomerEdit editor(parent);
    // The connection is made before the dialog opens, so no change of the columns goes unreported
    // to the caller.
    if (columnsChanged)
        QObject::connect(&editor, &CCustomerEdit::columnCatalogueChanged, &editor, columnsChanged);
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK || editor.results.empty())
        return false;
    CustomerInfo confirmed = editor.results.front();
    // A positive id means that a tab page stored the customer early and OnOK has updated it; only
    // a customer without one is inserted here. *stored is written after that has succeeded.
    if (confirmed.customerid <= 0 && !InsertCustomerWithPrimaryContactor(&confirmed)) {
        ShowMessage(InsertCustomerFailedText());
        return false;
    }
    *stored = confirmed;
    return true;
}

namespace {

bool RunModifyingEditor(QWidget* parent, CustomerInfo* customer, const std::function<void()>& columnsChanged,
                        QString* contactSummary)
{
    CCustomerEdit editor(parent);
    if (columnsChanged)
        QObject::connect(&editor, &CCustomerEdit::columnCatalogueChanged, &editor, columnsChanged);
    // These members have to be set before OnInitDialog, which chooses between loading a record and
    // a new form by them.
    editor.modifyFlag = 1;
    editor.record = *customer;
    editor.customerId = customer->customerid;
    // Pages write at once: without the right the customer is only shown.
    editor.readOnly = !MayModifyCustomer(customer->seller);
    editor.OnInitDialog();
    const int result = ExecModal(&editor);
    // The summary is handed back even after a cancel, because the pages write at once and may have
    // changed it.
    if (contactSummary)
        *contactSummary = editor.contactSummary;
    if (result != IDOK || editor.results.empty())
        return false;
    // The editor stored what the user changed; the caller shows the row as it is now.
    const CustomerInfo stored = LoadCustomer(customer->customerid);
    *customer = stored.customerid > 0 ? stored : editor.results.front();
    return true;
}

} // namespace

bool ModifyCustomerThroughEditor(QWidget* parent, CustomerInfo* customer,
                                 const std::function<void()>& columnsChanged)
{
    return RunModifyingEditor(parent, customer, columnsChanged, nullptr);
}

bool ModifyCustomerThroughEditor(QWidget* parent, int customerid, CustomerInfo* saved,
                                 const std::function<void()>& columnsChanged)
{
    CustomerInfo customer = LoadCustomer(customerid);
    // A customer that could not be loaded has no positive id. *saved stays untouched then, and
    // also when the editor is cancelled.
    if (customer.customerid <= 0)
        return false;
    if (!ModifyCustomerThroughEditor(parent, &customer, columnsChanged))
        return false;
    *saved = customer;
    return true;
}

QString EditStoredCustomer(QWidget* parent, int customerid)
{
    CustomerInfo customer = LoadCustomer(customerid);
    if (customer.customerid <= 0)
        return {};
    QString summary;
    // The result of the editor is not needed: the summary is returned whether the user confirmed
    // or cancelled, and an empty one when the customer does not exist.
    RunModifyingEditor(parent, &customer, {}, &summary);
    return summary;
}
