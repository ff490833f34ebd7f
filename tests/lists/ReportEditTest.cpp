#include "ListFixtures.h"
#include "lists/BillLineNumberItem.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportRecords.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

ReportRecord* EditedRecord(const CMyReport& report)
{
    if (!report.IsEditing())
        return nullptr;
    const ReportRow* row = report.GetModel()->RowOf(report.currentIndex());
    return row ? row->record : nullptr;
}

void TypeAndEnter(const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// A transaction line: cells 0-4 texts, 5-8 and 22-33 bill-line numbers, the others numbers.
CMessageRecord* TradeLine(double perprice, double discount, double unitpercent, double basecost0)
{
    auto* line = new CMessageRecord;
    for (int i = 0; i < 53; ++i) {
        if (i < 5)
            line->AddTextEdit(QStringLiteral("t%1").arg(i));
        else if ((i >= 5 && i <= 8) || (i >= 22 && i <= 33))
            line->EmplaceItem<CTradeProductNumberItem>(0.0, g_moneyFormat);
        else
            line->AddMoney(0);
    }
    line->SetCellNumber(6, perprice);
    line->SetCellNumber(7, discount);
    line->SetCellNumber(52, unitpercent);
    line->SetCellNumber(47, basecost0);
    return line;
}

} // namespace

TEST(ReportEditTest, EnterMovesEditingToTheRowBelowOnTheScreen)
{
    auto report = MakeReport(1);
    report->ApplyColumnLayout(MakeColumnInfos(1));
    report->AllowEdit(true);
    for (const char* name : {"b", "c", "a"})
        report->AddRecord(new CMessageRecord)->AddTextEdit(QString::fromLatin1(name));
    // Sorted descending the rows show c, b, a: Enter goes down the rows, not to the record added
    // next.
    report->SetSortColumn(report->GetColumns()->GetAt(0), false);
    report->Populate();
    report->show();
    QApplication::setActiveWindow(report.get());
    ReportColumn* column = report->GetColumns()->GetAt(0);
    ReportRecords* records = report->GetRecords();
    ASSERT_TRUE(report->EditItem(records->GetAt(1), column));
    TypeAndEnter(QStringLiteral("c2"));
    EXPECT_EQ(static_cast<CMessageRecord*>(records->GetAt(1))->CellText(0), QStringLiteral("c2"));
    EXPECT_EQ(EditedRecord(*report), records->GetAt(0));
    TypeAndEnter(QStringLiteral("b2"));
    EXPECT_EQ(EditedRecord(*report), records->GetAt(2));
    TypeAndEnter(QStringLiteral("a2"));
    EXPECT_EQ(EditedRecord(*report), nullptr); // the last row: nothing more
    EXPECT_EQ(static_cast<CMessageRecord*>(records->GetAt(2))->CellText(0), QStringLiteral("a2"));

    // A row the filter leaves out is not on the screen: Enter goes to the row below it.
    ReportRecord* hidden = records->GetAt(0);
    report->SetRecordFilter([hidden](const ReportRecord* r) { return r != hidden; });
    report->Populate();
    ASSERT_TRUE(report->EditItem(records->GetAt(1), column));
    TypeAndEnter(QStringLiteral("c3"));
    EXPECT_EQ(EditedRecord(*report), records->GetAt(2));
}

TEST(ReportEditTest, BillLineRecomputesByCellIndexWhateverTheColumnOrder)
{
    auto report = MakeReport(53);
    report->ApplyColumnLayout(MakeColumnInfos(53));
    report->AllowEdit(true);
    // The user has dragged the quantity column to the front.
    report->header()->moveSection(5, 0);
    auto* line = report->AddRecord(TradeLine(90, 100, 1, 70));
    report->Populate();
    QSignalSpy changed(report.get(), &CMyReport::billLineChanged);
    QAbstractItemModel* model = report->GetModel();
    const QModelIndex num = model->index(0, 5);
    ASSERT_TRUE(model->setData(num, QStringLiteral("2")));
    EXPECT_DOUBLE_EQ(line->CellNumber(8), 180);
    EXPECT_DOUBLE_EQ(line->CellNumber(45), 40);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model->index(0, 8).data().toString(), QStringLiteral("180.00"));

    // The total itself is computed again from the other cells.
    ASSERT_TRUE(model->setData(model->index(0, 8), QStringLiteral("999")));
    EXPECT_DOUBLE_EQ(line->CellNumber(8), 180);
    EXPECT_EQ(changed.count(), 2);

    // A text cell of the line changes nothing else and reports nothing.
    ASSERT_TRUE(model->setData(model->index(0, 2), QStringLiteral("备注")));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_DOUBLE_EQ(line->CellNumber(8), 180);
}

TEST(ReportEditTest, DeliveryLineTotalIsRatioTimesPriceTimesQuantity)
{
    auto report = MakeReport(45);
    report->ApplyColumnLayout(MakeColumnInfos(45));
    report->AllowEdit(true);
    auto* line = report->AddRecord(new CMessageRecord);
    for (int i = 0; i < 45; ++i) {
        if (i >= 5 && i <= 7)
            line->EmplaceItem<CDeliveryProductNumberItem>(0.0, g_moneyFormat);
        else
            line->AddMoney(0);
    }
    line->SetCellNumber(6, 12.5);
    line->SetCellNumber(44, 2);
    report->Populate();
    QSignalSpy changed(report.get(), &CMyReport::billLineChanged);
    ASSERT_TRUE(report->GetModel()->setData(report->GetModel()->index(0, 5), QStringLiteral("3")));
    EXPECT_DOUBLE_EQ(line->CellNumber(7), 75);
    EXPECT_EQ(changed.count(), 1);
}

// A plain number cell typed in place takes the number its text begins with; one that gives no
// finite number is refused under the column's caption and keeps its value.
TEST(ReportEditTest, ANumberCellSaysWhyATypedTextGivesNoNumber)
{
    auto report = MakeReport(2);
    report->ApplyColumnLayout(MakeColumnInfos(2));
    report->AllowEdit(true);
    auto* line = report->AddRecord(new CMessageRecord);
    line->AddTextEdit(QStringLiteral("螺丝"));
    line->AddMoney(7);
    report->Populate();
    QAbstractItemModel* model = report->GetModel();
    MessageLog log;
    model->setData(model->index(0, 1), QStringLiteral("1e999"));
    model->setData(model->index(0, 1), QStringLiteral("inf"));
    EXPECT_EQ(log.Texts(), (QStringList{QStringLiteral("c1：“1e999”超出了数字的范围"),
                                        QStringLiteral("c1：“inf”不是有效的数字")}));
    EXPECT_EQ(line->CellNumber(1), 7);
    EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("7.00"));
    model->setData(model->index(0, 1), QStringLiteral("12个"));
    EXPECT_EQ(line->CellNumber(1), 12);
    EXPECT_EQ(log.Texts().size(), 2);
}

TEST(ReportEditTest, CheckBoxTogglesOnlyWhenEditable)
{
    auto report = MakeReport(2);
    report->ApplyColumnLayout(MakeColumnInfos(2));
    auto* r = report->AddRecord(new CMessageRecord);
    r->AddCheck(0);
    r->AddText(QStringLiteral("x"));
    report->Populate();
    QSignalSpy changed(report.get(), &ReportControl::valueChanged);
    QAbstractItemModel* model = report->GetModel();
    ASSERT_TRUE(model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(r->CellCheck(0), 1);
    EXPECT_EQ(changed.count(), 1);
    r->GetItem(0)->SetEditable(false);
    EXPECT_FALSE(model->setData(model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(r->CellCheck(0), 1);
    // Text is not edited in place unless the list allows it.
    EXPECT_FALSE(model->setData(model->index(0, 1), QStringLiteral("y")));
}

TEST(ReportEditTest, AnEditWhoseLineChangeRedoesTheListEndsSoundly)
{
    // The bill's editor answers a changed line by laying the grid out again (its totals), or by
    // filling it anew from its lines: the rows, and even the edited record, are gone by the time
    // the edit ends.
    struct Case
    {
        const char* what;
        std::function<void(CMyReport*)> onLineChanged;
        int reported; // valueChanged for the edited record
    };
    const std::vector<Case> cases = {
        {"laid out again", [](CMyReport* r) { r->Populate(); }, 1},
        {"filled anew",
         [](CMyReport* r) {
             r->ResetContent();
             r->AddRecord(TradeLine(10, 100, 1, 0));
             r->Populate();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto report = MakeReport(53);
        report->ApplyColumnLayout(MakeColumnInfos(53));
        report->AllowEdit(true);
        report->AddRecord(TradeLine(90, 100, 1, 70));
        report->Populate();
        CMyReport* r = report.get();
        QObject::connect(r, &CMyReport::billLineChanged, r, [r, &c] { c.onLineChanged(r); });
        QSignalSpy changed(r, &ReportControl::valueChanged);
        QAbstractItemModel* model = r->GetModel();
        ASSERT_TRUE(model->setData(model->index(0, 5), QStringLiteral("2")));
        EXPECT_EQ(changed.count(), c.reported);
        ASSERT_EQ(model->rowCount(), 1);
        EXPECT_FALSE(model->index(0, 8).data().toString().isEmpty());
    }
}
