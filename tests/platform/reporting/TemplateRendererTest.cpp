// The renderer: bands on pages, page breaks with the column titles repeated, page numbers,
// groups and summaries, placeholders; read back from the PDF as a reader sees it.
#include "platform/reporting/TemplateRenderer.h"
#include "platform/reporting/TemplateFile.h"
#include "platform/reporting/TemplateOutput.h"
#include "platform/reporting/TemplateValues.h"
#include "support/Fixtures.h"
#include "support/PdfText.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>

namespace {

// Records of (名称, 类别, 数目).
class Rows final : public TemplateRecordSource
{
public:
    struct Row
    {
        QString name;
        QString category;
        double count;
    };
    // Open to the tests, which fill it or change a record before printing.
    std::vector<Row> rows;
    int RecordCount() const override { return static_cast<int>(rows.size()); }
    // Looks the record up with a bounds check, so an index outside the rows throws instead of
    // reading stray memory. A field it doesn't know gives an invalid QVariant, which formats as
    // empty text.
    QVariant FieldValue(int record, const QString& field) const override
    {
        const Row& r = rows.at(static_cast<size_t>(record));
        if (field == QStringLiteral("名称"))
            return r.name;
        if (field == QStringLiteral("类别"))
            return r.category;
        if (field == QStringLiteral("数目"))
            return r.count;
        return {};
    }
};

TemplateControl Text(double x, double w, const QString& text,
                     TemplateControlKind kind = TemplateControlKind::StaticBox)
{
    // Only the horizontal place and the width are arguments. The height is 6 and y keeps its
    // default, so callers that stack controls in a band set y themselves. A negative width is
    // passed on as it is, which the line in a later test uses.
    TemplateControl c;
    c.kind = kind;
    c.x = x;
    c.width = w;
    c.height = 6.0;
    c.text = text;
    return c;
}

TemplateControl Field(double x, double w, const QString& field, const QString& format = {})
{
    // The text stays empty because a field box takes its content from the record. An empty format
    // leaves the value in its plain form, so 3.0 prints as 3.
    TemplateControl c = Text(x, w, {}, TemplateControlKind::FieldBox);
    c.field = field;
    c.format = format;
    c.border = {true, true, true, true};
    return c;
}

// A small list: title, column titles, a detail row per record, a total and page numbers.
ReportTemplate ListTemplate()
{
    ReportTemplate t;
    t.title = QStringLiteral("清单");
    TemplateControl title = Text(0, 180, QStringLiteral("货物清单"));
    title.font.size = 18;
    t.EnsureBand(TemplateBandKind::ReportHeader).controls = {title};
    // The second call finds the band made by the first, so the height goes to the band that
    // already holds the title. The bands below are built in the same two steps.
    t.EnsureBand(TemplateBandKind::ReportHeader).height = 20;
    t.EnsureBand(TemplateBandKind::ColumnTitles).controls = {Text(0, 90, QStringLiteral("名称栏")),
                                                             Text(90, 40, QStringLiteral("数目栏"))};
    t.EnsureBand(TemplateBandKind::ColumnTitles).height = 8;
    t.EnsureBand(TemplateBandKind::Detail).controls = {
        Field(0, 90, QStringLiteral("名称")), Field(90, 40, QStringLiteral("数目"), QStringLiteral("%.2f"))};
    t.EnsureBand(TemplateBandKind::Detail).height = 7;
    TemplateControl total = Text(90, 60, {}, TemplateControlKind::SummaryBox);
    total.field = QStringLiteral("数目");
    // Copied after the field is set, so both boxes sum 数目; they differ in place and format. The
    // summary kind is left at its default, which gives a sum.
    TemplateControl capital = total;
    capital.x = 0;
    capital.width = 90;
    // This format prints the amount in Chinese capital numerals, so 3240 becomes 叁仟贰佰肆拾元整, where
    // the other formats here are printf patterns.
    capital.format = QString::fromUtf16(kCapitalAmountFormat);
    t.EnsureBand(TemplateBandKind::ReportFooter).controls = {Text(60, 30, QStringLiteral("合计")), total,
                                                             capital};
    t.EnsureBand(TemplateBandKind::ReportFooter).height = 10;
    // Page 1 already prints the number of pages, so the renderer has to know the total before it
    // fills this footer for the first time.
    t.EnsureBand(TemplateBandKind::PageFooter).controls = {
        Text(0, 180, QStringLiteral("第[#SystemVar(PageNumber)#]页/共[#SystemVar(PageCount)#]页"),
             TemplateControlKind::MemoBox)};
    t.EnsureBand(TemplateBandKind::PageFooter).height = 8;
    return t;
}

Rows Numbered(int count, int categories = 1)
{
    // Builds records counted from 1, with numbers padded to three digits so that no name is part
    // of another. The integer division splits them into runs of neighbours with one category: for
    // 6 records in 2 categories, record 3 gives 2 * 2 / 6 + 1 = 1 and record 4 gives 3 * 2 / 6 + 1
    // = 2. With a count of 0 the loop never runs, so nothing is divided by zero.
    Rows rows;
    for (int i = 1; i <= count; ++i)
        rows.rows.push_back({QStringLiteral("货物%1号").arg(i, 3, 10, QLatin1Char('0')),
                             QStringLiteral("类%1").arg((i - 1) * categories / count + 1), 1.0 * i});
    return rows;
}

} // namespace

class TemplateRendererTest : public TempAppDirTest
{
protected:
    // Writes to one fixed name in the test folder, so a second call in the same test replaces the
    // first file. A failure is recorded but the path is still returned, and the caller's own
    // checks go on.
    QString Pdf(const ReportTemplate& t, const TemplateFill& fill)
    {
        const QString path = AppDir() + QStringLiteral("/out.pdf");
        QString error;
        EXPECT_TRUE(WriteTemplatePdf(t, fill, path, &error)) << error.toStdString();
        return path;
    }
};

TEST_F(TemplateRendererTest, RowsFlowOntoNewPagesUnderRepeatedTitlesWithPageNumbers)
{
    const ReportTemplate t = ListTemplate();
    // 80 rows of 7 mm need 560 mm, enough for the three pages expected below.
    const Rows rows = Numbered(80);
    TemplateFill fill;
    // The fill holds a pointer to the records, so they have to stay alive until the print is done.
    fill.records = &rows;
    const QString pdf = Pdf(t, fill);
    const int pages = PdfPageCount(pdf);
    ASSERT_GE(pages, 3);

    int next = 1; // every record once, in order, over the pages
    for (int page = 1; page <= pages; ++page) {
        const QString text = PdfText(pdf, page);
        EXPECT_TRUE(text.contains(QStringLiteral("名称栏"))) << "page " << page;
        // The report header belongs to the first page alone, while the column titles checked above
        // come back on each page.
        EXPECT_EQ(text.contains(QStringLiteral("货物清单")), page == 1);
        EXPECT_TRUE(text.contains(QStringLiteral("第%1页/共%2页").arg(page).arg(pages)))
            << text.toStdString();
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            // Looks for one record at a time and moves on only when it is found, so a record that
            // is missing or out of order stops the count short of 81.
            if (line.contains(QStringLiteral("货物%1号").arg(next, 3, 10, QLatin1Char('0')))) {
                // The name and its number must be on the same line of text, which shows that they
                // share a row. The %1 is filled by arg, and the .00 after it is plain text, so
                // record 7 looks for 7.00.
                EXPECT_TRUE(line.contains(QStringLiteral("%1.00").arg(next))) << line.toStdString();
                ++next;
            }
        }
    }
    EXPECT_EQ(next, 81);
    // 1 + 2 + ... + 80 = 3240, after the last row.
    const QString last = PdfText(pdf, pages);
    EXPECT_TRUE(last.contains(QStringLiteral("3240"))) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("叁仟贰佰肆拾元整")));
}

TEST_F(TemplateRendererTest, NoRecordsGiveTheTitlesAndTheFooterOnOnePage)
{
    const ReportTemplate t = ListTemplate();
    // A source without rows, not a null pointer: the renderer still has records to ask, and gets a
    // count of 0.
    const Rows rows;
    TemplateFill fill;
    fill.records = &rows;
    const QString pdf = Pdf(t, fill);
    EXPECT_EQ(PdfPageCount(pdf), 1);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("名称栏")));
    // The sum over no records is 0, so the capital amount is printed as zero instead of being left
    // out.
    EXPECT_TRUE(text.contains(QStringLiteral("零元整")));
    EXPECT_TRUE(text.contains(QStringLiteral("第1页/共1页")));
}

TEST_F(TemplateRendererTest, GroupsGetHeadersAndFootersWithTheirOwnSums)
{
    ReportTemplate t = ListTemplate();
    // A memo box can name a field in its placeholder; in the group header it takes the value of
    // the group that is starting.
    TemplateControl head = Text(0, 100, QStringLiteral("分类：[#类别#]"), TemplateControlKind::MemoBox);
    t.EnsureBand(TemplateBandKind::GroupHeader, QStringLiteral("类别")).controls = {head};
    TemplateControl sum = Text(0, 100, {}, TemplateControlKind::SummaryBox);
    sum.field = QStringLiteral("数目");
    // Copied from the sum, so it keeps the field and sits in the same row, 100 further right.
    TemplateControl count = sum;
    count.x = 100;
    count.summary = TemplateSummary::Count;
    // The count is formatted as a floating-point number, so the pattern needs %.0f to print 3
    // without decimals.
    count.format = QStringLiteral("共%.0f项");
    t.EnsureBand(TemplateBandKind::GroupFooter, QStringLiteral("类别")).controls = {sum, count};
    const Rows rows = Numbered(6, 2); // 类1: 1..3, 类2: 4..6
    TemplateFill fill;
    fill.records = &rows;
    const QString text = PdfText(Pdf(t, fill));
    const qsizetype first = text.indexOf(QStringLiteral("分类：类1"));
    const qsizetype second = text.indexOf(QStringLiteral("分类：类2"));
    // The two positions are used to cut the text apart, so the test stops here if either header is
    // missing or they come in the wrong order.
    ASSERT_GE(first, 0);
    ASSERT_GT(second, first);
    // 1 + 2 + 3 = 6 in the first footer, 4 + 5 + 6 = 15 in the second.
    const QString firstGroup = text.mid(first, second - first);
    EXPECT_TRUE(firstGroup.contains(QStringLiteral("货物003号")));
    // The word boundary keeps a 6 at the end of a longer number, such as 16, from matching. The
    // gap between sum and count may be any run of white space, since it depends on how the PDF
    // text is laid out.
    EXPECT_TRUE(firstGroup.contains(QRegularExpression(QStringLiteral("\\b6\\s+共3项"))));
    EXPECT_TRUE(text.mid(second).contains(QRegularExpression(QStringLiteral("\\b15\\s+共3项"))));
}

TEST_F(TemplateRendererTest, ParametersPlaceholdersAndGrowingRows)
{
    ReportTemplate t = ListTemplate();
    t.AddParameter(QStringLiteral("客户"), QStringLiteral("默认客户"));
    t.AddParameter(QStringLiteral("单号"), QStringLiteral("默认单号"));
    TemplateControl customer = Text(0, 90, {});
    customer.parameter = QStringLiteral("客户");
    // The header is 20 high and its title starts at the top, so the two parameter boxes go at 8
    // and the memo at 14, where its height of 6 just reaches the bottom.
    customer.y = 8;
    TemplateControl number = customer;
    number.parameter = QStringLiteral("单号");
    number.x = 90;
    TemplateControl memo =
        Text(0, 180, QStringLiteral("客户[#客户#]，未知[#没有#]，日期[#SystemVar(CurrentDate)#]"),
             TemplateControlKind::MemoBox);
    memo.y = 14;
    TemplateBand& header = t.EnsureBand(TemplateBandKind::ReportHeader);
    // Added behind the title that ListTemplate put there, so the original header content is still
    // printed.
    header.controls.insert(header.controls.end(), {customer, number, memo});
    TemplateBand& detail = t.EnsureBand(TemplateBandKind::Detail);
    detail.canGrow = true;
    // The first control is the name cell. Wrapping makes its text taller than the row, and canGrow
    // on the band lets the row follow.
    detail.controls[0].wordWrap = true;

    Rows rows = Numbered(2);
    // 12 times 7 characters and a 2-character ending make 86, too many for one line of a cell 90
    // mm wide. The ending shows whether the tail was printed too.
    const QString longName = QStringLiteral("很长的产品名称").repeated(12) + QStringLiteral("结尾");
    rows.rows[0].name = longName;
    // Sets the date that the memo prints, 2024-03-05, so the expected text doesn't depend on the
    // day of the run. It has to exist before the PDF is written.
    FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    TemplateFill fill;
    fill.records = &rows;
    fill.SetParameter(QStringLiteral("客户"), QStringLiteral("北京华联商贸有限公司"));
    const QString pdf = Pdf(t, fill);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("北京华联商贸有限公司")));
    EXPECT_TRUE(text.contains(QStringLiteral("默认单号"))); // not given: the template's value
    // The unknown placeholder is replaced by nothing: 未知 is followed directly by the comma, with
    // no brackets or name left over.
    EXPECT_TRUE(text.contains(QStringLiteral("客户北京华联商贸有限公司，未知，日期2024-03-05")));
    // The long name wraps inside its cell and the row grows, so all of it is printed.
    // (The reader puts the number of the same row between the name's lines.)
    EXPECT_TRUE(Squeezed(text).remove(QStringLiteral("1.00")).contains(longName)) << text.toStdString();
    // The row after the grown one must still be there, moved down instead of lost.
    EXPECT_TRUE(text.contains(QStringLiteral("货物002号")));
}

TEST_F(TemplateRendererTest, ABandTallerThanThePageIsCutNotRepeated)
{
    ReportTemplate t = ListTemplate();
    // Taller than the page, so moving the band to a new page could never make it fit. It has to be
    // printed where it is and cut, or the page breaks would never end.
    t.EnsureBand(TemplateBandKind::ReportHeader).height = 500;
    const Rows rows = Numbered(3);
    TemplateFill fill;
    fill.records = &rows;
    // Renders straight to a PDF writer instead of through the Pdf helper, because the page count
    // is asked of the renderer itself.
    QPdfWriter writer(AppDir() + QStringLiteral("/tall.pdf"));
    writer.setResolution(150);
    TemplateRenderer renderer(t, fill);
    ASSERT_TRUE(renderer.Render(&writer));
    // One page for the cut header and one for what follows it; a repeated header would add more.
    EXPECT_EQ(renderer.PageCount(), 2);
}

TEST_F(TemplateRendererTest, ChineseTextIsDrawnWithEmbeddedCjkGlyphs)
{
    const Rows rows = Numbered(3);
    TemplateFill fill;
    fill.records = &rows;
    const QString pdf = Pdf(ListTemplate(), fill);
    const QStringList fonts = PdfFonts(pdf);
    ASSERT_FALSE(fonts.isEmpty());
    bool cjk = false;
    for (const QString& line : fonts) {
        // The font type can be more than one word, as in CID TrueType, so the yes/no columns are
        // counted from the end of the line.
        const QStringList cols = line.simplified().split(QLatin1Char(' '));
        // name type... encoding emb sub uni object ID: emb, sub and uni are yes/no.
        ASSERT_GE(cols.size(), 7) << line.toStdString();
        // The object ID at the end takes two columns, number and generation. From the end, uni is
        // therefore the third column, sub the fourth and emb the fifth.
        EXPECT_EQ(cols[cols.size() - 5], QStringLiteral("yes")) << "not embedded: " << line.toStdString();
        EXPECT_EQ(cols[cols.size() - 3], QStringLiteral("yes")) << "no unicode map: " << line.toStdString();
        // A type of "Type 3" splits into two words, so the column after the name would read Type.
        EXPECT_NE(cols[1], QStringLiteral("Type")) << "a Type 3 stand-in: " << line.toStdString();
        // One matching font is enough, as other fonts may be listed beside it.
        cjk = cjk || line.contains(QStringLiteral("WenQuanYi"));
    }
    EXPECT_TRUE(cjk) << fonts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("货物清单")));
}

TEST_F(TemplateRendererTest, PrinterAndPreviewGoThroughTheHooks)
{
    const ReportTemplate t = ListTemplate();
    const Rows rows = Numbered(40);
    TemplateFill fill;
    fill.records = &rows;
    const QString out = AppDir() + QStringLiteral("/printer.pdf");
    // The hook gets the printer before it is used and turns its output into a file, so the test
    // needs no real printer. It refers to the local path, so it has to be removed before this test
    // ends.
    SetPrinterHook([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
    });
    // Answers the dialogs that open while it exists. One that no handler was set for is cancelled
    // and its class name noted as unhandled, which the first print below relies on.
    DialogScript script;
    QString error;
    // The print dialog cancelled: nothing printed.
    EXPECT_FALSE(PrintTemplate(t, fill, true, &error));
    // A cancelled dialog also returns false; the empty message is what tells it apart from a
    // failed print.
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(script.Unhandled(), QStringList({QStringLiteral("QPrintDialog")}));
    EXPECT_FALSE(QFile::exists(out));
    // Straight to the printer.
    EXPECT_TRUE(PrintTemplate(t, fill, false, &error)) << error.toStdString();
    // 40 rows of 7 mm take 280 mm, which together with the titles and footers needs a second page.
    EXPECT_GE(PdfPageCount(out), 2);
    EXPECT_TRUE(PdfText(out).contains(QStringLiteral("货物040号")));
    // The preview shows the same pages.
    int previewPages = 0;
    // The handler has to be set before the preview opens, because PreviewTemplate runs the dialog
    // and returns only after it has closed.
    script.Next<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
        auto* widget = dialog->findChild<QPrintPreviewWidget*>();
        // Has the pages painted now, so that the count read next is that of the finished preview.
        widget->updatePreview();
        previewPages = widget->pageCount();
        return IDCANCEL;
    });
    PreviewTemplate(t, fill);
    EXPECT_EQ(previewPages, PdfPageCount(out));
    // The hook outlives the test unless it is cleared, and the path it refers to does not.
    SetPrinterHook(nullptr);
}

TEST_F(TemplateRendererTest, ThePreviewFitsTheScreenAndThePrintDialogOffersAPdfInTheDocuments)
{
    ReportTemplate t = ListTemplate();
    t.title = QStringLiteral("送货/清单"); // a name that is no path
    const Rows rows = Numbered(3);
    TemplateFill fill;
    fill.records = &rows;
    // The user's home is this test's folder, with a documents folder.
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // On Linux, Qt takes the home folder from HOME and looks up the documents folder in the user's
    // configuration. With XDG_CONFIG_HOME unset it looks below the new home, finds no settings
    // there and falls back to Documents.
    qputenv("HOME", AppDir().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(QDir(AppDir()).mkpath(QStringLiteral("Documents")));
    // The slash in the title would split the file name into a folder and a file, so it becomes an
    // underscore.
    const QString offered = AppDir() + QStringLiteral("/Documents/送货_清单.pdf");
    DialogScript script;
    // Kept outside the handler because the dialog is gone by the time the values are checked.
    QRect shown;
    QString previewFile;
    script.Next<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
        shown = dialog->geometry();
        previewFile = dialog->printer()->outputFileName();
        return IDCANCEL;
    });
    PreviewTemplate(t, fill);
    // The available area leaves out panels and docks, so it can be smaller than the screen itself.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(shown)) << shown.width() << "x" << shown.height();
    // Sets a lower bound as well, since a tiny window would also fit the screen.
    EXPECT_GE(shown.height(), screen.height() / 2);
    EXPECT_EQ(previewFile, offered);
    EXPECT_FALSE(QFile::exists(offered)); // offered only: the preview writes nothing

    QString dialogFile;
    script.Next<QPrintDialog>([&](QPrintDialog* dialog) {
        dialogFile = dialog->printer()->outputFileName();
        return IDCANCEL;
    });
    QString error;
    EXPECT_FALSE(PrintTemplate(t, fill, true, &error));
    EXPECT_EQ(dialogFile, offered);

    // Without a documents folder the home folder is offered.
    ASSERT_TRUE(QDir(AppDir() + QStringLiteral("/Documents")).removeRecursively());
    script.Next<QPrintDialog>([&](QPrintDialog* dialog) {
        dialogFile = dialog->printer()->outputFileName();
        return IDCANCEL;
    });
    EXPECT_FALSE(PrintTemplate(t, fill, true, &error));
    // The variable still held the path in Documents from the print before, so this also shows that
    // the second dialog was reached.
    EXPECT_EQ(dialogFile, AppDir() + QStringLiteral("/送货_清单.pdf"));
    qputenv("HOME", savedHome);
    // An unset variable reads as empty, so in that case it stays unset instead of being set to an
    // empty value.
    if (!savedConfig.isEmpty())
        qputenv("XDG_CONFIG_HOME", savedConfig);
}

TEST_F(TemplateRendererTest, EveryControlKindIsDrawn)
{
    ReportTemplate t = ListTemplate();
    TemplateBand& footer = t.EnsureBand(TemplateBandKind::ReportFooter);
    // Makes room for the rows placed below: the picture starts at 30 and is 20 high, so it ends at
    // 50.
    footer.height = 60;
    // Places each box at y 10, below the total that ListTemplate puts at the top of the footer.
    // The pattern holds its label, so the label and the number can be found as one text.
    auto summary = [](double x, TemplateSummary kind, const char16_t* format) {
        TemplateControl c = Text(x, 30, {}, TemplateControlKind::SummaryBox);
        c.field = QStringLiteral("数目");
        c.summary = kind;
        c.format = QString::fromUtf16(format);
        c.y = 10;
        return c;
    };
    footer.controls.push_back(summary(0, TemplateSummary::Average, u"平均%.1f"));
    footer.controls.push_back(summary(40, TemplateSummary::Min, u"最小%.0f"));
    footer.controls.push_back(summary(80, TemplateSummary::Max, u"最大%.0f"));
    TemplateControl rich =
        Text(0, 120, QStringLiteral("<p><b>富文本</b>内容</p>"), TemplateControlKind::RichTextBox);
    rich.y = 18;
    rich.height = 10;
    TemplateControl pages = Text(130, 40, {}, TemplateControlKind::SystemVarBox);
    pages.systemVar = TemplateSystemVar::PageCount;
    pages.y = 18;
    TemplateControl shape = Text(0, 40, {}, TemplateControlKind::ShapeBox);
    shape.y = 30;
    shape.height = 10;
    shape.shape = TemplateShape::Ellipse;
    shape.backColor = Qt::yellow;
    // Copied after the place, size and colour are set, so only x and the outline differ.
    TemplateControl rounded = shape;
    rounded.x = 45;
    rounded.shape = TemplateShape::RoundRect;
    // Both extents are negative: the line starts at 90, 40 and runs up and to the left to 50, 30.
    TemplateControl line = Text(90, -40, {}, TemplateControlKind::Line);
    line.y = 40;
    line.height = -10;
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    TemplateControl picture = Text(100, 30, {}, TemplateControlKind::PictureBox);
    picture.y = 30;
    picture.height = 20;
    picture.picture = png;
    footer.controls.insert(footer.controls.end(), {rich, pages, shape, rounded, line, picture});

    // The counts are 1 to 5, so the average is 15 / 5 = 3.0, the least is 1 and the greatest is 5.
    const Rows rows = Numbered(5);
    TemplateFill fill;
    fill.records = &rows;
    const QString text = PdfText(Pdf(t, fill));
    // Only text can be read back from the PDF. For the shapes, the line and the picture the test
    // shows no more than that the PDF is written with them in it. The rich text has to come out
    // without its tags and with the bold part joined to the rest.
    for (const char16_t* expected : {u"平均3.0", u"最小1", u"最大5", u"富文本内容"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(expected))) << text.toStdString();
}

TEST_F(TemplateRendererTest, ChartsAndSubReportsPrintWithTheRecordsAndParameters)
{
    ReportTemplate t;
    // The text of a chart is its title; it also marks where the chart's part of the PDF text
    // begins.
    TemplateControl chart = Text(0, 150, QStringLiteral("数目图"), TemplateControlKind::Chart);
    chart.height = 60;
    chart.field = QStringLiteral("数目");
    chart.categoryField = QStringLiteral("名称");
    TemplateBand& header = t.EnsureBand(TemplateBandKind::ReportHeader);
    header.height = 62;
    header.controls = {chart};

    // The sub-report: the customer (a parameter of the outer print), the rows and their sum.
    ReportTemplate sub;
    TemplateControl customer = Text(0, 80, {});
    // The sub-report doesn't declare this parameter. Its value comes from the fill of the outer
    // print, set further down.
    customer.parameter = QStringLiteral("客户");
    sub.EnsureBand(TemplateBandKind::ReportHeader).controls = {customer};
    sub.EnsureBand(TemplateBandKind::ReportHeader).height = 7;
    sub.EnsureBand(TemplateBandKind::Detail).controls = {Field(0, 60, QStringLiteral("名称"))};
    sub.EnsureBand(TemplateBandKind::Detail).height = 7;
    TemplateControl sum = Text(0, 60, {}, TemplateControlKind::SummaryBox);
    sum.field = QStringLiteral("数目");
    sum.format = QStringLiteral("合计%.0f");
    sub.EnsureBand(TemplateBandKind::ReportFooter).controls = {sum};
    sub.EnsureBand(TemplateBandKind::ReportFooter).height = 7;
    TemplateControl holder = Text(10, 100, {}, TemplateControlKind::SubReport);
    // Starts lower than its content: a header, 4 detail rows and a footer of 7 each make 42, so
    // the control depends on the band growing.
    holder.height = 10;
    holder.subReport = SerializeReportTemplate(sub, QJsonDocument::Compact);
    TemplateBand& footer = t.EnsureBand(TemplateBandKind::ReportFooter);
    footer.height = 12;
    footer.canGrow = true; // grows to the sub-report's 6 rows of 7 mm
    footer.controls = {holder, Text(120, 50, QStringLiteral("结束"))};

    const Rows rows = Numbered(4);
    TemplateFill fill;
    fill.records = &rows;
    fill.SetParameter(QStringLiteral("客户"), QStringLiteral("华夏公司"));
    const QString pdf = Pdf(t, fill);
    EXPECT_EQ(PdfPageCount(pdf), 1);
    const QString text = PdfText(pdf);
    const qsizetype title = text.indexOf(QStringLiteral("数目图"));
    const qsizetype subStart = text.indexOf(QStringLiteral("华夏公司"));
    // Both positions are needed to split the text into a chart part and a sub-report part, so the
    // test stops if either mark is missing.
    ASSERT_GE(title, 0) << text.toStdString();
    ASSERT_GT(subStart, title) << text.toStdString();
    // The chart labels its bars with the records' names; the sub-report lists them and sums.
    const QString chartPart = text.mid(title, subStart - title);
    // The outer template has no detail band, so a name found before the sub-report can only be a
    // chart label.
    for (int i = 1; i <= 4; ++i) {
        const QString name = QStringLiteral("货物%1号").arg(i, 3, 10, QLatin1Char('0'));
        EXPECT_TRUE(chartPart.contains(name)) << chartPart.toStdString();
        EXPECT_TRUE(text.mid(subStart).contains(name)) << text.toStdString();
    }
    // 1 + 2 + 3 + 4 = 10, summed in the sub-report over the records of the outer print.
    EXPECT_TRUE(text.mid(subStart).contains(QStringLiteral("合计10")));
}

TEST(TemplateValuesTest, AmountsInCapitalNumerals)
{
    // 整 closes an amount that has no 分. A run of zeros between digits is read as a single 零, even
    // across the 万 group, as in 1000000005, and zeros at the end are not read at all, as in
    // 110000. Amounts below 1 leave out the 元 part, but 0 itself keeps it, and a negative amount
    // gets 负 in front.
    const std::pair<double, const char16_t*> cases[] = {
        {0, u"零元整"},
        {0.05, u"伍分"},
        {0.5, u"伍角整"},
        {1, u"壹元整"},
        {10, u"壹拾元整"},
        {10.5, u"壹拾元伍角整"},
        {101.07, u"壹佰零壹元零柒分"},
        {1005, u"壹仟零伍元整"},
        {1010, u"壹仟零壹拾元整"},
        {12345.67, u"壹万贰仟叁佰肆拾伍元陆角柒分"},
        {100500, u"壹拾万零伍佰元整"},
        {110000, u"壹拾壹万元整"},
        {10000001, u"壹仟万零壹元整"},
        {1000000005, u"壹拾亿零伍元整"},
        {-3.2, u"负叁元贰角整"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(ChineseCapitalAmount(value), QString::fromUtf16(expected)) << value;
}

TEST(TemplateValuesTest, NumbersDatesAndTexts)
{
    // Without a format a whole number loses its decimals, while 2.5 keeps the one it has.
    EXPECT_EQ(FormatTemplateValue(3.0, {}), QStringLiteral("3"));
    EXPECT_EQ(FormatTemplateValue(2.5, {}), QStringLiteral("2.5"));
    EXPECT_EQ(FormatTemplateValue(2.5, QStringLiteral("%.2f")), QStringLiteral("2.50"));
    EXPECT_EQ(FormatTemplateValue(7, {}), QStringLiteral("7"));
    EXPECT_EQ(FormatTemplateValue(QDate(2024, 1, 2), {}), QStringLiteral("2024-01-02"));
    // Dates take a strftime-style pattern, and here the time of day is dropped because the pattern
    // doesn't ask for it.
    EXPECT_EQ(
        FormatTemplateValue(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), QStringLiteral("%Y年%m月%d日")),
        QStringLiteral("2024年01月02日"));
    // A number pattern doesn't apply to text, so the text comes back unchanged.
    EXPECT_EQ(FormatTemplateValue(QStringLiteral("文字"), QStringLiteral("%.2f")), QStringLiteral("文字"));
    // An invalid value gives empty text, which is why a field the record source doesn't know
    // prints as nothing.
    EXPECT_EQ(FormatTemplateValue(QVariant(), {}), QString());
}
