#include "platform/QtTranslations.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

TEST(QtTranslations, ThePreviewAndTheStandardButtonsSpeakChinese)
{
    std::unique_ptr<QTranslator> translator(InstallQtChineseTranslations());
    ASSERT_NE(translator, nullptr) << "Qt's translations (qt6-translations-l10n) are not installed";

    QPrinter printer;
    QPrintPreviewDialog preview(&printer);
    QStringList actions;
    for (const QAction* action : preview.findChildren<QAction*>())
        actions << action->text();
    EXPECT_TRUE(actions.contains(QStringLiteral("打印"))) << actions.join(u'|').toStdString();

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));

    QCoreApplication::removeTranslator(translator.get());
}
