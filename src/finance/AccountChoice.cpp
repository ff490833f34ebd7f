#include "finance/AccountChoice.h"

#include "data/Money.h"
#include "platform/Dialogs.h"

#include <QComboBox>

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

TypedAmount ReadTypedAmount(const QString& caption, const QString& text)
{
    const std::optional<Money> amount = Money::FromTypedText(text.trimmed());
    if (!amount) {
        ShowMessage(TypedNumberRefusedText(caption, text.trimmed()));
        return {};
    }
    return {true, amount->ToDouble()};
}
