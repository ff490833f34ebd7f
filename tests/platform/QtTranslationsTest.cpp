/*
 * Checks that Qt's own widgets show Chinese once the program's translation and locale set-up has
 * run. One test installs the translator alone and reads the labels of a print preview and of
 * standard buttons. The other also switches the default locale, opens a file dialog on a temporary
 * folder and compares its detail view with texts that a Chinese QLocale makes. Translator and
 * locale belong to the whole process, so each test takes out at its end what it put in.
 */
#include "platform/QtTranslations.h"

#include "platform/Dialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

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

// Qt's own file dialog, as the pickers open it, shows the dates, sizes and kinds of its detail view
// in Chinese, not in the desktop's language.
TEST(QtTranslations, TheFileDialogShowsItsDetailsInChinese)
{
    // A default-constructed QLocale is a copy of the default locale of this moment, so it has to
    // be taken before UseChineseLocale runs; the last line puts it back for later tests.
    const QLocale before;
    std::unique_ptr<QTranslator> translator(UseChineseLocale());
    ASSERT_NE(translator, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("资料")));
    QFile file(dir.filePath(QStringLiteral("客户.xlsx")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
    file.close();

    std::unique_ptr<QFileDialog> dialog =
        NewFileDialog(PickKind::OpenFile, nullptr, QStringLiteral("打开"), dir.path(), {});
    // The widget-based dialog is needed here: a native one has no "treeView" child to read cells
    // from.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->show();
    const auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel* shown = view->model();
    // Column 0 is the name that finds the row; columns 1 to 3 are the cells returned, so the
    // result has three entries when the row is there and none when it is not.
    auto row = [&](const QString& name) -> QStringList {
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < shown->rowCount(root); ++r) {
            if (shown->index(r, 0, root).data().toString() != name)
                continue;
            QStringList cells;
            for (int c = 1; c < 4; ++c)
                cells << shown->index(r, c, root).data().toString();
            return cells;
        }
        return {};
    };
    // The file system model fills from a background thread, so rows appear after show() has
    // returned; until then row() gives an empty list.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return row(QStringLiteral("资料")).size() == 3 && row(QStringLiteral("客户.xlsx")).size() == 3;
    }));
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QStringList folder = row(QStringLiteral("资料"));
    EXPECT_EQ(folder[1], QStringLiteral("文件夹"));
    EXPECT_EQ(folder[2], chinese.toString(QFileInfo(dir.filePath(QStringLiteral("资料"))).lastModified(),
                                          QLocale::ShortFormat));
    const QStringList workbook = row(QStringLiteral("客户.xlsx"));
    EXPECT_EQ(workbook[0], chinese.formattedDataSize(5));
    EXPECT_EQ(workbook[2], chinese.toString(QFileInfo(file).lastModified(), QLocale::ShortFormat));
    dialog.reset();
    QCoreApplication::removeTranslator(translator.get());
    QLocale::setDefault(before);
}
