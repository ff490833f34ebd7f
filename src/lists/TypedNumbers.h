#pragma once

#include "data/Money.h"
#include "platform/Dialogs.h"
#include "platform/LeadingNumber.h"

#include <QString>

// A number typed into a box or a cell, read by the reader its window reads it with
// (ParseTypedNumber, ParseLeadingNumber, ParseTypedAmountNumber, Money::FromTypedText,
// Money::FromLeadingText, Money::FromNumberText): what the reader gives, or nothing after the
// message that says why under the box's caption. A number says "…不是有效的数字" or "…超出了数字的范围"
// (TypedNumberRefusedText); an amount names the largest amount when it is too large
// (TypedAmountRefusedText).

// The reading, or nothing after the message `refused` makes of the caption, the text and why.
template <class Read, class Refused>
auto ReadTypedOrSay(const QString& caption, const QString& text, Read read, Refused refused)
{
    NumberRefusal refusal = NumberRefusal::NotANumber;
    auto value = read(text, &refusal);
    if (!value)
        ShowMessage(refused(caption, text, refusal));
    return value;
}

template <class Read> auto ReadNumberOrSay(const QString& caption, const QString& text, Read read)
{
    return ReadTypedOrSay(caption, text, read, TypedNumberRefusedText);
}

template <class Read> auto ReadAmountOrSay(const QString& caption, const QString& text, Read read)
{
    return ReadTypedOrSay(caption, text, read, TypedAmountRefusedText);
}

// A sum that is to be stored as one amount: that amount, or nothing after the too-large message
// under the caption with the sum's exact text ("采购金额：“184467440737095516.14”超出了金额的范围，
// 金额最大为92233720368547758.07").
inline std::optional<Money> KeptSumOrSay(const QString& caption, const MoneySum& sum)
{
    const std::optional<Money> kept = sum.Kept();
    if (!kept)
        ShowMessage(TypedAmountRefusedText(caption, sum.Text(), NumberRefusal::TooLarge));
    return kept;
}
