/*
 * Checks what a user sees of a report list and what the list reports to its owner in return. The
 * list tests apply a column layout, add records and call Populate before they read the model or
 * send mouse events to the viewport. Clicks are collected from the report's signals as record
 * pointers, which stay meaningful after sorting or grouping has moved the rows. Two further tests
 * use the markup functions without a list, following a text from its markup through parsing,
 * measuring and drawing to the hit test.
 */
#include "ListFixtures.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportMarkup.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportRecords.h"
#include "support/Fixtures.h"
#include "support/RowClicks.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

QDateTime At(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s));
}

} // namespace

TEST(ReportDisplayTest, GroupRowIsRedOnlyOnTheClocksToday)
{
    FixedClock clock(At(2013, 9, 12, 10, 0));
    auto report = MakeReport(1);
    report->ApplyColumnLayout(MakeColumnInfos(1));
    // Two of the dates share a day and differ only in the time, so they must meet in one group;
    // the child count of 2 below checks that.
    for (const QDateTime& d : {At(2013, 9, 11, 8), At(2013, 9, 12, 9, 30), At(2013, 9, 12, 17)})
        report->AddRecord(new CMessageRecord)
            ->EmplaceItem<CMessageRecordItemDate>(d, QStringLiteral("%Y-%m-%d %H:%M"));
    // A caption that writes the month with one digit is never today's.
    report->AddRecord(new CMessageRecord)->AddText(QStringLiteral("2013-9-12 星期四"));
    report->SetGroupColumn(report->GetColumns()->GetAt(0));
    report->Populate();
    QAbstractItemModel* model = report->GetModel();
    QStringList captions;
    QStringList red;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex group = model->index(r, 0);
        captions << group.data().toString();
        // A group row without a colour gives an invalid QColor, which does not equal red.
        if (group.data(Qt::ForegroundRole).value<QColor>() == QColor(255, 0, 0))
            red << group.data().toString();
    }
    EXPECT_EQ(captions, (QStringList{QStringLiteral("2013-09-11 星期三"), QStringLiteral("2013-09-12 星期四"),
                                     QStringLiteral("2013-9-12 星期四")}));
    EXPECT_EQ(red, QStringList{QStringLiteral("2013-09-12 星期四")});
    EXPECT_EQ(model->rowCount(model->index(1, 0)), 2);
    // Only the clock moves and Populate is not called again, so the colour has to be worked out
    // when the model is asked, not when the groups are built.
    clock.Set(At(2013, 9, 13));
    EXPECT_FALSE(model->index(1, 0).data(Qt::ForegroundRole).isValid());

    // The owner may rewrite what a group row shows, by its position.
    report->SetGroupTextHandler([](const QString& caption, int position) {
        // The handler gets the finished caption and the position of the group row. It too takes
        // effect without a new Populate, and a caption returned unchanged is shown as before.
        return position == 0 ? caption + QStringLiteral("(提示)") : caption;
    });
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("2013-09-11 星期三(提示)"));
    EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("2013-09-12 星期四"));
}

TEST(ReportDisplayTest, LinkClickReportsTheRecordUnderTheMouse)
{
    auto report = MakeReport(2);
    report->ApplyColumnLayout(MakeColumnInfos(2));
    report->EnableMarkup(true);
    for (const char* name : {"b", "a", "c"}) {
        auto* r = report->AddRecord(new CMessageRecord);
        r->AddText(QString::fromLatin1(name));
        r->AddText(QStringLiteral("未完成"))
            ->SetCaption(ReportMarkup::HyperlinkBlock(QStringLiteral("未完成"), QStringLiteral("Red")));
    }
    // Sorting parts row from record: b was added first and is record 0, yet it stands in row 1.
    // Taking the clicked row number for a record index would report a instead.
    report->SetSortColumn(report->GetColumns()->GetAt(0), true); // rows a, b, c
    report->Populate();
    report->show();
    std::vector<std::pair<ReportRecord*, int>> links;
    QObject::connect(report.get(), &ReportControl::hyperlinkClicked, [&](ReportRecord* r, int item, int) {
        links.push_back({r, item});
    });
    QSignalSpy clicks(report.get(), &ReportControl::itemClicked);
    const QModelIndex second = report->GetModel()->index(1, 1); // row of "b"
    const QRect cell = report->visualRect(second);
    // Ten pixels from the left edge falls on the link text. The later click, three pixels from the
    // right edge, falls past the text in the same cell.
    QTest::mouseClick(report->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].first, report->GetRecords()->GetAt(0));
    EXPECT_EQ(links[0].second, 1);
    // A click on a link is reported as an ordinary item click as well.
    EXPECT_EQ(clicks.count(), 1);
    // Beyond the link text: a click, no link.
    QTest::mouseClick(report->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
    EXPECT_EQ(links.size(), 1u);
    EXPECT_EQ(second.data().toString(), QStringLiteral("未完成")); // the text the markup shows
}

// Every kind of link cell answers a click of the mouse on the link as it is drawn: one line or a
// stack of lines, in a column that wraps or not, in a grouped list, beside an in-cell button.
TEST(ReportDisplayTest, LinksAnswerAClickWhereTheyAreDrawn)
{
    // The link is the last of four lines, so its place depends on the height of the lines above it
    // and on how the row is laid out.
    const QString stack = QStringLiteral(
        "<StackPanel><TextBlock><Bold>主题: </Bold>拜访</TextBlock><TextBlock>时间: 09:00:00</TextBlock>"
        "<TextBlock>内容: "
        "送样品</TextBlock><TextBlock><Hyperlink>添加执行结果</Hyperlink></TextBlock></StackPanel>");
    struct Case
    {
        const char* name;
        QString markup;
        bool wrap;
        bool grouped;
        bool button;
    } cases[] = {
        {"one line", ReportMarkup::HyperlinkBlock(QStringLiteral("未发完"), QStringLiteral("Blue")), false,
         false, false},
        {"stack", stack, false, false, false},
        {"stack, wrapping column", stack, true, false, false},
        {"stack, grouped rows", stack, true, true, false},
        {"one line, in-cell button", ReportMarkup::HyperlinkBlock(QStringLiteral("12.00")), false, false,
         true},
    };
    for (const Case& c : cases) {
        auto report = MakeReport(2);
        report->ApplyColumnLayout(MakeColumnInfos(2));
        report->EnableMarkup(true);
        report->SetWordWrap(c.wrap);
        report->GetColumns()->GetAt(1)->SetWidth(300);
        // The two records differ in column 0, so in the grouped case each comes under a group row
        // of its own.
        for (const char* group : {"甲", "乙"}) {
            auto* r = report->AddRecord(new CMessageRecord);
            r->AddText(QString::fromUtf8(group));
            ReportRecordItem* cell = r->AddText(QStringLiteral("x"));
            cell->SetCaption(c.markup);
            if (c.button)
                CMessageRecord::AddInlineButton(cell);
        }
        if (c.grouped)
            report->SetGroupColumn(report->GetColumns()->GetAt(0));
        report->Populate();
        report->resize(600, 400);
        ReportRecord* second = report->GetRecords()->GetAt(1);
        // In a grouped list a record's row lies below its group row, so a top-level row number
        // would not find it. The index is looked up from the record instead.
        const QModelIndex cell = report->GetModel()->IndexOf(ReportModel::RowOfRecord(second), 1);
        // The click point is taken from the drawing, not calculated from the layout. The value
        // (-1, -1) means that no link was found, and a click there would prove nothing, so the
        // test stops.
        const QPoint link = DrawnLinkPoint(report.get(), cell);
        ASSERT_NE(link, QPoint(-1, -1)) << c.name;
        std::vector<ReportRecord*> clicked;
        QObject::connect(report.get(), &ReportControl::hyperlinkClicked,
                         [&](ReportRecord* r, int, int) { clicked.push_back(r); });
        QTest::mouseClick(report->viewport(), Qt::LeftButton, {}, link);
        // The whole list of clicks is compared, so a link reported twice fails just as one
        // reported for the other record does.
        EXPECT_EQ(clicked, std::vector<ReportRecord*>{second}) << c.name;
    }
}

TEST(ReportDisplayTest, MarkupEscapesValuesAndShowsThemBack)
{
    EXPECT_EQ(ReportMarkup::HyperlinkBlock(QStringLiteral("已完成")),
              QStringLiteral("<TextBlock><Hyperlink>已完成</Hyperlink></TextBlock>"));
    EXPECT_EQ(ReportMarkup::HyperlinkBlock(QStringLiteral("未发货"), QStringLiteral("Red")),
              QStringLiteral("<TextBlock><Hyperlink Foreground=\"Red\">未发货</Hyperlink></TextBlock>"));
    // Holds tags, an ampersand and both kinds of quotes. Escaped by HyperlinkBlock and read back
    // by Parse, it must come out as a single run with the same text; if the tags were taken as
    // markup, the run would be bold and the text shorter.
    const QString hostile = QStringLiteral("<Bold>x</Bold> & \"y\" 'z'");
    const QString markup = ReportMarkup::HyperlinkBlock(hostile);
    EXPECT_FALSE(markup.contains(QStringLiteral("<Bold>")));
    const ReportMarkup::Document doc = ReportMarkup::Parse(markup);
    ASSERT_EQ(doc.blocks.size(), 1u);
    ASSERT_EQ(doc.blocks[0].runs.size(), 1u);
    EXPECT_FALSE(doc.blocks[0].runs[0].bold);
    // The run belongs to the first link of the document, which has index 0.
    EXPECT_EQ(doc.blocks[0].runs[0].link, 0);
    EXPECT_EQ(doc.blocks[0].runs[0].text, hostile);

    const ReportMarkup::Document popup = ReportMarkup::Parse(QStringLiteral(
        "<StackPanel><TextBlock><Bold>主题: </Bold>拜访</TextBlock><TextBlock>内容: a&lt;b</TextBlock>"
        "<TextBlock><Hyperlink>添加执行结果</Hyperlink></TextBlock></StackPanel>"));
    ASSERT_EQ(popup.blocks.size(), 3u);
    EXPECT_TRUE(popup.blocks[0].runs[0].bold);
    EXPECT_FALSE(popup.blocks[0].runs[1].bold);
    EXPECT_EQ(popup.blocks[1].runs[0].text, QStringLiteral("内容: a<b"));
    // A link that names no colour falls back to blue.
    EXPECT_EQ(popup.blocks[2].runs[0].color, QColor(0, 0, 255));
    // An empty TextDecorations takes the underline off the link, and Foreground replaces the
    // default blue.
    const ReportMarkup::Document plain = ReportMarkup::Parse(QStringLiteral(
        "<TextBlock><Hyperlink TextDecorations=\"\" Foreground=\"Red\">12.00</Hyperlink></TextBlock>"));
    EXPECT_FALSE(plain.blocks[0].runs[0].underline);
    EXPECT_EQ(plain.blocks[0].runs[0].color, QColor(255, 0, 0));
}

TEST(ReportDisplayTest, InAWrappingColumnMarkupLinesGoOnBelowInsteadOfBeingCut)
{
    const ReportMarkup::Document doc = ReportMarkup::Parse(QStringLiteral(
        "<StackPanel><TextBlock>单位: 北京演示机械有限公司 联系人: 王五 电话: 010-62345678</TextBlock>"
        "<TextBlock><Hyperlink>添加执行结果</Hyperlink></TextBlock></StackPanel>"));
    const QFont font;
    const int line = QFontMetrics(font).height();
    const int width = 150;
    EXPECT_GT(ReportMarkup::Measure(doc, font, width).width(), width); // unwrapped: cut at the edge
    const QSize wrapped = ReportMarkup::Measure(doc, font, width, true);
    EXPECT_LE(wrapped.width(), width);
    // The broken text takes at least two lines and the link one more.
    EXPECT_GE(wrapped.height(), 3 * line);

    // Drawn the same way: the link stands below the wrapped lines, inside the cell, and is hit there.
    const QRect cell(0, 0, width, wrapped.height());
    // The cell is exactly as tall as Measure said, so measuring and drawing must break the lines
    // alike or the link would fall outside. The pixels are not examined; the image gives the
    // painter a surface. It is declared before the painter because it has to outlive it.
    QImage image(cell.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    std::vector<std::pair<int, QRect>> links;
    // Drawing also records the index and rectangle of each link, which the checks below use in
    // place of a guessed position.
    ReportMarkup::Draw(&painter, doc, cell, font, Qt::black, &links, true);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_TRUE(cell.contains(links[0].second));
    EXPECT_GE(links[0].second.top(), 2 * line);
    // The hit test lays the text out again by itself, so it needs the same cell, font and wrap
    // flag as the drawing to find the link at that point.
    EXPECT_EQ(ReportMarkup::LinkAt(doc, cell, font, links[0].second.center(), true), 0);
}

TEST(ReportDisplayTest, ButtonsFilterBoxAndSelectionOrder)
{
    auto report = MakeReport(2);
    report->ApplyColumnLayout(MakeColumnInfos(2));
    for (const char* name : {"苹果", "香蕉", "苹果汁"}) {
        auto* r = report->AddRecord(new CMessageRecord);
        r->AddText(QString::fromUtf8(name));
        CMessageRecord::AddInlineButton(r->AddText(QStringLiteral("个")));
    }
    report->Populate();
    report->show();

    std::vector<std::pair<ReportRecord*, int>> buttons;
    QObject::connect(report.get(), &ReportControl::itemButtonClicked, [&](ReportRecord* r, int item, int) {
        buttons.push_back({r, item});
    });
    const QRect cell = report->visualRect(report->GetModel()->index(2, 1));
    // Five pixels inside the right edge falls on the in-cell button, so the button signal is
    // expected for record 2 and item 1.
    QTest::mouseClick(report->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 5, cell.center().y()));
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].first, report->GetRecords()->GetAt(2));
    EXPECT_EQ(buttons[0].second, 1);

    QLineEdit filter;
    report->AttachFilterEdit(&filter, QStringLiteral("输入订单号,产品名称,规格,型号等查询"));
    EXPECT_EQ(filter.placeholderText(), QStringLiteral("输入订单号,产品名称,规格,型号等查询"));
    // The text is contained in 苹果 and 苹果汁 but not in 香蕉, which leaves two rows. The row count
    // follows the edit box at once, without a call to Populate.
    filter.setText(QStringLiteral("苹果"));
    EXPECT_EQ(report->GetRowCount(), 2);
    filter.clear();
    EXPECT_EQ(report->GetRowCount(), 3);

    // Selected records come back in the order the user picked them, and stay selected across
    // a new sort.
    QItemSelectionModel* sm = report->selectionModel();
    // Select without Clear adds to what is already selected. Row 2 is picked before row 0, so a
    // result given in row order would not match.
    sm->select(report->GetModel()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sm->select(report->GetModel()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const std::vector<ReportRecord*> picked{report->GetRecords()->GetAt(2), report->GetRecords()->GetAt(0)};
    EXPECT_EQ(report->GetSelectedRecords(), picked);
    // The new order moves the rows, so the selection and the order of picking have to be kept by
    // record and not by row number.
    report->SetSortColumn(report->GetColumns()->GetAt(0), false);
    report->Populate();
    EXPECT_EQ(report->GetSelectedRecords(), picked);
}

TEST(ReportDisplayTest, WordWrapGrowsRowsAndRightClickSelectsTheRow)
{
    auto report = MakeReport(1);
    auto infos = MakeColumnInfos(1);
    // Narrow enough that the long text needs more than one line, which the height comparison
    // depends on.
    infos[0].width = 60;
    report->ApplyColumnLayout(infos);
    report->AddRecord(new CMessageRecord)->AddText(QStringLiteral("很长很长的一段备注文字，一行放不下"));
    report->AddRecord(new CMessageRecord)->AddText(QStringLiteral("短"));
    report->Populate();
    report->show();
    const QModelIndex first = report->GetModel()->index(0, 0);
    const int oneLine = report->visualRect(first).height();
    // Row heights follow the switch at once in both directions, with no Populate in between.
    report->SetWordWrap(true);
    EXPECT_GT(report->visualRect(first).height(), oneLine);
    report->SetWordWrap(false);
    EXPECT_EQ(report->visualRect(first).height(), oneLine);

    std::vector<ReportRecord*> right;
    QObject::connect(report.get(), &ReportControl::itemRightClicked,
                     [&](ReportRecord* r, int, const QPoint&) { right.push_back(r); });
    const QPoint at = report->visualRect(report->GetModel()->index(1, 0)).center();
    // The event carries the position twice, in viewport and in screen coordinates. It is sent
    // straight to the viewport, so the test does not depend on how the platform turns a right
    // click into a menu request.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, report->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(report->viewport(), &menu);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0], report->GetRecords()->GetAt(1));
    // Nothing was selected by the test beforehand, so the right click alone has to make this row
    // both the focused and the only selected one.
    EXPECT_EQ(report->GetFocusedRecord(), report->GetRecords()->GetAt(1));
    EXPECT_EQ(report->GetSelectedRecords(), std::vector<ReportRecord*>{report->GetRecords()->GetAt(1)});
}
