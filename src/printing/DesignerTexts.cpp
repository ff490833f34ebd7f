/*
 * Supplies the Chinese or English wording of designer words, band kinds and control kinds, and
 * works out the text shown inside a control. Constant tables hold both languages side by side;
 * DesignerText searches the first by word, and Lookup searches the other two by kind. BandCaption
 * and ControlDesignText build on these lookups and add names taken from the template. A key
 * without a row gives an empty string, so a new enumerator needs a row here as well.
 */
#include "printing/DesignerTexts.h"

#include "platform/reporting/TemplateFile.h"

#include <QRegularExpression>

namespace {

// The English text is read as Latin-1 and the Chinese as UTF-16, so other characters belong in the
// chinese member only.
struct Words
{
    DesignerWord word;
    const char16_t* chinese;
    const char* english;
};

// Rows are found by their key and not by position, so their order is free. Words that share one
// Chinese text, such as Parameters and Parameter, still need separate rows because the English
// differs.
constexpr Words kWords[] = {
    {DesignerWord::Report, u"报表", "Report"},
    {DesignerWord::Parameters, u"参数", "Parameters"},
    {DesignerWord::Fields, u"字段", "Fields"},
    {DesignerWord::Bands, u"节", "Sections"},
    {DesignerWord::Name, u"名称", "Name"},
    {DesignerWord::Kind, u"类型", "Type"},
    {DesignerWord::Left, u"左(毫米)", "Left (mm)"},
    {DesignerWord::Top, u"上(毫米)", "Top (mm)"},
    {DesignerWord::Width, u"宽(毫米)", "Width (mm)"},
    {DesignerWord::Height, u"高(毫米)", "Height (mm)"},
    {DesignerWord::Text, u"文字", "Text"},
    {DesignerWord::Parameter, u"参数", "Parameter"},
    {DesignerWord::Field, u"字段", "Field"},
    {DesignerWord::CategoryField, u"类别字段", "Category field"},
    {DesignerWord::Format, u"格式", "Format"},
    {DesignerWord::Summary, u"统计方式", "Summary"},
    {DesignerWord::SystemVar, u"系统变量", "System variable"},
    {DesignerWord::Shape, u"图形", "Shape"},
    {DesignerWord::Chart, u"图表类型", "Chart type"},
    {DesignerWord::Font, u"字体", "Font"},
    {DesignerWord::FontSize, u"字号(磅)", "Size (pt)"},
    {DesignerWord::Bold, u"粗体", "Bold"},
    {DesignerWord::Italic, u"斜体", "Italic"},
    {DesignerWord::Underline, u"下划线", "Underline"},
    {DesignerWord::HAlign, u"水平对齐", "Horizontal alignment"},
    {DesignerWord::VAlign, u"垂直对齐", "Vertical alignment"},
    {DesignerWord::WordWrap, u"自动换行", "Word wrap"},
    {DesignerWord::Padding, u"内边距(毫米)", "Padding (mm)"},
    {DesignerWord::Border, u"边框", "Border"},
    {DesignerWord::BorderWidth, u"边框宽度(毫米)", "Border width (mm)"},
    {DesignerWord::BorderColor, u"边框颜色", "Border colour"},
    {DesignerWord::TextColor, u"文字颜色", "Text colour"},
    {DesignerWord::BackColor, u"背景颜色", "Back colour"},
    {DesignerWord::Picture, u"图片", "Picture"},
    {DesignerWord::LoadPicture, u"载入图片...", "Load picture..."},
    {DesignerWord::ClearPicture, u"清除", "Clear"},
    {DesignerWord::SubReport, u"子报表", "Sub-report"},
    {DesignerWord::LoadSubReport, u"载入模板...", "Load template..."},
    {DesignerWord::BandHeight, u"高度(毫米)", "Height (mm)"},
    {DesignerWord::CanGrow, u"可伸展", "Can grow"},
    {DesignerWord::GroupField, u"分组字段", "Group field"},
    {DesignerWord::Title, u"标题", "Title"},
    {DesignerWord::TemplateFont, u"报表字体", "Report font"},
    {DesignerWord::NoColor, u"无", "None"},
    {DesignerWord::Default, u"(默认)", "(default)"},
    {DesignerWord::SideLeft, u"左", "Left"},
    {DesignerWord::SideTop, u"上", "Top"},
    {DesignerWord::SideRight, u"右", "Right"},
    {DesignerWord::SideBottom, u"下", "Bottom"},
    {DesignerWord::AlignLeft, u"居左", "Left"},
    {DesignerWord::AlignCenter, u"居中", "Centre"},
    {DesignerWord::AlignRight, u"居右", "Right"},
    {DesignerWord::AlignTop, u"靠上", "Top"},
    {DesignerWord::AlignMiddle, u"居中", "Middle"},
    {DesignerWord::AlignBottom, u"靠下", "Bottom"},
    {DesignerWord::Sum, u"合计", "Sum"},
    {DesignerWord::Count, u"计数", "Count"},
    {DesignerWord::Average, u"平均值", "Average"},
    {DesignerWord::Minimum, u"最小值", "Minimum"},
    {DesignerWord::Maximum, u"最大值", "Maximum"},
    {DesignerWord::PageNumber, u"页号", "Page number"},
    {DesignerWord::PageCount, u"总页数", "Page count"},
    {DesignerWord::CurrentDate, u"当前日期", "Current date"},
    {DesignerWord::Rectangle, u"矩形", "Rectangle"},
    {DesignerWord::RoundRect, u"圆角矩形", "Rounded rectangle"},
    {DesignerWord::Ellipse, u"椭圆", "Ellipse"},
    {DesignerWord::BarChart, u"柱形图", "Bar chart"},
    {DesignerWord::LineChart, u"折线图", "Line chart"},
    {DesignerWord::NoSubReport, u"(空)", "(empty)"},
    {DesignerWord::ExplorerPane, u"对象浏览", "Object explorer"},
    {DesignerWord::InspectorPane, u"属性编辑", "Property inspector"},
};

// The key must be called kind, as Lookup reads entry.kind from both this type and ControlWords.
struct BandWords
{
    TemplateBandKind kind;
    const char16_t* chinese;
    const char* english;
};

constexpr BandWords kBands[] = {
    {TemplateBandKind::ReportHeader, u"报表头", "Report header"},
    {TemplateBandKind::PageHeader, u"页眉", "Page header"},
    {TemplateBandKind::ColumnTitles, u"列标题", "Column titles"},
    {TemplateBandKind::Detail, u"明细", "Detail"},
    {TemplateBandKind::GroupHeader, u"分组头", "Group header"},
    {TemplateBandKind::GroupFooter, u"分组尾", "Group footer"},
    {TemplateBandKind::PageFooter, u"页脚", "Page footer"},
    {TemplateBandKind::ReportFooter, u"报表尾", "Report footer"},
};

struct ControlWords
{
    TemplateControlKind kind;
    const char16_t* chinese;
    const char* english;
};

// The Chinese texts also serve ControlBaseName. Changing one changes the names that new controls
// get, not only what the designer displays.
constexpr ControlWords kControls[] = {
    {TemplateControlKind::StaticBox, u"静态框", "Static box"},
    {TemplateControlKind::MemoBox, u"综合文字框", "Memo box"},
    {TemplateControlKind::FieldBox, u"字段框", "Field box"},
    {TemplateControlKind::SummaryBox, u"统计框", "Summary box"},
    {TemplateControlKind::SystemVarBox, u"系统变量框", "System variable box"},
    {TemplateControlKind::ShapeBox, u"图形框", "Shape box"},
    {TemplateControlKind::Line, u"线段", "Line"},
    {TemplateControlKind::PictureBox, u"图像框", "Picture box"},
    {TemplateControlKind::RichTextBox, u"RTF文本框", "Rich text box"},
    {TemplateControlKind::Chart, u"图表", "Chart"},
    {TemplateControlKind::SubReport, u"子报表", "Sub-report"},
};

// Works for any table whose rows have kind, chinese and english. A linear search is enough for
// tables this small.
template <class Table, class Key> QString Lookup(const Table& table, Key key, bool native)
{
    for (const auto& entry : table) {
        if (entry.kind == key)
            return native ? QString::fromUtf16(entry.chinese) : QString::fromLatin1(entry.english);
    }
    return {};
}

} // namespace

QString DesignerText(DesignerWord word, bool native)
{
    for (const Words& w : kWords) {
        if (w.word == word)
            return native ? QString::fromUtf16(w.chinese) : QString::fromLatin1(w.english);
    }
    return {};
}

QString BandKindText(TemplateBandKind kind, bool native)
{
    return Lookup(kBands, kind, native);
}

QString BandCaption(const TemplateBand& band, bool native)
{
    const QString kind = BandKindText(band.kind, native);
    // Only group bands carry the field in their caption, since several groups can exist side by
    // side. The field name is not translated: in English the caption reads "Group header: 类别". The
    // Chinese form uses the full-width colon.
    if (band.kind == TemplateBandKind::GroupHeader || band.kind == TemplateBandKind::GroupFooter)
        return kind + (native ? QStringLiteral("：") : QStringLiteral(": ")) + band.groupField;
    return kind;
}

QString ControlKindText(TemplateControlKind kind, bool native)
{
    return Lookup(kControls, kind, native);
}

QString ControlBaseName(TemplateControlKind kind)
{
    return ControlKindText(kind, true);
}

QString TemplateFileFilter()
{
    // Two semicolons separate the entries of a Qt file filter.
    return QStringLiteral("Grid++Report Files (*.grf);;All Files (*.*)");
}

QString ControlDesignText(const TemplateControl& c, bool native)
{
    auto bracket = [](const QString& name) -> QString {
        return QStringLiteral("[") + name + QStringLiteral("]");
    };
    // Indexed with the integer value of c.summary, so the order must follow that enum, and a new
    // enumerator there needs an entry here.
    static constexpr DesignerWord summaries[] = {DesignerWord::Sum, DesignerWord::Count,
                                                 DesignerWord::Average, DesignerWord::Minimum,
                                                 DesignerWord::Maximum};
    // Indexed by c.systemVar and also by the position in names further down, so all three must
    // keep the same order.
    static constexpr DesignerWord variables[] = {DesignerWord::PageNumber, DesignerWord::PageCount,
                                                 DesignerWord::CurrentDate};
    switch (c.kind) {
    case TemplateControlKind::StaticBox:
        // A linked parameter takes precedence over the fixed text of the box.
        return c.parameter.isEmpty() ? c.text : bracket(c.parameter);
    case TemplateControlKind::MemoBox: {
        // Accepts blanks around the parts and any letter case, so "[# systemvar( PageCount ) #]"
        // is recognised too. Both patterns are static and are built once, not on each call.
        static const QRegularExpression systemVar(
            QStringLiteral("\\[#\\s*SystemVar\\s*\\(\\s*(\\w+)\\s*\\)\\s*#\\]"),
            QRegularExpression::CaseInsensitiveOption);
        // The lazy match stops at the first closing mark. "[#a#] and [#b#]" thus gives two
        // placeholders and not a single long one.
        static const QRegularExpression placeholder(QStringLiteral("\\[#(.*?)#\\]"));
        static const char* const names[] = {"PageNumber", "PageCount", "CurrentDate"};
        QString text;
        // from marks the end of the last match. For "第[#SystemVar(PageNumber)#]页" the loop copies
        // "第", adds "[页号]" and moves from behind the mark; the tail "页" is added after the loop.
        qsizetype from = 0;
        for (auto it = systemVar.globalMatch(c.text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            text += c.text.mid(from, m.capturedStart() - from);
            from = m.capturedEnd();
            // An unknown variable keeps its own text here and is merely shortened at the end:
            // "[#SystemVar(Other)#]" becomes "[SystemVar(Other)]".
            QString shown = m.captured(0);
            for (int i = 0; i < 3; ++i) {
                if (m.captured(1).compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
                    shown = bracket(DesignerText(variables[i], native));
            }
            text += shown;
        }
        text += c.text.mid(from);
        // Shortening must follow the pass over the system variables, as it removes the # marks
        // which that pass looks for. Names already put in, such as "[页号]", contain no such marks
        // and stay as they are.
        return text.replace(placeholder, QStringLiteral("[\\1]"));
    }
    case TemplateControlKind::RichTextBox:
        return c.text;
    case TemplateControlKind::FieldBox:
        return bracket(c.field);
    case TemplateControlKind::SummaryBox:
        // The kind of summary stands before the field, as in "Sum[金额]" or "合计[金额]".
        return DesignerText(summaries[static_cast<int>(c.summary)], native) + bracket(c.field);
    case TemplateControlKind::SystemVarBox:
        return bracket(DesignerText(variables[static_cast<int>(c.systemVar)], native));
    case TemplateControlKind::SubReport: {
        // The embedded template is parsed on each call, just to read its title. The message in
        // problem is not shown.
        ReportTemplate sub;
        QString problem;
        const QString caption =
            ControlKindText(c.kind, native) + (native ? QStringLiteral("：") : QStringLiteral(": "));
        // Empty content is sorted out before parsing. Content that cannot be parsed gets the same
        // "(empty)" wording, and sub is read only after a successful parse.
        if (c.subReport.isEmpty() || !ParseReportTemplate(c.subReport, &sub, &problem))
            return caption + DesignerText(DesignerWord::NoSubReport, native);
        // An untitled sub-report is shown under the name of its control.
        return caption + (sub.title.isEmpty() ? c.name : sub.title);
    }
    default:
        // Shapes, lines, pictures and charts have no text of their own to show.
        return {};
    }
}
