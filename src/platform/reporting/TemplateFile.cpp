/*
 * Converts report templates, and loose lists of their controls, to JSON and back, and loads and
 * saves template files. Reading runs from ParseRoot through ReadBand to ReadControl, which calls
 * ParseRoot again for a sub-report; a Reader passed along holds the first problem, and the
 * caller's template is replaced only when there is none. Writing mirrors this but leaves out many
 * values that equal their default, and reading fills those in from the same defaults. The defaults
 * of the template types are therefore part of the file format: changing one changes what existing
 * files mean.
 */
#include "platform/reporting/TemplateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>
#include <optional>

namespace {

// Marks a whole template. ParseRoot refuses any other non-empty type, so a list from
// SerializeTemplateControls cannot be opened as a template.
const QString kType = QStringLiteral("pelto-print-template");

// ----------------------------------------------------------------- names of the enumerations

template <class E> struct EnumName
{
    E value;
    // This spelling is stored in files, so changing one makes files that use it fail to load. It
    // must be Latin-1, as NameOf and ValueOf read it that way.
    const char* name;
};

// A kind added to the enumeration needs an entry here as well; without it NameOf would write the
// first name, and the band would come back as another kind. The same holds for the tables below.
constexpr EnumName<TemplateBandKind> kBandNames[] = {
    {TemplateBandKind::ReportHeader, "reportHeader"}, {TemplateBandKind::PageHeader, "pageHeader"},
    {TemplateBandKind::ColumnTitles, "columnTitles"}, {TemplateBandKind::Detail, "detail"},
    {TemplateBandKind::GroupHeader, "groupHeader"},   {TemplateBandKind::GroupFooter, "groupFooter"},
    {TemplateBandKind::PageFooter, "pageFooter"},     {TemplateBandKind::ReportFooter, "reportFooter"},
};
constexpr EnumName<TemplateControlKind> kControlNames[] = {
    {TemplateControlKind::StaticBox, "staticBox"},
    {TemplateControlKind::MemoBox, "memoBox"},
    {TemplateControlKind::FieldBox, "fieldBox"},
    {TemplateControlKind::SummaryBox, "summaryBox"},
    {TemplateControlKind::SystemVarBox, "systemVarBox"},
    {TemplateControlKind::ShapeBox, "shapeBox"},
    {TemplateControlKind::Line, "line"},
    {TemplateControlKind::PictureBox, "pictureBox"},
    {TemplateControlKind::RichTextBox, "richTextBox"},
    {TemplateControlKind::Chart, "chart"},
    {TemplateControlKind::SubReport, "subReport"},
};
constexpr EnumName<TemplateChartKind> kChartNames[] = {
    {TemplateChartKind::Bar, "bar"},
    {TemplateChartKind::Line, "line"},
};
constexpr EnumName<TemplateSystemVar> kSystemVarNames[] = {
    {TemplateSystemVar::PageNumber, "pageNumber"},
    {TemplateSystemVar::PageCount, "pageCount"},
    {TemplateSystemVar::CurrentDate, "currentDate"},
};
constexpr EnumName<TemplateSummary> kSummaryNames[] = {
    {TemplateSummary::Sum, "sum"}, {TemplateSummary::Count, "count"}, {TemplateSummary::Average, "average"},
    {TemplateSummary::Min, "min"}, {TemplateSummary::Max, "max"},
};
constexpr EnumName<TemplateShape> kShapeNames[] = {
    {TemplateShape::Rectangle, "rectangle"},
    {TemplateShape::RoundRect, "roundRect"},
    {TemplateShape::Ellipse, "ellipse"},
};
constexpr EnumName<TemplateHAlign> kHAlignNames[] = {
    {TemplateHAlign::Left, "left"},
    {TemplateHAlign::Center, "center"},
    {TemplateHAlign::Right, "right"},
};
constexpr EnumName<TemplateVAlign> kVAlignNames[] = {
    {TemplateVAlign::Top, "top"},
    {TemplateVAlign::Middle, "middle"},
    {TemplateVAlign::Bottom, "bottom"},
};

// A value missing from the table is written as the first name, so each table has to cover its
// enumeration.
template <class E, size_t N> QString NameOf(const EnumName<E> (&names)[N], E value)
{
    for (const auto& n : names) {
        if (n.value == value)
            return QString::fromLatin1(n.name);
    }
    return QString::fromLatin1(names[0].name);
}

// Ignores case, so "PageHeader" is read like "pageHeader"; the next save writes the table's
// spelling. An unknown name gives no value, and the caller decides whether that is an error.
template <class E, size_t N> std::optional<E> ValueOf(const EnumName<E> (&names)[N], const QString& name)
{
    for (const auto& n : names) {
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.value;
    }
    return std::nullopt;
}

// ----------------------------------------------------------------- reading

// Reads one object; the first problem found is kept with the place it was found at, and every
// later read is a no-op, so the callers read straight through and test Failed() once.
class Reader
{
public:
    // Level 0 is the outermost report; ParseRoot passes one more for each sub-report it enters.
    explicit Reader(int level = 0) : depth(level) {}
    const int depth; // how deep in sub-reports the object lies

    // The text itself is the flag, so Fail has to be given a non-empty description or place for
    // the failure to register.
    bool Failed() const { return !m_problem.isEmpty(); }
    const QString& Problem() const { return m_problem; }

    // Keeps the first problem, since later ones often only follow from it. Reads after a failure
    // still return values, which is why loops and costly steps test Failed() themselves.
    void Fail(const QString& place, const QString& what)
    {
        if (!Failed())
            m_problem = place.isEmpty() ? what : place + QStringLiteral("：") + what;
    }

    QString Text(const QJsonObject& o, const char* key, const QString& place, const QString& fallback = {})
    {
        const QJsonValue v = o.value(QLatin1String(key));
        // A missing or null key is not an error and gives the fallback, whereas a value of the
        // wrong type is one. An empty string that is present is returned as it is. Callers for
        // which a key is required test for it on their own.
        if (v.isUndefined() || v.isNull())
            return fallback;
        if (!v.isString()) {
            Fail(Place(place, key), QStringLiteral("应为文字"));
            return fallback;
        }
        return v.toString();
    }

    bool Flag(const QJsonObject& o, const char* key, const QString& place, bool fallback = false)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return fallback;
        if (!v.isBool()) {
            Fail(Place(place, key), QStringLiteral("应为 true 或 false"));
            return fallback;
        }
        return v.toBool();
    }

    // Both limits are allowed values. A number written as text, such as "12", is refused. The
    // fallback is not checked against the limits.
    double Number(const QJsonObject& o, const char* key, const QString& place, double fallback, double min,
                  double max)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return fallback;
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || !std::isfinite(d) || d < min || d > max) {
            Fail(Place(place, key), QStringLiteral("应为 %1 到 %2 之间的数").arg(min).arg(max));
            return fallback;
        }
        return d;
    }

    QColor Color(const QJsonObject& o, const char* key, const QString& place, const QColor& fallback)
    {
        const QString text = Text(o, key, place);
        if (text.isEmpty())
            return fallback;
        const QColor c = QColor::fromString(text);
        // QColor also understands names such as "red"; the test for # limits files to the numeric
        // notation that the writer uses.
        if (!c.isValid() || !text.startsWith(QLatin1Char('#')))
            Fail(Place(place, key), QStringLiteral("颜色“%1”无效").arg(text));
        return c;
    }

    // An empty name gives the fallback, so a required key needs a test of its own, as ReadControl
    // and ReadBand do for "type". `what` names the kind of value in the message.
    template <class E, size_t N>
    E Enum(const QJsonObject& o, const char* key, const QString& place, const EnumName<E> (&names)[N],
           E fallback, const QString& what)
    {
        const QString text = Text(o, key, place);
        if (text.isEmpty())
            return fallback;
        const std::optional<E> v = ValueOf(names, text);
        if (!v)
            Fail(Place(place, key), QStringLiteral("未知的%1“%2”").arg(what, text));
        return v.value_or(fallback);
    }

    QJsonObject Object(const QJsonObject& o, const char* key, const QString& place)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return {};
        if (!v.isObject())
            Fail(Place(place, key), QStringLiteral("格式不对"));
        // For a value that is no object this is an empty one, so after the failure the caller
        // reads on and gets fallbacks.
        return v.toObject();
    }

    QJsonArray Array(const QJsonObject& o, const char* key, const QString& place)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return {};
        if (!v.isArray())
            Fail(Place(place, key), QStringLiteral("应为列表"));
        // Empty for a value that is no list, so loops over the result do not run.
        return v.toArray();
    }

    // Builds the path shown in messages: "bands[2].controls[0]" and "width" give
    // "bands[2].controls[0].width". At the root the key stands alone.
    static QString Place(const QString& place, const char* key)
    {
        return place.isEmpty() ? QString::fromLatin1(key) : place + QLatin1Char('.') + QLatin1String(key);
    }

private:
    QString m_problem;
};

// Lengths stay within a large sheet of paper; anything else is a damaged file.
constexpr double kMaxLength = 5000.0;
// Sub-reports inside sub-reports: deeper than this is a damaged (or hostile) file.
constexpr int kMaxSubReportDepth = 4;

// Declared ahead because ReadControl needs it for sub-reports, while its definition needs ReadBand
// and so ReadControl.
bool ParseRoot(const QJsonObject& root, ReportTemplate* report, QString* problem, int depth);

// Starts from an empty TemplateFont and works on an empty object too, which is what a control
// without "font" passes in. The size fallback of 0 must match the one in WriteFont.
TemplateFont ReadFont(Reader& r, const QJsonObject& o, const QString& place)
{
    TemplateFont f;
    f.family = r.Text(o, "family", place);
    f.size = r.Number(o, "size", place, 0.0, 0.0, 500.0);
    f.bold = r.Flag(o, "bold", place);
    f.italic = r.Flag(o, "italic", place);
    f.underline = r.Flag(o, "underline", place);
    return f;
}

// Sides are letters in any order and case: "LT" or "tl" sets left and top. Letters only switch a
// side on, so repeating one does no harm.
TemplateBorder ReadBorder(Reader& r, const QJsonObject& o, const QString& place)
{
    TemplateBorder b;
    const QString sides = r.Text(o, "sides", place);
    for (const QChar c : sides) {
        switch (c.toLower().unicode()) {
        case 'l':
            b.left = true;
            break;
        case 't':
            b.top = true;
            break;
        case 'r':
            b.right = true;
            break;
        case 'b':
            b.bottom = true;
            break;
        default:
            r.Fail(Reader::Place(place, "sides"), QStringLiteral("只能由 l、t、r、b 组成"));
            break;
        }
    }
    b.width = r.Number(o, "width", place, b.width, 0.0, 50.0);
    b.color = r.Color(o, "color", place, b.color);
    return b;
}

TemplateControl ReadControl(Reader& r, const QJsonObject& o, const QString& place)
{
    TemplateControl c;
    const QString type = r.Text(o, "type", place);
    // Enum takes an empty name for the fallback, so without this test a control lacking its type
    // would quietly become one of the default kind.
    if (type.isEmpty())
        r.Fail(place, QStringLiteral("缺少控件类型"));
    c.kind = r.Enum(o, "type", place, kControlNames, c.kind, QStringLiteral("控件类型"));
    c.name = r.Text(o, "name", place);
    // Has to follow the reading of the kind, since the limits for width and height depend on it.
    const bool line = c.kind == TemplateControlKind::Line;
    c.x = r.Number(o, "x", place, 0.0, -kMaxLength, kMaxLength);
    c.y = r.Number(o, "y", place, 0.0, -kMaxLength, kMaxLength);
    // A negative extent gives a line its direction, leftward or upward. The other kinds have their
    // size limited to zero and above.
    c.width = r.Number(o, "width", place, 0.0, line ? -kMaxLength : 0.0, kMaxLength);
    c.height = r.Number(o, "height", place, 0.0, line ? -kMaxLength : 0.0, kMaxLength);
    c.font = ReadFont(r, r.Object(o, "font", place), Reader::Place(place, "font"));
    c.hAlign = r.Enum(o, "align", place, kHAlignNames, c.hAlign, QStringLiteral("对齐方式"));
    c.vAlign = r.Enum(o, "valign", place, kVAlignNames, c.vAlign, QStringLiteral("对齐方式"));
    c.wordWrap = r.Flag(o, "wordWrap", place);
    c.padding = r.Number(o, "padding", place, c.padding, 0.0, 100.0);
    c.border = ReadBorder(r, r.Object(o, "border", place), Reader::Place(place, "border"));
    c.textColor = r.Color(o, "textColor", place, c.textColor);
    c.backColor = r.Color(o, "backColor", place, c.backColor);
    c.text = r.Text(o, "text", place);
    c.parameter = r.Text(o, "parameter", place);
    c.field = r.Text(o, "field", place);
    c.format = r.Text(o, "format", place);
    c.summary = r.Enum(o, "summary", place, kSummaryNames, c.summary, QStringLiteral("统计方式"));
    c.systemVar = r.Enum(o, "systemVar", place, kSystemVarNames, c.systemVar, QStringLiteral("系统变量"));
    c.shape = r.Enum(o, "shape", place, kShapeNames, c.shape, QStringLiteral("图形"));
    const QString picture = r.Text(o, "picture", place);
    if (!picture.isEmpty()) {
        // Strict decoding reports a stray character. The default mode would skip it and deliver
        // altered image data without notice.
        const auto decoded =
            QByteArray::fromBase64Encoding(picture.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            r.Fail(Reader::Place(place, "picture"), QStringLiteral("图像数据已损坏"));
        c.picture = *decoded;
    }
    c.chart = r.Enum(o, "chart", place, kChartNames, c.chart, QStringLiteral("图表类型"));
    c.categoryField = r.Text(o, "categoryField", place);
    const QJsonObject sub = r.Object(o, "subReport", place);
    // An empty object counts as no sub-report. After an earlier failure the nested parse is
    // skipped, as its result would be thrown away.
    if (!sub.isEmpty() && !r.Failed()) {
        ReportTemplate nested;
        QString problem;
        // The outermost report has depth 0, so reports at depth 0 to 3 may contain another and one
        // at depth 4 may not. This bounds the recursion between ReadControl and ParseRoot.
        if (r.depth >= kMaxSubReportDepth)
            r.Fail(Reader::Place(place, "subReport"), QStringLiteral("子报表嵌套太深"));
        else if (!ParseRoot(sub, &nested, &problem, r.depth + 1))
            r.Fail(Reader::Place(place, "subReport"), problem);
        else
            c.subReport = SerializeReportTemplate(nested, QJsonDocument::Compact);
    }
    return c;
}

// Reads a band and its controls, stopping at the first problem. Whether the same band exists
// already is checked by ParseRoot, which knows the others.
TemplateBand ReadBand(Reader& r, const QJsonObject& o, const QString& place)
{
    TemplateBand b;
    if (r.Text(o, "type", place).isEmpty())
        r.Fail(place, QStringLiteral("缺少节的类型"));
    b.kind = r.Enum(o, "type", place, kBandNames, b.kind, QStringLiteral("节类型"));
    b.height = r.Number(o, "height", place, b.height, 0.0, kMaxLength);
    b.canGrow = r.Flag(o, "canGrow", place);
    b.groupField = r.Text(o, "groupField", place);
    // Group bands are told apart by their field, so one without a field could not be assigned to a
    // group.
    if ((b.kind == TemplateBandKind::GroupHeader || b.kind == TemplateBandKind::GroupFooter) &&
        b.groupField.isEmpty())
        r.Fail(place, QStringLiteral("分组节缺少分组字段"));
    const QJsonArray controls = r.Array(o, "controls", place);
    for (qsizetype i = 0; i < controls.size() && !r.Failed(); ++i) {
        // Counts from 0, as in "bands[1].controls[0]", so the message leads to the entry in the
        // file.
        const QString at = Reader::Place(place, "controls") + QStringLiteral("[%1]").arg(i);
        if (!controls[i].isObject()) {
            r.Fail(at, QStringLiteral("格式不对"));
            break;
        }
        b.controls.push_back(ReadControl(r, controls[i].toObject(), at));
    }
    return b;
}

// ----------------------------------------------------------------- writing

void Put(QJsonObject& o, const char* key, const QString& value)
{
    // Leaving out empty text loses nothing, because Text returns an empty string for a missing key
    // unless told otherwise.
    if (!value.isEmpty())
        o.insert(QLatin1String(key), value);
}

void Put(QJsonObject& o, const char* key, double value, double fallback)
{
    // Compared exactly, without tolerance, so that a small deviation from the default is still
    // stored. `fallback` must be the number the reader uses for the same key.
    if (value != fallback)
        o.insert(QLatin1String(key), value);
}

// Writes only true, as Flag reads a missing key as false. Take care with the overloads: a number
// without its fallback, or a bare string literal, converts to bool and ends up here.
void Put(QJsonObject& o, const char* key, bool value)
{
    if (value)
        o.insert(QLatin1String(key), true);
}

void Put(QJsonObject& o, const char* key, const QColor& value, const QColor& fallback)
{
    if (value != fallback)
        o.insert(QLatin1String(key), value.isValid() ? value.name(QColor::HexRgb) : QString());
}

// Compares the values, not the names, and leaves out the default that Enum restores on reading.
template <class E, size_t N>
void Put(QJsonObject& o, const char* key, const EnumName<E> (&names)[N], E value, E fallback)
{
    if (value != fallback)
        o.insert(QLatin1String(key), NameOf(names, value));
}

QJsonObject WriteFont(const TemplateFont& f)
{
    QJsonObject o;
    Put(o, "family", f.family);
    Put(o, "size", f.size, 0.0);
    Put(o, "bold", f.bold);
    Put(o, "italic", f.italic);
    Put(o, "underline", f.underline);
    return o;
}

QJsonObject WriteControl(const TemplateControl& c)
{
    // A default control supplies the values to compare with. ReadControl starts from such a
    // control too, so what is left out here returns on reading.
    const TemplateControl d;
    QJsonObject o;
    o.insert(QStringLiteral("type"), NameOf(kControlNames, c.kind));
    Put(o, "name", c.name);
    // Position and size are written even when zero, so the geometry can be read from the file
    // without knowing the defaults.
    o.insert(QStringLiteral("x"), c.x);
    o.insert(QStringLiteral("y"), c.y);
    o.insert(QStringLiteral("width"), c.width);
    o.insert(QStringLiteral("height"), c.height);
    // A font without settings gives an empty object, which is left out; ReadFont returns the same
    // blank font for a missing one.
    const QJsonObject font = WriteFont(c.font);
    if (!font.isEmpty())
        o.insert(QStringLiteral("font"), font);
    Put(o, "align", kHAlignNames, c.hAlign, d.hAlign);
    Put(o, "valign", kVAlignNames, c.vAlign, d.vAlign);
    Put(o, "wordWrap", c.wordWrap);
    Put(o, "padding", c.padding, d.padding);
    // The border is first compared as a whole, and inside it only what differs is stored: a border
    // with left and top lines in default width and color becomes just "sides": "lt".
    if (c.border != d.border) {
        QJsonObject b;
        QString sides;
        if (c.border.left)
            sides += QLatin1Char('l');
        if (c.border.top)
            sides += QLatin1Char('t');
        if (c.border.right)
            sides += QLatin1Char('r');
        if (c.border.bottom)
            sides += QLatin1Char('b');
        Put(b, "sides", sides);
        Put(b, "width", c.border.width, d.border.width);
        Put(b, "color", c.border.color, d.border.color);
        o.insert(QStringLiteral("border"), b);
    }
    Put(o, "textColor", c.textColor, d.textColor);
    Put(o, "backColor", c.backColor, d.backColor);
    Put(o, "text", c.text);
    Put(o, "parameter", c.parameter);
    Put(o, "field", c.field);
    Put(o, "format", c.format);
    Put(o, "summary", kSummaryNames, c.summary, d.summary);
    Put(o, "systemVar", kSystemVarNames, c.systemVar, d.systemVar);
    Put(o, "shape", kShapeNames, c.shape, d.shape);
    if (!c.picture.isEmpty())
        o.insert(QStringLiteral("picture"), QString::fromLatin1(c.picture.toBase64()));
    Put(o, "chart", kChartNames, c.chart, d.chart);
    Put(o, "categoryField", c.categoryField);
    // Kept as serialized bytes in the control but stored as a nested object, so the file stays
    // plain JSON and ReadControl can check it. Bytes that do not parse give an empty object, which
    // reads as no sub-report.
    if (!c.subReport.isEmpty())
        o.insert(QStringLiteral("subReport"), QJsonDocument::fromJson(c.subReport).object());
    return o;
}

// Reads a whole report into a local template and moves it to `report` at the end, so on failure
// the caller's template is as before and `problem` tells why. Both pointers must be set.
bool ParseRoot(const QJsonObject& root, ReportTemplate* report, QString* problem, int depth)
{
    Reader r(depth);
    const QString type = r.Text(root, "type", {});
    // A missing type is accepted, a different one is not.
    if (!type.isEmpty() && type != kType)
        r.Fail({}, QStringLiteral("不是打印模板"));
    // Read by hand because a missing version is an error here, not a case for a fallback. For 1.5,
    // which is no whole number, toInt(-1) gives -1, so it is refused as well.
    const QJsonValue version = root.value(QStringLiteral("version"));
    if (!version.isDouble())
        r.Fail({}, QStringLiteral("缺少模板版本"));
    else if (version.toInt(-1) < 1)
        r.Fail(QStringLiteral("version"), QStringLiteral("版本号不对"));
    else if (version.toInt() > ReportTemplate::kVersion)
        r.Fail({}, QStringLiteral("模板版本 %1 需要更新的程序才能打开").arg(version.toInt()));

    ReportTemplate t;
    t.title = r.Text(root, "title", {});
    t.recordSource = r.Text(root, "recordSource", {});
    // Object would accept a missing page without complaint and leave the default paper size, hence
    // the separate test.
    if (!root.value(QStringLiteral("page")).isObject())
        r.Fail({}, QStringLiteral("缺少页面设置"));
    const QJsonObject page = r.Object(root, "page", {});
    t.page.width = r.Number(page, "width", QStringLiteral("page"), t.page.width, 10.0, kMaxLength);
    t.page.height = r.Number(page, "height", QStringLiteral("page"), t.page.height, 10.0, kMaxLength);
    const QJsonObject margins = r.Object(page, "margins", QStringLiteral("page"));
    const QString mPlace = QStringLiteral("page.margins");
    t.page.leftMargin = r.Number(margins, "left", mPlace, t.page.leftMargin, 0.0, kMaxLength);
    t.page.topMargin = r.Number(margins, "top", mPlace, t.page.topMargin, 0.0, kMaxLength);
    t.page.rightMargin = r.Number(margins, "right", mPlace, t.page.rightMargin, 0.0, kMaxLength);
    t.page.bottomMargin = r.Number(margins, "bottom", mPlace, t.page.bottomMargin, 0.0, kMaxLength);
    // Each margin can be within its limits while together they leave no room for content. Checked
    // only without an earlier failure, which might have put fallbacks in place of the real values.
    if (!r.Failed() && (t.page.ContentWidth() < 5.0 || t.page.ContentHeight() < 5.0))
        r.Fail(QStringLiteral("page"), QStringLiteral("页边距超出了纸张"));

    // Without the key the template keeps its own default font. ReadFont would return a blank one
    // instead.
    if (root.contains(QStringLiteral("font")))
        t.font = ReadFont(r, r.Object(root, "font", {}), QStringLiteral("font"));
    const QJsonArray parameters = r.Array(root, "parameters", {});
    for (qsizetype i = 0; i < parameters.size() && !r.Failed(); ++i) {
        const QString at = QStringLiteral("parameters[%1]").arg(i);
        // An entry that is no object turns into an empty one and is then reported for its missing
        // name.
        const QJsonObject p = parameters[i].toObject();
        const QString name = r.Text(p, "name", at);
        if (name.isEmpty())
            r.Fail(at, QStringLiteral("缺少参数名"));
        t.AddParameter(name, r.Text(p, "value", at));
    }
    const QJsonArray fields = r.Array(root, "fields", {});
    for (qsizetype i = 0; i < fields.size() && !r.Failed(); ++i) {
        if (!fields[i].isString() || fields[i].toString().isEmpty())
            r.Fail(QStringLiteral("fields[%1]").arg(i), QStringLiteral("应为字段名"));
        t.AddField(fields[i].toString());
    }
    // The list must be there, though it may be empty; Array alone would treat a missing one as
    // empty.
    if (!root.value(QStringLiteral("bands")).isArray())
        r.Fail({}, QStringLiteral("缺少节"));
    const QJsonArray bands = r.Array(root, "bands", {});
    for (qsizetype i = 0; i < bands.size() && !r.Failed(); ++i) {
        const QString at = QStringLiteral("bands[%1]").arg(i);
        if (!bands[i].isObject()) {
            r.Fail(at, QStringLiteral("格式不对"));
            break;
        }
        TemplateBand band = ReadBand(r, bands[i].toObject(), at);
        // Looked up before the band is added, otherwise it would find itself and each band would
        // count as a duplicate.
        if (!r.Failed() && t.FindBand(band.kind, band.groupField))
            r.Fail(at, QStringLiteral("同一种节出现了两次"));
        t.bands.push_back(std::move(band));
    }
    if (r.Failed()) {
        *problem = r.Problem();
        return false;
    }
    t.CollectNames();
    *report = std::move(t);
    return true;
}

} // namespace

bool ParseReportTemplate(const QByteArray& json, ReportTemplate* report, QString* problem)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // The parser's offset starts at 0, while the message counts bytes from 1.
    if (parseError.error != QJsonParseError::NoError) {
        *problem = QStringLiteral("第 %1 个字节处不是正确的模板格式").arg(parseError.offset + 1);
        return false;
    }
    if (!doc.isObject()) {
        *problem = QStringLiteral("不是打印模板");
        return false;
    }
    return ParseRoot(doc.object(), report, problem, 0);
}

// Writes the current version whatever version the template was read from. Bands and their controls
// keep their order, which for controls is the stacking order.
QByteArray SerializeReportTemplate(const ReportTemplate& report, QJsonDocument::JsonFormat format)
{
    QJsonObject root;
    root.insert(QStringLiteral("type"), kType);
    root.insert(QStringLiteral("version"), ReportTemplate::kVersion);
    Put(root, "title", report.title);
    Put(root, "recordSource", report.recordSource);
    QJsonObject margins;
    margins.insert(QStringLiteral("left"), report.page.leftMargin);
    margins.insert(QStringLiteral("top"), report.page.topMargin);
    margins.insert(QStringLiteral("right"), report.page.rightMargin);
    margins.insert(QStringLiteral("bottom"), report.page.bottomMargin);
    QJsonObject page;
    page.insert(QStringLiteral("width"), report.page.width);
    page.insert(QStringLiteral("height"), report.page.height);
    page.insert(QStringLiteral("margins"), margins);
    root.insert(QStringLiteral("page"), page);
    // Written even when empty, unlike a control's font: if the key were missing, ParseRoot would
    // keep the default font in place of a blank one.
    root.insert(QStringLiteral("font"), WriteFont(report.font));
    QJsonArray parameters;
    for (const TemplateParameter& p : report.parameters) {
        QJsonObject o;
        o.insert(QStringLiteral("name"), p.name);
        Put(o, "value", p.value);
        parameters.append(o);
    }
    root.insert(QStringLiteral("parameters"), parameters);
    root.insert(QStringLiteral("fields"), QJsonArray::fromStringList(report.fields));
    QJsonArray bands;
    for (const TemplateBand& band : report.bands) {
        QJsonObject o;
        o.insert(QStringLiteral("type"), NameOf(kBandNames, band.kind));
        o.insert(QStringLiteral("height"), band.height);
        Put(o, "canGrow", band.canGrow);
        Put(o, "groupField", band.groupField);
        QJsonArray controls;
        for (const TemplateControl& c : band.controls)
            controls.append(WriteControl(c));
        o.insert(QStringLiteral("controls"), controls);
        bands.append(o);
    }
    // The page and the list of bands are written in any case, because ParseRoot refuses a template
    // without them.
    root.insert(QStringLiteral("bands"), bands);
    return QJsonDocument(root).toJson(format);
}

// Uses a type name of its own, so that a list of controls and a whole template are not taken for
// each other.
QByteArray SerializeTemplateControls(const std::vector<TemplateControl>& controls)
{
    QJsonArray list;
    for (const TemplateControl& c : controls)
        list.append(WriteControl(c));
    QJsonObject root;
    root.insert(QStringLiteral("type"), QStringLiteral("pelto-print-template-controls"));
    root.insert(QStringLiteral("version"), ReportTemplate::kVersion);
    root.insert(QStringLiteral("controls"), list);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

bool ParseTemplateControls(const QByteArray& json, std::vector<TemplateControl>* controls)
{
    // Text that is no JSON gives an empty object, whose missing type fails the test below, so no
    // separate error check is needed.
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("type")).toString() != QStringLiteral("pelto-print-template-controls") ||
        root.value(QStringLiteral("version")).toInt(-1) > ReportTemplate::kVersion)
        return false;
    // Starts at depth 0, so sub-reports in these controls may nest as deeply as in an outermost
    // report.
    Reader r;
    std::vector<TemplateControl> out;
    const QJsonArray list = r.Array(root, "controls", {});
    // An entry that is no object is read as an empty one and fails for its missing type. A missing
    // or empty list succeeds and gives no controls.
    for (qsizetype i = 0; i < list.size() && !r.Failed(); ++i)
        out.push_back(ReadControl(r, list[i].toObject(), QStringLiteral("controls[%1]").arg(i)));
    // One bad control rejects the whole list, and `controls` stays as it was. The reason is not
    // passed on.
    if (r.Failed())
        return false;
    *controls = std::move(out);
    return true;
}

bool LoadReportTemplate(const QString& path, ReportTemplate* report, QString* error)
{
    QFile file(path);
    // Tested before opening only to tell a missing file from one that cannot be read.
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("打印模板不存在：%1").arg(path);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("打印模板无法读取：%1").arg(path);
        return false;
    }
    QString problem;
    // The place and the reason found by the parser go on the second line of the message, below the
    // path.
    if (!ParseReportTemplate(file.readAll(), report, &problem)) {
        *error = QStringLiteral("打印模板已损坏：%1\n%2").arg(path, problem);
        return false;
    }
    return true;
}

bool SaveReportTemplate(const ReportTemplate& report, const QString& path, QString* error)
{
    // QSaveFile writes to a temporary file, and commit() puts it in place of the target. If
    // opening, writing or committing fails, an existing template under this path keeps its
    // content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(SerializeReportTemplate(report)) < 0 ||
        !file.commit()) {
        *error = QStringLiteral("打印模板无法保存：%1").arg(path);
        return false;
    }
    return true;
}
