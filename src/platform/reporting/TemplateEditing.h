#pragma once

#include "platform/reporting/ReportTemplate.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <compare>
#include <functional>
#include <vector>

// The editing operations of the template designer, as plain functions on the template, so each
// is tested without a window. A selection is a list of control references; the first is the
// reference control of the align and same-size commands. Operations that change nothing return
// false (or leave the template as it was), so the designer records no empty undo step.

// A control by its place: the band's index in `bands` and the control's index in the band (its
// z-order: later controls are painted over earlier ones).
struct ControlRef
{
    int band = -1;
    int index = -1;
    auto operator<=>(const ControlRef&) const = default;
};
using ControlRefs = std::vector<ControlRef>;

const TemplateControl* FindControl(const ReportTemplate& t, const ControlRef& ref);
TemplateControl* FindControl(ReportTemplate& t, const ControlRef& ref);
// The references that still name a control, in their order, each once.
ControlRefs ValidRefs(const ReportTemplate& t, const ControlRefs& refs);
// Every control of the template, band by band.
ControlRefs AllControls(const ReportTemplate& t);

// The box a control covers in its band (a line's box spans its two ends), and setting it (a line
// keeps its direction).
QRectF ControlBox(const TemplateControl& c);
void SetControlBox(TemplateControl& c, const QRectF& box);
double SnapToGrid(double value, double grid);

// ----------------------------------------------------------------- adding and removing

// A name that no control of the template has: the base followed by the first free number.
QString UniqueControlName(const ReportTemplate& t, const QString& base);
// Adds the control on top of its band; its reference.
ControlRef AddControl(ReportTemplate& t, int band, const TemplateControl& control);
// Pasting: the controls on top of the band, moved by `step` down and right as long as one of
// them would lie exactly on a control of the band; names made unique. Their references.
ControlRefs PasteControls(ReportTemplate& t, int band, std::vector<TemplateControl> controls, double step);
bool DeleteControls(ReportTemplate& t, const ControlRefs& refs);
// The controls, in the order of the references.
std::vector<TemplateControl> CopyControls(const ReportTemplate& t, const ControlRefs& refs);

// ----------------------------------------------------------------- moving and sizing

bool MoveControls(ReportTemplate& t, const ControlRefs& refs, double dx, double dy);
// Width and height change; boxes never get smaller than `minimum` (lines may become flat).
bool ResizeControls(ReportTemplate& t, const ControlRefs& refs, double dw, double dh, double minimum);
// Where a dragged control ends: its band and its box there.
struct ControlPlacement
{
    int band = -1;
    QRectF box;
};
// Puts each control at its placement (one per reference); a control placed in another band
// moves into that band, on top. The controls' new references, in the order given.
ControlRefs PlaceControls(ReportTemplate& t, const ControlRefs& refs,
                          const std::vector<ControlPlacement>& places);

enum class TemplateAlign
{
    Left,
    Center,
    Right,
    Top,
    Middle,
    Bottom,
};
// Aligns the boxes to the first control's box; needs two controls.
bool AlignControls(ReportTemplate& t, const ControlRefs& refs, TemplateAlign align);
// Moves the top-left corners onto the nearest grid point.
bool AlignControlsToGrid(ReportTemplate& t, const ControlRefs& refs, double grid);

enum class TemplateSameSize
{
    Width,
    Height,
    Both,
};
// The first control's width, height or both for the others; needs two controls.
bool MakeSameSize(ReportTemplate& t, const ControlRefs& refs, TemplateSameSize what);
// All four edges onto the nearest grid lines (never narrower than one grid step).
bool SizeControlsToGrid(ReportTemplate& t, const ControlRefs& refs, double grid);

enum class TemplateSpacing
{
    Equal,    // the outer two stay, the gaps between become equal (three controls or more)
    Increase, // every gap one step wider; the first control stays
    Decrease, // every gap one step narrower, not below touching; the first control stays
    Remove,   // the controls touch; the first control stays
};
// "First" is the leftmost (horizontal) or topmost (vertical) control.
bool SpaceControls(ReportTemplate& t, const ControlRefs& refs, Qt::Orientation orientation,
                   TemplateSpacing spacing, double step);
// The minimum number of selected controls for each command.
int MinimumSpacingSelection(TemplateSpacing spacing);

// Z-order within each band: the controls keep their order among themselves. Their new references.
ControlRefs BringToFront(ReportTemplate& t, const ControlRefs& refs);
ControlRefs SendToBack(ReportTemplate& t, const ControlRefs& refs);

// Text boxes take the size of their text (one line unless word-wrapped, where the width stays),
// picture boxes their picture's size at 96 dots per inch (at most the page's content width);
// other kinds are left alone. `textOf` gives the text the designer shows for a control.
bool AutoSizeControls(ReportTemplate& t, const ControlRefs& refs,
                      const std::function<QString(const TemplateControl&)>& textOf);

// ----------------------------------------------------------------- bands

// A band's height when the designer inserts it.
double DefaultBandHeight(TemplateBandKind kind);
// The band of the kind (made with its default height when missing); its index.
int InsertBand(ReportTemplate& t, TemplateBandKind kind, const QString& groupField = {});
bool DeleteBand(ReportTemplate& t, int band);
bool SetBandHeight(ReportTemplate& t, int band, double height);
// Grows the bands of the controls so that each holds them down to their lower edge, as a band
// does when something is put into it; true when one grew.
bool FitBandsToControls(ReportTemplate& t, const ControlRefs& refs);
// The band whose area holds `y`, with bands stacked in their order from 0 (the designer's
// normal view); the last band for a y past the end, -1 for a template without bands.
int BandAt(const ReportTemplate& t, double y);

// ----------------------------------------------------------------- collections

// A parameter as the collection editor gives it back: `origin` is the name it had (empty for a
// new one), so a renamed parameter stays shown by its static boxes and memo placeholders.
struct ParameterSpec
{
    QString origin;
    QString name;
    QString value;
};
void SetParameters(ReportTemplate& t, const std::vector<ParameterSpec>& parameters);
// A field, likewise: a renamed field stays read by its field, summary and chart boxes and groups.
struct FieldSpec
{
    QString origin;
    QString name;
};
void SetFields(ReportTemplate& t, const std::vector<FieldSpec>& fields);
// "参数1", "字段1": the base followed by the first number no parameter (field) has; its name.
QString InsertParameter(ReportTemplate& t, const QString& base);
QString InsertField(ReportTemplate& t, const QString& base);

// Groups, outermost first; a group keeps its bands (found by `origin`, its former field).
struct GroupSpec
{
    QString origin;
    QString field;
    bool header = true;
    bool footer = true;
};
std::vector<GroupSpec> TemplateGroups(const ReportTemplate& t);
void SetGroups(ReportTemplate& t, const std::vector<GroupSpec>& groups);
// A new innermost group (header and footer) on the first field of the collection that no group
// uses; false when every field is grouped already (or there are none).
bool InsertGroup(ReportTemplate& t);

// ----------------------------------------------------------------- the detail grid

// A column of the detail grid: a cell of the detail band and the column title above it (the
// control of the column-titles band that starts at the same x). Either may be missing (-1); lines
// belong to no column.
struct TemplateColumn
{
    int title = -1; // index in the column-titles band
    int cell = -1;  // index in the detail band
};
// The columns from left to right.
std::vector<TemplateColumn> DetailColumns(const ReportTemplate& t);

// The detail grid: the column-titles band and the detail band. False when both were there.
bool InsertDetailGrid(ReportTemplate& t);
// A column at the grid's right end: a title box and a field box of the width. Makes the grid.
void InsertColumn(ReportTemplate& t, const QString& title, const QString& field, double width);

// A column as the collection editor gives it back; `origin` is its index in DetailColumns (-1 for
// a new column). The columns are laid side by side in the order given, from the first column's x.
struct ColumnSpec
{
    int origin = -1;
    QString title;
    QString field;
    double width = 20.0;
    TemplateHAlign align = TemplateHAlign::Left;
    QString format;
};
std::vector<ColumnSpec> TemplateColumns(const ReportTemplate& t);
void SetColumns(ReportTemplate& t, const std::vector<ColumnSpec>& columns);

// A column for each field of the collection that no detail cell shows; when the grid has no
// column yet they share the content width. False when every field has its column.
bool GenerateColumns(ReportTemplate& t);
