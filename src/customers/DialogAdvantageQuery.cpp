/*
 * Lets the user tick and fill in the conditions of a customer search, keeps them in an ini file
 * and hands them over as AdvancedQueryOptions. OnInitDialog has to run after construction: it
 * fills the lists and then calls LoadConditions, which can only select entries already there.
 * OnConfirm checks the numeric bounds, fixes the chosen columns and department, saves and accepts.
 * Options then joins those fixed choices with the current state of the controls, so it is meant to
 * be called after a successful confirm. The option tables and the control arrays share their
 * indexes, which ties caption, control and ini key together.
 */
#include "customers/DialogAdvantageQuery.h"

#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/Money.h"
#include "data/ScopedLookups.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The spelling is part of the stored file, as are the keys below; changing it would leave
// conditions that are already saved unread.
const QString kAdvancedSection = QStringLiteral("QueryConditon");

// The five value options: caption, flag key, text key (column in AdvancedValueColumns()).
struct AdvancedValueOption
{
    const char16_t* caption;
    const char* flagKey;
    const char* textKey;
};
// Entry i describes valueChecks[i] and valueBoxes[i], and its list is filled from column i of
// AdvancedValueColumns(), so the order has to stay the same in all of them.
const AdvancedValueOption kAdvancedValueOptions[5] = {
    {u"客户来源", "bFrom", "fromcondition"},
    {u"客户类型", "bType", "typecondition"},
    {u"所在地区", "bArea", "areacondition"},
    {u"价值评估", "bValueEval", "valuecondition"},
    {u"客户状态", "bCustomerState", "customerstatecondition"}};

struct AdvancedBoundOption
{
    const char16_t* caption;
    const char* key; // "b<key>" and "str<key>"
};
// The index is also the bound number handed to AdvancedBoundValue and AdvancedBoundIsAmount, so
// entries cannot be reordered here alone. Even entries are lower bounds and odd ones upper bounds.
// Entry 3, for example, uses the keys bTradeNumBelow and strTradeNumBelow.
const AdvancedBoundOption kAdvancedBoundOptions[12] = {
    {u"消费金额大于", "TradeMoneyAbove"},    {u"消费金额小于", "TradeMoneyBelow"},
    {u"消费次数大于", "TradeNumAbove"},      {u"消费次数小于", "TradeNumBelow"},
    {u"发货金额大于", "DeliveryMoneyAbove"}, {u"发货金额小于", "DeliveryMoneyBelow"},
    {u"发货次数大于", "DeliveryNumAbove"},   {u"发货次数小于", "DeliveryNumBelow"},
    {u"退货金额大于", "ReturnMoneyAbove"},   {u"退货金额小于", "ReturnMoneyBelow"},
    {u"退货次数大于", "ReturnNumAbove"},     {u"退货次数小于", "ReturnNumBelow"}};

// Values are kept to 1023 characters, when written and when read back.
QString AdvancedIniText(const QString& text)
{
    // Shorter text comes back unchanged. The count is in UTF-16 units, so a character outside the
    // basic plane takes two.
    return text.left(1023);
}

QDateEdit* AdvancedDateEdit(QWidget* parent)
{
    // Starts on the current date.
    auto* edit = new QDateEdit(Now().date(), parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setMinimumWidth(edit->sizeHint().width());
    return edit;
}

void SelectAdvancedText(QComboBox* box, const QString& text)
{
    // The match is exact and case-sensitive. Text that is not in the list leaves the selection
    // alone, so a saved value that is no longer offered falls back to whatever entry was current,
    // normally the first.
    const int i = box->findText(text);
    if (i >= 0)
        box->setCurrentIndex(i);
}

} // namespace

QString CDialogAdvantageQuery::IniFile()
{
    return g_appDir + QStringLiteral("/config/querycus.ini");
}

// Only builds and lays out the controls; the lists stay empty until OnInitDialog.
CDialogAdvantageQuery::CDialogAdvantageQuery(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("高级查询"));
    auto* basic = new QGroupBox(QStringLiteral("基本筛选"), this);
    auto* basicGrid = new QGridLayout(basic);
    for (int i = 0; i < 6; ++i) {
        const size_t k = static_cast<size_t>(i);
        fieldChecks[k] = new QCheckBox(QStringLiteral("基本筛选%1").arg(i + 1), basic);
        fieldBoxes[k] = new QComboBox(basic);
        fieldBoxes[k]->setMinimumContentsLength(8);
        fieldEdits[k] = new QLineEdit(basic);
        basicGrid->addWidget(fieldChecks[k], i, 0);
        basicGrid->addWidget(fieldBoxes[k], i, 1);
        basicGrid->addWidget(new QLabel(QStringLiteral("条件："), basic), i, 2);
        basicGrid->addWidget(fieldEdits[k], i, 3);
    }
    basicGrid->setColumnStretch(3, 1);

    auto* other = new QGroupBox(QStringLiteral("其他条件"), this);
    auto* otherGrid = new QGridLayout(other);
    int row = 0;
    // Creates one tick with a from/to pair and moves row on by one. The widgets go out through
    // pointers to the members, and the pair spans grid columns 1 to 3 beside the tick.
    auto dateRow = [&](QCheckBox** check, QDateEdit** from, QDateEdit** to, const QString& caption) {
        *check = new QCheckBox(caption, other);
        *from = AdvancedDateEdit(other);
        *to = AdvancedDateEdit(other);
        auto* box = new QHBoxLayout;
        box->addWidget(*from);
        box->addWidget(new QLabel(QStringLiteral("到"), other));
        box->addWidget(*to);
        box->addStretch(1);
        otherGrid->addWidget(*check, row, 0);
        otherGrid->addLayout(box, row, 1, 1, 3);
        ++row;
    };
    dateRow(&addTimeCheck, &addFromEdit, &addToEdit, QStringLiteral("添加时间"));
    dateRow(&dealTimeCheck, &dealFromEdit, &dealToEdit, QStringLiteral("成交时间"));
    // Unlike dateRow, this takes its cell from the caller and leaves row alone, since two options
    // share a grid row.
    auto listOption = [&](QCheckBox** check, QComboBox** box, const QString& caption, int r, int c) {
        *check = new QCheckBox(caption, other);
        *box = new QComboBox(other);
        (*box)->setMinimumContentsLength(8);
        otherGrid->addWidget(*check, r, c);
        otherGrid->addWidget(*box, r, c + 1);
    };
    // row is 2 here, after the two date rows. The five options land in rows 2, 2, 3, 3 and 4,
    // alternating between columns 0 and 2.
    for (int i = 0; i < 5; ++i)
        listOption(&valueChecks[static_cast<size_t>(i)], &valueBoxes[static_cast<size_t>(i)],
                   QString::fromUtf16(kAdvancedValueOptions[i].caption), row + i / 2, (i % 2) * 2);
    // Skips the three rows just used, so row is now 5. The department goes back to row 4, into the
    // free right half beside the fifth option, and the seller starts row 5.
    row += 3;
    listOption(&departmentCheck, &departmentBox, QStringLiteral("所在部门"), row - 1, 2);
    listOption(&sellerCheck, &sellerBox, QStringLiteral("业务员"), row, 0);
    ++row;
    // With row at 6 the twelve bounds fill rows 6 to 11, each lower bound on the left and its
    // upper bound on the right.
    for (int i = 0; i < 12; ++i) {
        const size_t k = static_cast<size_t>(i);
        boundChecks[k] = new QCheckBox(QString::fromUtf16(kAdvancedBoundOptions[i].caption), other);
        boundEdits[k] = new QLineEdit(other);
        otherGrid->addWidget(boundChecks[k], row + i / 2, (i % 2) * 2);
        otherGrid->addWidget(boundEdits[k], row + i / 2, (i % 2) * 2 + 1);
    }

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(basic);
    layout->addWidget(other);
    layout->addLayout(buttons);
    // Goes to OnConfirm and not straight to accept, so a refused bound can keep the dialog open.
    connect(ok, &QPushButton::clicked, this, &CDialogAdvantageQuery::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Each list is cleared before it is filled, so a second call does not double the entries.
void CDialogAdvantageQuery::OnInitDialog()
{
    // Only the departments whose customers the user may see.
    departments = g_currentUser.visibleDepartments;
    // The box gets its entries in the order of departments, because OnConfirm uses the box's index
    // to look up the department.
    departmentBox->clear();
    for (const DepartmentInfo& d : departments)
        departmentBox->addItem(d.departmentname);
    departmentBox->setCurrentIndex(departmentBox->count() > 0 ? 0 : -1);

    std::vector<DeptMemberInfo> members;
    // The user's two viewing rights are passed along to decide which members are offered as
    // sellers.
    GetVisibleMembers(g_currentUser.rights.viewAllCustomers, g_currentUser.rights.viewDeptCustomers,
                      &members);
    sellerBox->clear();
    for (const DeptMemberInfo& m : members)
        sellerBox->addItem(m.name);

    fieldList.clear();
    for (QComboBox* box : fieldBoxes)
        box->clear();
    // Hidden columns are left out of both fieldList and the boxes, which keeps their positions
    // equal. With columns A shown, B hidden and C shown, index 1 means C in both.
    for (const CustomerColumnInfo& c : LoadListCtrlColumns()) {
        if (!c.isshow)
            continue;
        fieldList.push_back(c);
        for (QComboBox* box : fieldBoxes)
            box->addItem(c.listctrlcolumnname);
    }

    const std::vector<TreeParamInfo> values = LoadAllTreeParameters();
    for (size_t i = 0; i < valueBoxes.size(); ++i) {
        valueBoxes[i]->clear();
        // A parameter is offered when its dbname equals the option's column, ignoring case, and it
        // has a parent; entries with a blank parentname are left out.
        for (const TreeParamInfo& v : values)
            if (v.dbname.compare(QLatin1String(AdvancedValueColumns()[i]), Qt::CaseInsensitive) == 0 &&
                !v.parentname.trimmed().isEmpty())
                valueBoxes[i]->addItem(v.name);
    }
    LoadConditions();
}

// A key missing from the file reads as 0 or as empty text, so an option that was not saved comes
// up unticked.
void CDialogAdvantageQuery::LoadConditions()
{
    const QString file = IniFile();
    auto flag = [&file](const QString& key) { return GetProfileInt(file, kAdvancedSection, key, 0) != 0; };
    auto text = [&file](const QString& key) {
        return AdvancedIniText(GetProfileString(file, kAdvancedSection, key, QString()));
    };
    for (int i = 0; i < 6; ++i) {
        const size_t k = static_cast<size_t>(i);
        fieldChecks[k]->setChecked(flag(QStringLiteral("bCon%1").arg(i + 1)));
        const int sel = GetProfileInt(file, kAdvancedSection, QStringLiteral("sel%1").arg(i + 1), 0);
        // The stored number is a position in the list, resolved against the columns offered now.
        // One outside the list, such as 9 with 8 columns or a stored -1, selects nothing.
        fieldBoxes[k]->setCurrentIndex(sel >= 0 && sel < fieldBoxes[k]->count() ? sel : -1);
    }
    // Only the ticks of the two date ranges are stored; the date edits keep the dates they have.
    addTimeCheck->setChecked(flag(QStringLiteral("bCon7")));
    dealTimeCheck->setChecked(flag(QStringLiteral("bCon8")));
    for (size_t i = 0; i < valueChecks.size(); ++i) {
        valueChecks[i]->setChecked(flag(QLatin1String(kAdvancedValueOptions[i].flagKey)));
        SelectAdvancedText(valueBoxes[i], text(QLatin1String(kAdvancedValueOptions[i].textKey)));
    }
    for (size_t i = 0; i < boundChecks.size(); ++i) {
        const QString key = QLatin1String(kAdvancedBoundOptions[i].key);
        boundChecks[i]->setChecked(flag(QStringLiteral("b") + key));
        boundEdits[i]->setText(text(QStringLiteral("str") + key));
    }
    departmentCheck->setChecked(flag(QStringLiteral("bDepartment")));
    SelectAdvancedText(departmentBox, text(QStringLiteral("strDepartment")));
    sellerCheck->setChecked(flag(QStringLiteral("bSellor")));
    SelectAdvancedText(sellerBox, text(QStringLiteral("strSellor")));
}

void CDialogAdvantageQuery::SaveConditions()
{
    const QString file = IniFile();
    // Clearing the whole section first removes the keys of options that were ticked last time and
    // are not now. Only ticked options are written below, so a leftover key would tick its option
    // again on the next load.
    DeleteProfileSection(file, kAdvancedSection);
    auto write = [&file](const QString& key, const QString& value) {
        WriteProfileString(file, kAdvancedSection, key, AdvancedIniText(value));
    };
    const QString one = QStringLiteral("1");
    for (int i = 0; i < 6; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (!fieldChecks[k]->isChecked())
            continue;
        write(QStringLiteral("bCon%1").arg(i + 1), one);
        // The index is -1 when no column is selected; LoadConditions turns that back into no
        // selection.
        write(QStringLiteral("sel%1").arg(i + 1), QString::number(fieldBoxes[k]->currentIndex()));
        write(QStringLiteral("conditon%1").arg(i + 1), fieldEdits[k]->text());
    }
    if (addTimeCheck->isChecked())
        write(QStringLiteral("bCon7"), one);
    if (dealTimeCheck->isChecked())
        write(QStringLiteral("bCon8"), one);
    for (size_t i = 0; i < valueChecks.size(); ++i) {
        if (!valueChecks[i]->isChecked())
            continue;
        write(QLatin1String(kAdvancedValueOptions[i].flagKey), one);
        write(QLatin1String(kAdvancedValueOptions[i].textKey), valueBoxes[i]->currentText());
    }
    // The text of an unticked bound is not stored, so it is gone the next time the dialog is
    // filled.
    for (size_t i = 0; i < boundChecks.size(); ++i) {
        if (!boundChecks[i]->isChecked())
            continue;
        const QString key = QLatin1String(kAdvancedBoundOptions[i].key);
        write(QStringLiteral("b") + key, one);
        write(QStringLiteral("str") + key, boundEdits[i]->text());
    }
    if (departmentCheck->isChecked()) {
        write(QStringLiteral("bDepartment"), one);
        write(QStringLiteral("strDepartment"), departmentBox->currentText());
    }
    if (sellerCheck->isChecked()) {
        write(QStringLiteral("bSellor"), one);
        write(QStringLiteral("strSellor"), sellerBox->currentText());
    }
}

void CDialogAdvantageQuery::OnConfirm()
{
    // A ticked bound is the number its text begins with, or 0 when there is none; text that
    // gives no finite number ("nan", hex, "1e999"), or an amount too large to keep ("1e20"), is
    // refused and the dialog stays open.
    for (size_t i = 0; i < boundEdits.size(); ++i) {
        const int bound = static_cast<int>(i);
        const QString text = boundEdits[i]->text();
        NumberRefusal refusal = NumberRefusal::NotANumber;
        // The tick is tested first, so text beside an unticked bound is never parsed and cannot
        // block the dialog.
        if (boundChecks[i]->isChecked() && !AdvancedBoundValue(bound, text, &refusal)) {
            const QString caption = QString::fromUtf16(kAdvancedBoundOptions[i].caption);
            // Amounts and counts have separate refusal texts, chosen by the bound's index.
            ShowMessage(AdvancedBoundIsAmount(bound) ? TypedAmountRefusedText(caption, text, refusal)
                                                     : TypedNumberRefusedText(caption, text, refusal));
            // The first refused bound ends the check. Nothing has been chosen or saved yet, so the
            // ini file still holds the earlier conditions.
            boundEdits[i]->setFocus();
            return;
        }
    }
    // Turns each list position into a database column name. An unticked filter, or a ticked one
    // with nothing selected, gets an empty name, which also clears a name left from an earlier
    // confirm.
    for (size_t i = 0; i < fieldChecks.size(); ++i) {
        const int sel = fieldBoxes[i]->currentIndex();
        chosenColumns[i] = fieldChecks[i]->isChecked() && sel >= 0 && sel < static_cast<int>(fieldList.size())
                               ? fieldList[static_cast<size_t>(sel)].databasecolumnname
                               : QString();
    }
    // Unticked or without a selection, the department becomes a default DepartmentInfo, so no
    // earlier choice survives.
    const int dept = departmentBox->currentIndex();
    chosenDepartment =
        departmentCheck->isChecked() && dept >= 0 && dept < static_cast<int>(departments.size())
            ? departments[static_cast<size_t>(dept)]
            : DepartmentInfo{};
    // Saved only once every ticked bound has passed, and before accept closes the dialog.
    // Cancelling goes through reject and leaves the file alone.
    SaveConditions();
    accept();
}

AdvancedQueryOptions CDialogAdvantageQuery::Options() const
{
    AdvancedQueryOptions o;
    // The loops here take their length from the arrays in AdvancedQueryOptions and index the
    // dialog's own arrays, so the sizes must match on both sides.
    for (size_t i = 0; i < o.fields.size(); ++i) {
        o.fields[i].on = fieldChecks[i]->isChecked();
        // Comes from OnConfirm and not from the box; before the first confirm it is empty even for
        // a ticked filter.
        o.fields[i].column = chosenColumns[i];
        o.fields[i].text = fieldEdits[i]->text().trimmed();
    }
    // Dates, values and bound texts are copied whether or not their tick is set, so a reader has
    // to look at the matching flag before using one.
    o.addTimeOn = addTimeCheck->isChecked();
    o.addFrom = addFromEdit->date();
    o.addTo = addToEdit->date();
    o.dealTimeOn = dealTimeCheck->isChecked();
    o.dealFrom = dealFromEdit->date();
    o.dealTo = dealToEdit->date();
    for (size_t i = 0; i < o.values.size(); ++i) {
        o.valueOn[i] = valueChecks[i]->isChecked();
        o.values[i] = valueBoxes[i]->currentText();
    }
    for (size_t i = 0; i < o.bounds.size(); ++i) {
        o.boundOn[i] = boundChecks[i]->isChecked();
        // Passed on as typed, the same text that OnConfirm checked, whereas the filter texts above
        // are trimmed.
        o.bounds[i] = boundEdits[i]->text();
    }
    o.departmentOn = departmentCheck->isChecked();
    o.departmentId = chosenDepartment.departmentid;
    o.sellerOn = sellerCheck->isChecked();
    o.seller = sellerBox->currentText();
    return o;
}
