// The totals lines of the advances list and the customer's finance tab are read on one line,
// never squeezed beside the filters and broken in the middle of a figure.
#include "ReceiptFixture.h"

#include "common/CustomerTabPages.h"
#include "data/CustomerRows.h"
#include "finance/AdvanceStore.h"
#include "finance/PageDialogYingShouRecord.h"
#include "finance/PreShouFuAddView.h"
#include "finance/ReceiptStore.h"

#include <QApplication>
#include <QLabel>

#include <memory>

namespace {

using namespace Qt::StringLiterals;

class TotalsLineTest : public ReceiptTest
{
protected:
    // Shows the page at the width it gets in the window and says whether its totals line fits
    // on one line.
    static void ExpectOneLine(CListPage* page, int width)
    {
        page->resize(width, 600);
        page->show();
        QApplication::processEvents();
        const QString text = page->StatusText();
        ASSERT_FALSE(text.isEmpty());
        QLabel* line = nullptr;
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->text() == text)
                line = label;
        ASSERT_TRUE(line);
        const QFontMetrics metrics = line->fontMetrics();
        EXPECT_GE(line->width(), metrics.horizontalAdvance(text)) << text.toStdString();
        EXPECT_LT(line->height(), 2 * metrics.lineSpacing()) << text.toStdString();
    }
};

TEST_F(TotalsLineTest, TheAdvancesTotalsLineIsOneLine)
{
    for (int kind : {0, 1}) {
        PrePayShouInfo a;
        a.inouttype = kind;
        a.yewutype = kind;
        a.customerid = 5;
        a.compname = u"甲公司"_s;
        (kind == 0 ? a.preshoumoney : a.prepaymoney) = 1234567.89;
        a.owetime = u"2026-03-20"_s;
        a.addpersion = u"张三"_s;
        ASSERT_TRUE(StoreNewAdvance(a));
    }
    auto view = Open<CPreShouFuAddView>(u"CPreShouFuAddView"_s);
    ASSERT_EQ(view->Advances().size(), 2u);
    ExpectOneLine(view.get(), 1280 - 220); // the window less the navigation tree
}

TEST_F(TotalsLineTest, TheCustomerFinanceTabTotalsLineIsOneLine)
{
    FinanceTabEditor editor;
    for (int type : {0, 1}) {
        YingShouRecordInfo r;
        r.type = type;
        (type == 0 ? r.inmoneyrecord : r.outmoneyrecord) = type == 0 ? 1234567.89 : 7654321.01;
        r.customerid = 5;
        r.owetime = u"2026-03-20 09:00:00"_s;
        r.yingshoutype = u"货款"_s;
        ASSERT_TRUE(StoreYingShouRecord(r));
    }
    std::unique_ptr<QWidget> made(CreateCustomerTabPage(u"财务记录"_s, editor, nullptr));
    auto* tab = qobject_cast<CPageDialogYingShouRecord*>(made.get());
    ASSERT_TRUE(tab);
    ExpectOneLine(tab, 760); // the customer editor's tab area
}

} // namespace
