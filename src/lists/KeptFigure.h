#pragma once

#include "data/Money.h"

#include <QString>

#include <optional>

// A figure an editor shows in a box for a stored value (an amount, a price, a unit ratio), and
// reads back when it stores the record: the stored value as it is while the box holds the text
// shown for it, so that a figure the user did not change is written back as it was stored (a
// receipt of 10.125 shows 10.13 and stays 10.125: the row store keeps an amount the record holds
// as it was read); a text the user typed is read as the editor reads what is typed.
//
//     m_shownAmount = KeptFigure(record.inmoneyrecord); // remembers 10.125 and "10.13"
//     amountEdit->setText(m_shownAmount.Text());
//     ...
//     const std::optional<double> amount = m_shownAmount.Read(amountEdit->text(), [](const QString& t) {
//         return ReadAmountOrSay(QStringLiteral("金额"), t, Money::FromTypedText);
//     });
class KeptFigure
{
public:
    // Nothing stored: every text is read as typed.
    KeptFigure() = default;
    // The stored amount, shown as its "%.2f" text (AmountText).
    explicit KeptFigure(double stored);
    // The stored value, shown as the editor's own text for it.
    KeptFigure(double stored, QString shown);

    // The text shown for the stored value.
    const QString& Text() const { return m_shown; }
    // Whether the box still holds the text shown for the stored value, blanks around it aside.
    bool Unchanged(const QString& text) const;
    // The stored value while the text is unchanged; else what `typed` reads of the text (an
    // optional Money or double: nothing when the text is refused).
    template <class Typed> std::optional<double> Read(const QString& text, Typed typed) const
    {
        if (Unchanged(text))
            return m_stored;
        return AsDouble(typed(text));
    }

private:
    static std::optional<double> AsDouble(const std::optional<Money>& amount)
    {
        return amount ? std::optional<double>(amount->ToDouble()) : std::nullopt;
    }
    static std::optional<double> AsDouble(const std::optional<double>& number) { return number; }

    std::optional<double> m_stored;
    QString m_shown;
};
