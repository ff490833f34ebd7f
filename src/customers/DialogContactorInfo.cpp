/*
 * Edits one contact: the caller sets editingFlag, contactor and existing, and the first show event
 * fills the controls from them. OnOK checks lengths, then the name, then duplicates, and writes to
 * contactor only after all of these pass. Whether a birthday is known is held in m_birthdayFlag,
 * which the loading code and the two radio handlers set and OnOK reads.
 */
#include "customers/DialogContactorInfo.h"

#include "common/GbkLengthValidator.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The longest texts, in GBK bytes.
constexpr int kNameBytes = 30;
constexpr int kShortBytes = 30; // department, position
// Counted in GBK bytes, where a digit takes one, so a phone number can have up to 20 digits.
constexpr int kPhoneBytes = 20;
constexpr int kLongBytes = 50; // e-mail, QQ, MSN, home address, interests
constexpr int kZipBytes = 6;
// The summary box gets no validator, so this limit is enforced in OnOK alone.
constexpr int kSummaryBytes = 60;

QLineEdit* LimitedEdit(int maxBytes, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    // The edit is the validator's parent and deletes it along with itself.
    edit->setValidator(new CGbkLengthValidator(maxBytes, edit));
    return edit;
}

} // namespace

CDialogContactorInfo::CDialogContactorInfo(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("联系人信息"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    int row = 0;
    int col = 0;
    // Fills the grid two fields to a row: caption and field take columns 0 and 1, then 2 and 3,
    // and after the second one row moves on.
    auto place = [&](const QString& caption, QWidget* field) {
        grid->addWidget(new QLabel(caption, this), row, col * 2);
        grid->addWidget(field, row, col * 2 + 1);
        if (++col == 2) {
            col = 0;
            ++row;
        }
    };
    nameEdit = LimitedEdit(kNameBytes, this);
    // Left empty here; OnInitDialog adds the entries.
    sexCombo = new QComboBox(this);
    departmentEdit = LimitedEdit(kShortBytes, this);
    positionEdit = LimitedEdit(kShortBytes, this);
    phoneEdit = LimitedEdit(kPhoneBytes, this);
    mobileEdit = LimitedEdit(kPhoneBytes, this);
    emailEdit = LimitedEdit(kLongBytes, this);
    qqEdit = LimitedEdit(kLongBytes, this);
    msnEdit = LimitedEdit(kLongBytes, this);
    homeAddrEdit = LimitedEdit(kLongBytes, this);
    zipEdit = LimitedEdit(kZipBytes, this);
    favoriteEdit = LimitedEdit(kLongBytes, this);
    place(QStringLiteral("联系人姓名："), nameEdit);
    place(QStringLiteral("性别："), sexCombo);

    auto* birthday = new QWidget(this);
    auto* birthdayRow = new QHBoxLayout(birthday);
    birthdayRow->setContentsMargins(0, 0, 0, 0);
    birthdayUnknown = new QRadioButton(QStringLiteral("未知"), birthday);
    birthdayKnown = new QRadioButton(QStringLiteral("已知"), birthday);
    birthdayPicker = new QDateEdit(birthday);
    birthdayPicker->setCalendarPopup(true);
    birthdayPicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    birthdayPicker->hide();
    auto* group = new QButtonGroup(this);
    group->addButton(birthdayUnknown);
    group->addButton(birthdayKnown);
    birthdayRow->addWidget(birthdayUnknown);
    birthdayRow->addWidget(birthdayKnown);
    birthdayRow->addWidget(birthdayPicker, 1);
    // The clicked signal comes from the user's click and not from setChecked, so OnInitDialog can
    // tick a button without running these handlers. It therefore has to set the flag and the
    // picker's visibility itself.
    connect(birthdayUnknown, &QRadioButton::clicked, this, &CDialogContactorInfo::OnBirthdayUnknown);
    connect(birthdayKnown, &QRadioButton::clicked, this, &CDialogContactorInfo::OnBirthdayKnown);
    place(QStringLiteral("生日："), birthday);
    place(QStringLiteral("所在部门："), departmentEdit);
    place(QStringLiteral("职位："), positionEdit);
    place(QStringLiteral("家庭电话"), phoneEdit);
    place(QStringLiteral("手机："), mobileEdit);
    place(QStringLiteral("电子邮件："), emailEdit);
    place(QStringLiteral("QQ："), qqEdit);
    place(QStringLiteral("MSN："), msnEdit);
    place(QStringLiteral("家庭地址："), homeAddrEdit);
    place(QStringLiteral("邮编："), zipEdit);
    place(QStringLiteral("爱好："), favoriteEdit);
    // Thirteen fields have been placed, so the last row is half full and col is 1. Moving to the
    // next row keeps the summary from landing on top of the last field.
    if (col != 0) {
        col = 0;
        ++row;
    }
    summaryEdit = new QPlainTextEdit(this);
    summaryEdit->setFixedHeight(60);
    grid->addWidget(new QLabel(QStringLiteral("备注："), this), row, 0, Qt::AlignTop);
    // Spans columns 1 to 3, the width of both field columns and the caption between them.
    grid->addWidget(summaryEdit, row, 1, 1, 3);
    grid->setColumnMinimumWidth(1, 180);
    grid->setColumnMinimumWidth(3, 180);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    // OK is wired to OnOK by its own click and the box's accepted signal is left unconnected, so
    // the dialog is accepted only through the checks.
    connect(ok, &QPushButton::clicked, this, &CDialogContactorInfo::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

void CDialogContactorInfo::showEvent(QShowEvent* event)
{
    // Runs before the base handler, on each show; the guard in OnInitDialog makes the later calls
    // do nothing.
    OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogContactorInfo::OnInitDialog()
{
    // Without this, hiding and showing the dialog again would add the sex entries twice and
    // overwrite what was typed. It also means that changes the caller makes to contactor after the
    // first show are not picked up.
    if (m_initialised)
        return;
    m_initialised = true;
    sexCombo->addItems({QStringLiteral("男"), QStringLiteral("女")});
    sexCombo->setCurrentIndex(0);
    // The starting state for a new contact; when editing, the code below replaces it with the
    // stored birthday.
    birthdayUnknown->setChecked(true);
    birthdayPicker->setDate(Today());
    if (editingFlag != 1)
        return;
    // A stored text that does not parse to a valid date counts as unknown. The hidden picker then
    // holds today's date, ready for a switch to known.
    const QDate birthday = ParseStoredDate(contactor.birthday);
    m_birthdayFlag = birthday.isValid();
    birthdayPicker->setDate(m_birthdayFlag ? birthday : Today());
    birthdayPicker->setVisible(m_birthdayFlag);
    (m_birthdayFlag ? birthdayKnown : birthdayUnknown)->setChecked(true);
    nameEdit->setText(contactor.contactorname);
    for (int i = 0; i < sexCombo->count(); ++i) {
        // The stored text only has to be the beginning of an entry. Empty text matches the first
        // entry, and text that matches none leaves the first one selected.
        if (sexCombo->itemText(i).startsWith(contactor.sex, Qt::CaseInsensitive)) {
            sexCombo->setCurrentIndex(i);
            break;
        }
    }
    departmentEdit->setText(contactor.department);
    positionEdit->setText(contactor.position);
    phoneEdit->setText(contactor.phone);
    mobileEdit->setText(contactor.mobilephone);
    emailEdit->setText(contactor.email);
    qqEdit->setText(contactor.qq);
    msnEdit->setText(contactor.msn);
    homeAddrEdit->setText(contactor.homeaddr);
    zipEdit->setText(contactor.zip);
    favoriteEdit->setText(contactor.favorite);
    summaryEdit->setPlainText(contactor.summary);
}

void CDialogContactorInfo::OnBirthdayUnknown()
{
    birthdayUnknown->setChecked(true);
    birthdayPicker->hide();
    // OnOK goes by this flag alone and ignores the date still in the hidden picker.
    m_birthdayFlag = false;
}

void CDialogContactorInfo::OnBirthdayKnown()
{
    birthdayKnown->setChecked(true);
    birthdayPicker->show();
    m_birthdayFlag = true;
}

void CDialogContactorInfo::OnOK()
{
    // Pairs each text with its limit and its ContactorInfo member, so one table drives both the
    // length check and the final copy.
    struct Field
    {
        QString text;
        int maxBytes;
        QString ContactorInfo::*member;
    };
    const Field texts[] = {
        {nameEdit->text(), kNameBytes, &ContactorInfo::contactorname},
        {departmentEdit->text(), kShortBytes, &ContactorInfo::department},
        {positionEdit->text(), kShortBytes, &ContactorInfo::position},
        {phoneEdit->text(), kPhoneBytes, &ContactorInfo::phone},
        {mobileEdit->text(), kPhoneBytes, &ContactorInfo::mobilephone},
        {emailEdit->text(), kLongBytes, &ContactorInfo::email},
        {qqEdit->text(), kLongBytes, &ContactorInfo::qq},
        {msnEdit->text(), kLongBytes, &ContactorInfo::msn},
        {homeAddrEdit->text(), kLongBytes, &ContactorInfo::homeaddr},
        {zipEdit->text(), kZipBytes, &ContactorInfo::zip},
        {favoriteEdit->text(), kLongBytes, &ContactorInfo::favorite},
        {summaryEdit->toPlainText(), kSummaryBytes, &ContactorInfo::summary},
    };
    for (const Field& f : texts) {
        // Measured before trimming, so surrounding spaces count. Sixteen Chinese characters are 32
        // bytes and too long for a 30-byte name.
        if (GbkByteLength(f.text) > f.maxBytes) {
            ShowMessage(QStringLiteral("Please enter no more than %1 characters.").arg(f.maxBytes));
            return;
        }
    }
    // Trimmed before the test, so a name of spaces alone is refused as empty.
    const QString name = nameEdit->text().trimmed();
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("联系人姓名不能为空"));
        return;
    }
    // The comparison ignores case and does not exempt the contact being edited: if existing
    // contained it, saving under an unchanged name would be refused. The caller has to leave it
    // out.
    for (const ContactorInfo& other : existing) {
        if (other.contactorname.compare(name, Qt::CaseInsensitive) == 0) {
            ShowMessage(QStringLiteral("该联系人姓名已经存在"));
            return;
        }
    }
    // Stores the trimmed texts. Members outside the table, apart from sex and birthday, keep the
    // values the caller gave them.
    for (const Field& f : texts)
        contactor.*f.member = f.text.trimmed();
    contactor.sex = sexCombo->currentText().trimmed();
    // A known birthday is stored as text such as 1990-03-05, an unknown one as empty text.
    contactor.birthday =
        m_birthdayFlag ? birthdayPicker->date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
    accept();
}
