#include "followup/DialogContactRecord.h"

#include "common/listpage/ListPage.h"

#include "common/DialogColumn.h"
#include "common/DialogContactRecordPosSet.h"
#include "common/DialogHooks.h"
#include "common/GbkLengthValidator.h"
#include "common/LayoutRect.h"
#include "common/WindowPosInfo.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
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

enum class InputKind
{
    Contact,  // the customer's contact persons; a name may be typed too
    Line,     // one-line edit
    Choice,   // value list
    Text,     // multi-line edit
    DateTime, // date and time picker
    Date,     // date picker
};

struct FieldSpec
{
    const char* dbname;
    int labelId;
    int inputId;
    InputKind kind;
    int maxBytes; // GBK bytes; 0 unlimited
};

const FieldSpec kFields[] = {
    {"contactorname", 1071, 1715, InputKind::Contact, 0},
    {"compname", 1072, 1132, InputKind::Line, 200},
    {"productname", 1523, 1160, InputKind::Line, 300},
    {"contactmethod", 1845, 1134, InputKind::Choice, 0},
    {"contactcontent", 1846, 1213, InputKind::Text, 2000},
    {"contactresult", 1847, 1131, InputKind::Text, 2000},
    {"contacttime", 1861, 1212, InputKind::DateTime, 0},
    {"nextcontacttime", 1848, 1148, InputKind::Date, 0},
    {"auditcontent", 1849, 1472, InputKind::Text, 0},
    {"customertype", 1487, 1046, InputKind::Choice, 0},
    {"selfdeftext0", 1850, 1851, InputKind::Text, 0},
    {"selfdeftext1", 1475, 1003, InputKind::Text, 0},
    {"selfdeftext2", 1476, 1004, InputKind::Text, 0},
    {"selfdeftext3", 1477, 1005, InputKind::Text, 0},
    {"selfdeftext4", 1478, 1006, InputKind::Text, 0},
    {"selfcomb0", 1853, 1852, InputKind::Choice, 0},
    {"selfcomb1", 1854, 1761, InputKind::Choice, 0},
    {"selfcomb2", 1855, 1030, InputKind::Choice, 0},
    {"selfcomb3", 1856, 1031, InputKind::Choice, 0},
    {"selftime0", 1857, 1383, InputKind::DateTime, 0},
    {"selftime1", 1858, 1384, InputKind::DateTime, 0},
    {"selftime2", 1859, 1385, InputKind::DateTime, 0},
    {"selftime3", 1860, 1386, InputKind::DateTime, 0},
};

// The six controls that take part in the layout without a label.
struct LayoutControl
{
    int id;
    const char* name;
};
const LayoutControl kLayoutControls[] = {
    {CDialogContactRecord::IdChooseCustomer, "serchcustomer"},
    {CDialogContactRecord::IdRemind, "remindnext"},
    {CDialogContactRecord::IdColumnSettings, "contactrecordadd"},
    {CDialogContactRecord::IdLayout, "screenset"},
    {CDialogContactRecord::IdOk, "btnok"},
    {CDialogContactRecord::IdCancel, "btncancel"},
};

const FieldSpec* SpecOf(const QString& dbname)
{
    for (const FieldSpec& f : kFields)
        if (dbname.compare(QLatin1String(f.dbname), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// The customers columns whose value may fill a contact-record field.
bool IsAssociableCustomerColumn(const QString& name)
{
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
    if (column == QLatin1String("accbalance"))
        return QString::asprintf("%.2f", c.accbalance);
    const RowTable<CustomerInfo>& t = TableOf<CustomerInfo>();
    for (const ColumnBinding<CustomerInfo>& b : t.Columns())
        if (column == QLatin1String(b.column))
            return RowTable<CustomerInfo>::MemberValue(c, b.member).toString();
    return {};
}

// A record field by column name (the fields the form edits are all texts).
QString* RecordText(ContactRecordInfo& r, const QString& column)
{
    const RowTable<ContactRecordInfo>& t = TableOf<ContactRecordInfo>();
    for (const ColumnBinding<ContactRecordInfo>& b : t.Columns()) {
        if (column.compare(QLatin1String(b.column), Qt::CaseInsensitive) != 0)
            continue;
        if (auto* text = std::get_if<QString ContactRecordInfo::*>(&b.member))
            return &(r.**text);
    }
    return nullptr;
}

// Whether the name is a column of contactrecord (catalogue names reach SQL only after this).
bool IsContactRecordColumn(const QString& column)
{
    const RowTable<ContactRecordInfo>& t = TableOf<ContactRecordInfo>();
    if (column == QLatin1String(t.Key().column))
        return true;
    for (const ColumnBinding<ContactRecordInfo>& b : t.Columns())
        if (column.compare(QLatin1String(b.column), Qt::CaseInsensitive) == 0)
            return true;
    return false;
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

constexpr int kClientWidth = 620;
constexpr int kRowHeight = 24;

} // namespace

CDialogContactRecord::CDialogContactRecord(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("联系记录"));
    ownerName = g_currentUser.name;
    contactTime = Now();
    nextTime = Now();
    selfTimes.fill(Now());
    iniPath = ConfigPath(QStringLiteral("contactrecordposset.ini"));
    BuildControls();
}

QWidget* CDialogContactRecord::Control(int id) const
{
    return m_controls.value(id).data();
}

QWidget* CDialogContactRecord::FieldInput(const QString& dbname) const
{
    const FieldSpec* field = SpecOf(dbname);
    return field ? Control(field->inputId) : nullptr;
}

void CDialogContactRecord::BuildControls()
{
    for (const FieldSpec& f : kFields) {
        auto* label = new QLabel(QString::fromLatin1(f.dbname), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_controls.insert(f.labelId, label);
        QWidget* input = nullptr;
        switch (f.kind) {
        case InputKind::Contact: {
            auto* combo = new QComboBox(this);
            combo->setEditable(true);
            input = combo;
            break;
        }
        case InputKind::Line: {
            auto* edit = new QLineEdit(this);
            if (f.maxBytes > 0)
                edit->setValidator(new CGbkLengthValidator(f.maxBytes, edit));
            input = edit;
            break;
        }
        case InputKind::Choice:
            input = new QComboBox(this);
            break;
        case InputKind::Text: {
            auto* edit = new QPlainTextEdit(this);
            edit->setTabChangesFocus(true);
            input = edit;
            break;
        }
        case InputKind::DateTime: {
            auto* picker = new QDateTimeEdit(this);
            picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            picker->setCalendarPopup(true);
            input = picker;
            break;
        }
        case InputKind::Date: {
            auto* picker = new QDateEdit(this);
            picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            picker->setCalendarPopup(true);
            input = picker;
            break;
        }
        }
        m_controls.insert(f.inputId, input);
    }
    Control(1472)->setEnabled(false); // the audit comment, for those who may write it
    auto button = [this](int id, const char16_t* text) {
        auto* b = new QPushButton(QString::fromUtf16(text), this);
        m_controls.insert(id, b);
        return b;
    };
    connect(button(IdChooseCustomer, u"查询..."), &QPushButton::clicked, this,
            &CDialogContactRecord::OnChooseCustomer);
    m_controls.insert(IdRemind, new QCheckBox(QStringLiteral("提醒"), this));
    connect(button(IdColumnSettings, u"列设置"), &QPushButton::clicked, this,
            &CDialogContactRecord::OnColumnSettings);
    connect(button(IdLayout, u"布局"), &QPushButton::clicked, this, &CDialogContactRecord::OnLayout);
    QPushButton* ok = button(IdOk, u"确定");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDialogContactRecord::OnConfirm);
    connect(button(IdCancel, u"取消"), &QPushButton::clicked, this, &QDialog::reject);
}

const ContactRecordColumnInfo* CDialogContactRecord::CatalogueRow(const QString& dbname) const
{
    for (const ContactRecordColumnInfo& c : catalogue)
        if (c.staticid != 0 && c.databasecolumnname.compare(dbname, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

bool CDialogContactRecord::FieldShown(const QString& dbname) const
{
    if (!m_catalogueRead)
        return true;
    const ContactRecordColumnInfo* row = CatalogueRow(dbname);
    return row && row->isshow != 0;
}

void CDialogContactRecord::PlaceTemplate()
{
    // The default places: the shown one-line fields two to a row, then the shown text boxes
    // across the form, then the buttons; the fields not in use below, outside the window.
    std::vector<const FieldSpec*> halves, wides, hidden;
    for (const FieldSpec& f : kFields) {
        if (!FieldShown(QLatin1String(f.dbname)))
            hidden.push_back(&f);
        else if (f.kind == InputKind::Text)
            wides.push_back(&f);
        else
            halves.push_back(&f);
    }
    const bool remindBesideDate = FieldShown(QStringLiteral("nextcontacttime"));
    int y = 12;
    auto placeHalf = [&](const FieldSpec* f, int column) {
        const int x = column == 0 ? 10 : 315;
        Control(f->labelId)->setGeometry(x, y, 85, kRowHeight);
        int width = 200;
        if (f->inputId == 1148 && remindBesideDate) {
            width = 140;
            Control(IdRemind)->setGeometry(x + 90 + width + 6, y, 60, kRowHeight);
        }
        Control(f->inputId)->setGeometry(x + 90, y, width, kRowHeight);
    };
    auto textHeight = [](const FieldSpec* f) {
        return f->maxBytes >= 2000 ? 70
                                   : (QLatin1String(f->dbname) == QLatin1String("auditcontent") ? 50 : 44);
    };
    for (size_t i = 0; i < halves.size(); ++i) {
        placeHalf(halves[i], static_cast<int>(i % 2));
        if (i % 2 == 1 || i + 1 == halves.size())
            y += kRowHeight + 8;
    }
    for (const FieldSpec* f : wides) {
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
    const int clientHeight = y + 26 + 12;
    y = clientHeight + 20;
    for (size_t i = 0; i < hidden.size(); ++i) {
        const FieldSpec* f = hidden[i];
        if (f->kind == InputKind::Text) {
            Control(f->labelId)->setGeometry(10, y, 85, kRowHeight);
            Control(f->inputId)->setGeometry(100, y, 505, textHeight(f));
            y += textHeight(f) + 8;
        } else {
            placeHalf(f, 0);
            y += kRowHeight + 8;
        }
    }
    resize(kClientWidth, clientHeight);
}

void CDialogContactRecord::BindCatalogue()
{
    for (ContactRecordColumnInfo& c : catalogue) {
        if (const FieldSpec* field = SpecOf(c.databasecolumnname)) {
            c.staticid = field->labelId;
            c.contentid = field->inputId;
        }
    }
    for (const LayoutControl& l : kLayoutControls) {
        ContactRecordColumnInfo row;
        row.isshow = 1;
        row.contentid = l.id;
        row.databasecolumnname = QLatin1String(l.name);
        catalogue.push_back(row);
    }
}

void CDialogContactRecord::OnInitDialog()
{
    m_initialised = true;
    catalogue = LoadContactRecordColumns();
    m_catalogueRead = !catalogue.empty();
    BindCatalogue();
    Control(1472)->setEnabled(HasRight(&RightsInfo::auditCompanyInfo));
    FillValueLists();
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
        contactTime = ParsedOrNow(record.contacttime);
        nextTime = ParsedOrNow(record.nextcontacttime);
        const QString* times[] = {&record.selftime0, &record.selftime1, &record.selftime2, &record.selftime3};
        for (size_t i = 0; i < selfTimes.size(); ++i)
            selfTimes[i] = ParsedOrNow(*times[i]);
    }
    ShowMembers();
    if (presetCustomer != 0) {
        customerId = customer.customerid;
        FillFromCustomer(customer);
    }
    PlaceTemplate();
    CaptureFieldRects();
    windowRect = geometry();
    LoadFieldLayout();
    if (windowRect != geometry())
        setGeometry(windowRect);
    MoveFieldControls();
}

void CDialogContactRecord::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

QString CDialogContactRecord::InputText(const QWidget* input)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(input))
        return edit->text();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(input))
        return text->toPlainText();
    if (const auto* combo = qobject_cast<const QComboBox*>(input))
        return combo->currentText();
    if (const auto* date = qobject_cast<const QDateEdit*>(input))
        return date->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (const auto* picker = qobject_cast<const QDateTimeEdit*>(input))
        return SecondText(picker->dateTime());
    return {};
}

void CDialogContactRecord::ShowMembers()
{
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
    const int textIds[] = {1851, 1003, 1004, 1005, 1006};
    for (size_t i = 0; i < selfTexts.size(); ++i)
        setText(textIds[i], selfTexts[i]);
    const int comboIds[] = {1852, 1761, 1030, 1031};
    for (size_t i = 0; i < selfCombos.size(); ++i)
        setText(comboIds[i], selfCombos[i]);
    qobject_cast<QCheckBox*>(Control(IdRemind))->setChecked(remind != 0);
    qobject_cast<QDateTimeEdit*>(Control(1212))->setDateTime(contactTime);
    qobject_cast<QDateEdit*>(Control(1148))->setDate(nextTime.date());
    const int timeIds[] = {1383, 1384, 1385, 1386};
    for (size_t i = 0; i < selfTimes.size(); ++i)
        qobject_cast<QDateTimeEdit*>(Control(timeIds[i]))->setDateTime(selfTimes[i]);
}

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
    nextTime = QDateTime(qobject_cast<QDateEdit*>(Control(1148))->date(), nextTime.time());
    const int timeIds[] = {1383, 1384, 1385, 1386};
    for (size_t i = 0; i < selfTimes.size(); ++i)
        selfTimes[i] = qobject_cast<QDateTimeEdit*>(Control(timeIds[i]))->dateTime();
}

void CDialogContactRecord::FillValueLists()
{
    static const char* const kLists[] = {"contactmethod", "customertype", "selfcomb0",
                                         "selfcomb1",     "selfcomb2",    "selfcomb3"};
    for (const char* name : kLists)
        qobject_cast<QComboBox*>(FieldInput(QLatin1String(name)))->clear();
    for (const TreeParamInfo& p : LoadTreeParametersByType(10)) {
        if (p.parentname.trimmed().isEmpty())
            continue; // a list's heading
        for (const char* name : kLists) {
            if (p.dbname == QLatin1String(name))
                qobject_cast<QComboBox*>(FieldInput(p.dbname))->addItem(p.name);
        }
    }
    for (const char* name : kLists) {
        auto* combo = qobject_cast<QComboBox*>(FieldInput(QLatin1String(name)));
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    }
}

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
            if (input == Control(1715))
                FillContactList(1);
            continue;
        }
        if (row.columntype != 0)
            continue;
        const QString value = CustomerValue(chosen, column);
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
    customerId = chosen.customerid;
    FillFromCustomer(chosen);
}

void CDialogContactRecord::OnConfirm()
{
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
    TakeMembers();
    for (const FieldSpec& f : kFields) {
        if (f.kind == InputKind::Text && f.maxBytes > 0 &&
            GbkByteLength(InputText(Control(f.inputId))) > f.maxBytes) {
            ShowMessage(TextTooLongText(f.maxBytes));
            Control(f.inputId)->setFocus();
            return;
        }
    }
    for (const ContactRecordColumnInfo& row : catalogue) {
        if (row.isshow != 1 || row.staticid == 0 || row.contentid == 0)
            continue;
        const QString text = InputText(Control(row.contentid)).trimmed();
        if (row.isforce == 1 && text.isEmpty()) {
            ShowMessage(QStringLiteral("%1不能为空").arg(row.listctrlcolumnname));
            return;
        }
        if (row.isuniq != 1 || text.isEmpty() || !IsContactRecordColumn(row.databasecolumnname))
            continue;
        QString sql = QStringLiteral("select contactrecordid from contactrecord where ");
        QVariantList params;
        if (modifyMode != 0) {
            sql += QStringLiteral("contactrecordid != ? and ");
            params << record.contactrecordid;
        }
        sql += row.databasecolumnname + QStringLiteral(" = ?");
        params << text;
        if (!g_localDb.ExecQuery(sql, params)) {
            ShowMessage(QStringLiteral("查询数据库 contactrecord失败"));
            return;
        }
        if (g_localDb.GetRowCount() > 0) {
            ShowMessage(QStringLiteral("%1：%2，已经存在数据库中,\r\n为了防止重复添加请核查")
                            .arg(row.listctrlcolumnname, text));
            return;
        }
    }

    // The fields in use take the form's values; the others keep what the record held.
    for (const FieldSpec& f : kFields) {
        const QString name = QLatin1String(f.dbname);
        QString* field = RecordText(record, name);
        if (!field || !FieldShown(name) || name == QLatin1String("nextcontacttime") ||
            name == QLatin1String("auditcontent"))
            continue;
        *field = InputText(Control(f.inputId)).trimmed();
    }
    if (record.contacttime.isEmpty())
        record.contacttime = SecondText(contactTime); // a record always says when it happened
    record.remind = remind;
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
    TakeMembers();
    CDialogColumn dialog(this);
    dialog.columnInfos = CDialogColumn::BuildColumnInfos(10);
    dialog.hintText = CDialogColumn::HintFor(10);
    dialog.treetype = 10;
    for (const ContactRecordColumnInfo& c : catalogue) {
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
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    for (const ContactRecordColumnInfo& c : catalogue) {
        if (c.contactrecordcolumnid == 0)
            continue; // the layout rows
        bool ok = false;
        if (c.isshow == 1) {
            ok = g_localDb.Execute(
                QStringLiteral("update contactrecordcolumn set isshow = ?, listctrlcolumnname = ?, "
                               "databasecolumnname = ?, columntype = ?, isuniq = ?, isforce = ?, "
                               "origname = ?, asscustomername = ?, asscustomerdbname = ? "
                               "where contactrecordcolumnid = ?"),
                {c.isshow, c.listctrlcolumnname, c.databasecolumnname, c.columntype, c.isuniq, c.isforce,
                 c.origname, c.asscustomername, c.asscustomerdbname, c.contactrecordcolumnid});
        } else {
            // A field out of use keeps its caption.
            ok = g_localDb.Execute(
                QStringLiteral("update contactrecordcolumn set isshow = ?, databasecolumnname = ?, "
                               "columntype = ?, isuniq = ?, isforce = ?, origname = ?, "
                               "asscustomername = ?, asscustomerdbname = ? "
                               "where contactrecordcolumnid = ?"),
                {c.isshow, c.databasecolumnname, c.columntype, c.isuniq, c.isforce, c.origname,
                 c.asscustomername, c.asscustomerdbname, c.contactrecordcolumnid});
            // A value list taken out of use loses its values.
            if (ok && c.columntype == 1)
                ok = g_localDb.Execute(
                    QStringLiteral("delete from treeparametes where treetype = ? and dbname = ?"),
                    {10, c.databasecolumnname});
        }
        if (!ok)
            return false;
    }
    return transaction.Commit();
}

void CDialogContactRecord::CaptureFieldRects()
{
    for (ContactRecordColumnInfo& c : catalogue) {
        if (QWidget* w = c.contentid ? Control(c.contentid) : nullptr)
            c.contentrect = ToLayoutRect(w->geometry());
        if (QWidget* w = c.staticid ? Control(c.staticid) : nullptr)
            c.staticrect = ToLayoutRect(w->geometry());
    }
}

void CDialogContactRecord::LoadFieldLayout()
{
    for (ContactRecordColumnInfo& c : catalogue) {
        if (c.contentid != 0) {
            QRect r = ToQRect(c.contentrect);
            ReadLayoutRect(iniPath, ContentSection(c.databasecolumnname), &r);
            c.contentrect = ToLayoutRect(r);
        }
        if (c.staticid != 0) {
            QRect r = ToQRect(c.staticrect);
            ReadLayoutRect(iniPath, StaticSection(c.databasecolumnname), &r);
            c.staticrect = ToLayoutRect(r);
        }
    }
    ReadLayoutRect(iniPath, WindowSection(), &windowRect);
}

void CDialogContactRecord::MoveFieldControls()
{
    for (const ContactRecordColumnInfo& c : catalogue) {
        if (QWidget* w = c.contentid ? Control(c.contentid) : nullptr)
            w->setGeometry(ToQRect(c.contentrect));
        if (QWidget* w = c.staticid ? Control(c.staticid) : nullptr)
            w->setGeometry(ToQRect(c.staticrect));
    }
    ApplyFieldVisibility();
}

void CDialogContactRecord::ApplyFieldVisibility()
{
    if (!m_catalogueRead) {
        // Without a catalogue every field shows under its built-in caption.
        const std::vector<ContactRecordColumnInfo> defaults = BuildContactRecordColumns();
        for (const ContactRecordColumnInfo& d : defaults) {
            if (const FieldSpec* field = SpecOf(d.databasecolumnname))
                qobject_cast<QLabel*>(Control(field->labelId))
                    ->setText(d.listctrlcolumnname + QStringLiteral("："));
        }
        return;
    }
    // Fields the catalogue does not name stay hidden.
    for (const FieldSpec& f : kFields) {
        Control(f.labelId)->hide();
        Control(f.inputId)->hide();
    }
    for (const ContactRecordColumnInfo& c : catalogue) {
        if (c.staticid == 0 || c.contentid == 0)
            continue;
        auto* label = qobject_cast<QLabel*>(Control(c.staticid));
        QWidget* input = Control(c.contentid);
        const bool shown = c.isshow != 0;
        label->setVisible(shown);
        input->setVisible(shown);
        label->setText(shown ? c.listctrlcolumnname + QStringLiteral("：") : QString());
    }
}

void CDialogContactRecord::OnLayout()
{
    CaptureFieldRects();
    // The designer opens on the form's own window until a layout is stored.
    QRect stored(-1, -1, 0, 0);
    ReadLayoutRect(iniPath, WindowSection(), &stored);
    if (stored.x() == -1 && stored.y() == -1)
        WriteLayoutRect(iniPath, WindowSection(), geometry());
    std::vector<ColumnFieldInfo> fields;
    for (const ContactRecordColumnInfo& c : catalogue) {
        ColumnFieldInfo f;
        f.id = c.contactrecordcolumnid;
        f.isshow = c.isshow;
        f.caption = c.listctrlcolumnname;
        f.origcolumnname = c.origname;
        f.dbname = c.databasecolumnname;
        f.columntype = c.columntype;
        f.labelId = c.staticid;
        f.contentId = c.contentid;
        f.labelRect = c.staticrect;
        f.contentRect = c.contentrect;
        fields.push_back(f);
    }
    CDialogContactRecordPosSet designer(fields, this);
    ExecModal(&designer);
    CaptureFieldRects();
    windowRect = geometry();
    LoadFieldLayout();
    setGeometry(windowRect);
    MoveFieldControls();
}
