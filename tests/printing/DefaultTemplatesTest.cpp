// The shipped template of every bill kind prints on a fresh installation: every bound
// parameter with the form's text, every line, over several pages with repeated column titles
// and page numbers, in real Chinese glyphs.
#include "PrintingFixture.h"

#include "platform/Profile.h"
#include "support/PdfText.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

constexpr int kLines = 60;

QString Sample(const QString& billField)
{
    return QStringLiteral("值") + billField;
}

QString ProductName(int i)
{
    return QStringLiteral("测试产品%1").arg(i, 2, 10, QLatin1Char('0'));
}

} // namespace

class DefaultTemplateTest : public PrintingTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(DefaultTemplateTest, PrintsEveryBoundFieldAndEveryLine)
{
    const int kind = GetParam();
    const QString folder = ReadPrintTemplateFolder(kind);
    const QString name = ReadDefaultPrintTemplate(kind);
    ASSERT_EQ(name, ShippedTemplateFileName(kind));
    const QString path = folder + QLatin1Char('/') + name;

    // Every parameter the template shows is bound, out of the box, to a field the kind's forms
    // give and its catalog offers.
    ReportTemplate report;
    QString error;
    ASSERT_TRUE(LoadReportTemplate(path, &report, &error)) << error.toStdString();
    const QStringList supplied = BillFieldNames(kind);
    QStringList expectedTexts;
    const std::vector<PrintParameterInfo> bindings = LoadPrintParameterBindings(kind, CompanionIniPath(path));
    for (const QString& parameter : report.StaticBoxParameters()) {
        const auto b = std::find_if(bindings.begin(), bindings.end(),
                                    [&](const PrintParameterInfo& e) { return e.paramName == parameter; });
        ASSERT_NE(b, bindings.end()) << "unbound parameter " << parameter.toStdString();
        EXPECT_TRUE(supplied.contains(b->billField)) << b->billField.toStdString();
        // The agreed total is the printing's own: its figure and capitals are checked below.
        if (!b->billField.startsWith(QLatin1String("billtotal")))
            expectedTexts.append(Sample(b->billField));
    }
    ASSERT_GE(expectedTexts.size(), 6);

    BillPrintRequest request;
    request.kind = kind;
    request.folder = folder;
    for (const QString& field : supplied)
        request.fields.Set(field, Sample(field));
    const bool storage = kind == kPrintOutStorage || kind == kPrintInStorage;
    const bool hasLines = kind != kPrintAftermarket;
    request.layout = storage ? BillLineLayout::Storage : BillLineLayout::Priced;
    double total = 0;
    for (int i = 1; hasLines && i <= kLines; ++i) {
        BillPrintLine line;
        line.productName = ProductName(i);
        line.productNo = QStringLiteral("P%1").arg(i);
        line.specs = QStringLiteral("规格%1").arg(i);
        line.unit = QStringLiteral("箱");
        line.num = i;
        line.price = 2.5;
        line.total = i * 2.5;
        line.warehouse = QStringLiteral("一号库");
        total += line.total;
        request.lines.push_back(line);
    }
    if (HasAgreedTotal(kind)) {
        request.agreedTotal = Money::FromDouble(total);
        request.agreedCaption = QStringLiteral("订单金额");
    }
    request.output = BillOutput::Pdf;
    request.pdfPath = AppDir() + QStringLiteral("/bill.pdf");
    MessageLog messages;
    BillPrintState state;
    ASSERT_TRUE(PrintBillFromTemplate(request, QString(), &state)) << messages.Last().toStdString();
    EXPECT_EQ(state.templatePath, path);

    const int pages = PdfPageCount(request.pdfPath);
    ASSERT_GE(pages, hasLines ? 2 : 1);
    const QString all = PdfText(request.pdfPath);
    for (const QString& text : expectedTexts)
        EXPECT_TRUE(all.contains(text)) << "missing " << text.toStdString();

    int next = 1;
    for (int page = 1; page <= pages; ++page) {
        const QString text = PdfText(request.pdfPath, page);
        const QRegularExpression number(
            QStringLiteral("第\\s*%1\\s*页\\s*共\\s*%2\\s*页").arg(page).arg(pages));
        EXPECT_TRUE(text.contains(number)) << "page " << page << ":\n" << text.toStdString();
        const int first = next;
        while (next <= kLines && text.contains(ProductName(next)))
            ++next;
        // The column titles head every page that carries lines.
        if (next > first) {
            EXPECT_TRUE(text.contains(QStringLiteral("序号")) && text.contains(QStringLiteral("产品名称")) &&
                        text.contains(QStringLiteral("数目")))
                << "page " << page;
        }
    }
    EXPECT_EQ(next, hasLines ? kLines + 1 : 1) << "lines missing from " << next;
    // The lines run over more than one page.
    EXPECT_FALSE(PdfText(request.pdfPath, 1).contains(ProductName(kLines)));
    if (hasLines && !storage) {
        const QString last = PdfText(request.pdfPath, pages);
        EXPECT_TRUE(last.contains(QString::number(total, 'f', 2))) << last.toStdString();
        EXPECT_TRUE(last.contains(QStringLiteral("肆仟伍佰柒拾伍元整"))); // 2.5 * (1 + ... + 60)
    }
    // Real glyphs: every font embedded (subset or whole) with its unicode map, the CJK one among them.
    bool cjk = false;
    for (const QString& line : PdfFonts(request.pdfPath)) {
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+yes\\b"))))
            << line.toStdString();
        cjk = cjk || line.contains(QStringLiteral("WenQuanYi"));
    }
    EXPECT_TRUE(cjk);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DefaultTemplateTest, ::testing::Range(0, 9));

// The installed template and its bindings are the user's own files: the mode his mask gives.
TEST_F(PrintingTest, ShippedTemplatesAreInstalledWithTheUsersMode)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("模板"));
    const mode_t saved = ::umask(0077);
    const bool installed = InstallShippedTemplate(0, folder);
    ::umask(saved);
    ASSERT_TRUE(installed);
    const QString grf = QDir(folder).filePath(ShippedTemplateFileName(0));
    for (const QString& path : {grf, CompanionIniPath(grf)}) {
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        EXPECT_EQ(st.st_mode & 07777, 0600u) << path.toStdString();
    }
}
