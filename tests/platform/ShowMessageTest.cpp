#include "platform/Dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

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
