// Template editing of the bands, the parameter, field and group collections and the detail grid.
#include "platform/reporting/TemplateEditing.h"

#include "platform/reporting/TemplateEditHelpers.h"

#include <algorithm>
#include <cmath>
#include <set>

using template_edit::FirstFree;
using template_edit::kEpsilon;
using template_edit::NamesMatch;
using template_edit::Same;

namespace {

constexpr double kColumnMatch = 0.5; // mm: a title belongs to the cell that starts this close

// FindBand returns a pointer into t.bands, so subtracting the start of the vector gives the index,
// and a null pointer becomes -1. The index holds only until a band is inserted or erased.
int BandIndex(const ReportTemplate& t, TemplateBandKind kind, const QString& groupField = {})
{
    const TemplateBand* band = t.FindBand(kind, groupField);
    return band ? static_cast<int>(band - t.bands.data()) : -1;
}

// Makes a box with all four borders and leaves y, name, text and font as TemplateControl starts
// them. InsertColumn and SetColumns fill in the name and, for titles, the centring and bold type.
TemplateControl GridCell(TemplateControlKind kind, double x, double width, double height)
{
    TemplateControl c;
    c.kind = kind;
    c.x = x;
    c.width = width;
    c.height = height;
    c.border.left = c.border.top = c.border.right = c.border.bottom = true;
    return c;
}

} // namespace

// ----------------------------------------------------------------- bands

double DefaultBandHeight(TemplateBandKind kind)
{
    // The switch has no default label. The return after it serves a value that matches none of the
    // cases.
    switch (kind) {
    case TemplateBandKind::ReportHeader:
        return 20.0;
    case TemplateBandKind::PageHeader:
        return 15.0;
    case TemplateBandKind::ColumnTitles:
        return 8.0;
    case TemplateBandKind::Detail:
        return 7.0;
    case TemplateBandKind::GroupHeader:
    case TemplateBandKind::GroupFooter:
        return 8.0;
    case TemplateBandKind::PageFooter:
        return 10.0;
    case TemplateBandKind::ReportFooter:
        return 15.0;
    }
    return 10.0;
}

int InsertBand(ReportTemplate& t, TemplateBandKind kind, const QString& groupField)
{
    // A band that is already there is returned as it is, so its height is not reset to the
    // default.
    const int existing = BandIndex(t, kind, groupField);
    if (existing >= 0)
        return existing;
    t.EnsureBand(kind, groupField).height = DefaultBandHeight(kind);
    // EnsureBand chooses where the new band goes, so the index is searched for instead of being
    // taken as the last one.
    return BandIndex(t, kind, groupField);
}

bool DeleteBand(ReportTemplate& t, int band)
{
    if (band < 0 || band >= static_cast<int>(t.bands.size()))
        return false;
    // The controls of the band go with it, and the indices of the bands behind it drop by one.
    // Band numbers and ControlRefs held by a caller must be taken afresh.
    t.bands.erase(t.bands.begin() + band);
    return true;
}

bool SetBandHeight(ReportTemplate& t, int band, double height)
{
    if (band < 0 || band >= static_cast<int>(t.bands.size()))
        return false;
    // Heights are kept to a thousandth of a millimetre and not below zero: 7.1234 becomes 7.123
    // and -2 becomes 0. Rounding comes before the comparison, so a change lost in rounding does
    // not count as an edit.
    height = std::max(0.0, std::round(height * 1000.0) / 1000.0);
    TemplateBand& b = t.bands[static_cast<size_t>(band)];
    if (Same(b.height, height))
        return false;
    b.height = height;
    return true;
}

// Bands grow here but do not shrink, and the result tells whether one of them grew. ValidRefs
// filters the references first, because band and index are used below without a range check.
bool FitBandsToControls(ReportTemplate& t, const ControlRefs& refs)
{
    bool grew = false;
    for (const ControlRef& r : ValidRefs(t, refs)) {
        TemplateBand& band = t.bands[static_cast<size_t>(r.band)];
        // The bottom edge is rounded to three decimals like the heights in SetBandHeight. A box
        // that ends at 9.5 in a band of 7 raises the band to 9.5.
        const double bottom =
            std::round(ControlBox(band.controls[static_cast<size_t>(r.index)]).bottom() * 1000.0) / 1000.0;
        // The tolerance keeps floating point noise from being reported as growth.
        if (bottom > band.height + kEpsilon) {
            band.height = bottom;
            grew = true;
        }
    }
    return grew;
}

// Adds up the heights from the top and returns the first band whose lower edge lies below y, so an
// edge belongs to the next band. With heights 20 and 15, y = 19.9 gives 0, y = 20 gives 1, and y =
// 50 falls through to the last band, also 1. A negative y gives 0, and a template without bands
// gives -1.
int BandAt(const ReportTemplate& t, double y)
{
    double top = 0.0;
    for (int i = 0; i < static_cast<int>(t.bands.size()); ++i) {
        top += t.bands[static_cast<size_t>(i)].height;
        if (y < top)
            return i;
    }
    return static_cast<int>(t.bands.size()) - 1;
}

// ----------------------------------------------------------------- collections

void SetParameters(ReportTemplate& t, const std::vector<ParameterSpec>& parameters)
{
    // The given list replaces the parameters as a whole and in its own order. A parameter missing
    // from it is dropped from the collection, while boxes that name it are left as they are.
    std::vector<TemplateParameter> out;
    for (const ParameterSpec& p : parameters) {
        out.push_back({p.name, p.value});
        // An empty origin marks a new parameter, which no box refers to under an older name. The
        // comparison is case sensitive, so a change from "no" to "No" is still carried into the
        // controls.
        if (p.origin.isEmpty() || p.origin == p.name)
            continue;
        for (TemplateBand& band : t.bands) {
            for (TemplateControl& c : band.controls) {
                if (c.kind == TemplateControlKind::StaticBox && NamesMatch(c.parameter, p.origin))
                    c.parameter = p.name;
                // In memo text the name appears as a placeholder, so it is replaced together with
                // its marks. Renaming "No" to "Number" turns "[#no#]" into "[#Number#]" but leaves
                // a plain "no" in the sentence alone.
                if (c.kind == TemplateControlKind::MemoBox)
                    c.text.replace(QStringLiteral("[#") + p.origin + QStringLiteral("#]"),
                                   QStringLiteral("[#") + p.name + QStringLiteral("#]"), Qt::CaseInsensitive);
            }
        }
    }
    t.parameters = std::move(out);
}

void SetFields(ReportTemplate& t, const std::vector<FieldSpec>& fields)
{
    // Works like SetParameters, but a field is referred to from more places: the group bands, the
    // field and category field of a control, and memo placeholders. A new kind of reference to a
    // field has to be renamed here too.
    QStringList out;
    for (const FieldSpec& f : fields) {
        out.append(f.name);
        if (f.origin.isEmpty() || f.origin == f.name)
            continue;
        for (TemplateBand& band : t.bands) {
            // Group bands are found by their groupField, so header and footer must both take the
            // new name to remain one group.
            if (NamesMatch(band.groupField, f.origin))
                band.groupField = f.name;
            for (TemplateControl& c : band.controls) {
                if (NamesMatch(c.field, f.origin))
                    c.field = f.name;
                if (NamesMatch(c.categoryField, f.origin))
                    c.categoryField = f.name;
                if (c.kind == TemplateControlKind::MemoBox)
                    c.text.replace(QStringLiteral("[#") + f.origin + QStringLiteral("#]"),
                                   QStringLiteral("[#") + f.name + QStringLiteral("#]"), Qt::CaseInsensitive);
            }
        }
    }
    t.fields = out;
}

QString InsertParameter(ReportTemplate& t, const QString& base)
{
    // FirstFree tests its candidates with HasParameter, so the result can differ from base.
    // Callers must go on with the returned name.
    const QString name = FirstFree(base, [&](const QString& n) { return t.HasParameter(n); });
    t.AddParameter(name);
    return name;
}

QString InsertField(ReportTemplate& t, const QString& base)
{
    const QString name = FirstFree(base, [&](const QString& n) { return t.HasField(n); });
    t.AddField(name);
    return name;
}

std::vector<GroupSpec> TemplateGroups(const ReportTemplate& t)
{
    // origin and field start out equal. A caller may change field and hand the list to SetGroups,
    // which still finds the old bands through origin.
    std::vector<GroupSpec> out;
    for (const QString& field : t.GroupFields())
        out.push_back({field, field, t.FindBand(TemplateBandKind::GroupHeader, field) != nullptr,
                       t.FindBand(TemplateBandKind::GroupFooter, field) != nullptr});
    return out;
}

void SetGroups(ReportTemplate& t, const std::vector<GroupSpec>& groups)
{
    // The group bands are taken out, and the wanted ones are then built again in the order of the
    // list. Moving them aside first saves their controls from the erase below.
    std::vector<TemplateBand> old;
    for (TemplateBand& b : t.bands) {
        if (b.kind == TemplateBandKind::GroupHeader || b.kind == TemplateBandKind::GroupFooter)
            old.push_back(std::move(b));
    }
    // The test reads only kind, an enum that a member-wise move copies, so it still recognises the
    // bands that were just moved from.
    std::erase_if(t.bands, [](const TemplateBand& b) {
        return b.kind == TemplateBandKind::GroupHeader || b.kind == TemplateBandKind::GroupFooter;
    });
    for (const GroupSpec& g : groups) {
        if (g.field.isEmpty())
            continue;
        for (const TemplateBandKind kind : {TemplateBandKind::GroupHeader, TemplateBandKind::GroupFooter}) {
            // Skips the half of the group that is not wanted. With both flags off the group gets
            // no bands, yet its field is still added below.
            if (kind == TemplateBandKind::GroupHeader ? !g.header : !g.footer)
                continue;
            TemplateBand& band = t.EnsureBand(kind, g.field);
            // This height stands only for a new band; an old band found below brings its own.
            band.height = DefaultBandHeight(kind);
            // The search goes by origin, not by the new field name, so a renamed group keeps its
            // layout. With origin "Type" and field "Kind", the old header of "Type" returns with
            // its controls as the header of "Kind".
            auto it = std::find_if(old.begin(), old.end(), [&](const TemplateBand& b) {
                return b.kind == kind && !g.origin.isEmpty() && NamesMatch(b.groupField, g.origin);
            });
            if (it != old.end()) {
                // The assignment also copies the old groupField, so the new name must be set after
                // it. The band is copied and not moved, which leaves it in old for a further entry
                // with the same origin.
                band = *it;
                band.groupField = g.field;
            }
        }
        t.AddField(g.field);
    }
}

bool InsertGroup(ReportTemplate& t)
{
    // Groups by the first field that is not grouped yet, ignoring letter case. The result is false
    // when the template has no fields or all of them are grouped.
    const QStringList grouped = t.GroupFields();
    for (const QString& field : t.fields) {
        if (grouped.contains(field, Qt::CaseInsensitive))
            continue;
        std::vector<GroupSpec> groups = TemplateGroups(t);
        // The empty origin matches no old band, so the new group gets an empty header and footer
        // of default height. The other entries carry their origin and keep their bands.
        groups.push_back({{}, field, true, true});
        SetGroups(t, groups);
        // The loop must end here, because SetGroups calls AddField on the same t.fields that the
        // loop is walking.
        return true;
    }
    return false;
}

// ----------------------------------------------------------------- the detail grid

std::vector<TemplateColumn> DetailColumns(const ReportTemplate& t)
{
    // A column is a pair of indices, title and cell, into the controls of the two grid bands, with
    // -1 for a missing half. The indices hold only while those control lists stay unchanged.
    const TemplateBand* titles = t.FindBand(TemplateBandKind::ColumnTitles);
    const TemplateBand* detail = t.FindBand(TemplateBandKind::Detail);
    struct Entry
    {
        double x;
        TemplateColumn column;
    };
    std::vector<Entry> entries;
    // Lines (rules under the titles, say) belong to no column.
    if (detail) {
        for (int i = 0; i < static_cast<int>(detail->controls.size()); ++i) {
            const TemplateControl& c = detail->controls[static_cast<size_t>(i)];
            if (c.kind != TemplateControlKind::Line)
                entries.push_back({ControlBox(c).left(), {-1, i}});
        }
    }
    if (titles) {
        for (int i = 0; i < static_cast<int>(titles->controls.size()); ++i) {
            if (titles->controls[static_cast<size_t>(i)].kind == TemplateControlKind::Line)
                continue;
            const double x = ControlBox(titles->controls[static_cast<size_t>(i)]).left();
            // A title takes the first cell still without a title whose left edge is less than 0.5
            // mm away. A title at 30.2 joins a cell at 30.0, but one at 30.5 becomes a column of
            // its own without a cell.
            auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
                return e.column.title < 0 && e.column.cell >= 0 && std::abs(e.x - x) < kColumnMatch;
            });
            if (it != entries.end())
                it->column.title = i;
            else
                entries.push_back({x, {i, -1}});
        }
    }
    // Columns run from left to right whatever the order of the controls. The stable sort keeps
    // entries with equal x as they were added, cells before unpaired titles, so repeated calls
    // number the columns alike. ColumnSpec::origin relies on that.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.x < b.x; });
    std::vector<TemplateColumn> out;
    for (const Entry& e : entries)
        out.push_back(e.column);
    return out;
}

bool InsertDetailGrid(ReportTemplate& t)
{
    // InsertBand does not say whether it added anything, so the band count is compared. The result
    // is true when at least one of the two bands was missing.
    const size_t before = t.bands.size();
    InsertBand(t, TemplateBandKind::ColumnTitles);
    InsertBand(t, TemplateBandKind::Detail);
    return t.bands.size() != before;
}

void InsertColumn(ReportTemplate& t, const QString& title, const QString& field, double width)
{
    // Makes sure that both bands exist, since the FindBand results below are dereferenced
    // unchecked. It must also run before the references are taken, because adding a band can move
    // the elements of t.bands.
    InsertDetailGrid(t);
    TemplateBand& titles = *t.FindBand(TemplateBandKind::ColumnTitles);
    double x = 0.0;
    for (const TemplateBand* band :
         {t.FindBand(TemplateBandKind::ColumnTitles), t.FindBand(TemplateBandKind::Detail)}) {
        // The new column starts at the rightmost edge of all controls in both bands, lines
        // included. If the titles end at 60 and a line under them at 180, x is 180; in an empty
        // grid it is 0.
        for (const TemplateControl& c : band->controls)
            x = std::max(x, ControlBox(c).right());
    }
    TemplateControl head = GridCell(TemplateControlKind::StaticBox, x, width, titles.height);
    head.name = UniqueControlName(t, QStringLiteral("列标题"));
    head.text = title;
    head.hAlign = TemplateHAlign::Center;
    head.font.bold = true;
    titles.controls.push_back(head);
    TemplateBand& detail = *t.FindBand(TemplateBandKind::Detail);
    TemplateControl cell = GridCell(TemplateControlKind::FieldBox, x, width, detail.height);
    cell.name = UniqueControlName(t, QStringLiteral("列内容"));
    cell.field = field;
    detail.controls.push_back(cell);
    t.AddField(field);
}

std::vector<ColumnSpec> TemplateColumns(const ReportTemplate& t)
{
    // Describes the present columns in a form that can be edited and given back to SetColumns.
    // origin is the position in DetailColumns, so the grid must not change between the two calls.
    std::vector<ColumnSpec> out;
    const TemplateBand* titles = t.FindBand(TemplateBandKind::ColumnTitles);
    const TemplateBand* detail = t.FindBand(TemplateBandKind::Detail);
    const std::vector<TemplateColumn> columns = DetailColumns(t);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const TemplateColumn& col = columns[static_cast<size_t>(i)];
        ColumnSpec wish;
        wish.origin = i;
        // titles may be null here, but an index of 0 or more can only come from an existing band,
        // so it is not dereferenced in that case. The same holds for detail and the cell.
        const TemplateControl* head =
            col.title >= 0 ? &titles->controls[static_cast<size_t>(col.title)] : nullptr;
        const TemplateControl* cell =
            col.cell >= 0 ? &detail->controls[static_cast<size_t>(col.cell)] : nullptr;
        if (head)
            wish.title = head->text;
        if (cell) {
            wish.field = cell->field;
            wish.align = cell->hAlign;
            wish.format = cell->format;
        }
        // The width of the cell wins over that of the title. Each entry of DetailColumns has at
        // least one half, so head is set whenever cell is null.
        wish.width = ControlBox(cell ? *cell : *head).width();
        out.push_back(wish);
    }
    return out;
}

void SetColumns(ReportTemplate& t, const std::vector<ColumnSpec>& wanted)
{
    // The columns are read before missing bands are added. The indices remain right, because they
    // count controls within a band and not the bands themselves.
    const std::vector<TemplateColumn> columns = DetailColumns(t);
    InsertDetailGrid(t);
    TemplateBand& titles = *t.FindBand(TemplateBandKind::ColumnTitles);
    TemplateBand& detail = *t.FindBand(TemplateBandKind::Detail);
    // Controls of the grid bands that belong to no column (a line under the titles, say) stay.
    std::vector<TemplateControl> keepTitles, keepCells;
    std::set<int> usedTitles, usedCells;
    // Both halves of all old columns count as used, including columns that are no longer wanted.
    // Those are therefore not kept below and vanish from the grid. The -1 of a missing half also
    // enters the sets but matches no index.
    for (const TemplateColumn& c : columns) {
        usedTitles.insert(c.title);
        usedCells.insert(c.cell);
    }
    for (int i = 0; i < static_cast<int>(titles.controls.size()); ++i) {
        if (!usedTitles.count(i))
            keepTitles.push_back(titles.controls[static_cast<size_t>(i)]);
    }
    for (int i = 0; i < static_cast<int>(detail.controls.size()); ++i) {
        if (!usedCells.count(i))
            keepCells.push_back(detail.controls[static_cast<size_t>(i)]);
    }
    // The new grid starts at the left edge of the old first column, so its indent survives
    // reordering and deletion. Without old columns it starts at 0.
    double x = 0.0;
    if (!columns.empty()) {
        const TemplateColumn& first = columns.front();
        x = ControlBox(first.cell >= 0 ? detail.controls[static_cast<size_t>(first.cell)]
                                       : titles.controls[static_cast<size_t>(first.title)])
                .left();
    }
    std::vector<TemplateControl> newTitles, newCells;
    // New boxes go into this copy as soon as they are named, so that the next call of
    // UniqueControlName sees them. Otherwise two new columns would get the same names, as t
    // receives its boxes only at the end. The front band serves as a mere container and exists
    // because of InsertDetailGrid.
    ReportTemplate names = t; // for unique names of new boxes
    for (const ColumnSpec& wish : wanted) {
        // An origin outside the old columns, such as a negative one, marks a new column.
        const bool known = wish.origin >= 0 && wish.origin < static_cast<int>(columns.size());
        const TemplateColumn col = known ? columns[static_cast<size_t>(wish.origin)] : TemplateColumn{};
        // An existing box is copied, so its font, colours and borders survive. Only a missing half
        // is made new, which also completes a column that had a title but no cell.
        TemplateControl head = col.title >= 0 ? titles.controls[static_cast<size_t>(col.title)]
                                              : GridCell(TemplateControlKind::StaticBox, 0, 0, titles.height);
        if (col.title < 0) {
            head.hAlign = TemplateHAlign::Center;
            head.font.bold = true;
            head.name = UniqueControlName(names, QStringLiteral("列标题"));
            names.bands.front().controls.push_back(head);
        }
        TemplateControl cell = col.cell >= 0 ? detail.controls[static_cast<size_t>(col.cell)]
                                             : GridCell(TemplateControlKind::FieldBox, 0, 0, detail.height);
        if (col.cell < 0) {
            cell.name = UniqueControlName(names, QStringLiteral("列内容"));
            names.bands.front().controls.push_back(cell);
        }
        head.text = wish.title;
        cell.field = wish.field;
        cell.hAlign = wish.align;
        cell.format = wish.format;
        head.x = cell.x = x;
        // Title and cell share left edge and width, and each column begins where the one before
        // ends, which closes old gaps. Starting at 10 with widths 30, 0.4 and 25, the columns
        // begin at 10, 40 and 41, since 0.4 is raised to 1.
        head.width = cell.width = std::max(1.0, wish.width);
        x += head.width;
        newTitles.push_back(head);
        newCells.push_back(cell);
        t.AddField(wish.field);
    }
    // The lists are replaced only now, because the loop above still reads the old boxes by index.
    // The kept controls come first in each list, followed by the columns in the wanted order.
    titles.controls = keepTitles;
    titles.controls.insert(titles.controls.end(), newTitles.begin(), newTitles.end());
    detail.controls = keepCells;
    detail.controls.insert(detail.controls.end(), newCells.begin(), newCells.end());
}

bool GenerateColumns(ReportTemplate& t)
{
    // A field counts as shown when a control of the detail band names it, whatever the kind of
    // that control.
    QStringList shown;
    if (const TemplateBand* detail = t.FindBand(TemplateBandKind::Detail)) {
        for (const TemplateControl& c : detail->controls) {
            if (!c.field.isEmpty())
                shown.append(c.field);
        }
    }
    QStringList missing;
    for (const QString& f : t.fields) {
        if (!shown.contains(f, Qt::CaseInsensitive))
            missing.append(f);
    }
    if (missing.isEmpty())
        return false;
    // An empty grid shares the content width equally, rounded down to 0.1 mm so that the rounding
    // cannot push the sum past the page. With 190 mm and 7 fields each gets 27.1; with 20 fields
    // the share of 9.5 is raised to the minimum of 12. Columns added to an existing grid are 20 mm
    // wide.
    double width = 20.0;
    if (DetailColumns(t).empty())
        width = std::max(12.0, std::floor(t.page.ContentWidth() / missing.size() * 10.0) / 10.0);
    // The loop walks the separate list because InsertColumn itself calls AddField on t.fields.
    // Each column is put to the right of the one before, so the order of the fields is kept.
    for (const QString& f : missing)
        InsertColumn(t, f, f, width);
    return true;
}
