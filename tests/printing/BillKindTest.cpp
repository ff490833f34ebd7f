// A bill kind that a module registers for itself prints with its own fields, formats and lines:
// nothing in common knows it.
#include "PrintingFixture.h"

#include "common/BillKinds.h"
#include "platform/Profile.h"
#include "support/PdfText.h"

namespace {

// The module's own bill and line rows, with their own column tables.
struct ServiceTicketInfo
{
    int serviceticketid = 0;
    QString ticketno;
    QString customer;
    QString visittime;
    double fee = 0.0;
    int urgency = 0;
};

struct ServiceLineInfo
{
    int servicelineid = 0;
    int serviceticketid = 0;
    QString partname;
    QString partunit;
    double qty = 0.0;
    double price = 0.0;
    double amount = 0.0;
    QString note0;
};

// Lies outside the numbers 0 to 8 that the built-in kinds take, so registering it adds a kind
// instead of clashing with one.
constexpr int kPrintServiceTicket = 40;

// Fills a BillKind and hands it to the registry. The field and column names are plain strings that
// have to match the bound members of the two row structs; the compiler does not check them, so a
// renamed member must be renamed here too.
void RegisterServiceModule()
{
    BillKind kind;
    kind.number = kPrintServiceTicket;
    kind.key = QStringLiteral("serviceticket");
    kind.folderName = QStringLiteral("服务单");
    // The order here is the order of the catalogue. The format decides the printed text: Day cuts
    // "2024-03-05 10:30:00" to 2024-03-05, Amount turns 1234.5 into 1234.50, and Choice takes the
    // number as a zero-based index, so urgency 1 prints 加急.
    kind.fields = {
        {"ticketno", u"服务单号"},
        {"customer", u"客户"},
        {"visittime", u"上门日期", BillFieldFormat::Day},
        {"fee", u"服务费", BillFieldFormat::Amount},
        {"urgency", u"紧急程度", BillFieldFormat::Choice, {QStringLiteral("普通"), QStringLiteral("加急")}}};
    // Makes the fee the agreed total as well, which adds the figure, its capitals and the note to
    // the catalogue after the five fields above.
    kind.agreedTotalField = QStringLiteral("fee");
    kind.agreedCaption = QStringLiteral("服务费");
    kind.lineColumns.productName = QStringLiteral("partname");
    kind.lineColumns.unit = QStringLiteral("partunit");
    kind.lineColumns.num = QStringLiteral("qty");
    kind.lineColumns.price = QStringLiteral("price");
    kind.lineColumns.total = QStringLiteral("amount");
    // Only the prefix is given; the number in the column name counts from zero while the
    // template's counts from one, so note0 is printed by the field 自定义1.
    kind.lineColumns.customPrefix = QStringLiteral("note");
    // A pointer to member: it names which right to look at, and the value is read from the current
    // user when a bill is printed.
    kind.printRight = &RightsInfo::printTransactions;
    kind.printRefusedText = QStringLiteral("你没有权限打印服务单");
    RegisterBillKind(kind);
}

} // namespace

// The specialisation has to stand before the test that uses the row type. The static table is
// built on the first call, and the returned reference stays valid afterwards.
template <> const RowTable<ServiceTicketInfo>& TableOf<ServiceTicketInfo>()
{
    using Row = ServiceTicketInfo;
    static const RowTable<Row> table("serviceticket", BIND_COLUMN(serviceticketid),
                                     {BIND_COLUMN(ticketno), BIND_COLUMN(customer), BIND_COLUMN(visittime),
                                      BIND_COLUMN(fee), BIND_COLUMN(urgency)});
    return table;
}

template <> const RowTable<ServiceLineInfo>& TableOf<ServiceLineInfo>()
{
    using Row = ServiceLineInfo;
    static const RowTable<Row> table("serviceline", BIND_COLUMN(servicelineid),
                                     {BIND_COLUMN(serviceticketid), BIND_COLUMN(partname),
                                      BIND_COLUMN(partunit), BIND_EXACT(qty), BIND_COLUMN(price),
                                      BIND_COLUMN(amount), BIND_COLUMN(note0)});
    return table;
}

TEST_F(PrintingTest, AKindRegisteredByItsModulePrintsItsFieldsAndLines)
{
    RegisterServiceModule();
    EXPECT_EQ(PrintKindKey(kPrintServiceTicket), QStringLiteral("serviceticket"));
    // Its catalogue offers its captioned fields, then the agreed total's.
    QStringList offered;
    for (const PrintParameterInfo& p : GetPrintParameterCatalog(kPrintServiceTicket))
        offered << p.caption;
    EXPECT_EQ(offered,
              (QStringList{QStringLiteral("服务单号"), QStringLiteral("客户"), QStringLiteral("上门日期"),
                           QStringLiteral("服务费"), QStringLiteral("紧急程度"), QStringLiteral("合计金额"),
                           QStringLiteral("合计金额（大写）"), QStringLiteral("金额说明")}));

    // A template in the kind's default folder, its parameters bound in the companion file.
    const QString folder = ReadPrintTemplateFolder(kPrintServiceTicket);
    EXPECT_EQ(folder, AppDir() + QStringLiteral("/printtemplate/服务单"));
    ASSERT_TRUE(QDir().mkpath(folder)); // a kind that ships no template has its folder made by the user
    ReportTemplate t = ParameterTemplate(
        {QStringLiteral("单号"), QStringLiteral("客户"), QStringLiteral("日期"), QStringLiteral("费用"),
         QStringLiteral("急"), QStringLiteral("大写"), QStringLiteral("说明")});
    TemplateBand& detail = t.EnsureBand(TemplateBandKind::Detail);
    // Boxes 30 wide at steps of 32 start at 0, 32, 64, 96 and 128, so neighbouring texts stay 2
    // apart and do not run together in the extracted PDF text.
    double x = 0;
    for (const char16_t* field : {u"产品名称", u"单位", u"数目", u"总价", u"自定义1"}) {
        TemplateControl c;
        c.kind = TemplateControlKind::FieldBox;
        c.field = QString::fromUtf16(field);
        c.x = x;
        c.width = 30;
        c.height = 6;
        x += 32;
        detail.controls.push_back(c);
    }
    Save(t, folder + QStringLiteral("/服务.grf"));
    // Each entry maps a bill field to a template parameter. The last two keys are not fields of
    // the ticket but are derived from its agreed total.
    WriteFile(folder + QStringLiteral("/服务.ini"),
              "[Param]\r\nticketno=单号\r\ncustomer=客户\r\nvisittime=日期\r\nfee=费用\r\nurgency=急\r\n"
              "billtotalcapital=大写\r\nbilltotalnote=说明\r\n");
    // The print call below passes no template name, so the template comes from this stored
    // default.
    WritePrintTemplateSettings(kPrintServiceTicket, QStringLiteral("服务.grf"), folder);

    ServiceTicketInfo ticket;
    ticket.ticketno = QStringLiteral("FW-0042");
    ticket.customer = QStringLiteral("华联商贸");
    ticket.visittime = QStringLiteral("2024-03-05 10:30:00");
    // Differs from the line total of 200 + 100 = 300: the capitals follow the fee, the note gives
    // the 300.00.
    ticket.fee = 1234.5;
    ticket.urgency = 1;
    std::vector<ServiceLineInfo> lines(2);
    lines[0].partname = QStringLiteral("滤芯");
    lines[0].partunit = QStringLiteral("只");
    lines[0].qty = 2;
    lines[0].amount = 200;
    lines[0].note0 = QStringLiteral("原厂");
    lines[1].partname = QStringLiteral("滤芯");
    lines[1].partunit = QStringLiteral("只");
    lines[1].qty = 1;
    lines[1].amount = 100;

    BillPrintRequest request = MakeBillPrintRequest(kPrintServiceTicket, ticket, lines, BillOutput::Pdf);
    request.pdfPath = AppDir() + QStringLiteral("/ticket.pdf");
    MessageLog messages;
    ASSERT_TRUE(PrintBillFromTemplate(request, QString())) << messages.Last().toStdString();
    const QString text = PdfText(request.pdfPath);
    for (const QString& shown :
         {QStringLiteral("FW-0042"), QStringLiteral("华联商贸"), QStringLiteral("2024-03-05"),
          QStringLiteral("1234.50"), QStringLiteral("加急"), QStringLiteral("壹仟贰佰叁拾肆元伍角"),
          QStringLiteral("明细合计：300.00"), QStringLiteral("原厂"), QStringLiteral("只")})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
    // Two lines with the same product and unit stay two printed rows and are not merged.
    EXPECT_EQ(text.count(QStringLiteral("滤芯")), 2);
    EXPECT_FALSE(text.contains(QStringLiteral("10:30")));

    // Its print right is its own.
    g_currentUser.rightId = 3;
    // The request is the one that has just printed, so the refusal can only come from the changed
    // rights.
    g_currentUser.rights.printTransactions = 0;
    EXPECT_FALSE(PrintBillFromTemplate(request, QString()));
    EXPECT_EQ(messages.Last(), QStringLiteral("你没有权限打印服务单"));
}
