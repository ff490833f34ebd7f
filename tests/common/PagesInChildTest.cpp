// The child process that shows pages for the viewer tests: a child that waits without working is
// given up after a minute of a page, and the failure names the page.
#include "support/PagesInChild.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const char kChildTest[] = "PagesInChildChild.DISABLED_WaitsOnPagesNamedSo";

} // namespace

// Run only as the child of ShowInChildren: waits for good, without working, on a page whose name
// says so; shows the others.
TEST(PagesInChildChild, DISABLED_WaitsOnPagesNamedSo)
{
    for (const QString& page : PagesForChild()) {
        if (page.endsWith(u"waits.html"_s))
            std::this_thread::sleep_for(std::chrono::minutes(10));
        QTextDocument document;
        document.setPlainText(u"shown"_s);
        ReportShownPage(page, &document);
    }
}

TEST(PagesInChild, AChildThatWaitsWithoutWorkingIsGivenUpAndThePageNamed)
{
    QTemporaryDir dir;
    const QStringList pages = {dir.filePath(u"waits.html"_s), dir.filePath(u"shown.html"_s)};
    for (const QString& page : pages) {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // a few seconds for the test, a minute in the viewer tests
    PageLimits limits;
    limits.wallMs = 3000;
    const std::vector<ShownPage> shown = ShowInChildren(pages, dir.path(), kChildTest, limits);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[0].shown);
    EXPECT_TRUE(shown[0].failure.startsWith(pages[0])) << shown[0].failure.toStdString();
    EXPECT_TRUE(shown[0].failure.contains(u"showed nothing for 3 s"_s)) << shown[0].failure.toStdString();
    EXPECT_TRUE(shown[1].shown) << shown[1].failure.toStdString();
    EXPECT_EQ(shown[1].text, u"shown"_s);
}
