/*
 * Fills and reads the account drop-down of the finance editors, reads their amounts and stored
 * days, and lays out their forms. FillAccountChoice puts each account id into its entry's item
 * data, where ChosenAccountId finds it again. A form is built in two steps: EditorRows makes the
 * grid of captions and fields, then FinishEditorForm sets it above the buttons.
 */
#include "finance/AccountChoice.h"

#include "data/Money.h"
#include "lists/TypedNumbers.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void FillAccountChoice(QComboBox* combo, const std::vector<BankAccInfo>& accounts, int keptId,
                       const QString& keptName)
{
    combo->clear();
    int kept = -1;
    for (const BankAccInfo& a : accounts) {
        if (a.bankaccinfoid == keptId)
            kept = combo->count();
        combo->addItem(a.accname, a.bankaccinfoid);
    }
    // A kept id that matched no account goes in last: with keptId 7 and accounts 3 and 5 it
    // becomes index 2 and is selected. An id of 0 adds nothing.
    if (keptId > 0 && kept < 0) {
        kept = combo->count();
        combo->addItem(keptName, keptId);
    }
    combo->setCurrentIndex(kept >= 0 ? kept : (combo->count() > 0 ? 0 : -1));
}

int ChosenAccountId(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
}

TypedAmount ReadTypedAmount(const QString& caption, const QString& text, const KeptFigure& shown)
{
    const std::optional<double> amount = shown.Read(text, [&caption](const QString& typed) {
        return ReadAmountOrSay(caption, typed.trimmed(), Money::FromTypedText);
    });
    // The ok flag tells a refused text, {false, 0.0}, from a real amount of zero, {true, 0.0}.
    if (!amount)
        return {};
    return {true, *amount};
}

QLayout* EditorRows(QWidget* owner, const std::vector<EditorRow>& rows)
{
    auto* grid = new QGridLayout;
    int at = 0;
    for (const EditorRow& row : rows) {
        grid->addWidget(new QLabel(row.caption, owner), at, 0,
                        row.multiLine ? Qt::AlignTop : Qt::Alignment());
        grid->addWidget(row.field, at++, 1);
    }
    grid->setColumnStretch(1, 1);
    return grid;
}

QPushButton* FinishEditorForm(QDialog* dialog, QLayout* fields)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return ok;
}

QDate StoredDayOrToday(const QString& text)
{
    // Ten characters cover the day, so "2024-03-05 14:20:00" gives 5 March 2024; an empty text
    // gives an invalid date.
    const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? day : Today();
}
