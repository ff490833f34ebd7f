/*
 * Drives the member editor and the password reset dialog without running them modally: values go
 * straight into the edits, OnOK is called, and the outcome is read from the dialog's result, its
 * output fields and the texts in a MessageLog. For the editor, the mode, the known members and the
 * member to edit are set before OnInitDialog, and the typed values after it. Accounts and names
 * are checked against the members the fixture stored, while passwords come back as MD5 digests.
 */
#include "TeamFixture.h"

#include "data/Md5.h"
#include "team/DialogMember.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// One attempt to confirm the editor. addMode 1 adds a member and 0 modifies the stored member
// "plain"; refusal is the whole text of the single message expected.
struct EditorCase
{
    const char* what;
    int addMode;
    QString account;
    QString password;
    QString confirmation;
    QString name;
    QString refusal; // empty: accepted
};

class MemberEditorTest : public TeamTest
{
protected:
    // The other members the view hands the editor.
    std::vector<MemberInfo> Existing()
    {
        std::vector<MemberInfo> rows;
        // This method returns a value, so a failed load is reported with EXPECT: the ASSERT macros
        // return without a value and compile only in void functions.
        EXPECT_TRUE(LoadMemberRows(rows));
        return rows;
    }
};

TEST_F(MemberEditorTest, ChecksAccountPasswordAndNameInOrder)
{
    // U+5F20 takes two bytes in GBK, so 16 of them make 32 bytes, and 15 plus one letter make 31.
    // Both strings hold 16 characters and are still refused by the limit of 30, which shows that
    // bytes are counted.
    const QString name16 = QString(16, QChar(0x5f20));                       // 32 GBK bytes
    const QString name15 = QString(15, QChar(0x5f20)) + QStringLiteral("a"); // 31 bytes
    // The row with the 31-byte name leaves account and password empty too and still expects the
    // message about the name's length, so that check runs before the others. The first modify row
    // keeps the member's own name 业务乙, which must not count as a duplicate, while "Head" collides
    // with the account "head" of another member.
    const EditorCase cases[] = {
        {"4-byte account", 1, "abcd", "secret", "secret", "新人", {}},
        {"50-byte account", 1, QString(50, 'a'), "secret", "secret", "新人", {}},
        {"3-byte account", 1, "abc", "secret", "secret", "新人", "账号长度应该在4~50之间"},
        {"51-byte account", 1, QString(51, 'a'), "secret", "secret", "新人", "账号长度应该在4~50之间"},
        {"two Chinese characters are four bytes", 1, "张三", "secret", "secret", "新人", {}},
        {"empty account", 1, "", "secret", "secret", "新人", "账号不能为空"},
        {"Admin01", 1, "Admin01", "secret", "secret", "新人", "账号不能以admin开头"},
        {"ADMINx", 1, "ADMINx", "secret", "secret", "新人", "账号不能以admin开头"},
        {"adm1n", 1, "adm1n", "secret", "secret", "新人", {}},
        {"no password", 1, "newbie", "", "", "新人", "密码不能为空"},
        {"5-byte password", 1, "newbie", "abcde", "abcde", "新人", "密码长度应该在6~20之间"},
        {"21-byte password", 1, "newbie", QString(21, 'p'), QString(21, 'p'), "新人",
         "密码长度应该在6~20之间"},
        {"20-byte password", 1, "newbie", QString(20, 'p'), QString(20, 'p'), "新人", {}},
        {"confirmation differs in case", 1, "newbie", "Secret", "secret", "新人", "密码确认与密码输入不一致"},
        {"empty name", 1, "newbie", "secret", "secret", "", "姓名不能为空"},
        {"name admin", 1, "newbie", "secret", "secret", "ADMIN", "姓名不能为admin"},
        {"name beginning with admin", 1, "newbie", "secret", "secret", "adminX", {}},
        {"31-byte name before everything", 1, "", "", "", name15, "请输入不超过 30 个字符。"},
        {"32-byte name", 1, "newbie", "secret", "secret", name16, "请输入不超过 30 个字符。"},
        {"duplicate account ignoring case", 1, "HEAD", "secret", "secret", "新人", "账号已经存在"},
        {"duplicate name ignoring case", 1, "newbie", "secret", "secret", "主管甲", "姓名已经存在"},
        {"modify: no password asked", 0, "plain2", "", "", "业务乙", {}},
        {"modify: another's account", 0, "Head", "", "", "业务乙", "账号已经存在"},
        {"modify: another's name", 0, "plain", "", "", "组员丙", "姓名已经存在"},
    };
    const std::vector<MemberInfo> existing = Existing();
    // A copy of the stored member, so that the modify rows all start from the same unchanged
    // values.
    const MemberInfo plain = *std::find_if(existing.begin(), existing.end(), [](const MemberInfo& m) {
        return m.account == QStringLiteral("plain");
    });
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new log for each row, so that Texts() can be compared with a list of exactly one
        // message.
        MessageLog log;
        CDialogMember dialog;
        dialog.addMode = c.addMode;
        dialog.existingMembers = existing;
        if (!c.addMode)
            dialog.member = plain;
        // OnInitDialog fills the controls from member, so member has to be set before this call
        // and the typed values after it, or they would be overwritten.
        dialog.OnInitDialog();
        dialog.accountEdit->setText(c.account);
        dialog.passwordEdit->setText(c.password);
        dialog.confirmEdit->setText(c.confirmation);
        dialog.nameEdit->setText(c.name);
        dialog.OnOK();
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.member.account, c.account);
            EXPECT_EQ(dialog.member.nickname, c.name);
        } else {
            EXPECT_EQ(log.Texts(), QStringList{c.refusal});
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            // The typed values stay.
            EXPECT_EQ(dialog.nameEdit->text(), c.name);
        }
    }
}

// addMode is left at its default, which therefore has to mean add. No existing members are handed
// over, so no duplicate can refuse the input.
TEST_F(MemberEditorTest, AddHashesThePasswordAndDropsTheTypedText)
{
    MessageLog log;
    CDialogMember dialog;
    dialog.OnInitDialog();
    dialog.accountEdit->setText(QStringLiteral("newbie"));
    dialog.passwordEdit->setText(QStringLiteral("p4ssw0rd"));
    dialog.confirmEdit->setText(QStringLiteral("p4ssw0rd"));
    dialog.nameEdit->setText(QStringLiteral("新人"));
    dialog.sexCombo->setCurrentIndex(1);
    dialog.OnOK();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.member.password, CMd5::HexDigestOf(QStringLiteral("p4ssw0rd")));
    // The password leaves the editor as the digest in member; the plain text is cleared from both
    // edits once it is accepted.
    EXPECT_TRUE(dialog.passwordEdit->text().isEmpty());
    EXPECT_TRUE(dialog.confirmEdit->text().isEmpty());
    EXPECT_EQ(dialog.member.sex, QStringLiteral("女"));
}

TEST_F(MemberEditorTest, ModifyShowsStoredDatesAndTodayForBadOnes)
{
    // Fixes today at 2024-05-06, the date expected in place of a stored value that is empty or not
    // written as year-month-day. "03/01/2019" is therefore saved as 2024-05-06 and not converted
    // to 2019-03-01.
    FixedClock clock(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
    const struct
    {
        QString stored;
        QString saved;
    } cases[] = {{"2019-03-01", "2019-03-01"}, {"", "2024-05-06"}, {"03/01/2019", "2024-05-06"}};
    for (const auto& c : cases) {
        MessageLog log;
        CDialogMember dialog;
        dialog.addMode = 0;
        dialog.member.account = QStringLiteral("plainx");
        dialog.member.name = QStringLiteral("某人");
        dialog.member.password = QStringLiteral("digest");
        dialog.member.sex = QStringLiteral("女");
        dialog.member.intime = c.stored;
        dialog.OnInitDialog();
        EXPECT_FALSE(dialog.passwordEdit->isEnabled());
        EXPECT_EQ(dialog.sexCombo->currentText(), QStringLiteral("女"));
        // Nothing is typed before confirming. The password edits are disabled in this mode, so the
        // stored password must come back as it was, not hashed a second time.
        dialog.OnOK();
        EXPECT_EQ(dialog.member.intime, c.saved);
        EXPECT_EQ(dialog.member.password, QStringLiteral("digest"));
    }
}

TEST_F(MemberEditorTest, ResetPasswordChecksAndHandsBackOnlyTheDigest)
{
    // An empty password gets its own message although it is too short as well, so that check
    // precedes the one for length. "abcdef" and "ABCDEF" differ in case alone, which is enough to
    // refuse the confirmation.
    const struct
    {
        QString password;
        QString confirmation;
        QString refusal;
    } cases[] = {{"", "", "新密码不能为空"},
                 {"abcde", "abcde", "密码长度应该在6~20之间"},
                 {"abcdef", "ABCDEF", "密码确认与密码输入不一致"},
                 {"abcdef", "abcdef", {}}};
    for (const auto& c : cases) {
        MessageLog log;
        CDialogResetPsw dialog;
        dialog.passwordEdit->setText(c.password);
        dialog.confirmEdit->setText(c.confirmation);
        dialog.OnOK();
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(dialog.passwordDigest, CMd5::HexDigestOf(c.password));
            EXPECT_TRUE(dialog.passwordEdit->text().isEmpty());
        } else {
            EXPECT_EQ(log.Texts(), QStringList{c.refusal});
            // The digest stays empty after a refusal, so a caller cannot pick up a password that
            // failed the checks.
            EXPECT_TRUE(dialog.passwordDigest.isEmpty());
        }
    }
}

} // namespace
