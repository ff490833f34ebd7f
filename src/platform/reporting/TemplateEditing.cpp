/*
 * Edits the controls of a report template in place: adds, pastes, deletes, moves, sizes, aligns,
 * spaces and restacks them. Callers name controls by position (band, index), which is checked
 * against the template before use, and geometry goes through ControlBox and SetControlBox, so a
 * line drawn leftward or upward is handled as an ordinary rectangle. ForEachBox carries the
 * operations that treat one box at a time, and ChangeBox decides what counts as a change.
 * Positions go stale once a band loses or reorders controls, so restacking and placing return new
 * ones for the caller to use from then on.
 */
#include "platform/reporting/TemplateEditing.h"

#include "platform/reporting/TemplateEditHelpers.h"
#include "platform/reporting/TemplatePainter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using template_edit::FirstFree;
using template_edit::NamesMatch;
using template_edit::Same;

namespace {

// Compares position and size with the tolerance of Same, so a box shifted by 0.0004 mm still
// counts as the same box.
bool SameBox(const QRectF& a, const QRectF& b)
{
    return Same(a.left(), b.left()) && Same(a.top(), b.top()) && Same(a.width(), b.width()) &&
           Same(a.height(), b.height());
}

// Sets a control's box and tells whether it moved or changed size.
bool ChangeBox(TemplateControl& c, const QRectF& box)
{
    if (SameBox(ControlBox(c), box))
        return false;
    // Reached only for a real difference: a change within the tolerance is dropped, and the
    // control keeps its old numbers to the last digit.
    SetControlBox(c, box);
    return true;
}

// Runs `change` on the box of every referenced control; true when one changed.
bool ForEachBox(ReportTemplate& t, const ControlRefs& refs, const std::function<QRectF(QRectF)>& change)
{
    bool changed = false;
    for (const ControlRef& ref : ValidRefs(t, refs)) {
        // ValidRefs has dropped the references for which FindControl answers null, so the result
        // can be dereferenced. `change` must not add or remove controls, as the remaining
        // references would then point elsewhere.
        TemplateControl& c = *FindControl(t, ref);
        // |= runs ChangeBox for each control; a short-circuiting || would stop updating after the
        // first change.
        changed |= ChangeBox(c, change(ControlBox(c)));
    }
    return changed;
}

// Moves the referenced controls of each band to its end (front) or start (back), keeping their
// order among themselves and among the others.
ControlRefs Reorder(ReportTemplate& t, const ControlRefs& refs, bool front)
{
    const ControlRefs valid = ValidRefs(t, refs);
    // The set sorts the indexes, so the selected controls keep their stacking order whatever order
    // they were picked in.
    std::map<int, std::set<int>> chosen;
    for (const ControlRef& r : valid)
        chosen[r.band].insert(r.index);
    std::map<std::pair<int, int>, int> newIndex;
    for (const auto& [band, indexes] : chosen) {
        std::vector<TemplateControl>& controls = t.bands[static_cast<size_t>(band)].controls;
        // Holds the old indexes in their new order. With five controls of which 1 and 3 are
        // selected, front gives 0 2 4 1 3 and back gives 1 3 0 2 4.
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
            // Each old index stands in `order` exactly once, so no control is moved from twice and
            // none is lost. In the front example the map records old 1 as new 3 and old 3 as new
            // 4.
            reordered.push_back(std::move(controls[static_cast<size_t>(order[n])]));
            newIndex[{band, order[n]}] = static_cast<int>(n);
        }
        controls = std::move(reordered);
    }
    // Answers in the order of the selection, not of the stack, because the first reference is the
    // one the align and same-size commands measure by.
    ControlRefs out;
    for (const ControlRef& r : valid)
        out.push_back({r.band, newIndex[{r.band, r.index}]});
    return out;
}
} // namespace

// Both indexes are range-checked, so the default reference {-1, -1} yields null. The pointer leads
// into the band's vector and must not be kept across an insertion or removal there.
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
    // Casting const away is allowed because `t` came in as non-const; as_const selects the other
    // overload, without which this function would call itself.
    return const_cast<TemplateControl*>(FindControl(std::as_const(t), ref));
}

// Dropping duplicates matters as much as dropping dead references: a control listed twice would be
// moved by 10 mm when 5 were asked for.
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
    // A line stores its start and a signed extent. One starting at x 10 with width -4 covers 6 to
    // 10, so its box has left 6 and width 4.
    if (c.kind == TemplateControlKind::Line)
        return QRectF(QPointF(c.x, c.y), QPointF(c.x + c.width, c.y + c.height)).normalized();
    return QRectF(c.x, c.y, c.width, c.height);
}

void SetControlBox(TemplateControl& c, const QRectF& box)
{
    // The old sign tells which corner the line starts in. A line of width -4 given a box from 20
    // to 26 gets x 26 and width -6, so it still runs leftward.
    if (c.kind == TemplateControlKind::Line) {
        c.x = c.width >= 0 ? box.left() : box.right();
        c.width = c.width >= 0 ? box.width() : -box.width();
        c.y = c.height >= 0 ? box.top() : box.bottom();
        c.height = c.height >= 0 ? box.height() : -box.height();
        return;
    }
    c.x = box.left();
    c.y = box.top();
    // Only lines may have a negative extent; for the other kinds it ends at zero.
    c.width = std::max(0.0, box.width());
    c.height = std::max(0.0, box.height());
}

double SnapToGrid(double value, double grid)
{
    // A grid of zero or less switches snapping off and avoids the division. Otherwise 7.3 on a
    // grid of 2.5 is 2.92 steps, rounded to 3, which gives 7.5.
    if (grid <= 0)
        return value;
    // Rounded to 0.001 mm so that snapped positions compare equal and store short.
    return std::round(std::round(value / grid) * grid * 1000.0) / 1000.0;
}

// ----------------------------------------------------------------- adding and removing

QString UniqueControlName(const ReportTemplate& t, const QString& base)
{
    // Searches the whole template, not one band, and ignores case: with "text1" and "Text3"
    // present, the base "Text" gives "Text2".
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
    // An unknown band adds nothing and returns {-1, -1}, which FindControl answers with null.
    if (band < 0 || band >= static_cast<int>(t.bands.size()))
        return {};
    std::vector<TemplateControl>& controls = t.bands[static_cast<size_t>(band)].controls;
    controls.push_back(control);
    return {band, static_cast<int>(controls.size()) - 1};
}

// Takes the controls by value, since they are shifted and renamed before they are added. An
// unknown band or an empty list leaves the template alone.
ControlRefs PasteControls(ReportTemplate& t, int band, std::vector<TemplateControl> controls, double step)
{
    if (band < 0 || band >= static_cast<int>(t.bands.size()) || controls.empty())
        return {};
    // Still the band as it was before pasting, because the first control is added only after the
    // shifting is done.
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
        // The group shifts as a whole, so distances inside it stay. With equal boxes already at
        // (10, 10) and (12, 12), one pasted at (10, 10) with step 2 ends at (14, 14).
        for (TemplateControl& c : controls) {
            c.x += step;
            c.y += step;
        }
    }
    ControlRefs refs;
    static const QRegularExpression trailingDigits(QStringLiteral("\\d+$"));
    for (TemplateControl& c : controls) {
        // A control without a name stays without one. The others are compared with the template as
        // it grows, so two pasted controls sharing a name end up with different ones.
        if (!c.name.isEmpty()) {
            bool taken = false;
            for (const TemplateBand& b : t.bands) {
                for (const TemplateControl& e : b.controls)
                    taken |= NamesMatch(e.name, c.name);
            }
            // The old number goes first, so a taken "Text3" becomes the first free "Text1",
            // "Text2" and so on, not "Text31".
            if (taken)
                c.name = UniqueControlName(t, QString(c.name).remove(trailingDigits));
        }
        refs.push_back(AddControl(t, band, c));
    }
    return refs;
}

// References held to later controls of the same bands are stale afterwards, and no new ones are
// returned.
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

// Copies by value, so they outlive edits to the template and can be handed to PasteControls.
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
    // The shift is not limited to the band's area; a control can get a negative position or lie
    // below the band.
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
        // The top-left corner stays. A width of 5 with dw -10 and a minimum of 2 becomes 2, and a
        // box already below the minimum is raised to it even when dw is 0.
        box.setWidth(std::max(least, box.width() + dw));
        box.setHeight(std::max(least, box.height() + dh));
        changed |= ChangeBox(c, box);
    }
    return changed;
}

// Lists of different length change nothing. The references must be distinct, because each move to
// another band erases the position it came from.
ControlRefs PlaceControls(ReportTemplate& t, const ControlRefs& refs,
                          const std::vector<ControlPlacement>& places)
{
    if (refs.size() != places.size())
        return ValidRefs(t, refs);
    // Set the boxes first, then move the controls that change band (from the back of each band,
    // so the other references stay right), then work out where everything ended.
    struct Move
    {
        // Index into `refs` and `places`, which links a control to its target and its slot in the
        // result while the moves are sorted differently.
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
        // The box is set before the target band is looked at, so a control whose placement names
        // no existing band takes the box and stays in its own band.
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
    // All removals come before the first insertion, so `from` still means the original position.
    // Indexes fall within a band, so an erasure never shifts one still to come.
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
            // Counts by the original indexes: if 1 and 2 leave a band, the control at 4 is found
            // at 2. Controls arriving later are appended and do not disturb this.
            if (m.from.band == out[i].band && m.from.index < refs[i].index)
                ++shift;
        }
        out[i].index -= shift;
    }
    // Back to the caller's order, since the removal ran backwards. Among the arrivals in a band,
    // the later reference therefore lies on top.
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
    // Taken before the loop. The first control is in the loop too, but lands on its own box and so
    // counts as unchanged.
    const QRectF ref = ControlBox(*FindControl(t, valid.front()));
    return ForEachBox(t, valid, [&](QRectF box) {
        switch (align) {
        case TemplateAlign::Left:
            box.moveLeft(ref.left());
            break;
        case TemplateAlign::Center:
            // A reference box from 10 to 30 has its center at 20, so a box 6 wide starts at 17.
            // Sizes stay the same in each of these cases.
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

// Only the corner moves, so the right and bottom edges may end between grid lines. A grid of zero
// or less changes nothing.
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
        // Each test excludes the one case that leaves that side alone, so Both passes the two of
        // them.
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
        // Small boxes can have both edges snap to the same line: 10.2 to 10.9 on a grid of 5 gives
        // 10 and 10, and the right edge is then put at 15.
        const double right = std::max(SnapToGrid(box.right(), grid), left + grid);
        const double bottom = std::max(SnapToGrid(box.bottom(), grid), top + grid);
        return QRectF(QPointF(left, top), QPointF(right, bottom));
    });
}

int MinimumSpacingSelection(TemplateSpacing spacing)
{
    // With the outer two controls fixed, an equal gap needs a third between them to move.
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
    // Controls with the same start keep the order of the selection, so the outcome does not depend
    // on the sort. `valid` and `boxes` share this order from here on.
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
        // The free length is the span minus the controls. Starts 0, 12 and 40 with lengths of 10
        // leave 50 - 30 = 20, so two gaps of 10 and starts 0, 20 and 40. It is negative when the
        // controls overlap.
        equalGap =
            (start(boxes[n - 1]) + length(boxes[n - 1]) - starts[0] - total) / static_cast<double>(n - 1);
    }
    for (size_t i = 1; i < n; ++i) {
        // Measured between the original boxes, so the shift of an earlier control does not distort
        // it.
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
            // A gap of 3 with step 5 closes to 0, while an overlap of -2 is kept and not pulled
            // apart.
            newGap = gap > 0 ? std::max(0.0, gap - step) : gap;
            break;
        case TemplateSpacing::Remove:
            newGap = 0.0;
            break;
        }
        // Builds on the new start before it, so shifts add up: with Increase and step 1 the second
        // control moves by 1 and the third by 2.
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

// The given references are stale afterwards; the returned ones name the same controls.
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
    // Nothing is drawn on this image; it only gives the font metrics their resolution, about 23.6
    // pixels per mm.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    const double pxPerMm = dpi / 25.4;
    // Rounds up to a tenth of a millimetre so the text still fits. The small subtraction keeps
    // 12.3 with a floating-point surplus from becoming 12.4.
    auto round = [](double mm) { return std::ceil(mm * 10.0 - 1e-6) / 10.0; };
    bool changed = false;
    for (const ControlRef& r : ValidRefs(t, refs)) {
        TemplateControl& c = *FindControl(t, r);
        QRectF box = ControlBox(c);
        if (IsTemplateTextKind(c.kind)) {
            const QFontMetricsF fm(TemplateControlFont(t, c), &device);
            // A blank stands in for empty text, so that the box keeps the height of a line instead
            // of shrinking to its padding.
            const QString text = textOf(c).isEmpty() ? QStringLiteral(" ") : textOf(c);
            if (c.wordWrap) {
                // Wraps at the width inside the padding: 40 mm with padding 1 leaves 38. At least
                // 1 mm remains when the padding uses up the box.
                const double inner = std::max(1.0, c.width - 2 * c.padding) * pxPerMm;
                const QRectF bound = fm.boundingRect(QRectF(0, 0, inner, 1e7), TemplateTextFlags(c), text);
                box.setHeight(round(bound.height() / pxPerMm + 2 * c.padding));
            } else {
                // The huge rectangle puts no limit on the text, so its natural width is measured.
                const QRectF bound = fm.boundingRect(QRectF(0, 0, 1e7, 1e7), TemplateTextFlags(c), text);
                box.setWidth(round(bound.width() / pxPerMm + 2 * c.padding));
                box.setHeight(round(bound.height() / pxPerMm + 2 * c.padding));
            }
        } else if (c.kind == TemplateControlKind::PictureBox) {
            QImage image;
            // An empty or unreadable picture leaves the control at its present size.
            if (!image.loadFromData(c.picture))
                continue;
            // At 96 dots per inch, a picture 192 pixels wide takes 50.8 mm, or 52.8 with padding
            // 1.
            QSizeF size(image.width() * 25.4 / 96.0 + 2 * c.padding,
                        image.height() * 25.4 / 96.0 + 2 * c.padding);
            // The height limit is out of reach, so the width alone sets the scale: 200 by 100 in a
            // content width of 160 becomes 160 by 80.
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
