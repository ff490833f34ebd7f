// PrintBillFromTemplate and the print drop-down: which template, which parameters, which
// output, and the messages when it cannot print.
#include "PrintingFixture.h"

#include "platform/Profile.h"
#include "support/PdfText.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>

// Starts from one complete request, a quotation with three fields and one line sent to a PDF, so a
// test changes only what it is about. Results are judged by the text read back from the written
// PDF and by the messages.
class PrintBillTest : public PrintingTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it makes the program folder that Folder() and AppDir() build on,
        // and registers the bill kinds that request.kind refers to.
        PrintingTest::SetUp();
        folder = Folder();
        request.kind = kPrintDeclare;
        request.folder = folder;
        request.output = BillOutput::Pdf;
        request.pdfPath = AppDir() + QStringLiteral("/out.pdf");
        request.fields.Set(QStringLiteral("declarepriceno"), QStringLiteral("BaoJia: 20240305-001"));
        request.fields.Set(QStringLiteral("ContactorName"), QStringLiteral("王经理"));
        request.fields.Set(QStringLiteral("compname"), QStringLiteral("华联商贸"));
        BillPrintLine line;
        line.productName = QStringLiteral("办公桌");
        line.num = 2;
        line.price = 300;
        // The total is given, not worked out here: 2 x 300 = 600. The template's "%.2f" prints it
        // as 600.00, the text the first test looks for.
        line.total = 600;
        request.lines = {line};
    }

    // Two templates: 甲 (the default) binds 单号 and 客户; 乙 is marked as such.
    void TwoTemplates()
    {
        // The marker becomes the title box of the header, so the printed text shows which of the
        // two templates was used.
        ReportTemplate a =
            ParameterTemplate({QStringLiteral("单号"), QStringLiteral("客户")}, QStringLiteral("甲模板"));
        TemplateBand& detail = a.EnsureBand(TemplateBandKind::Detail);
        TemplateControl product;
        product.kind = TemplateControlKind::FieldBox;
        product.field = QStringLiteral("产品名称");
        product.width = 60;
        product.height = 6;
        // The copy keeps kind, width and height. x = 60 equals the width of the first box, so the
        // total stands right beside the product name instead of on top of it.
        TemplateControl total = product;
        total.x = 60;
        total.field = QStringLiteral("总价");
        total.format = QStringLiteral("%.2f");
        detail.controls = {product, total};
        Save(a, folder + QStringLiteral("/甲.grf"));
        // The ini with the template's base name binds request fields (left) to template parameters
        // (right). A parameter no line names keeps its default text.
        WriteFile(folder + QStringLiteral("/甲.ini"), "[Param]\r\ndeclarepriceno=单号\r\ncompname=客户\r\n");
        Save(ParameterTemplate({QStringLiteral("单号")}, QStringLiteral("乙模板")),
             folder + QStringLiteral("/乙.grf"));
        WriteFile(folder + QStringLiteral("/乙.ini"), "[Param]\r\ndeclarepriceno=单号\r\n");
        // Makes 甲 the default. Tests that skip TwoTemplates() therefore run without a default
        // template and must name one.
        WritePrintTemplateSettings(kPrintDeclare, QStringLiteral("甲.grf"), folder);
    }

    QString Printed() const { return PdfText(request.pdfPath); }

    QString folder;
    BillPrintRequest request;
};

TEST_F(PrintBillTest, TheDefaultTemplateGetsTheBoundFieldsAndTheLines)
{
    TwoTemplates();
    BillPrintState state;
    // A name made only of blanks counts as no name, so the default template 甲 is taken.
    ASSERT_TRUE(PrintBillFromTemplate(request, QStringLiteral("  "), &state));
    const QString text = Printed();
    EXPECT_TRUE(text.contains(QStringLiteral("甲模板")));
    EXPECT_TRUE(text.contains(QStringLiteral("BaoJia: 20240305-001")));
    EXPECT_TRUE(text.contains(QStringLiteral("华联商贸")));
    EXPECT_TRUE(text.contains(QStringLiteral("办公桌")));
    EXPECT_TRUE(text.contains(QStringLiteral("600.00")));
    EXPECT_EQ(state.templatePath, folder + QStringLiteral("/甲.grf"));
    // The ini binds two fields, but the list has twelve entries, so fields without a binding are
    // in it too. ASSERT guards the index access that follows.
    ASSERT_EQ(state.bindings.size(), 12u);
    EXPECT_EQ(state.bindings[0].paramName, QStringLiteral("单号"));
}

TEST_F(PrintBillTest, TheLaterOfTwoFieldsBoundToOneParameterWins)
{
    ReportTemplate t =
        ParameterTemplate({QStringLiteral("客户"), QStringLiteral("电话"), QStringLiteral("类型")});
    Save(t, folder + QStringLiteral("/丙.grf"));
    // contactorname comes before compname in the catalog; phone is bound but not given by the
    // form; 类型 is bound to nothing.
    WriteFile(folder + QStringLiteral("/丙.ini"),
              "[Param]\r\ncompname=客户\r\ncontactorname=客户\r\nphone=电话\r\n");
    // The ini names compname first, yet its value must win: the order of the catalogue decides,
    // not the order of the lines in the file.
    ASSERT_TRUE(PrintBillFromTemplate(request, QStringLiteral("丙.grf")));
    const QString text = Printed();
    EXPECT_TRUE(text.contains(QStringLiteral("华联商贸")));
    EXPECT_FALSE(text.contains(QStringLiteral("王经理")));
    // Both boxes keep the default set by AddParameter. A bound field that the request lacks must
    // not blank out the parameter's text.
    EXPECT_TRUE(text.contains(QStringLiteral("默认电话")));
    EXPECT_TRUE(text.contains(QStringLiteral("默认类型")));
}

TEST_F(PrintBillTest, ATemplateWithACapitalExtensionPrintsWithoutBindings)
{
    Save(ParameterTemplate({QStringLiteral("单号")}, QStringLiteral("大写模板")),
         folder + QStringLiteral("/丁.GRF"));
    WriteFile(folder + QStringLiteral("/丁.ini"), "[Param]\r\ndeclarepriceno=单号\r\n");
    BillPrintState state;
    ASSERT_TRUE(PrintBillFromTemplate(request, QStringLiteral("丁.GRF"), &state));
    // The ini next to 丁.GRF would bind 单号, but with the capital extension it is not applied. The
    // template still prints, showing 默认单号 in place of the quotation number.
    EXPECT_TRUE(state.bindings.empty());
    EXPECT_TRUE(Printed().contains(QStringLiteral("默认单号")));
}

TEST_F(PrintBillTest, MessagesWhenItCannotPrint)
{
    MessageLog messages;
    // No default template and none named.
    EXPECT_FALSE(PrintBillFromTemplate(request, QString()));
    EXPECT_EQ(messages.Last(), QStringLiteral("没有设置默认打印模板"));
    // A named template that is not there, and one that is damaged: reported with the path.
    EXPECT_FALSE(PrintBillFromTemplate(request, QStringLiteral("无.grf")));
    EXPECT_EQ(messages.Last(), QStringLiteral("打印模板不存在：") + folder + QStringLiteral("/无.grf"));
    WriteFile(folder + QStringLiteral("/坏.grf"), "GRF3\x01\x02");
    EXPECT_FALSE(PrintBillFromTemplate(request, QStringLiteral("坏.grf")));
    // Only the start is compared, up to the path; what the message says after it is left open.
    EXPECT_TRUE(
        messages.Last().startsWith(QStringLiteral("打印模板已损坏：") + folder + QStringLiteral("/坏.grf")));
    // Stands before pdfPath is changed below, so it covers the three refusals above: none of them
    // may leave an output file behind.
    EXPECT_FALSE(QFile::exists(request.pdfPath));
    // An unwritable PDF.
    Save(ParameterTemplate({}), folder + QStringLiteral("/空.grf"));
    // The folder is never created, so the file cannot be opened. The template itself loads, which
    // pins the failure on the output step.
    request.pdfPath = AppDir() + QStringLiteral("/没有的文件夹/out.pdf");
    EXPECT_FALSE(PrintBillFromTemplate(request, QStringLiteral("空.grf")));
    EXPECT_EQ(messages.Last(), QStringLiteral("无法写入PDF文件：") + request.pdfPath);
}

TEST_F(PrintBillTest, OrdersNeedThePrintRightOnEveryPath)
{
    TwoTemplates();
    // The fixture logs in as administrator with rightId -1. This test needs an ordinary user, for
    // whom the printTransactions flag decides.
    g_currentUser.rightId = 3;
    g_currentUser.rights.printTransactions = 0;
    MessageLog messages;
    MenuScript menus;
    // The pick is queued once but the first menu call is refused before a menu opens, so it is
    // still waiting for the permitted call further down.
    menus.Pick(QStringLiteral("甲.grf"));
    request.kind = kPrintTransaction;
    EXPECT_FALSE(PrintBillFromTemplate(request, QStringLiteral("甲.grf")));
    EXPECT_FALSE(PickTemplateFromMenu(request, nullptr));
    // Two refusals give the same text twice, one from printing directly and one from the
    // drop-down.
    EXPECT_EQ(messages.Texts(), QStringList(2, QStringLiteral("你没有权限打印订单")));
    EXPECT_TRUE(menus.Offered().empty());
    EXPECT_FALSE(QFile::exists(request.pdfPath));

    g_currentUser.rights.printTransactions = 1;
    EXPECT_TRUE(PickTemplateFromMenu(request, nullptr));
    EXPECT_EQ(menus.Offered().size(), 1u);
    // Quotations have no print right.
    g_currentUser.rights.printTransactions = 0;
    request.kind = kPrintDeclare;
    EXPECT_TRUE(PrintBillFromTemplate(request, QStringLiteral("甲.grf")));
}

TEST_F(PrintBillTest, TheDropDownPrintsWithThePickedTemplateAndKeepsTheDefault)
{
    TwoTemplates();
    MenuScript menus;
    menus.Pick(QStringLiteral("乙.grf"));
    QPushButton button;
    BillPrintState state;
    ASSERT_TRUE(PickTemplateFromMenu(request, &button, &state));
    // The expected entries come from ListTemplateFiles, so the test checks that the menu shows the
    // same files in the same order without fixing that order itself.
    std::vector<QString> listed;
    ListTemplateFiles(folder, &listed);
    ASSERT_EQ(menus.Offered().size(), 1u);
    EXPECT_EQ(menus.Offered()[0], QStringList(listed.begin(), listed.end()));
    EXPECT_TRUE(Printed().contains(QStringLiteral("乙模板")));
    EXPECT_EQ(state.templatePath, folder + QStringLiteral("/乙.grf"));
    // A pick counts for this one print; the stored default stays 甲.
    EXPECT_EQ(ReadDefaultPrintTemplate(kPrintDeclare), QStringLiteral("甲.grf"));

    // Nothing picked: nothing printed.
    QFile::remove(request.pdfPath);
    menus.Dismiss();
    EXPECT_FALSE(PickTemplateFromMenu(request, &button));
    EXPECT_FALSE(QFile::exists(request.pdfPath));
}

TEST_F(PrintBillTest, PreviewAndPrinterOutputs)
{
    TwoTemplates();
    const QString printed = AppDir() + QStringLiteral("/printer.pdf");
    // Turns the printer into a PDF file, so no real device is needed and the output can be read.
    // The lambda holds a local by reference, so it may run only during this test body; TearDown
    // removes it.
    SetPrinterHook([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
    });
    request.output = BillOutput::Printer;
    ASSERT_TRUE(PrintBillFromTemplate(request, QString()));
    EXPECT_TRUE(PdfText(printed).contains(QStringLiteral("华联商贸")));

    DialogScript script;
    int pages = 0;
    // Has to be queued before the print call, because the dialog runs inside that call.
    script.Next<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
        auto* widget = dialog->findChild<QPrintPreviewWidget*>();
        // Makes the widget ask for its pages now; the page count is taken from the generated
        // preview.
        widget->updatePreview();
        pages = widget->pageCount();
        return IDCANCEL;
    });
    request.output = BillOutput::Preview;
    // Closing the preview with IDCANCEL still counts as success, because the preview itself was
    // shown.
    EXPECT_TRUE(PrintBillFromTemplate(request, QString()));
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(script.Unhandled().isEmpty());
}
