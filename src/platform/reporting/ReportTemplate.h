#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

// A print template: the page, the bands and the controls of one printed document. Plain data:
// the renderer reads it, the file format stores it, the designer edits it. Every length is in
// millimetres; a control's position is relative to the top-left corner of its band, and bands
// start at the page's left margin.

enum class TemplateBandKind
{
    ReportHeader, // once, at the top of the first page (below the page header)
    PageHeader,   // at the top of every page
    ColumnTitles, // above the first detail row of every page
    Detail,       // once per record
    GroupHeader,  // before the records of a group (records with the same value of groupField)
    GroupFooter,  // after the records of a group
    PageFooter,   // at the bottom of every page
    ReportFooter, // once, after the last record
};

enum class TemplateControlKind
{
    StaticBox,    // fixed text, or the value of a parameter
    MemoBox,      // text with [#name#] placeholders for fields, parameters and system variables
    FieldBox,     // one field of the current record
    SummaryBox,   // a sum, count, average, minimum or maximum of a field over records
    SystemVarBox, // page number, page count or the date
    ShapeBox,     // rectangle, rounded rectangle or ellipse
    Line,         // from (x, y) to (x + width, y + height)
    PictureBox,   // an embedded picture
    RichTextBox,  // formatted text (HTML)
    Chart,        // a bar or line chart of one record field against another
    SubReport,    // another template printed inline, with the same parameters and records
};

enum class TemplateSystemVar
{
    PageNumber,
    PageCount,
    CurrentDate,
};

enum class TemplateSummary
{
    Sum,
    Count,
    Average,
    Min,
    Max,
};

enum class TemplateShape
{
    Rectangle,
    RoundRect,
    Ellipse,
};

enum class TemplateChartKind
{
    Bar,
    Line,
};

enum class TemplateHAlign
{
    Left,
    Center,
    Right,
};

enum class TemplateVAlign
{
    Top,
    Middle,
    Bottom,
};

// An empty family or a size of 0 takes the template's font.
struct TemplateFont
{
    QString family;
    double size = 0.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const TemplateFont&) const = default;
};

struct TemplateBorder
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.2; // mm; also the pen of shapes and lines
    QColor color = Qt::black;

    bool Any() const { return left || top || right || bottom; }
    bool operator==(const TemplateBorder&) const = default;
};

struct TemplateControl
{
    TemplateControlKind kind = TemplateControlKind::StaticBox;
    QString name; // free, for the designer
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    TemplateFont font;
    TemplateHAlign hAlign = TemplateHAlign::Left;
    TemplateVAlign vAlign = TemplateVAlign::Middle;
    bool wordWrap = false;
    double padding = 0.8; // mm between the border and the text
    TemplateBorder border;
    QColor textColor = Qt::black;
    QColor backColor;  // invalid: transparent
    QString text;      // static text, memo text, rich text (HTML)
    QString parameter; // static box: the parameter it shows (wins over text)
    QString field;     // field box and summary box
    // Field, summary and system-variable boxes: numbers take printf conversions ("%.2f") or
    // "大写金额" (the amount in Chinese capital numerals); dates take strftime conversions.
    QString format;
    TemplateSummary summary = TemplateSummary::Sum;
    TemplateSystemVar systemVar = TemplateSystemVar::PageNumber;
    TemplateShape shape = TemplateShape::Rectangle;
    QByteArray picture; // picture box: the image file's bytes (PNG, JPEG, ...)
    // Chart: the value field is `field`, one bar or point per record, labelled with the
    // category field; `text` is its title.
    TemplateChartKind chart = TemplateChartKind::Bar;
    QString categoryField;
    // Sub-report: the embedded template's document (SerializeReportTemplate, compact), so a
    // template stays whole when it is copied to another folder. Empty: an empty sub-report.
    QByteArray subReport;

    bool operator==(const TemplateControl&) const = default;
};

struct TemplateBand
{
    TemplateBandKind kind = TemplateBandKind::Detail;
    double height = 10.0;
    bool canGrow = false; // grows to fit the word-wrapped text of its controls
    QString groupField;   // group header and footer
    std::vector<TemplateControl> controls;

    bool operator==(const TemplateBand&) const = default;
};

struct TemplatePage
{
    double width = 210.0;
    double height = 297.0;
    double leftMargin = 15.0;
    double topMargin = 12.0;
    double rightMargin = 15.0;
    double bottomMargin = 12.0;

    double ContentWidth() const { return width - leftMargin - rightMargin; }
    double ContentHeight() const { return height - topMargin - bottomMargin; }
    bool operator==(const TemplatePage&) const = default;
};

// A parameter of the template and the text it shows when the printing form gives none.
struct TemplateParameter
{
    QString name;
    QString value;

    bool operator==(const TemplateParameter&) const = default;
};

struct ReportTemplate
{
    static constexpr int kVersion = 1;

    QString title;
    TemplatePage page;
    TemplateFont font{QStringLiteral("WenQuanYi Micro Hei"), 10.0};
    std::vector<TemplateParameter> parameters;
    QStringList fields; // the record fields the template reads (its field collection)
    // The record source the template is designed for (a name the printing side knows, such as
    // the bill line layout); the designer generates the field collection from it.
    QString recordSource;
    std::vector<TemplateBand> bands;

    // The first band of the kind (for groups: of the kind and group field), or null.
    const TemplateBand* FindBand(TemplateBandKind kind, const QString& groupField = {}) const;
    TemplateBand* FindBand(TemplateBandKind kind, const QString& groupField = {});
    // The band of the kind, added in its place in the band order when missing.
    TemplateBand& EnsureBand(TemplateBandKind kind, const QString& groupField = {});
    void RemoveBand(TemplateBandKind kind, const QString& groupField = {});
    // The group fields, outermost first, in the order of their first band.
    QStringList GroupFields() const;

    // Parameters and fields are looked up ignoring case.
    const TemplateParameter* FindParameter(const QString& name) const;
    bool HasParameter(const QString& name) const { return FindParameter(name) != nullptr; }
    void AddParameter(const QString& name, const QString& value = {});
    bool HasField(const QString& name) const;
    void AddField(const QString& name);
    // The parameter names shown by static boxes, in band and control order (a name shown by two
    // boxes appears twice).
    QStringList StaticBoxParameters() const;
    // Adds every parameter and field that a control names but the collections lack.
    void CollectNames();

    bool operator==(const ReportTemplate&) const = default;
};

// The order of bands in a template and on the page: report header and page header first, page
// footer and report footer last.
int BandOrder(TemplateBandKind kind);
