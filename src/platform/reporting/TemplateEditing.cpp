#include "platform/reporting/TemplateEditing.h"

#include "platform/reporting/TemplatePainter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

constexpr double kEpsilon = 0.001;   // mm: positions closer than this are the same
constexpr double kColumnMatch = 0.5; // mm: a title belongs to the cell that starts this close

bool Same(double a, double b)
{
    return std::abs(a - b) < kEpsilon;
}

bool SameBox(const QRectF& a, const QRectF& b)
{
    return Same(a.left(), b.left()) && Same(a.top(), b.top()) && Same(a.width(), b.width()) &&
           Same(a.height(), b.height());
}

bool NamesMatch(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Sets a control's box and tells whether it moved or changed size.
bool ChangeBox(TemplateControl& c, const QRectF& box)
{
    if (SameBox(ControlBox(c), box))
        return false;
    SetControlBox(c, box);
    return true;
}

// Runs `change` on the box of every referenced control; true when one changed.
bool ForEachBox(ReportTemplate& t, const ControlRefs& refs, const std::function<QRectF(QRectF)>& change)
{
    bool changed = false;
    for (const ControlRef& ref : ValidRefs(t, refs)) {
        TemplateControl& c = *FindControl(t, ref);
        changed |= ChangeBox(c, change(ControlBox(c)));
    }
    return changed;
}

// Moves the referenced controls of each band to its end (front) or start (back), keeping their
// order among themselves and among the others.
ControlRefs Reorder(ReportTemplate& t, const ControlRefs& refs, bool front)
{
    const ControlRefs valid = ValidRefs(t, refs);
    std::map<int, std::set<int>> chosen;
    for (const ControlRef& r : valid)
        chosen[r.band].insert(r.index);
    std::map<std::pair<int, int>, int> newIndex;
    for (const auto& [band, indexes] : chosen) {
        std::vector<TemplateControl>& controls = t.bands[static_cast<size_t>(band)].controls;
        std::vector<int> order;
        for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
            if (!indexes.count(i) && front)
                order.push_back(i);
        }
        for (const int i : indexes)
            order.push_back(i);
        if (!front) {
            for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
                if (!indexes.count(i))
                    order.push_back(i);
            }
        }
        std::vector<TemplateControl> reordered;
        reordered.reserve(controls.size());
        for (size_t n = 0; n < order.size(); ++n) {
            reordered.push_back(std::move(controls[static_cast<size_t>(order[n])]));
            newIndex[{band, order[n]}] = static_cast<int>(n);
        }
        controls = std::move(reordered);
    }
    ControlRefs out;
    for (const ControlRef& r : valid)
        out.push_back({r.band, newIndex[{r.band, r.index}]});
    return out;
}

QString FirstFree(const QString& base, const std::function<bool(const QString&)>& taken)
{
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!taken(name))
            return name;
    }
}

int BandIndex(const ReportTemplate& t, TemplateBandKind kind, const QString& groupField = {})
{
    const TemplateBand* band = t.FindBand(kind, groupField);
    return band ? static_cast<int>(band - t.bands.data()) : -1;
}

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

const TemplateControl* FindControl(const ReportTemplate& t, const ControlRef& ref)
{
    if (ref.band < 0 || ref.band >= static_cast<int>(t.bands.size()))
        return nullptr;
    const std::vector<TemplateControl>& controls = t.bands[static_cast<size_t>(ref.band)].controls;
    if (ref.index < 0 || ref.index >= static_cast<int>(controls.size()))
        return nullptr;
    return &controls[static_cast<size_t>(ref.index)];
}

TemplateControl* FindControl(ReportTemplate& t, const ControlRef& ref)
{
    return const_cast<TemplateControl*>(FindControl(std::as_const(t), ref));
}

ControlRefs ValidRefs(const ReportTemplate& t, const ControlRefs& refs)
{
    ControlRefs out;
    for (const ControlRef& r : refs) {
        if (FindControl(t, r) && std::find(out.begin(), out.end(), r) == out.end())
            out.push_back(r);
    }
    return out;
}

ControlRefs AllControls(const ReportTemplate& t)
{
    ControlRefs out;
    for (int b = 0; b < static_cast<int>(t.bands.size()); ++b) {
        for (int i = 0; i < static_cast<int>(t.bands[static_cast<size_t>(b)].controls.size()); ++i)
            out.push_back({b, i});
    }
    return out;
}

QRectF ControlBox(const TemplateControl& c)
{
    if (c.kind == TemplateControlKind::Line)
        return QRectF(QPointF(c.x, c.y), QPointF(c.x + c.width, c.y + c.height)).normalized();
    return QRectF(c.x, c.y, c.width, c.height);
}

void SetControlBox(TemplateControl& c, const QRectF& box)
{
    if (c.kind == TemplateControlKind::Line) {
        c.x = c.width >= 0 ? box.left() : box.right();
        c.width = c.width >= 0 ? box.width() : -box.width();
        c.y = c.height >= 0 ? box.top() : box.bottom();
        c.height = c.height >= 0 ? box.height() : -box.height();
        return;
    }
    c.x = box.left();
    c.y = box.top();
    c.width = std::max(0.0, box.width());
    c.height = std::max(0.0, box.height());
}

double SnapToGrid(double value, double grid)
{
    if (grid <= 0)
        return value;
    // Rounded to 0.001 mm so that snapped positions compare equal and store short.
    return std::round(std::round(value / grid) * grid * 1000.0) / 1000.0;
}

// ----------------------------------------------------------------- adding and removing

QString UniqueControlName(const ReportTemplate& t, const QString& base)
{
    return FirstFree(base, [&](const QString& name) {
        for (const TemplateBand& b : t.bands) {
            for (const TemplateControl& c : b.controls) {
                if (NamesMatch(c.name, name))
                    return true;
            }
        }
        return false;
    });
}

ControlRef AddControl(ReportTemplate& t, int band, const TemplateControl& control)
{
    if (band < 0 || band >= static_cast<int>(t.bands.size()))
        return {};
    std::vector<TemplateControl>& controls = t.bands[static_cast<size_t>(band)].controls;
    controls.push_back(control);
    return {band, static_cast<int>(controls.size()) - 1};
}

ControlRefs PasteControls(ReportTemplate& t, int band, std::vector<TemplateControl> controls, double step)
{
    if (band < 0 || band >= static_cast<int>(t.bands.size()) || controls.empty())
        return {};
    const std::vector<TemplateControl>& existing = t.bands[static_cast<size_t>(band)].controls;
    auto coincides = [&] {
        for (const TemplateControl& c : controls) {
            for (const TemplateControl& e : existing) {
                if (SameBox(ControlBox(c), ControlBox(e)))
                    return true;
            }
        }
        return false;
    };
    // Bounded: a band holds finitely many controls, so some offset is free after that many steps.
    for (size_t n = 0; step > 0 && n <= existing.size() && coincides(); ++n) {
        for (TemplateControl& c : controls) {
            c.x += step;
            c.y += step;
        }
    }
    ControlRefs refs;
    static const QRegularExpression trailingDigits(QStringLiteral("\\d+$"));
    for (TemplateControl& c : controls) {
        if (!c.name.isEmpty()) {
            bool taken = false;
            for (const TemplateBand& b : t.bands) {
                for (const TemplateControl& e : b.controls)
                    taken |= NamesMatch(e.name, c.name);
            }
            if (taken)
                c.name = UniqueControlName(t, QString(c.name).remove(trailingDigits));
        }
        refs.push_back(AddControl(t, band, c));
    }
    return refs;
}

bool DeleteControls(ReportTemplate& t, const ControlRefs& refs)
{
    ControlRefs valid = ValidRefs(t, refs);
    if (valid.empty())
        return false;
    // From the back, so the indexes still to delete stay right.
    std::sort(valid.begin(), valid.end(), std::greater<>());
    for (const ControlRef& r : valid) {
        auto& controls = t.bands[static_cast<size_t>(r.band)].controls;
        controls.erase(controls.begin() + r.index);
    }
    return true;
}

std::vector<TemplateControl> CopyControls(const ReportTemplate& t, const ControlRefs& refs)
{
    std::vector<TemplateControl> out;
    for (const ControlRef& r : ValidRefs(t, refs))
        out.push_back(*FindControl(t, r));
    return out;
}

// ----------------------------------------------------------------- moving and sizing

bool MoveControls(ReportTemplate& t, const ControlRefs& refs, double dx, double dy)
{
    return ForEachBox(t, refs, [&](QRectF box) { return box.translated(dx, dy); });
}

bool ResizeControls(ReportTemplate& t, const ControlRefs& refs, double dw, double dh, double minimum)
{
    bool changed = false;
    for (const ControlRef& ref : ValidRefs(t, refs)) {
        TemplateControl& c = *FindControl(t, ref);
        // A line may be flat; boxes keep a size that can still be grabbed.
        const double least = c.kind == TemplateControlKind::Line ? 0.0 : minimum;
        QRectF box = ControlBox(c);
        box.setWidth(std::max(least, box.width() + dw));
        box.setHeight(std::max(least, box.height() + dh));
        changed |= ChangeBox(c, box);
    }
    return changed;
}

ControlRefs PlaceControls(ReportTemplate& t, const ControlRefs& refs,
                          const std::vector<ControlPlacement>& places)
{
    if (refs.size() != places.size())
        return ValidRefs(t, refs);
    // Set the boxes first, then move the controls that change band (from the back of each band,
    // so the other references stay right), then work out where everything ended.
    struct Move
    {
        size_t order;
        ControlRef from;
        int to;
    };
    std::vector<Move> moves;
    ControlRefs out = refs;
    for (size_t i = 0; i < refs.size(); ++i) {
        TemplateControl* c = FindControl(t, refs[i]);
        if (!c)
            continue;
        SetControlBox(*c, places[i].box);
        const int to = places[i].band;
        if (to >= 0 && to < static_cast<int>(t.bands.size()) && to != refs[i].band)
            moves.push_back({i, refs[i], to});
    }
    if (moves.empty())
        return out;
    std::vector<std::pair<size_t, TemplateControl>> taken;
    std::vector<Move> byPlace = moves;
    std::sort(byPlace.begin(), byPlace.end(), [](const Move& a, const Move& b) { return a.from > b.from; });
    for (const Move& m : byPlace) {
        auto& controls = t.bands[static_cast<size_t>(m.from.band)].controls;
        taken.emplace_back(m.order, std::move(controls[static_cast<size_t>(m.from.index)]));
        controls.erase(controls.begin() + m.from.index);
    }
    // The references of the controls that stayed shift down past the removed ones.
    for (size_t i = 0; i < out.size(); ++i) {
        const bool moved =
            std::any_of(moves.begin(), moves.end(), [&](const Move& m) { return m.order == i; });
        if (moved)
            continue;
        int shift = 0;
        for (const Move& m : moves) {
            if (m.from.band == out[i].band && m.from.index < refs[i].index)
                ++shift;
        }
        out[i].index -= shift;
    }
    std::sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, control] : taken) {
        const int to = places[order].band;
        out[order] = AddControl(t, to, control);
    }
    return out;
}

bool AlignControls(ReportTemplate& t, const ControlRefs& refs, TemplateAlign align)
{
    const ControlRefs valid = ValidRefs(t, refs);
    if (valid.size() < 2)
        return false;
    const QRectF ref = ControlBox(*FindControl(t, valid.front()));
    return ForEachBox(t, valid, [&](QRectF box) {
        switch (align) {
        case TemplateAlign::Left:
            box.moveLeft(ref.left());
            break;
        case TemplateAlign::Center:
            box.moveLeft(ref.center().x() - box.width() / 2);
            break;
        case TemplateAlign::Right:
            box.moveLeft(ref.right() - box.width());
            break;
        case TemplateAlign::Top:
            box.moveTop(ref.top());
            break;
        case TemplateAlign::Middle:
            box.moveTop(ref.center().y() - box.height() / 2);
            break;
        case TemplateAlign::Bottom:
            box.moveTop(ref.bottom() - box.height());
            break;
        }
        return box;
    });
}

bool AlignControlsToGrid(ReportTemplate& t, const ControlRefs& refs, double grid)
{
    return ForEachBox(t, refs, [&](QRectF box) {
        box.moveTopLeft(QPointF(SnapToGrid(box.left(), grid), SnapToGrid(box.top(), grid)));
        return box;
    });
}

bool MakeSameSize(ReportTemplate& t, const ControlRefs& refs, TemplateSameSize what)
{
    const ControlRefs valid = ValidRefs(t, refs);
    if (valid.size() < 2)
        return false;
    const QRectF ref = ControlBox(*FindControl(t, valid.front()));
    return ForEachBox(t, valid, [&](QRectF box) {
        if (what != TemplateSameSize::Height)
            box.setWidth(ref.width());
        if (what != TemplateSameSize::Width)
            box.setHeight(ref.height());
        return box;
    });
}

bool SizeControlsToGrid(ReportTemplate& t, const ControlRefs& refs, double grid)
{
    return ForEachBox(t, refs, [&](QRectF box) {
        const double left = SnapToGrid(box.left(), grid);
        const double top = SnapToGrid(box.top(), grid);
        const double right = std::max(SnapToGrid(box.right(), grid), left + grid);
        const double bottom = std::max(SnapToGrid(box.bottom(), grid), top + grid);
        return QRectF(QPointF(left, top), QPointF(right, bottom));
    });
}

int MinimumSpacingSelection(TemplateSpacing spacing)
{
    return spacing == TemplateSpacing::Equal ? 3 : 2;
}

bool SpaceControls(ReportTemplate& t, const ControlRefs& refs, Qt::Orientation orientation,
                   TemplateSpacing spacing, double step)
{
    ControlRefs valid = ValidRefs(t, refs);
    if (static_cast<int>(valid.size()) < MinimumSpacingSelection(spacing))
        return false;
    const bool horizontal = orientation == Qt::Horizontal;
    auto start = [&](const QRectF& b) { return horizontal ? b.left() : b.top(); };
    auto length = [&](const QRectF& b) { return horizontal ? b.width() : b.height(); };
    std::stable_sort(valid.begin(), valid.end(), [&](const ControlRef& a, const ControlRef& b) {
        return start(ControlBox(*FindControl(t, a))) < start(ControlBox(*FindControl(t, b)));
    });
    std::vector<QRectF> boxes;
    for (const ControlRef& r : valid)
        boxes.push_back(ControlBox(*FindControl(t, r)));
    const size_t n = boxes.size();

    std::vector<double> starts(n);
    starts[0] = start(boxes[0]);
    double equalGap = 0.0;
    if (spacing == TemplateSpacing::Equal) {
        double total = 0.0;
        for (const QRectF& b : boxes)
            total += length(b);
        equalGap =
            (start(boxes[n - 1]) + length(boxes[n - 1]) - starts[0] - total) / static_cast<double>(n - 1);
    }
    for (size_t i = 1; i < n; ++i) {
        const double gap = start(boxes[i]) - (start(boxes[i - 1]) + length(boxes[i - 1]));
        double newGap = gap;
        switch (spacing) {
        case TemplateSpacing::Equal:
            newGap = equalGap;
            break;
        case TemplateSpacing::Increase:
            newGap = gap + step;
            break;
        case TemplateSpacing::Decrease:
            newGap = gap > 0 ? std::max(0.0, gap - step) : gap;
            break;
        case TemplateSpacing::Remove:
            newGap = 0.0;
            break;
        }
        starts[i] = starts[i - 1] + length(boxes[i - 1]) + newGap;
    }
    bool changed = false;
    for (size_t i = 0; i < n; ++i) {
        QRectF box = boxes[i];
        // Rounded like grid positions, so equal gaps do not leave long fractions in the file.
        const double s = std::round(starts[i] * 1000.0) / 1000.0;
        if (horizontal)
            box.moveLeft(s);
        else
            box.moveTop(s);
        changed |= ChangeBox(*FindControl(t, valid[i]), box);
    }
    return changed;
}

ControlRefs BringToFront(ReportTemplate& t, const ControlRefs& refs)
{
    return Reorder(t, refs, true);
}

ControlRefs SendToBack(ReportTemplate& t, const ControlRefs& refs)
{
    return Reorder(t, refs, false);
}

bool AutoSizeControls(ReportTemplate& t, const ControlRefs& refs,
                      const std::function<QString(const TemplateControl&)>& textOf)
{
    // Measured on an image of a fixed resolution, so sizes do not depend on the screen.
    constexpr double dpi = 600.0;
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    const double pxPerMm = dpi / 25.4;
    auto round = [](double mm) { return std::ceil(mm * 10.0 - 1e-6) / 10.0; };
    bool changed = false;
    for (const ControlRef& r : ValidRefs(t, refs)) {
        TemplateControl& c = *FindControl(t, r);
        QRectF box = ControlBox(c);
        if (IsTemplateTextKind(c.kind)) {
            const QFontMetricsF fm(TemplateControlFont(t, c), &device);
            const QString text = textOf(c).isEmpty() ? QStringLiteral(" ") : textOf(c);
            if (c.wordWrap) {
                const double inner = std::max(1.0, c.width - 2 * c.padding) * pxPerMm;
                const QRectF bound = fm.boundingRect(QRectF(0, 0, inner, 1e7), TemplateTextFlags(c), text);
                box.setHeight(round(bound.height() / pxPerMm + 2 * c.padding));
            } else {
                const QRectF bound = fm.boundingRect(QRectF(0, 0, 1e7, 1e7), TemplateTextFlags(c), text);
                box.setWidth(round(bound.width() / pxPerMm + 2 * c.padding));
                box.setHeight(round(bound.height() / pxPerMm + 2 * c.padding));
            }
        } else if (c.kind == TemplateControlKind::PictureBox) {
            QImage image;
            if (!image.loadFromData(c.picture))
                continue;
            QSizeF size(image.width() * 25.4 / 96.0 + 2 * c.padding,
                        image.height() * 25.4 / 96.0 + 2 * c.padding);
            if (size.width() > t.page.ContentWidth())
                size = size.scaled(t.page.ContentWidth(), 1e7, Qt::KeepAspectRatio);
            box.setSize(QSizeF(round(size.width()), round(size.height())));
        } else {
            continue;
        }
        changed |= ChangeBox(c, box);
    }
    return changed;
}

// ----------------------------------------------------------------- bands

double DefaultBandHeight(TemplateBandKind kind)
{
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
    const int existing = BandIndex(t, kind, groupField);
    if (existing >= 0)
        return existing;
    t.EnsureBand(kind, groupField).height = DefaultBandHeight(kind);
    return BandIndex(t, kind, groupField);
}

bool DeleteBand(ReportTemplate& t, int band)
{
    if (band < 0 || band >= static_cast<int>(t.bands.size()))
        return false;
    t.bands.erase(t.bands.begin() + band);
    return true;
}

bool SetBandHeight(ReportTemplate& t, int band, double height)
{
    if (band < 0 || band >= static_cast<int>(t.bands.size()))
        return false;
    height = std::max(0.0, std::round(height * 1000.0) / 1000.0);
    TemplateBand& b = t.bands[static_cast<size_t>(band)];
    if (Same(b.height, height))
        return false;
    b.height = height;
    return true;
}

bool FitBandsToControls(ReportTemplate& t, const ControlRefs& refs)
{
    bool grew = false;
    for (const ControlRef& r : ValidRefs(t, refs)) {
        TemplateBand& band = t.bands[static_cast<size_t>(r.band)];
        const double bottom =
            std::round(ControlBox(band.controls[static_cast<size_t>(r.index)]).bottom() * 1000.0) / 1000.0;
        if (bottom > band.height + kEpsilon) {
            band.height = bottom;
            grew = true;
        }
    }
    return grew;
}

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
    std::vector<TemplateParameter> out;
    for (const ParameterSpec& p : parameters) {
        out.push_back({p.name, p.value});
        if (p.origin.isEmpty() || p.origin == p.name)
            continue;
        for (TemplateBand& band : t.bands) {
            for (TemplateControl& c : band.controls) {
                if (c.kind == TemplateControlKind::StaticBox && NamesMatch(c.parameter, p.origin))
                    c.parameter = p.name;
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
    QStringList out;
    for (const FieldSpec& f : fields) {
        out.append(f.name);
        if (f.origin.isEmpty() || f.origin == f.name)
            continue;
        for (TemplateBand& band : t.bands) {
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
    std::vector<GroupSpec> out;
    for (const QString& field : t.GroupFields())
        out.push_back({field, field, t.FindBand(TemplateBandKind::GroupHeader, field) != nullptr,
                       t.FindBand(TemplateBandKind::GroupFooter, field) != nullptr});
    return out;
}

void SetGroups(ReportTemplate& t, const std::vector<GroupSpec>& groups)
{
    std::vector<TemplateBand> old;
    for (TemplateBand& b : t.bands) {
        if (b.kind == TemplateBandKind::GroupHeader || b.kind == TemplateBandKind::GroupFooter)
            old.push_back(std::move(b));
    }
    std::erase_if(t.bands, [](const TemplateBand& b) {
        return b.kind == TemplateBandKind::GroupHeader || b.kind == TemplateBandKind::GroupFooter;
    });
    for (const GroupSpec& g : groups) {
        if (g.field.isEmpty())
            continue;
        for (const TemplateBandKind kind : {TemplateBandKind::GroupHeader, TemplateBandKind::GroupFooter}) {
            if (kind == TemplateBandKind::GroupHeader ? !g.header : !g.footer)
                continue;
            TemplateBand& band = t.EnsureBand(kind, g.field);
            band.height = DefaultBandHeight(kind);
            auto it = std::find_if(old.begin(), old.end(), [&](const TemplateBand& b) {
                return b.kind == kind && !g.origin.isEmpty() && NamesMatch(b.groupField, g.origin);
            });
            if (it != old.end()) {
                band = *it;
                band.groupField = g.field;
            }
        }
        t.AddField(g.field);
    }
}

bool InsertGroup(ReportTemplate& t)
{
    const QStringList grouped = t.GroupFields();
    for (const QString& field : t.fields) {
        if (grouped.contains(field, Qt::CaseInsensitive))
            continue;
        std::vector<GroupSpec> groups = TemplateGroups(t);
        groups.push_back({{}, field, true, true});
        SetGroups(t, groups);
        return true;
    }
    return false;
}

// ----------------------------------------------------------------- the detail grid

std::vector<TemplateColumn> DetailColumns(const ReportTemplate& t)
{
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
            auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
                return e.column.title < 0 && e.column.cell >= 0 && std::abs(e.x - x) < kColumnMatch;
            });
            if (it != entries.end())
                it->column.title = i;
            else
                entries.push_back({x, {i, -1}});
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.x < b.x; });
    std::vector<TemplateColumn> out;
    for (const Entry& e : entries)
        out.push_back(e.column);
    return out;
}

bool InsertDetailGrid(ReportTemplate& t)
{
    const size_t before = t.bands.size();
    InsertBand(t, TemplateBandKind::ColumnTitles);
    InsertBand(t, TemplateBandKind::Detail);
    return t.bands.size() != before;
}

void InsertColumn(ReportTemplate& t, const QString& title, const QString& field, double width)
{
    InsertDetailGrid(t);
    TemplateBand& titles = *t.FindBand(TemplateBandKind::ColumnTitles);
    double x = 0.0;
    for (const TemplateBand* band :
         {t.FindBand(TemplateBandKind::ColumnTitles), t.FindBand(TemplateBandKind::Detail)}) {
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
    std::vector<ColumnSpec> out;
    const TemplateBand* titles = t.FindBand(TemplateBandKind::ColumnTitles);
    const TemplateBand* detail = t.FindBand(TemplateBandKind::Detail);
    const std::vector<TemplateColumn> columns = DetailColumns(t);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const TemplateColumn& col = columns[static_cast<size_t>(i)];
        ColumnSpec wish;
        wish.origin = i;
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
        wish.width = ControlBox(cell ? *cell : *head).width();
        out.push_back(wish);
    }
    return out;
}

void SetColumns(ReportTemplate& t, const std::vector<ColumnSpec>& wanted)
{
    const std::vector<TemplateColumn> columns = DetailColumns(t);
    InsertDetailGrid(t);
    TemplateBand& titles = *t.FindBand(TemplateBandKind::ColumnTitles);
    TemplateBand& detail = *t.FindBand(TemplateBandKind::Detail);
    // Controls of the grid bands that belong to no column (a line under the titles, say) stay.
    std::vector<TemplateControl> keepTitles, keepCells;
    std::set<int> usedTitles, usedCells;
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
    double x = 0.0;
    if (!columns.empty()) {
        const TemplateColumn& first = columns.front();
        x = ControlBox(first.cell >= 0 ? detail.controls[static_cast<size_t>(first.cell)]
                                       : titles.controls[static_cast<size_t>(first.title)])
                .left();
    }
    std::vector<TemplateControl> newTitles, newCells;
    ReportTemplate names = t; // for unique names of new boxes
    for (const ColumnSpec& wish : wanted) {
        const bool known = wish.origin >= 0 && wish.origin < static_cast<int>(columns.size());
        const TemplateColumn col = known ? columns[static_cast<size_t>(wish.origin)] : TemplateColumn{};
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
        head.width = cell.width = std::max(1.0, wish.width);
        x += head.width;
        newTitles.push_back(head);
        newCells.push_back(cell);
        t.AddField(wish.field);
    }
    titles.controls = keepTitles;
    titles.controls.insert(titles.controls.end(), newTitles.begin(), newTitles.end());
    detail.controls = keepCells;
    detail.controls.insert(detail.controls.end(), newCells.begin(), newCells.end());
}

bool GenerateColumns(ReportTemplate& t)
{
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
    double width = 20.0;
    if (DetailColumns(t).empty())
        width = std::max(12.0, std::floor(t.page.ContentWidth() / missing.size() * 10.0) / 10.0);
    for (const QString& f : missing)
        InsertColumn(t, f, f, width);
    return true;
}
