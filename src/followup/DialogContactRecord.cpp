/*
 * Edits one contact record in a form whose visible fields, captions and checks follow the field
 * catalogue. OnInitDialog loads the catalogue, copies an existing record into the dialog's
 * members, shows them and then places the controls. ShowMembers and TakeMembers carry the values
 * between members and controls, and have to agree on the control ids. OnConfirm writes into record
 * only after its checks have passed, so a cancelled or refused edit leaves record as it came. The
 * accepted record is handed back in record; no step here stores it in the database.
 */
#include "followup/DialogContactRecord.h"

#include "common/listpage/ListPage.h"

#include "common/DialogColumn.h"
#include "common/DialogContactRecordPosSet.h"
#include "common/GbkLengthValidator.h"
#include "common/LayoutRect.h"
#include "common/WindowPosInfo.h"
#include "common/hooks/CustomerDialogs.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/FieldChecks.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "followup/ComboText.h"
#include "followup/ContactRecords.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Each row names the column, the label's control id, the input's control id and the kind of input.
// The input ids are repeated as plain numbers in ShowMembers, TakeMembers, PlaceTemplate and
// FillContactList, so a change here has to be made there too. The row order is also the order of
// the default places.
const FormFieldDef kContactFields[] = {
    {"contactorname", 1071, 1715, FormInput::EditableChoice},
    {"compname", 1072, 1132, FormInput::Line, 200},
    {"productname", 1523, 1160, FormInput::Line, 300},
    {"contactmethod", 1845, 1134, FormInput::Choice},
    {"contactcontent", 1846, 1213, FormInput::MultiLine},
    {"contactresult", 1847, 1131, FormInput::MultiLine},
    {"contacttime", 1861, 1212, FormInput::DateTime},
    {"nextcontacttime", 1848, 1148, FormInput::Date},
    {"auditcontent", 1849, 1472, FormInput::MultiLine},
    {"customertype", 1487, 1046, FormInput::Choice},
    {"selfdeftext0", 1850, 1851, FormInput::MultiLine},
    {"selfdeftext1", 1475, 1003, FormInput::MultiLine},
    {"selfdeftext2", 1476, 1004, FormInput::MultiLine},
    {"selfdeftext3", 1477, 1005, FormInput::MultiLine},
    {"selfdeftext4", 1478, 1006, FormInput::MultiLine},
    {"selfcomb0", 1853, 1852, FormInput::Choice},
    {"selfcomb1", 1854, 1761, FormInput::Choice},
    {"selfcomb2", 1855, 1030, FormInput::Choice},
    {"selfcomb3", 1856, 1031, FormInput::Choice},
    {"selftime0", 1857, 1383, FormInput::DateTime},
    {"selftime1", 1858, 1384, FormInput::DateTime},
    {"selftime2", 1859, 1385, FormInput::DateTime},
    {"selftime3", 1860, 1386, FormInput::DateTime},
};

// The contact and its result are checked against their GBK bytes when OK is pressed.
constexpr std::pair<int, int> kContactTextLimits[] = {{1213, 2000}, {1131, 2000}};

// The six controls that take part in the layout without a label.
const FormPlacedControl kContactPlaced[] = {
    {"serchcustomer", CDialogContactRecord::IdChooseCustomer},
    {"remindnext", CDialogContactRecord::IdRemind},
    {"contactrecordadd", CDialogContactRecord::IdColumnSettings},
    {"screenset", CDialogContactRecord::IdLayout},
    {"btnok", CDialogContactRecord::IdOk},
    {"btncancel", CDialogContactRecord::IdCancel},
};

// The customers columns whose value may fill a contact-record field.
bool IsAssociableCustomerColumn(const QString& name)
{
    // Built once, on the first call. The comparison is case sensitive, so a catalogue row must
    // name the customer column exactly as written here.
    static const QStringList names = [] {
        QStringList n{QStringLiteral("contactor"),
                      QStringLiteral("companyname"),
                      QStringLiteral("protectkeywords"),
                      QStringLiteral("customertype"),
                      QStringLiteral("customerstate"),
                      QStringLiteral("totalinteg"),
                      QStringLiteral("valueeval"),
                      QStringLiteral("isshare"),
                      QStringLiteral("phone"),
                      QStringLiteral("fax"),
                      QStringLiteral("email"),
                      QStringLiteral("address"),
                      QStringLiteral("zip"),
                      QStringLiteral("industry"),
                      QStringLiteral("area"),
                      QStringLiteral("fromwhere"),
                      QStringLiteral("netaddr"),
                      QStringLiteral("bank"),
                      QStringLiteral("bankaccount"),
                      QStringLiteral("accbalance"),
                      QStringLiteral("summary"),
                      QStringLiteral("addtime"),
                      QStringLiteral("hotcustomer")};
        // Adds the numbered columns: selfdef0 to selfdef7, selfdefcombox0 to selfdefcombox5 and
        // selfdeftime0 to selfdeftime3.
        for (int i = 0; i < 8; ++i)
            n << QStringLiteral("selfdef%1").arg(i);
        for (int i = 0; i < 6; ++i)
            n << QStringLiteral("selfdefcombox%1").arg(i);
        for (int i = 0; i < 4; ++i)
            n << QStringLiteral("selfdeftime%1").arg(i);
        return n;
    }();
    return names.contains(name);
}

// The customer's value of a customers column, as text.
QString CustomerValue(const CustomerInfo& c, const QString& column)
{
    // The balance is a double and goes through Money to become text; the others are read through
    // the row table's binding. A column without a binding gives an empty text.
    if (column == QLatin1String("accbalance"))
        return Money::FromDouble(c.accbalance).Text();
    const RowTable<CustomerInfo>& t = TableOf<CustomerInfo>();
    for (const ColumnBinding<CustomerInfo>& b : t.Columns())
        if (column == QLatin1String(b.column))
            return RowTable<CustomerInfo>::MemberValue(c, b.member).toString();
    return {};
}

// A record field by column name (the fields the form edits are all texts).
QString* RecordText(ContactRecordInfo& r, const QString& column)
{
    // Names match in any letter case. Null comes back for an unknown column and for one bound to a
    // member that is not a text, so callers must test it. The pointer leads into r itself: writing
    // through it changes the record.
    const RowTable<ContactRecordInfo>& t = TableOf<ContactRecordInfo>();
    for (const ColumnBinding<ContactRecordInfo>& b : t.Columns()) {
        if (column.compare(QLatin1String(b.column), Qt::CaseInsensitive) != 0)
            continue;
        if (auto* text = std::get_if<QString ContactRecordInfo::*>(&b.member))
            return &(r.**text);
    }
    return nullptr;
}

// The stored time, or now when it does not read as one.
QDateTime ParsedOrNow(const QString& text)
{
    const QDateTime parsed = ParseStoredDateTime(text);
    return parsed.isValid() ? parsed : Now();
}

QString SecondText(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The right-hand inputs end at 315 + 90 + 200 = 605 and the wide text boxes at 100 + 505 = 605,
// which leaves a margin of 15.
constexpr int kClientWidth = 620;
constexpr int kRowHeight = 24;

// The catalogue row as the form piece places and checks it.
ColumnFieldInfo ContactFormEntry(const ContactRecordColumnInfo& c)
{
    // Serves both the form and SaveFieldCatalogue, so a catalogue value left out here reaches
    // neither of them. origcolumnname comes from origname here, while OnColumnSettings hands the
    // current caption to its dialog.
    ColumnFieldInfo f;
    f.id = c.contactrecordcolumnid;
    f.isshow = c.isshow;
    f.caption = c.listctrlcolumnname;
    f.origcolumnname = c.origname;
    f.dbname = c.databasecolumnname;
    f.columntype = c.columntype;
    f.isuniq = c.isuniq;
    f.isforce = c.isforce;
    f.asscustomer = c.asscustomername;
    f.assdbcustomer = c.asscustomerdbname;
    return f;
}

int ContactTextLimit(int inputId)
{
    // An input without a limit of its own gives 0, which PlaceTemplate takes as a reason for a low
    // text box.
    for (const auto& [id, bytes] : kContactTextLimits)
        if (id == inputId)
            return bytes;
    return 0;
}

} // namespace

CDialogContactRecord::CDialogContactRecord(QWidget* parent)
    : QDialog(parent), m_form(this, CDialogContactRecordPosSet::LayoutKind(), kContactFields, kContactPlaced)
{
    setWindowTitle(QStringLiteral("联系记录"));
    // A new record belongs to the logged-in user. OnInitDialog replaces the name with the record's
    // own member when an existing record is changed.
    ownerName = g_currentUser.name;
    contactTime = Now();
    nextTime = Now();
    selfTimes.fill(Now());
    iniPath = m_form.iniPath;
    BuildControls();
}

QWidget* CDialogContactRecord::Control(int id) const
{
    return m_form.Control(id);
}

QWidget* CDialogContactRecord::FieldInput(const QString& dbname) const
{
    return m_form.Input(dbname);
}

void CDialogContactRecord::BuildControls()
{
    m_form.CreateFieldControls(Qt::AlignRight | Qt::AlignVCenter);
    Control(1472)->setEnabled(false); // the audit comment, for those who may write it
    // Registering the button under its id lets Control find it and lets the layout place it like
    // the fields.
    auto button = [this](int id, const char16_t* text) {
        auto* b = new QPushButton(QString::fromUtf16(text), this);
        m_form.Register(id, b);
        return b;
    };
    connect(button(IdChooseCustomer, u"查询..."), &QPushButton::clicked, this,
            &CDialogContactRecord::OnChooseCustomer);
    m_form.Register(IdRemind, new QCheckBox(QStringLiteral("提醒"), this));
    connect(button(IdColumnSettings, u"列设置"), &QPushButton::clicked, this,
            &CDialogContactRecord::OnColumnSettings);
    connect(button(IdLayout, u"布局"), &QPushButton::clicked, this, &CDialogContactRecord::OnLayout);
    QPushButton* ok = button(IdOk, u"确定");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDialogContactRecord::OnConfirm);
    connect(button(IdCancel, u"取消"), &QPushButton::clicked, this, &QDialog::reject);
}

bool CDialogContactRecord::FieldShown(const QString& dbname) const
{
    return m_form.Shown(dbname);
}

void CDialogContactRecord::PlaceTemplate()
{
    // The default places: the shown one-line fields two to a row, then the shown text boxes
    // across the form, then the buttons; the fields not in use below, outside the window.
    std::vector<const FormFieldDef*> halves, wides, hidden;
    for (const FormFieldDef& f : kContactFields) {
        if (!FieldShown(QLatin1String(f.dbname)))
            hidden.push_back(&f);
        else if (f.input == FormInput::MultiLine)
            wides.push_back(&f);
        else
            halves.push_back(&f);
    }
    // The reminder box sits beside the next contact date while that field is in use, and otherwise
    // in the button row. When the date is hidden the flag is false, so placing the date below the
    // window does not take the box along.
    const bool remindBesideDate = FieldShown(QStringLiteral("nextcontacttime"));
    int y = 12;
    // Places a label and its input at the current y, in the left (0) or right (1) column. In the
    // left column the shortened date ends at 100 + 140 = 240 and the reminder box runs from 246 to
    // 306, just short of the right column at 315.
    auto placeHalf = [&](const FormFieldDef* f, int column) {
        const int x = column == 0 ? 10 : 315;
        Control(f->labelId)->setGeometry(x, y, 85, kRowHeight);
        int width = 200;
        if (f->inputId == 1148 && remindBesideDate) {
            width = 140;
            Control(IdRemind)->setGeometry(x + 90 + width + 6, y, 60, kRowHeight);
        }
        Control(f->inputId)->setGeometry(x + 90, y, width, kRowHeight);
    };
    // The two boxes limited to 2000 bytes are 70 high, the audit comment 50 and the others 44.
    auto textHeight = [](const FormFieldDef* f) {
        return ContactTextLimit(f->inputId) >= 2000
                   ? 70
                   : (QLatin1String(f->dbname) == QLatin1String("auditcontent") ? 50 : 44);
    };
    // y moves on after a right-hand field and after the last field, so an odd count still closes
    // its row. Five fields take three rows at 12, 44 and 76, and the next item starts at 108.
    for (size_t i = 0; i < halves.size(); ++i) {
        placeHalf(halves[i], static_cast<int>(i % 2));
        if (i % 2 == 1 || i + 1 == halves.size())
            y += kRowHeight + 8;
    }
    for (const FormFieldDef* f : wides) {
        const int h = textHeight(f);
        Control(f->labelId)->setGeometry(10, y, 85, kRowHeight);
        Control(f->inputId)->setGeometry(100, y, 505, h);
        y += h + 8;
    }
    y += 4;
    Control(IdChooseCustomer)->setGeometry(10, y, 80, 26);
    if (!remindBesideDate)
        Control(IdRemind)->setGeometry(100, y, 60, 26);
    Control(IdColumnSettings)->setGeometry(170, y, 80, 26);
    Control(IdLayout)->setGeometry(258, y, 80, 26);
    Control(IdOk)->setGeometry(430, y, 80, 26);
    Control(IdCancel)->setGeometry(520, y, 80, 26);
    // The window ends 12 below the buttons, which are 26 high. The hidden fields start another 20
    // lower, so they have a definite place when ApplyLayoutFile captures the rectangles but stay
    // out of the window.
    const int clientHeight = y + 26 + 12;
    y = clientHeight + 20;
    for (size_t i = 0; i < hidden.size(); ++i) {
        const FormFieldDef* f = hidden[i];
        if (f->input == FormInput::MultiLine) {
            Control(f->labelId)->setGeometry(10, y, 85, kRowHeight);
            Control(f->inputId)->setGeometry(100, y, 505, textHeight(f));
            y += textHeight(f) + 8;
        } else {
            // Hidden one-line fields go one to a row, all in the left column.
            placeHalf(f, 0);
            y += kRowHeight + 8;
        }
    }
    resize(kClientWidth, clientHeight);
}

void CDialogContactRecord::BindCatalogue()
{
    // The form gets its own rows, built from the catalogue, so this must run again after each
    // change to the catalogue; otherwise captions, visibility and checks stay the old ones.
    std::vector<ColumnFieldInfo> rows;
    if (catalogue.empty()) {
        // Without a catalogue every field shows under its built-in caption and nothing is checked.
        const std::vector<ContactRecordColumnInfo> defaults = BuildContactRecordColumns();
        for (const FormFieldDef& f : kContactFields) {
            ColumnFieldInfo e;
            e.isshow = 1;
            e.dbname = QLatin1String(f.dbname);
            // The column name stands in as the caption when no default column has that name.
            e.caption = e.dbname;
            for (const ContactRecordColumnInfo& d : defaults)
                if (d.databasecolumnname.compare(e.dbname, Qt::CaseInsensitive) == 0)
                    e.caption = d.listctrlcolumnname;
            rows.push_back(e);
        }
    }
    for (const ContactRecordColumnInfo& c : catalogue)
        rows.push_back(ContactFormEntry(c));
    m_form.SetCatalogue(std::move(rows));
    // Notes for each catalogue row which label and input belong to it. A contentid of 0 marks a
    // row that has no field on this form; FillFromCustomer and OnColumnSettings pass over such
    // rows.
    for (ContactRecordColumnInfo& c : catalogue) {
        const FormFieldDef* field = m_form.Field(c.databasecolumnname);
        c.staticid = field ? field->labelId : 0;
        c.contentid = field ? field->inputId : 0;
    }
}

// Needs controls that already have a place: PlaceTemplate runs before the first call, and after
// the designer they stand where they were last put. windowRect is copied after MoveWindow, and the
// visibility is applied once everything has been placed.
void CDialogContactRecord::ApplyLayoutFile()
{
    m_form.CaptureRects();
    m_form.ReadLayoutFile();
    m_form.MoveWindow();
    windowRect = m_form.windowRect;
    m_form.PlaceControls();
    ApplyFieldVisibility();
}

void CDialogContactRecord::OnInitDialog()
{
    // Set first, so that a later show does not run this again and overwrite what the user has
    // typed.
    m_initialised = true;
    catalogue = LoadContactRecordColumns();
    // Comes before the lists and the placing, because the shown fields and their input ids depend
    // on it.
    BindCatalogue();
    Control(1472)->setEnabled(HasRight(&RightsInfo::auditCompanyInfo));
    FillValueLists();
    // Offers the persons the opener may have supplied, with none selected. For an existing record
    // the list is filled again below with the persons stored for its customer.
    FillContactList(0);
    if (modifyMode != 0) {
        customerId = record.customerid;
        contactors = LoadContactors(customerId);
        FillContactList(0);
        contactorText = record.contactorname;
        compnameText = record.compname;
        resultText = record.contactresult;
        remind = record.remind;
        methodText = record.contactmethod;
        contentText = record.contactcontent;
        productText = record.productname;
        ownerName = record.member;
        auditText = record.auditcontent;
        customerTypeText = record.customertype;
        selfTexts = {record.selfdeftext0, record.selfdeftext1, record.selfdeftext2, record.selfdeftext3,
                     record.selfdeftext4};
        selfCombos = {record.selfcomb0, record.selfcomb1, record.selfcomb2, record.selfcomb3};
        // A time that is empty or unreadable opens as the current time, since the date inputs have
        // to show some value.
        contactTime = ParsedOrNow(record.contacttime);
        nextTime = ParsedOrNow(record.nextcontacttime);
        const QString* times[] = {&record.selftime0, &record.selftime1, &record.selftime2, &record.selftime3};
        for (size_t i = 0; i < selfTimes.size(); ++i)
            selfTimes[i] = ParsedOrNow(*times[i]);
    }
    // Must come before the preset customer is filled in: FillFromCustomer writes into the
    // controls, and a later ShowMembers would replace those values with the members' older ones.
    ShowMembers();
    if (presetCustomer != 0) {
        // Set before FillFromCustomer, which loads the contact persons by this id.
        customerId = customer.customerid;
        FillFromCustomer(customer);
    }
    PlaceTemplate();
    ApplyLayoutFile();
}

void CDialogContactRecord::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

QString CDialogContactRecord::InputText(const QWidget* input)
{
    return CPlacedForm::InputText(input);
}

void CDialogContactRecord::ShowMembers()
{
    // Looks at the type of the control, so the same call serves one-line inputs, text boxes and
    // combo boxes. A control of another type is left alone.
    auto setText = [this](int id, const QString& text) {
        QWidget* w = Control(id);
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setText(text);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            plain->setPlainText(text);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            SelectKeepingText(combo, text);
    };
    setText(1132, compnameText);
    setText(1131, resultText);
    setText(1134, methodText);
    setText(1213, contentText);
    setText(1160, productText);
    setText(1715, contactorText);
    setText(1472, auditText);
    setText(1046, customerTypeText);
    // The position in this list is the number in the column name: selfdeftext0 has input 1851 and
    // selfdeftext1 has 1003. The same lists stand in TakeMembers and must keep the same order.
    const int textIds[] = {1851, 1003, 1004, 1005, 1006};
    for (size_t i = 0; i < selfTexts.size(); ++i)
        setText(textIds[i], selfTexts[i]);
    const int comboIds[] = {1852, 1761, 1030, 1031};
    for (size_t i = 0; i < selfCombos.size(); ++i)
        setText(comboIds[i], selfCombos[i]);
    qobject_cast<QCheckBox*>(Control(IdRemind))->setChecked(remind != 0);
    qobject_cast<QDateTimeEdit*>(Control(1212))->setDateTime(contactTime);
    // Only the date goes into the control; the time of day stays in nextTime, where TakeMembers
    // finds it again.
    qobject_cast<QDateEdit*>(Control(1148))->setDate(nextTime.date());
    const int timeIds[] = {1383, 1384, 1385, 1386};
    for (size_t i = 0; i < selfTimes.size(); ++i)
        qobject_cast<QDateTimeEdit*>(Control(timeIds[i]))->setDateTime(selfTimes[i]);
}

// The reverse of ShowMembers: the members take what the controls hold, hidden fields included.
// Texts are taken untrimmed; OnConfirm trims what it puts into the record.
void CDialogContactRecord::TakeMembers()
{
    compnameText = InputText(Control(1132));
    resultText = InputText(Control(1131));
    methodText = InputText(Control(1134));
    contentText = InputText(Control(1213));
    productText = InputText(Control(1160));
    contactorText = InputText(Control(1715));
    auditText = InputText(Control(1472));
    customerTypeText = InputText(Control(1046));
    const int textIds[] = {1851, 1003, 1004, 1005, 1006};
    for (size_t i = 0; i < selfTexts.size(); ++i)
        selfTexts[i] = InputText(Control(textIds[i]));
    const int comboIds[] = {1852, 1761, 1030, 1031};
    for (size_t i = 0; i < selfCombos.size(); ++i)
        selfCombos[i] = InputText(Control(comboIds[i]));
    remind = qobject_cast<QCheckBox*>(Control(IdRemind))->isChecked() ? 1 : 0;
    contactTime = qobject_cast<QDateTimeEdit*>(Control(1212))->dateTime();
    // Joins the chosen date with the time already in nextTime. When 2024-05-06 14:30 is moved to 8
    // May, it becomes 2024-05-08 14:30.
    nextTime = QDateTime(qobject_cast<QDateEdit*>(Control(1148))->date(), nextTime.time());
    const int timeIds[] = {1383, 1384, 1385, 1386};
    for (size_t i = 0; i < selfTimes.size(); ++i)
        selfTimes[i] = qobject_cast<QDateTimeEdit*>(Control(timeIds[i]))->dateTime();
}

void CDialogContactRecord::FillValueLists()
{
    // The same type 10 is given to the column dialog in OnColumnSettings.
    m_form.FillChoices(LoadTreeParametersByType(10), false);
}

// Refills the contact names from contactors. With isprimary values 0, 1, 0, 1 and selectPrimary
// set, index 3 is selected. Without a primary person, or with selectPrimary 0, nothing is
// selected; the explicit -1 is needed because a combo box makes the first item added to it current
// by itself.
void CDialogContactRecord::FillContactList(int selectPrimary)
{
    auto* combo = qobject_cast<QComboBox*>(Control(1715));
    combo->clear();
    int primary = -1;
    for (size_t i = 0; i < contactors.size(); ++i) {
        combo->addItem(contactors[i].contactorname);
        if (contactors[i].isprimary == 1)
            primary = static_cast<int>(i); // the last primary one
    }
    if (selectPrimary && primary >= 0)
        combo->setCurrentIndex(primary);
    else
        combo->setCurrentIndex(-1);
}

// Copies customer values into the controls of the fields that the catalogue associates with a
// customer column. It writes to the controls and not to the members, so the values reach the
// members with the next TakeMembers. Rows without an association, without an input or with a
// column outside the permitted names are skipped.
void CDialogContactRecord::FillFromCustomer(const CustomerInfo& chosen)
{
    for (const ContactRecordColumnInfo& row : catalogue) {
        const QString column = row.asscustomerdbname.trimmed();
        if (column.isEmpty() || row.contentid == 0 || !IsAssociableCustomerColumn(column))
            continue;
        QWidget* input = Control(row.contentid);
        if (column == QLatin1String("contactor") && row.columntype == 1) {
            // Reloaded for a stored customer; a new one, or one without stored persons, keeps
            // the persons its opener gave (the customer's contact name at least).
            if (customerId > 0) {
                std::vector<ContactorInfo> stored = LoadContactors(customerId);
                if (!stored.empty() || contactors.empty())
                    contactors = std::move(stored);
            }
            // The persons are loaded for any row associated with the contact person, but only the
            // contact name input shows them as a list.
            if (input == Control(1715))
                FillContactList(1);
            continue;
        }
        // Past the contact persons, only rows of column type 0 take a customer value.
        if (row.columntype != 0)
            continue;
        const QString value = CustomerValue(chosen, column);
        // Date inputs and combo boxes with a fixed list match none of these cases and keep their
        // value.
        if (auto* edit = qobject_cast<QLineEdit*>(input))
            edit->setText(value);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(input))
            plain->setPlainText(value);
        else if (auto* combo = qobject_cast<QComboBox*>(input); combo && combo->isEditable())
            combo->setCurrentText(value);
    }
}

void CDialogContactRecord::OnChooseCustomer()
{
    CustomerInfo chosen;
    if (!ChooseCustomerDialog().Open(chosen))
        return;
    // The id must be the new customer's before the fields are filled, or the contact persons of
    // the former customer would be loaded. A cancelled choice has already returned and changed
    // nothing.
    customerId = chosen.customerid;
    FillFromCustomer(chosen);
}

void CDialogContactRecord::OnConfirm()
{
    // Only changes are checked for rights here. The user's own record, compared without regard to
    // letter case, needs the modify right alone; another member's record needs the second right as
    // well.
    if (modifyMode != 0) {
        if (!HasRight(&RightsInfo::modifyContactRecord)) {
            ShowMessage(ContactModifyRefusedText());
            return;
        }
        if (ownerName.compare(g_currentUser.name, Qt::CaseInsensitive) != 0 &&
            !HasRight(&RightsInfo::modifyOthersContactRecord)) {
            ShowMessage(QStringLiteral("您没有权限修改他人的联系记录"));
            return;
        }
    }
    // Brings the times, the reminder and the audit text up to date for the lines further down,
    // which read them from the members.
    TakeMembers();
    for (const auto& [inputId, maxBytes] : kContactTextLimits) {
        // Counted in bytes, not characters: a Chinese character takes two in GBK, so 1000 of them
        // just fill the 2000 allowed and one more letter is refused. The focus goes to the box
        // that is too long.
        if (GbkByteLength(InputText(Control(inputId))) > maxBytes) {
            ShowMessage(TextTooLongText(maxBytes));
            Control(inputId)->setFocus();
            return;
        }
    }
    // The check gets the id of the record being changed, or 0 for a new one. It is the last step
    // that can refuse; below it record is written.
    const FieldCheckResult checked = CheckRequiredAndUnique<ContactRecordInfo>(
        m_form.FieldChecks(), modifyMode != 0 ? record.contactrecordid : 0);
    if (!checked.Passed()) {
        ShowMessage(checked.Message(QStringLiteral("查询数据库 contactrecord失败")));
        return;
    }

    // The fields in use take the form's values; the others keep what the record held.
    for (const FormFieldDef& f : kContactFields) {
        const QString name = QLatin1String(f.dbname);
        QString* field = RecordText(record, name);
        // The next contact date and the audit comment are left out because each depends on more
        // than its own input; both are set after the loop.
        if (!field || !FieldShown(name) || name == QLatin1String("nextcontacttime") ||
            name == QLatin1String("auditcontent"))
            continue;
        *field = InputText(Control(f.inputId)).trimmed();
    }
    // Happens when the contact time is not in use and the record held none. The text then has the
    // form "2024-05-06 14:30:00".
    if (record.contacttime.isEmpty())
        record.contacttime = SecondText(contactTime); // a record always says when it happened
    record.remind = remind;
    // Stored as a date only, and only with a reminder: without the tick the field is emptied,
    // whatever date the form shows.
    record.nextcontacttime = remind != 0 ? nextTime.date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
    record.addtime = NowText();
    record.customerid = customerId;
    record.member = ownerName;
    if (FieldShown(QStringLiteral("auditcontent"))) {
        const QString audit = auditText.trimmed();
        // The first commenter stays the audit person.
        if (record.auditcontent.trimmed().isEmpty() && !audit.isEmpty())
            record.auditpersion = g_currentUser.name;
        record.auditcontent = audit;
    }
    accept();
}

void CDialogContactRecord::OnColumnSettings()
{
    if (!g_currentUser.IsAdministrator()) {
        ShowMessage(QStringLiteral("只有管理员admin才能添加自定义列"));
        return;
    }
    // Keeps what has been typed so far: the value lists are rebuilt after the dialog, and
    // ShowMembers then puts these texts back.
    TakeMembers();
    CDialogColumn dialog(this);
    dialog.columnInfos = CDialogColumn::BuildColumnInfos(10);
    dialog.hintText = CDialogColumn::HintFor(10);
    dialog.treetype = 10;
    for (const ContactRecordColumnInfo& c : catalogue) {
        // Rows without a stored id or without an input on this form are not offered for editing.
        // They stay in the catalogue and are saved with the rest.
        if (c.contactrecordcolumnid == 0 || c.contentid == 0)
            continue;
        ColumnFieldInfo f;
        f.id = c.contactrecordcolumnid;
        f.isshow = c.isshow;
        f.origcolumnname = c.listctrlcolumnname;
        f.caption = c.listctrlcolumnname;
        f.dbname = c.databasecolumnname;
        f.columntype = c.columntype;
        f.isuniq = c.isuniq;
        f.isforce = c.isforce;
        f.asscustomer = c.asscustomername;
        f.assdbcustomer = c.asscustomerdbname;
        dialog.fieldRecords.push_back(f);
    }
    dialog.OnInitDialog();
    ExecModal(&dialog); // on cancel its rows are as they came in
    // Takes the results back by column name in any letter case. The edited caption becomes
    // listctrlcolumnname; origname is not touched.
    for (const ColumnFieldInfo& f : dialog.fieldRecords) {
        for (ContactRecordColumnInfo& c : catalogue) {
            if (c.databasecolumnname.compare(f.dbname, Qt::CaseInsensitive) != 0)
                continue;
            c.isshow = f.isshow;
            c.isforce = f.isforce;
            c.isuniq = f.isuniq;
            c.listctrlcolumnname = f.caption;
            c.asscustomerdbname = f.assdbcustomer;
            c.asscustomername = f.asscustomer;
        }
    }
    // The rebinding comes first, since visibility and value lists work on the form's rows.
    // ShowMembers comes last, because filling the lists could drop the chosen texts.
    BindCatalogue();
    ApplyFieldVisibility();
    FillValueLists();
    ShowMembers();
    if (!SaveFieldCatalogue())
        ShowMessage(QStringLiteral("保存列设置失败"));
    // The list that opened the editor (the contact-record list or the customer's tab) shows the
    // changed catalogue.
    if (auto* page = qobject_cast<CListPage*>(ownerView.data()))
        page->MakeColumns();
}

bool CDialogContactRecord::SaveFieldCatalogue()
{
    std::vector<ColumnFieldInfo> rows;
    for (const ContactRecordColumnInfo& c : catalogue)
        rows.push_back(ContactFormEntry(c));
    // The leading :: calls the free function; without it the name would mean this method.
    return ::SaveFieldCatalogue(ContactRecordCatalogueTable(), rows);
}

void CDialogContactRecord::ApplyFieldVisibility()
{
    m_form.ShowEntries(true, QStringLiteral("："));
}

void CDialogContactRecord::OnLayout()
{
    // The designer opens on the form's own window until a layout is stored.
    QRect stored(-1, -1, 0, 0);
    // The rectangle starts at -1, -1 as a mark. If both are still there after reading, no window
    // place is stored, and the current geometry is written before the designer runs.
    ReadLayoutRect(iniPath, WindowSection(), &stored);
    if (stored.x() == -1 && stored.y() == -1)
        WriteLayoutRect(iniPath, WindowSection(), geometry());
    m_form.RunDesigner<CDialogContactRecordPosSet>();
    // Read again from the file, so that the open form takes up what the designer stored.
    ApplyLayoutFile();
}
