// The .grf file: what is saved is what is loaded, and a damaged file names its path and fault.
#include "platform/reporting/TemplateFile.h"
#include "support/Fixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace {

// A template that sets every property away from its default, in every band kind.
ReportTemplate EveryProperty()
{
    ReportTemplate t;
    t.title = QStringLiteral("测试模板");
    // All six numbers differ, so two that changed places on the way through the file would make
    // the templates unequal.
    t.page = {297.0, 210.0, 10.0, 11.5, 12.0, 13.25};
    t.font = {QStringLiteral("WenQuanYi Micro Hei"), 11.0, true, false, false};
    // One parameter has a default value and one has none, so both forms go through the file. 单号 is
    // declared here because the static boxes below show it, and loading adds a shown parameter
    // that the list lacks.
    t.parameters = {{QStringLiteral("单号"), QStringLiteral("默认单号")}, {QStringLiteral("客户"), {}}};
    t.fields = {QStringLiteral("数目"), QStringLiteral("类别")};
    t.recordSource = QStringLiteral("priced");
    ReportTemplate nested;
    nested.title = QStringLiteral("子表");
    nested.EnsureBand(TemplateBandKind::Detail).controls.resize(1);
    // A control keeps its sub-report as serialized bytes, so the nested template becomes compact
    // JSON here and is handed to the sub-report controls below.
    const QByteArray sub = SerializeReportTemplate(nested, QJsonDocument::Compact);
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    // QBuffer takes bytes only while it is open for writing, so this has to come before the image
    // is saved.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    const TemplateBandKind kinds[] = {TemplateBandKind::ReportHeader, TemplateBandKind::PageHeader,
                                      TemplateBandKind::ColumnTitles, TemplateBandKind::Detail,
                                      TemplateBandKind::PageFooter,   TemplateBandKind::ReportFooter};
    const TemplateControlKind controls[] = {
        TemplateControlKind::StaticBox,  TemplateControlKind::MemoBox,      TemplateControlKind::FieldBox,
        TemplateControlKind::SummaryBox, TemplateControlKind::SystemVarBox, TemplateControlKind::ShapeBox,
        TemplateControlKind::Line,       TemplateControlKind::PictureBox,   TemplateControlKind::RichTextBox,
        TemplateControlKind::Chart,      TemplateControlKind::SubReport};
    // Runs on from band to band instead of starting again: 6 bands of 11 controls give the names
    // c1 to c66.
    int n = 0;
    for (TemplateBandKind kind : kinds) {
        // EnsureBand picks the place of a band, not the order of the calls: the report header is
        // asked for first here, yet the page header ends up in front of it.
        TemplateBand& band = t.EnsureBand(kind);
        // n still holds the count from the bands before, so the heights are 12.5, 23.5, 34.5 and
        // so on up to 67.5, and no two bands share one.
        band.height = 12.5 + n;
        band.canGrow = kind == TemplateBandKind::Detail;
        for (TemplateControlKind ck : controls) {
            TemplateControl c;
            c.kind = ck;
            c.name = QStringLiteral("c%1").arg(++n);
            c.x = 1.25 * n;
            c.y = 0.5;
            // A line may run leftwards, so its width can be negative, and a height of 0 makes it
            // level. A static box has no such freedom: a width of -3 is refused in the
            // damaged-file cases below.
            c.width = ck == TemplateControlKind::Line ? -20.0 : 30.0;
            c.height = ck == TemplateControlKind::Line ? 0.0 : 6.0;
            // The divisors 2, 3 and 5 take the three font flags through all eight combinations: c1
            // has none of them, c6 the first two, c30 all three.
            c.font = {QStringLiteral("宋体"), 9.5, n % 2 == 0, n % 3 == 0, n % 5 == 0};
            c.hAlign = TemplateHAlign::Right;
            c.vAlign = TemplateVAlign::Bottom;
            c.wordWrap = true;
            c.padding = 1.5;
            // One side is off while the others are on, so a file that kept a single flag for the
            // whole border would not give this back.
            c.border = {true, false, true, true, 0.35, QColor(0x12, 0x34, 0x56)};
            c.textColor = QColor(0x33, 0x66, 0x99);
            c.backColor = QColor(0xee, 0xee, 0xee);
            // Holds a placeholder, markup and Chinese text at once. The file must keep them as
            // they are, since filling placeholders is left to the renderer.
            c.text = QStringLiteral("第[#SystemVar(PageNumber)#]页 <b>粗体</b>");
            c.parameter = ck == TemplateControlKind::StaticBox ? QStringLiteral("单号") : QString();
            c.field = QStringLiteral("数目");
            c.format = QStringLiteral("%.2f");
            c.summary = TemplateSummary::Average;
            c.systemVar = TemplateSystemVar::CurrentDate;
            c.shape = TemplateShape::Ellipse;
            // The PNG and, further down, the nested template go only to the kind that shows them;
            // the other controls carry empty bytes, which must come back empty.
            c.picture = ck == TemplateControlKind::PictureBox ? png : QByteArray();
            c.chart = TemplateChartKind::Line;
            c.categoryField = QStringLiteral("类别");
            c.subReport = ck == TemplateControlKind::SubReport ? sub : QByteArray();
            band.controls.push_back(c);
        }
    }
    // Group bands are told apart by their field as well as their kind, so header and footer both
    // name 类别. The heights 8 and 9 differ to show a mix-up of the two.
    TemplateBand& group = t.EnsureBand(TemplateBandKind::GroupHeader, QStringLiteral("类别"));
    group.height = 8.0;
    t.EnsureBand(TemplateBandKind::GroupFooter, QStringLiteral("类别")).height = 9.0;
    return t;
}

} // namespace

class TemplateFileTest : public TempAppDirTest
{
protected:
    // Puts the bytes into one fixed file, replacing what the previous case left there, and returns
    // its path. The QFile closes when it goes out of scope, so the bytes are written out before
    // the caller loads them.
    QString Write(const QByteArray& bytes)
    {
        const QString path = AppDir() + QStringLiteral("/坏模板.grf");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
};

TEST_F(TemplateFileTest, SaveThenLoadGivesTheSameTemplate)
{
    const ReportTemplate original = EveryProperty();
    const QString path = AppDir() + QStringLiteral("/模板.grf");
    QString error;
    // Stops the test on failure, because the load below would have no file to read.
    ASSERT_TRUE(SaveReportTemplate(original, path, &error)) << error.toStdString();
    ReportTemplate loaded;
    ASSERT_TRUE(LoadReportTemplate(path, &loaded, &error)) << error.toStdString();
    EXPECT_TRUE(loaded == original);
    EXPECT_EQ(loaded.bands.size(), original.bands.size());
    // Compares the written form as well, so a loaded template must also serialize to the same
    // bytes, with properties and bands in the same order.
    EXPECT_EQ(SerializeReportTemplate(loaded), SerializeReportTemplate(original));
    // The band order follows the page: page header first, page footer last.
    EXPECT_EQ(loaded.bands.front().kind, TemplateBandKind::PageHeader);
    EXPECT_EQ(loaded.bands.back().kind, TemplateBandKind::PageFooter);
}

TEST_F(TemplateFileTest, SubReportsNestOnlySoDeep)
{
    // Each level holds the one below in a sub-report control.
    auto nest = [](int levels) {
        ReportTemplate t;
        t.EnsureBand(TemplateBandKind::Detail);
        // Each pass wraps the template built so far in a new outer one, so nest(4) gives an
        // outermost template with four levels of sub-reports inside it.
        for (int i = 0; i < levels; ++i) {
            TemplateControl holder;
            holder.kind = TemplateControlKind::SubReport;
            holder.subReport = SerializeReportTemplate(t, QJsonDocument::Compact);
            ReportTemplate outer;
            outer.EnsureBand(TemplateBandKind::Detail).controls = {holder};
            t = outer;
        }
        return SerializeReportTemplate(t);
    };
    ReportTemplate t;
    QString problem;
    // Four levels are the most that load; the fifth is refused with a message of its own. The pair
    // pins the limit from both sides.
    EXPECT_TRUE(ParseReportTemplate(nest(4), &t, &problem)) << problem.toStdString();
    EXPECT_FALSE(ParseReportTemplate(nest(5), &t, &problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("子报表嵌套太深"))) << problem.toStdString();
}

TEST_F(TemplateFileTest, MissingPropertiesTakeTheirDefaults)
{
    ReportTemplate t;
    QString problem;
    ASSERT_TRUE(ParseReportTemplate(R"({"version": 1, "page": {}, "bands": [
        {"type": "detail", "controls": [{"type": "staticBox", "parameter": "单号"}]}]})",
                                    &t, &problem))
        << problem.toStdString();
    // The page object is empty but present: leaving it out altogether is a fault, as the
    // damaged-file cases show.
    EXPECT_EQ(t.page, TemplatePage());
    ASSERT_EQ(t.bands.size(), 1u);
    EXPECT_EQ(t.bands[0].height, 10.0);
    const TemplateControl& c = t.bands[0].controls.at(0);
    EXPECT_EQ(c.border, TemplateBorder());
    // The default background is an invalid QColor, which differs from any real colour, white and
    // black included.
    EXPECT_FALSE(c.backColor.isValid());
    // A parameter shown by a static box is part of the template's parameters.
    EXPECT_TRUE(t.HasParameter(QStringLiteral("单号")));
}

TEST_F(TemplateFileTest, DamagedFilesNameThePathAndTheFault)
{
    struct Case
    {
        // Becomes a QByteArray up to the first NUL, so a case cannot contain a zero byte.
        const char* json;
        // A part of the expected message, not the whole of it.
        const char16_t* fault;
    };
    // The cases go from the whole file inwards: no JSON, JSON that is no template, missing parts,
    // then single bad values. Faults inside the template start with their place, with indexes from
    // 0, so bands[1] is the second band. The margins case has 60 on the left and 60 on the right
    // of a page 100 wide.
    const Case cases[] = {
        {"", u"第 1 个字节处"},
        {"{\"version\": 1, \"page\": {}, \"bands\": [", u"不是正确的模板格式"},
        {"\x01\x02GRF binary", u"不是正确的模板格式"},
        {"[1, 2]", u"不是打印模板"},
        {R"({"type": "other", "version": 1, "page": {}, "bands": []})", u"不是打印模板"},
        {R"({"page": {}, "bands": []})", u"缺少模板版本"},
        {R"({"version": 9, "page": {}, "bands": []})", u"模板版本 9 需要更新的程序才能打开"},
        {R"({"version": 1, "bands": []})", u"缺少页面设置"},
        {R"({"version": 1, "page": {}})", u"缺少节"},
        {R"({"version": 1, "page": {"width": 100, "margins": {"left": 60, "right": 60}}, "bands": []})",
         u"page：页边距超出了纸张"},
        {R"({"version": 1, "page": {"width": "A4"}, "bands": []})", u"page.width：应为 10 到 5000 之间的数"},
        {R"({"version": 1, "page": {}, "bands": [{"type": "detail"}, {"type": "middle"}]})",
         u"bands[1].type：未知的节类型“middle”"},
        {R"({"version": 1, "page": {}, "bands": [{"height": 5}]})", u"bands[0]：缺少节的类型"},
        {R"({"version": 1, "page": {}, "bands": [{"type": "groupHeader"}]})",
         u"bands[0]：分组节缺少分组字段"},
        {R"({"version": 1, "page": {}, "bands": [{"type": "detail"}, {"type": "detail"}]})",
         u"bands[1]：同一种节出现了两次"},
        {R"({"version": 1, "page": {}, "bands": [{"type": "detail", "controls": [{"type": "gauge"}]}]})",
         u"bands[0].controls[0].type：未知的控件类型“gauge”"},
        {R"({"version": 1, "page": {}, "bands": [{"type": "detail", "controls": [{"type": "chart",
            "chart": "pie"}]}]})",
         u"bands[0].controls[0].chart：未知的图表类型“pie”"},
        {R"({"version": 1, "page": {}, "bands": [{"type": "detail", "controls": [{"type": "subReport",
            "subReport": {"page": {}, "bands": []}}]}]})",
         u"bands[0].controls[0].subReport：缺少模板版本"},
        {R"({"version": 1, "page": {}, "bands": [{"type": "detail", "controls": [{"type": "staticBox",
            "width": -3}]}]})",
         u"bands[0].controls[0].width：应为 0 到 5000 之间的数"},
        {R"({"version": 1, "page": {}, "bands": [{"type": "detail", "controls": [{"type": "staticBox",
            "border": {"sides": "lx"}}]}]})",
         u"bands[0].controls[0].border.sides：只能由 l、t、r、b 组成"},
        {R"({"version": 1, "page": {}, "bands": [{"type": "detail", "controls": [{"type": "staticBox",
            "backColor": "blue"}]}]})",
         u"bands[0].controls[0].backColor：颜色“blue”无效"},
        {R"({"version": 1, "page": {}, "bands": [{"type": "detail", "controls": [{"type": "pictureBox",
            "picture": "**"}]}]})",
         u"bands[0].controls[0].picture：图像数据已损坏"},
    };
    for (const Case& c : cases) {
        const QString path = Write(QByteArray(c.json));
        ReportTemplate t;
        QString error;
        EXPECT_FALSE(LoadReportTemplate(path, &t, &error)) << c.json;
        // The message has two parts: a first line with the path, then the fault on the next line.
        EXPECT_TRUE(error.startsWith(QStringLiteral("打印模板已损坏：") + path + QLatin1Char('\n')))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf16(c.fault))) << c.json << " gave " << error.toStdString();
    }
}

TEST_F(TemplateFileTest, MissingFileAndUnwritableFolderAreReported)
{
    ReportTemplate t;
    QString error;
    const QString missing = AppDir() + QStringLiteral("/没有.grf");
    EXPECT_FALSE(LoadReportTemplate(missing, &t, &error));
    // Compared whole: a missing file gets one line with its path and no fault after it, unlike a
    // damaged one.
    EXPECT_EQ(error, QStringLiteral("打印模板不存在：") + missing);
    // The parent folder does not exist and saving does not create it, so the write fails without
    // any change of permissions.
    const QString unwritable = AppDir() + QStringLiteral("/没有的文件夹/模板.grf");
    EXPECT_FALSE(SaveReportTemplate(t, unwritable, &error));
    EXPECT_EQ(error, QStringLiteral("打印模板无法保存：") + unwritable);
}

TEST(ReportTemplateTest, BandsKeepThePageOrderAndGroupsNest)
{
    ReportTemplate t;
    // The calls come out of page order on purpose, with the footer first and the page header
    // almost last, so the result shows where EnsureBand inserts.
    t.EnsureBand(TemplateBandKind::PageFooter);
    t.EnsureBand(TemplateBandKind::Detail);
    t.EnsureBand(TemplateBandKind::GroupHeader, QStringLiteral("外"));
    t.EnsureBand(TemplateBandKind::GroupFooter, QStringLiteral("外"));
    // The group added later lies inside the earlier one: its header goes after the outer header
    // and its footer before the outer footer, both next to the detail band.
    t.EnsureBand(TemplateBandKind::GroupHeader, QStringLiteral("内"));
    t.EnsureBand(TemplateBandKind::GroupFooter, QStringLiteral("内"));
    t.EnsureBand(TemplateBandKind::PageHeader);
    t.EnsureBand(TemplateBandKind::Detail); // already there
    std::vector<std::pair<TemplateBandKind, QString>> order;
    for (const TemplateBand& b : t.bands)
        order.emplace_back(b.kind, b.groupField);
    const std::vector<std::pair<TemplateBandKind, QString>> expected = {
        {TemplateBandKind::PageHeader, {}},
        {TemplateBandKind::GroupHeader, QStringLiteral("外")},
        {TemplateBandKind::GroupHeader, QStringLiteral("内")},
        {TemplateBandKind::Detail, {}},
        {TemplateBandKind::GroupFooter, QStringLiteral("内")},
        {TemplateBandKind::GroupFooter, QStringLiteral("外")},
        {TemplateBandKind::PageFooter, {}},
    };
    EXPECT_EQ(order, expected);
    // Group fields are listed from the outermost inwards.
    EXPECT_EQ(t.GroupFields(), QStringList({QStringLiteral("外"), QStringLiteral("内")}));
    // Eight calls made seven bands, as the second Detail found the first. Removing the inner
    // header leaves six, so its footer is not taken along.
    t.RemoveBand(TemplateBandKind::GroupHeader, QStringLiteral("内"));
    EXPECT_EQ(t.bands.size(), 6u);
}
