/*
 * Exercises three window helpers on live widgets: a scroller that moves a dialog's controls onto a
 * scrollable page and back, event hooks stacked on one window, and a text browser that shows local
 * pages within limits. The scroller tests attach, size and show a dialog, then run the pending
 * events, because geometry settles only while events are processed; after detaching they check
 * that the controls are home again. The hook test reads the order of calls from a log its hooks
 * share. The browser tests write pages and pictures below the fixture's folder, navigate there and
 * compare the resulting text and images.
 */
#include "common/Explorer_adexplorer.h"
#include "common/SubclassWnd.h"
#include "common/WindowScroller.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// A list that needs 600 pixels, laid out at the end of the layout.
QListWidget* AddTallList(QBoxLayout* layout)
{
    // The layout must already be set on a widget, because parentWidget() supplies the list's
    // parent.
    auto* list = new QListWidget(layout->parentWidget());
    list->setMinimumHeight(600);
    layout->addWidget(list);
    return list;
}

// Without a layout the display size alone decides about the bars. At 400 by 900 the window is
// narrower than 835 but higher than 769, so only the horizontal bar has a range; at a height of
// 300 the vertical one gets a range too.
TEST(WindowScroller, BarsOnlyWhereTheContentIsLargerAndWheelScrollsSixty)
{
    QWidget dialog;
    auto* label = new QLabel("审批意见", &dialog);
    label->move(700, 700);
    CWindowScroller scroller;
    scroller.SetDisplaySize(835, 769);
    scroller.Attach(&dialog);
    dialog.resize(400, 900);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(label->parentWidget(), scroller.Content());
    QScrollBar* v = scroller.Area()->verticalScrollBar();
    QScrollBar* h = scroller.Area()->horizontalScrollBar();
    EXPECT_GT(h->maximum(), 0);
    EXPECT_EQ(v->maximum(), 0); // fits vertically

    dialog.resize(400, 300);
    QApplication::processEvents();
    ASSERT_GT(v->maximum(), 0);
    // An angle delta of -120 is one notch of an ordinary wheel, turned down. The event goes to the
    // viewport, where a wheel turned over the content arrives.
    QWheelEvent wheel(QPointF(50, 50), dialog.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroller.Area()->viewport(), &wheel);
    EXPECT_EQ(scroller.ScrollPosY(), 60);

    scroller.Detach();
    // The page is still scrolled down by 60 when it is detached, yet the label must return to the
    // position it had before, without that offset.
    EXPECT_EQ(label->parentWidget(), &dialog);
    EXPECT_EQ(label->pos(), QPoint(700, 700));
}

// A dialog laid out by a layout: its controls lie on the page as the layout places them, never
// squeezed below what they need, and are back on the dialog, laid out, once detached.
TEST(WindowScroller, TheLayoutGoesWithTheControlsOntoThePage)
{
    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    QListWidget* list = AddTallList(layout);
    auto* hidden = new QLabel("需要进一步审核", &dialog);
    // Hidden explicitly, so showing the dialog does not reveal it. Qt hides a widget when its
    // parent changes, so the scroller has to show the moved controls again without showing this
    // one.
    hidden->hide();
    layout->addWidget(hidden);
    auto* ok = new QPushButton("确定", &dialog);
    layout->addWidget(ok);
    CWindowScroller scroller;
    scroller.Attach(&dialog);
    // Set after attaching, while the first test sets it before; both orders work. A height of 300
    // is less than the list's 600, so the page has to follow the layout's minimum instead.
    scroller.SetDisplaySize(835, 300);
    dialog.resize(855, 500);
    dialog.show();
    QApplication::processEvents();

    QWidget* page = scroller.Content();
    EXPECT_EQ(ok->parentWidget(), page);
    // The dialog's own layout object moves to the page, not a copy, and the same pointer is
    // expected back on the dialog after detaching.
    EXPECT_EQ(page->layout(), layout);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_GE(page->width(), 835);
    EXPECT_GE(page->height(), layout->minimumSize().height()); // taller than the display size
    EXPECT_GE(list->height(), 600);
    EXPECT_GE(ok->y(), list->geometry().bottom());
    EXPECT_TRUE(page->rect().contains(ok->geometry()));
    EXPECT_EQ(scroller.ScrollPosY(), 0);
    EXPECT_GT(scroller.Area()->verticalScrollBar()->maximum(), 0);

    scroller.Detach();
    // Gives the returned layout the chance to place the controls before their geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(dialog.layout(), layout);
    EXPECT_EQ(ok->parentWidget(), &dialog);
    EXPECT_TRUE(ok->isVisible());
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(dialog.rect().contains(ok->geometry()));
}

// The row of buttons a window keeps stays on the window below the scroll area, in view however
// small the window is; only the content scrolls. The display size counts the whole window.
TEST(WindowScroller, AKeptRowStaysInViewBelowTheScrollingContent)
{
    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    QListWidget* list = AddTallList(layout);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("确定", &dialog);
    auto* cancel = new QPushButton("取消", &dialog);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    CWindowScroller scroller;
    // The second argument names the row to keep. It is nested in the dialog's layout, so attaching
    // has to take it out of what moves to the page.
    scroller.Attach(&dialog, buttons);
    scroller.SetDisplaySize(835, 769);
    dialog.resize(855, 400);
    dialog.show();
    QApplication::processEvents();

    EXPECT_EQ(list->parentWidget(), scroller.Content());
    for (QPushButton* button : {ok, cancel}) {
        EXPECT_EQ(button->parentWidget(), &dialog);
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(dialog.rect().contains(button->geometry())) << button->geometry().y();
        // The bottom of a QRect is its last row of pixels, so a button directly below the area
        // passes as well.
        EXPECT_GE(button->y(), scroller.Area()->geometry().bottom());
    }
    // The list's 600 pixels cannot fit in a window 400 high. In the sum below, if the row and
    // margins took 50 pixels, the page would ask for 719 of the 769.
    EXPECT_GT(scroller.Area()->verticalScrollBar()->maximum(), 0);
    // the page and what the window shows beside it make the display height
    EXPECT_EQ(scroller.Content()->minimumSizeHint().height() + dialog.height() - scroller.Area()->height(),
              769);

    scroller.Detach();
    QApplication::processEvents();
    EXPECT_EQ(dialog.layout(), layout);
    // The row must be the last item of the layout again, below the list, where it was added.
    EXPECT_EQ(layout->itemAt(layout->count() - 1)->layout(), buttons);
    EXPECT_TRUE(dialog.rect().contains(cancel->geometry()));
}

// Writes its name to a shared log for each user event, then either stops the event or lets the
// base class pass it on. As it logs before passing on, the log shows the order in which hooks were
// called.
class RecordingHook : public CSubclassWnd
{
public:
    RecordingHook(QStringList* log, QString name, bool eat) : m_log(log), m_name(std::move(name)), m_eat(eat)
    {
    }

protected:
    bool WindowProc(QWidget* window, QEvent* event) override
    {
        if (event->type() == QEvent::User)
            m_log->append(m_name);
        // True stops the event. An eating hook returns before the base call, so hooks attached
        // earlier do not see the event; events of other types take the base path even then.
        return (event->type() == QEvent::User && m_eat) || CSubclassWnd::WindowProc(window, event);
    }

private:
    // Not owned; the log must outlive the hook.
    QStringList* m_log;
    QString m_name;
    bool m_eat;
};

TEST(SubclassWnd, TheLaterHookSeesFirstAndCanStopTheEvent)
{
    QStringList log;
    // Held by pointer so that the window can be destroyed while the hooks, which are locals, still
    // exist.
    auto window = std::make_unique<QWidget>();
    RecordingHook first(&log, "first", false);
    RecordingHook second(&log, "second", false);
    first.AttachToWindow(window.get());
    second.HookWindow(window.get());
    QEvent e(QEvent::User);
    QApplication::sendEvent(window.get(), &e);
    EXPECT_EQ(log, (QStringList{"second", "first"}));

    // Attaching to null detaches this hook alone, though it is not the latest one; the other stays
    // connected to the window.
    first.AttachToWindow(nullptr);
    log.clear();
    QApplication::sendEvent(window.get(), &e);
    EXPECT_EQ(log, QStringList{"second"});

    // Attached last, so it is called first and its true return keeps the event from "second",
    // which is still hooked.
    RecordingHook eater(&log, "eater", true);
    eater.AttachToWindow(window.get());
    log.clear();
    QApplication::sendEvent(window.get(), &e);
    EXPECT_EQ(log, QStringList{"eater"});

    window.reset(); // destroying the window leaves the hooks detached and valid
    EXPECT_EQ(second.HookedWindow(), nullptr);
    EXPECT_EQ(eater.HookedWindow(), nullptr);
}

class ExplorerTest : public TempAppDirTest
{
};

TEST_F(ExplorerTest, ShowsALocalPageAndNeverFetchesRemoteResources)
{
    const QString page = AppDir() + "/help.html";
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body><p>帮助页面</p><img src=\"http://example.invalid/x.png\"></body></html>");
    f.close();
    CExplorer_adexplorer browser;
    browser.Navigate(page);
    EXPECT_TRUE(browser.toPlainText().contains(QString("帮助页面")));
    // The loader is asked directly, so the answer does not depend on whether the document has been
    // laid out and requested the picture.
    EXPECT_EQ(browser.loadResource(QTextDocument::ImageResource, QUrl("http://example.invalid/x.png"))
                  .value<QImage>(),
              CExplorer_adexplorer::MissingPicture());
    // A remote address is not opened as a page; the text shown in its place contains the address.
    browser.Navigate("http://www.example.com/help");
    EXPECT_TRUE(browser.toPlainText().contains(QString("http://www.example.com/help")));
}

TEST_F(ExplorerTest, ALocalFileShowsOnlyAsTheBoundsWroteItWithThePicturesOfItsFolder)
{
    const QString folder = AppDir() + "/合同管理";
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(QDir().mkpath(folder) && picture.save(folder + "/p.png"));
    // The assertion leaves only this lambda, not the test. The file is closed when f goes out of
    // scope, so the bytes are on disk before the browser reads them.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(folder + '/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // the viewer's own parser would take "< b>" for a tag; the bounds take it for text
    write("page.htm", "<p>合同</p><img src=\"p.png\"><p>1 < b>2</p><a href=\"other.txt\">other</a>");
    write("other.txt", "<b>x</b>");

    CExplorer_adexplorer browser;
    browser.Navigate(folder + "/page.htm");
    EXPECT_TRUE(browser.toPlainText().contains(QString("合同")));
    EXPECT_TRUE(browser.toPlainText().contains(QString("1 < b>2")));
    // Asking for the size forces a layout, during which the document requests its pictures; the
    // resource is looked up afterwards.
    browser.document()->size();
    const QVariant shown = browser.document()->resource(QTextDocument::ImageResource, QUrl("p.png"));
    EXPECT_EQ(shown.value<QPixmap>().size(), QSize(4, 3));

    // a link goes to the file beside the page, shown the same way
    browser.setSource(QUrl("other.txt"));
    // The tags of a text file appear as characters instead of turning the x bold.
    EXPECT_EQ(browser.toPlainText(), QString("<b>x</b>"));
}

TEST_F(ExplorerTest, AFileShowsPicturesOnlyOfItsFolderAtMostAsLargeAsTheBoundsAndCopiesLongWordsWhole)
{
    const QString folder = AppDir() + "/合同管理";
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage wide(3000, 10, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(folder + "/wide.png") && wide.save(AppDir() + "/outside.png"));
    // 300 letters without a space, which gives a line no place to break.
    const QString word = QString("abcdefghij").repeated(30);
    QFile page(folder + "/page.htm");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(("<p>" + word + "</p><img src=\"wide.png\"><img src=\"../outside.png\">").toUtf8());
    // The outside picture is named a second time, as a file URL, so both the relative and the
    // absolute way out of the folder are covered.
    page.write(("<img src=\"" + QUrl::fromLocalFile(AppDir() + "/outside.png").toString() + "\">").toUtf8());
    page.close();

    CExplorer_adexplorer browser;
    browser.Navigate(page.fileName());
    // The picture is 3000 pixels wide on disk and comes back 2000 wide.
    EXPECT_EQ(browser.loadResource(QTextDocument::ImageResource, QUrl("wide.png")).value<QImage>().width(),
              2000);
    EXPECT_EQ(browser.loadResource(QTextDocument::ImageResource, QUrl("../outside.png")).value<QImage>(),
              CExplorer_adexplorer::MissingPicture());
    EXPECT_EQ(
        browser.loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(AppDir() + "/outside.png"))
            .value<QImage>(),
        CExplorer_adexplorer::MissingPicture());

    // the word is shown with break opportunities, and copied without them
    EXPECT_NE(browser.toPlainText().remove(QChar::ObjectReplacementCharacter).trimmed(), word);
    // copy() takes only the selection, so everything is selected first.
    browser.selectAll();
    browser.copy();
    // (the pictures are copied as object marks)
    EXPECT_EQ(QGuiApplication::clipboard()->text().remove(QChar::ObjectReplacementCharacter).trimmed(), word);
}

TEST_F(ExplorerTest, APictureItDoesNotLoadIsAnEmptyFrameNeverReadFromElsewhere)
{
    const QString folder = AppDir() + "/合同管理";
    ASSERT_TRUE(QDir().mkpath(folder));
    // A valid picture that exists on disk, so an empty frame in its place cannot come from a
    // failed read or decode.
    QImage outside(60, 40, QImage::Format_RGB32);
    outside.fill(Qt::blue);
    const QString outsideFile = AppDir() + "/outside.png";
    ASSERT_TRUE(outside.save(outsideFile));
    QFile page(folder + "/page.htm");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(("<p>合同</p><img src=\"" + outsideFile + "\"><img src=\"missing.png\">").toUtf8());
    page.close();

    CExplorer_adexplorer browser;
    browser.Navigate(page.fileName());
    browser.document()->size();
    // A file that exists outside the folder and one that does not exist inside it end the same
    // way: the document holds the missing picture under the source as the page wrote it.
    for (const QString& source : {outsideFile, QString("missing.png")}) {
        SCOPED_TRACE(source.toStdString());
        const QVariant shown = browser.document()->resource(QTextDocument::ImageResource, QUrl(source));
        EXPECT_EQ(shown.value<QImage>(), CExplorer_adexplorer::MissingPicture());
    }
}

} // namespace
