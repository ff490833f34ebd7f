/*
 * Keeps the registered bill kinds in one map by number, which the print code searches on each
 * call, and turns field definitions into catalogue entries and printed texts.
 */
#include "common/BillKinds.h"

#include <map>

namespace {

std::map<int, BillKind>& BillKindRegistry()
{
    // Built on the first call, so a kind can be registered at any point of program start.
    static std::map<int, BillKind> kinds;
    return kinds;
}

} // namespace

void RegisterBillKind(BillKind kind)
{
    const int number = kind.number;
    BillKindRegistry().insert_or_assign(number, std::move(kind));
}

const BillKind* FindBillKind(int number)
{
    // The pointer leads into the map: registering other kinds leaves it valid, but restoring a
    // saved registry does not.
    const auto it = BillKindRegistry().find(number);
    return it == BillKindRegistry().end() ? nullptr : &it->second;
}

std::vector<int> BillKindNumbers()
{
    std::vector<int> numbers;
    for (const auto& [number, kind] : BillKindRegistry())
        numbers.push_back(number);
    return numbers;
}

std::function<void()> SaveBillKinds()
{
    return [saved = BillKindRegistry()] { BillKindRegistry() = saved; };
}

std::vector<PrintParameterInfo> BillFieldCatalogue(const std::vector<BillFieldDef>& fields)
{
    std::vector<PrintParameterInfo> out;
    for (const BillFieldDef& f : fields) {
        if (f.caption.isEmpty())
            continue;
        PrintParameterInfo p;
        p.caption = f.caption;
        p.billField = f.field;
        out.push_back(p);
    }
    return out;
}

QString BillFieldText(const BillFieldDef& def, const QVariant& value)
{
    switch (def.format) {
    case BillFieldFormat::Text:
        return value.toString();
    case BillFieldFormat::Day:
        return value.toString().left(10);
    case BillFieldFormat::Amount:
        return Money::FromDouble(value.toDouble()).Text();
    case BillFieldFormat::Choice: {
        bool ok = false;
        const int at = value.toInt(&ok);
        // With two choices, 0 and 1 print their texts; 2, -1 or a value that is no number prints
        // nothing.
        return ok && at >= 0 && at < def.choices.size() ? def.choices[at] : QString();
    }
    }
    return {};
}
