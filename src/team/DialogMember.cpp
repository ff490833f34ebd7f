/*
 * Member details and new passwords are checked here and left in public fields for the caller. For
 * CDialogMember the caller sets addMode, existingMembers and, when editing, member; OnInitDialog
 * then fills the controls and OnOK copies them back into member after its last check.
 * CDialogResetPsw needs no such preparation and yields only a digest. Both dialogs share
 * PasswordRefusal, and both hash the typed password before they wipe the edits. A refused input
 * shows a message and leaves the dialog open with the typed values in place.
 */
#include "team/DialogMember.h"

#include "common/DatePicker.h"
#include "common/GbkLengthValidator.h"
#include "data/Md5.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"
#include "team/DialogChoosers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPlainTextEdit* MakeTextBox(QWidget* parent, int height)
{
    auto* edit = new QPlainTextEdit(parent);
    // Tab moves on to the next field as in the single-line edits, instead of putting a tab
    // character into the text.
    edit->setTabChangesFocus(true);
    edit->setFixedHeight(height);
    return edit;
}

QLineEdit* MakePasswordEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// Reads the day from the first ten characters, so "2015-03-09 08:30:00" gives 9 March 2015. Empty
// or unreadable text gives today, since a date picker needs a valid date to show.
QDate StoredDay(const QString& text)
{
    const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? day : Now().date();
}

// setText also drops the undo history of the edit, which clear() alone does not do.
void WipeText(QLineEdit* edit)
{
    edit->clear();
    edit->setText(QString());
}

} // namespace

// The checks run in a fixed order and the first failure decides the message: empty, then length,
// then confirmation. The length is counted in GBK bytes, where a Chinese character takes two, so
// three of them make the minimum of 6 and ten make the maximum of 20. emptyText lets each dialog
// word the first message its own way.
QString PasswordRefusal(const QString& password, const QString& confirmation, const QString& emptyText)
{
    if (password.isEmpty())
        return emptyText;
    const int bytes = GbkByteLength(password);
    if (bytes < 6 || bytes > 20)
        return QStringLiteral("密码长度应该在6~20之间");
    if (confirmation != password)
        return QStringLiteral("密码确认与密码输入不一致");
    return {};
}

CDialogMember::CDialogMember(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("成员信息"));
    accountEdit = new QLineEdit(this);
    passwordEdit = MakePasswordEdit(this);
    confirmEdit = MakePasswordEdit(this);
    nameEdit = new QLineEdit(this);
    sexCombo = new QComboBox(this);
    positionEdit = new QLineEdit(this);
    phoneEdit = new QLineEdit(this);
    emailEdit = new QLineEdit(this);
    qqEdit = new QLineEdit(this);
    msnEdit = new QLineEdit(this);
    summaryEdit = MakeTextBox(this, 48);
    idcardEdit = new QLineEdit(this);
    collageEdit = new QLineEdit(this);
    curaddrEdit = new QLineEdit(this);
    origaddrEdit = new QLineEdit(this);
    degreeEdit = new QLineEdit(this);
    // Both pickers start at today, and in add mode OnInitDialog leaves them there.
    intimePicker = MakeDatePicker(this, Now().date());
    expirePicker = MakeDatePicker(this, Now().date());
    // A plain edit can stay empty for a member who has not left, whereas a QDateEdit always holds
    // some date.
    leavetimeEdit = new QLineEdit(this);
    skillEdit = MakeTextBox(this, 60);
    expericeEdit = MakeTextBox(this, 60);
    financialEdit = MakeTextBox(this, 60);

    auto* basic = new QGroupBox(QStringLiteral("基本信息"), this);
    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("账号："), accountEdit);
    left->addRow(QStringLiteral("密码："), passwordEdit);
    left->addRow(QStringLiteral("密码确认："), confirmEdit);
    left->addRow(QStringLiteral("姓名："), nameEdit);
    left->addRow(QStringLiteral("性别："), sexCombo);
    left->addRow(QStringLiteral("职位："), positionEdit);
    left->addRow(QStringLiteral("电话："), phoneEdit);
    left->addRow(QStringLiteral("电子邮件："), emailEdit);
    left->addRow(QStringLiteral("QQ："), qqEdit);
    left->addRow(QStringLiteral("MSN："), msnEdit);
    left->addRow(QStringLiteral("备注："), summaryEdit);
    basic->setLayout(left);

    auto* more = new QGroupBox(QStringLiteral("档案信息"), this);
    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("身份证号码："), idcardEdit);
    right->addRow(QStringLiteral("毕业院校："), collageEdit);
    right->addRow(QStringLiteral("现住址："), curaddrEdit);
    right->addRow(QStringLiteral("籍贯："), origaddrEdit);
    right->addRow(QStringLiteral("学历："), degreeEdit);
    right->addRow(QStringLiteral("入职时间："), intimePicker);
    right->addRow(QStringLiteral("合同到期时间："), expirePicker);
    right->addRow(QStringLiteral("离职时间："), leavetimeEdit);
    right->addRow(QStringLiteral("技能概述"), skillEdit);
    right->addRow(QStringLiteral("履历概述"), expericeEdit);
    right->addRow(QStringLiteral("财务信息"), financialEdit);
    more->setLayout(right);

    QHBoxLayout* buttons = OkCancelRow(this, QStringLiteral("确定"), [this] { OnOK(); });

    auto* columns = new QHBoxLayout;
    columns->addWidget(basic);
    columns->addWidget(more);
    auto* page = new QVBoxLayout(this);
    page->addLayout(columns);
    page->addLayout(buttons);
    setMinimumWidth(680);
}

// addMode and member must be set before this runs. In add mode only the sex list is filled and the
// other controls keep the state the constructor gave them.
void CDialogMember::OnInitDialog()
{
    // Without clearing, a second call would list both entries twice.
    sexCombo->clear();
    sexCombo->addItems({QStringLiteral("男"), QStringLiteral("女")});
    sexCombo->setCurrentIndex(0);
    if (addMode)
        return;
    accountEdit->setText(member.account);
    nameEdit->setText(member.name);
    positionEdit->setText(member.position);
    phoneEdit->setText(member.phone);
    emailEdit->setText(member.email);
    qqEdit->setText(member.qq);
    msnEdit->setText(member.msn);
    summaryEdit->setPlainText(member.summary);
    idcardEdit->setText(member.idcard);
    collageEdit->setText(member.collage);
    curaddrEdit->setText(member.curaddr);
    origaddrEdit->setText(member.origaddr);
    degreeEdit->setText(member.degree);
    leavetimeEdit->setText(member.leavetime);
    skillEdit->setPlainText(member.skill);
    expericeEdit->setPlainText(member.experice);
    financialEdit->setPlainText(member.financial);
    for (int i = 0; i < sexCombo->count(); ++i) {
        // Each text starts with the empty string, so an empty stored value is excluded by hand.
        // Without a match the first entry, chosen above, stays.
        if (!member.sex.isEmpty() && sexCombo->itemText(i).startsWith(member.sex)) {
            sexCombo->setCurrentIndex(i);
            break;
        }
    }
    // The password is not edited for an existing member: OnOK neither checks nor stores these two
    // edits unless addMode is set.
    passwordEdit->setEnabled(false);
    confirmEdit->setEnabled(false);
    intimePicker->setDate(StoredDay(member.intime));
    expirePicker->setDate(StoredDay(member.expiretime));
}

// All checks come before the first write to member, so a refusal or a later cancel leaves it as
// the caller filled it. Each check returns at its first failure, and the user sees one message at
// a time.
void CDialogMember::OnOK()
{
    const struct
    {
        QString text;
        int maxBytes;
    } limited[] = {{nameEdit->text(), 30},           {positionEdit->text(), 30}, {phoneEdit->text(), 20},
                   {emailEdit->text(), 50},          {qqEdit->text(), 50},       {msnEdit->text(), 50},
                   {summaryEdit->toPlainText(), 120}};
    // The limits are GBK bytes, not characters: a name of fifteen Chinese characters takes exactly
    // 30 and passes, sixteen are refused.
    for (const auto& field : limited) {
        if (GbkByteLength(field.text) > field.maxBytes) {
            ShowMessage(TextTooLongText(field.maxBytes));
            return;
        }
    }
    const QString account = accountEdit->text();
    const QString name = nameEdit->text();
    if (account.isEmpty()) {
        ShowMessage(QStringLiteral("账号不能为空"));
        return;
    }
    const int accountBytes = GbkByteLength(account);
    if (accountBytes < 4 || accountBytes > 50) {
        ShowMessage(QStringLiteral("账号长度应该在4~50之间"));
        return;
    }
    // Only the beginning counts, in either case: "Admin01" is refused, "myadmin" passes. The name
    // below is refused only when it is "admin" as a whole.
    if (account.left(5).compare(QStringLiteral("admin"), Qt::CaseInsensitive) == 0) {
        ShowMessage(QStringLiteral("账号不能以admin开头"));
        return;
    }
    if (addMode) {
        const QString refusal =
            PasswordRefusal(passwordEdit->text(), confirmEdit->text(), QStringLiteral("密码不能为空"));
        if (!refusal.isEmpty()) {
            ShowMessage(refusal);
            return;
        }
    }
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("姓名不能为空"));
        return;
    }
    if (name.compare(QStringLiteral("admin"), Qt::CaseInsensitive) == 0) {
        ShowMessage(QStringLiteral("姓名不能为admin"));
        return;
    }
    // Accounts and names stay unique, also when a member is modified.
    for (const MemberInfo& other : existingMembers) {
        // When editing, the member's own entry may be in the list; without this skip an unchanged
        // account would clash with itself. In add mode no entry is skipped, as the new member has
        // no stored entry yet.
        if (!addMode && other.memberid == member.memberid)
            continue;
        // Case is ignored, so "Wang01" clashes with an existing "wang01".
        if (account.compare(other.account, Qt::CaseInsensitive) == 0) {
            ShowMessage(QStringLiteral("账号已经存在"));
            return;
        }
        if (name.compare(other.name, Qt::CaseInsensitive) == 0) {
            ShowMessage(QStringLiteral("姓名已经存在"));
            return;
        }
    }
    member.account = account;
    member.name = name;
    // There is no control for the nickname; it follows the name on every accepted edit.
    member.nickname = name;
    if (addMode) {
        // The digest must be taken before the wipe, or it would be that of an empty text. When
        // editing, member.password keeps the value it came with.
        member.password = CMd5::HexDigestOf(passwordEdit->text());
        WipeText(passwordEdit);
        WipeText(confirmEdit);
    }
    member.position = positionEdit->text();
    member.phone = phoneEdit->text();
    member.email = emailEdit->text();
    member.qq = qqEdit->text();
    member.msn = msnEdit->text();
    member.sex = sexCombo->currentText();
    member.summary = summaryEdit->toPlainText();
    member.idcard = idcardEdit->text();
    member.collage = collageEdit->text();
    member.curaddr = curaddrEdit->text();
    member.origaddr = origaddrEdit->text();
    member.degree = degreeEdit->text();
    // The pickers hand back text, which StoredDay reads again when the member is next edited.
    member.intime = PickerDayText(intimePicker);
    member.expiretime = PickerDayText(expirePicker);
    member.leavetime = leavetimeEdit->text();
    member.skill = skillEdit->toPlainText();
    member.experice = expericeEdit->toPlainText();
    member.financial = financialEdit->toPlainText();
    accept();
}

CDialogResetPsw::CDialogResetPsw(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("设置密码"));
    m_prompt = new QLabel(this);
    passwordEdit = MakePasswordEdit(this);
    confirmEdit = MakePasswordEdit(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("新密码："), passwordEdit);
    form->addRow(QStringLiteral("密码确认："), confirmEdit);
    QHBoxLayout* buttons = OkCancelRow(this, QStringLiteral("确认"), [this] { OnOK(); });
    auto* page = new QVBoxLayout(this);
    page->addWidget(m_prompt);
    page->addLayout(form);
    page->addLayout(buttons);
    setMinimumWidth(360);
}

void CDialogResetPsw::SetPrompt(const QString& prompt)
{
    m_prompt->setText(prompt);
}

// passwordDigest is set only after the checks pass, so it stays as it was on a refusal. As in
// CDialogMember, hashing has to come before the wipe.
void CDialogResetPsw::OnOK()
{
    const QString refusal =
        PasswordRefusal(passwordEdit->text(), confirmEdit->text(), QStringLiteral("新密码不能为空"));
    if (!refusal.isEmpty()) {
        ShowMessage(refusal);
        return;
    }
    passwordDigest = CMd5::HexDigestOf(passwordEdit->text());
    WipeText(passwordEdit);
    WipeText(confirmEdit);
    accept();
}
