#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

TEST(ShowMessage, TheBoxShowsItsTextAsWrittenEvenWhenItLooksLikeMarkup)
{
    // a message may quote what a user or a peer typed
    const QString text = QStringLiteral("<b>王</b>, <img src=x> 联系人不能含有“<”、“>”或换行");
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() == text && label->textFormat() == Qt::PlainText)
                shown = label->text();
        }
        box->accept();
    });
    ShowMessage(text);
    EXPECT_EQ(shown, text);
}

// A message box or a dialog run from a window gives the keyboard back to that window when it
// ends, as a window manager does and as the user expects when he goes on typing (Esc included);
// without one the keys went nowhere.
TEST(ShowMessage, TheWindowItWasOpenedFromHasTheKeyboardAgainAfterwards)
{
    const std::pair<const char*, std::function<void()>> runs[] = {
        {"ShowMessage", [] { ShowMessage(QStringLiteral("请选择入库单"), MB_OKCANCEL); }},
        {"ExecModal",
         [] {
             QDialog inner(QApplication::activeWindow());
             ExecModal(&inner);
         }},
    };
    for (const auto& [name, run] : runs) {
        QDialog outer;
        outer.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&outer)) << name;
        QTimer::singleShot(0, [] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        run();
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &outer) << name;
    }
}
