/*
 * Checks the dialogs that ask for a list filter by text, by ticked values, by number and by time.
 * Each test sets the input members, calls OnInitDialog to carry them into the controls, changes
 * the controls as a user would and calls OnOK. OnOK then either fills the result members and
 * accepts, or shows a message and leaves the dialog open for another try. MessageLog captures
 * those messages so that the tests can compare them.
 */
#include "common/DialogFilterComb.h"
#include "common/DialogFilterNumber.h"
#include "common/DialogFilterText.h"
#include "common/DialogFilterTime.h"
#include "lists/DropTreeCombo.h"
#include "lists/DropTreeList.h"
#include "support/Fixtures.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

TEST(FilterDialogs, TextIsTrimmedAndNeverEmpty)
{
    MessageLog log;
    CDialogFilterText dlg;
    dlg.filterCaption = "过滤 客户名称";
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.captionLabel->text(), QString("过滤 客户名称"));
    // Blanks alone count as no input: the text is trimmed before it is tested for being empty.
    dlg.textEdit->setText("   ");
    dlg.OnOK();
    EXPECT_EQ(log.Last(), QString("请输入过滤条件"));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    dlg.textEdit->setText("  华东 ");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.filterText, QString("华东"));
}

// Builds one value of the tree; an empty parent puts it at the top level.
TreeParamInfo Row(const char* parent, const char* name)
{
    TreeParamInfo r;
    r.parentname = QString::fromUtf8(parent);
    r.name = QString::fromUtf8(name);
    return r;
}

// The rows form 地区 with the children 华东 and 北京, and 华东 holds 上海 and 苏州. Ticking 地区 ticks
// everything below it, yet the result names the three leaves and neither 地区 nor 华东. One parent is
// written with a trailing blank and must still match.
TEST(FilterDialogs, CombGivesTheTickedLeavesOnly)
{
    struct Case
    {
        const char* ticked;
        QStringList expected;
    };
    const Case cases[] = {
        {"地区", {"上海", "苏州", "北京"}},
        {"华东", {"上海", "苏州"}},
        {"北京", {"北京"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        CDialogFilterComb dlg;
        dlg.filterValues = {Row("", "地区"), Row("地区", "华东"), Row("华东 ", "上海"), Row("华东", "苏州"),
                            Row("地区", "北京")};
        dlg.OnInitDialog();
        // the first value is chosen and shown in the combo
        EXPECT_EQ(dlg.valueCombo->GetTree()->currentItem()->text(0), QString("地区"));
        EXPECT_EQ(dlg.valueCombo->GetText(), QString("地区"));
        EXPECT_TRUE(dlg.valueCombo->HasCheckBoxes());
        // The empty case ticks nothing; the dialog is still accepted and gives an empty list.
        if (*c.ticked)
            dlg.valueCombo->SetItemCheck(dlg.valueCombo->FindItemByText(QString::fromUtf8(c.ticked), true),
                                         true);
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.checkedValues, c.expected) << c.ticked;
    }
}

// A value goes under the first item of its parent's caption in the combo tree's find order,
// where a descendant comes before its same-named ancestor; ticking a leaf shows its parents
// partly ticked.
TEST(FilterDialogs, CombPlacesValuesInTheTreesFindOrder)
{
    CDialogFilterComb dlg;
    // Row by row: 代理 and 直销 go under the top 其他, and a second 其他 goes under 代理. When 零售 asks for
    // 其他, the deeper one is found first, so its path is 其他, 代理, 其他, 零售.
    dlg.filterValues = {Row("", "其他"), Row("其他", "代理"), Row("其他", "直销"), Row("代理", "其他"),
                        Row("其他", "零售")};
    dlg.OnInitDialog();
    QTreeWidgetItem* retail = dlg.valueCombo->FindItemByText("零售", false);
    ASSERT_TRUE(retail);
    ASSERT_TRUE(retail->parent());
    EXPECT_EQ(retail->parent()->parent()->text(0), QString("代理"));
    dlg.valueCombo->SetItemCheck(retail, true);
    QTreeWidgetItem* root = dlg.valueCombo->GetTree()->topLevelItem(0);
    // 直销 is still unticked, so the root is partly ticked, and partly ticked parents are not part
    // of the result.
    EXPECT_EQ(CDropTreeList::GetCheckImage(root), CDropTreeList::PartlyTicked);
    dlg.OnOK();
    EXPECT_EQ(dlg.checkedValues, QStringList{"零售"});
}

TEST(FilterDialogs, NumberReadsTickedBoxesOnlyAndRefusesWhatIsNoNumber)
{
    struct Case
    {
        bool greater, less;
        QString greaterText, lessText;
        bool accepted;
        double greaterValue, lessValue;
        QString message; // shown when refused
    };
    // Text beside an unticked box is not read, so "abc" passes in the second case and its value
    // stays 0. "inf" and "0x10" are refused although C's strtod would take them. The greater side
    // is checked first: with both fields empty, the last case reports that side alone.
    const Case cases[] = {
        {true, true, "12.5", "-3", true, 12.5, -3, {}},
        {false, true, "abc", "100", true, 0, 100, {}},
        {false, false, "", "", true, 0, 0, {}},
        {true, true, "12.5", "abc", false, 0, 0, "金额小于：“abc”不是有效的数字"},
        {true, false, "1e", "", false, 0, 0, "金额大于：“1e”不是有效的数字"},
        {true, false, "inf", "", false, 0, 0, "金额大于：“inf”不是有效的数字"},
        {false, true, "", "0x10", false, 0, 0, "金额小于：“0x10”不是有效的数字"},
        {true, true, "", "", false, 0, 0, "金额大于：请输入数字"},
    };
    for (const Case& c : cases) {
        MessageLog messages;
        CDialogFilterNumber dlg;
        dlg.greaterLabel = "金额大于";
        dlg.lessLabel = "金额小于";
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.greaterCheck->text(), QString("金额大于"));
        EXPECT_TRUE(dlg.greaterCheck->isChecked());
        // Set in every case, because the greater box starts out ticked.
        dlg.greaterCheck->setChecked(c.greater);
        dlg.lessCheck->setChecked(c.less);
        dlg.greaterEdit->setText(c.greaterText);
        dlg.lessEdit->setText(c.lessText);
        dlg.OnOK();
        const QString what = c.greaterText + " / " + c.lessText;
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted) << what.toStdString();
        if (!c.accepted) {
            // Compares the whole list, so a second message after the first would fail too.
            EXPECT_EQ(messages.Texts(), QStringList{c.message}) << what.toStdString();
            continue;
        }
        EXPECT_TRUE(messages.Texts().isEmpty());
        EXPECT_EQ(dlg.useGreater, c.greater ? 1 : 0);
        EXPECT_EQ(dlg.useLess, c.less ? 1 : 0);
        EXPECT_DOUBLE_EQ(dlg.greaterValue, c.greaterValue);
        EXPECT_DOUBLE_EQ(dlg.lessValue, c.lessValue);
    }
}

TEST(FilterDialogs, TimeUnchangedGivesTodayTwiceAndNoFlags)
{
    // Must exist before OnInitDialog, since the dates shown start from the current day.
    FixedClock clock(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
    CDialogFilterTime dlg;
    dlg.afterLabel = "下单时间大于";
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.afterCheck->text(), QString("下单时间大于"));
    // No beforeLabel was set, so the box keeps its default text.
    EXPECT_EQ(dlg.beforeCheck->text(), QString("时间小于"));
    dlg.OnOK();
    EXPECT_EQ(dlg.useAfter, 0);
    EXPECT_EQ(dlg.useBefore, 0);
    // The dates are filled in even when neither box is ticked; a caller has to look at the flags
    // before using them.
    EXPECT_EQ(dlg.afterText, QString("2026-03-14"));
    EXPECT_EQ(dlg.beforeText, QString("2026-03-14"));
}

} // namespace
