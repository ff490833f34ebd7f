/*
 * Finds, places and lists the bands of a template, and fills its parameter and field collections
 * from the controls. Bands are matched by one rule, in which the group field counts only for group
 * headers and footers. EnsureBand places a new band by its rank from BandOrder, which relies on
 * the bands already standing in that order. GroupFields reads the nesting of the groups back from
 * the band order.
 */
#include "platform/reporting/ReportTemplate.h"

#include <algorithm>
#include <utility>

namespace {

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsGroupBand(TemplateBandKind kind)
{
    return kind == TemplateBandKind::GroupHeader || kind == TemplateBandKind::GroupFooter;
}

bool Matches(const TemplateBand& band, TemplateBandKind kind, const QString& groupField)
{
    return band.kind == kind && (!IsGroupBand(kind) || SameName(band.groupField, groupField));
}

} // namespace

// A rank of its own, not the enumerator's value: the enum lists ReportHeader first, but here
// PageHeader is 0 and ReportHeader 1.
int BandOrder(TemplateBandKind kind)
{
    switch (kind) {
    case TemplateBandKind::PageHeader:
        return 0;
    case TemplateBandKind::ReportHeader:
        return 1;
    case TemplateBandKind::ColumnTitles:
        return 2;
    case TemplateBandKind::GroupHeader:
        return 3;
    case TemplateBandKind::Detail:
        return 4;
    case TemplateBandKind::GroupFooter:
        return 5;
    case TemplateBandKind::ReportFooter:
        return 6;
    case TemplateBandKind::PageFooter:
        return 7;
    }
    // Reached only by a value outside the enumerators, which then ranks as a detail band.
    return 4;
}

const TemplateBand* ReportTemplate::FindBand(TemplateBandKind kind, const QString& groupField) const
{
    for (const TemplateBand& band : bands) {
        if (Matches(band, kind, groupField))
            return &band;
    }
    return nullptr;
}

TemplateBand* ReportTemplate::FindBand(TemplateBandKind kind, const QString& groupField)
{
    // Only the const added by as_const is cast away; the template itself is not const in this
    // overload.
    return const_cast<TemplateBand*>(std::as_const(*this).FindBand(kind, groupField));
}

TemplateBand& ReportTemplate::EnsureBand(TemplateBandKind kind, const QString& groupField)
{
    if (TemplateBand* band = FindBand(kind, groupField))
        return *band;
    TemplateBand band;
    band.kind = kind;
    if (IsGroupBand(kind))
        band.groupField = groupField;
    // A new group is the innermost: its header goes after the other group headers, its footer
    // before the other group footers.
    const int order = BandOrder(kind);
    // With header A, detail, footer A: header B goes before the first rank above 3, giving A, B,
    // detail; footer B goes before the first rank of at least 5, giving detail, B, A.
    auto at = std::find_if(bands.begin(), bands.end(), [&](const TemplateBand& b) {
        const int o = BandOrder(b.kind);
        return kind == TemplateBandKind::GroupFooter ? o >= order : o > order;
    });
    // The reference points into the vector, so a later insertion or removal of bands can
    // invalidate it.
    return *bands.insert(at, std::move(band));
}

void ReportTemplate::RemoveBand(TemplateBandKind kind, const QString& groupField)
{
    std::erase_if(bands, [&](const TemplateBand& b) { return Matches(b, kind, groupField); });
}

QStringList ReportTemplate::GroupFields() const
{
    QStringList fieldsOut;
    for (const TemplateBand& band : bands) {
        if (band.kind == TemplateBandKind::GroupHeader &&
            !fieldsOut.contains(band.groupField, Qt::CaseInsensitive))
            fieldsOut.append(band.groupField);
    }
    // A group with a footer only: its place follows the order of the footers, innermost first.
    QStringList footerOnly;
    // Prepending reverses the footers: with header A and footers C, B, A, footerOnly becomes B, C
    // and the result A, B, C.
    for (const TemplateBand& band : bands) {
        if (band.kind == TemplateBandKind::GroupFooter &&
            !fieldsOut.contains(band.groupField, Qt::CaseInsensitive) &&
            !footerOnly.contains(band.groupField, Qt::CaseInsensitive))
            footerOnly.prepend(band.groupField);
    }
    return fieldsOut + footerOnly;
}

const TemplateParameter* ReportTemplate::FindParameter(const QString& name) const
{
    for (const TemplateParameter& p : parameters) {
        if (SameName(p.name, name))
            return &p;
    }
    return nullptr;
}

void ReportTemplate::AddParameter(const QString& name, const QString& value)
{
    // A name already present in any case keeps its value.
    if (!name.isEmpty() && !HasParameter(name))
        parameters.push_back({name, value});
}

bool ReportTemplate::HasField(const QString& name) const
{
    return fields.contains(name, Qt::CaseInsensitive);
}

void ReportTemplate::AddField(const QString& name)
{
    if (!name.isEmpty() && !HasField(name))
        fields.append(name);
}

QStringList ReportTemplate::StaticBoxParameters() const
{
    QStringList names;
    for (const TemplateBand& band : bands) {
        for (const TemplateControl& c : band.controls) {
            if (c.kind == TemplateControlKind::StaticBox && !c.parameter.isEmpty())
                names.append(c.parameter);
        }
    }
    return names;
}

// Names are only added; one that no control uses any more stays. Empty names can be passed on, as
// AddField and AddParameter skip them.
void ReportTemplate::CollectNames()
{
    for (const TemplateBand& band : bands) {
        if (IsGroupBand(band.kind))
            AddField(band.groupField);
        for (const TemplateControl& c : band.controls) {
            if (c.kind == TemplateControlKind::StaticBox)
                AddParameter(c.parameter);
            if (c.kind == TemplateControlKind::FieldBox || c.kind == TemplateControlKind::SummaryBox ||
                c.kind == TemplateControlKind::Chart)
                AddField(c.field);
            if (c.kind == TemplateControlKind::Chart)
                AddField(c.categoryField);
        }
    }
}
