// The binding dialogs and the print-template settings dialog, driven as a user would.
#include "PrintingFixture.h"

#include "common/hooks/PrintingDialogs.h"
#include "platform/Profile.h"
#include "printing/DialogAssociateValueForPrintParametes.h"
#include "printing/DialogParameterContent.h"
#include "printing/DialogSetPrintTemplate.h"
#include "printing/PrintingModule.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

namespace {

// The texts come back in row order, so comparing the result with a list checks the sorting as well
// as the contents.
QStringList ListTexts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// Joins the two columns of each row as "name|content". A parameter with no binding ends in a bare
// bar, as in "日期|". Both cells are dereferenced, so even an unbound row must hold an item in
// column 1.
QStringList Rows(const QTableWidget* table)
{
    QStringList out;
    for (int i = 0; i < table->rowCount(); ++i)
        out.append(table->item(i, 0)->text() + QLatin1Char('|') + table->item(i, 1)->text());
    return out;
}

// Reads the section back through the profile functions rather than as raw text, so the result
// shows what a reader of the bindings would find, as "key=value" in the order the keys are
// returned.
QStringList ParamSection(const QString& ini)
{
    QStringList out;
    for (const QString& key : GetProfileKeys(ini, QStringLiteral("Param")))
        out.append(key + QLatin1Char('=') + GetProfileString(ini, QStringLiteral("Param"), key));
    return out;
}

// The text must match exactly one entry. A failed ASSERT_EQ returns from this helper only; the
// calling test carries on with the selection it had before.
void Select(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    list->setCurrentItem(items.first());
}

} // namespace

class PrintDialogsTest : public PrintingTest
{
protected:
    // Only the template is written here. The companion ini is left absent, so a test that needs
    // bindings writes them itself, before it opens the dialog.
    void SetUp() override
    {
        PrintingTest::SetUp();
        folder = Folder();
        path = folder + QStringLiteral("/报价.grf");
        ini = folder + QStringLiteral("/报价.ini");
        // 单号 is shown twice; 客户 is bound through two fields in the file.
        Save(ParameterTemplate({QStringLiteral("单号"), QStringLiteral("客户"), QStringLiteral("日期"),
                                QStringLiteral("单号")}),
             path);
    }

    // The binding dialog of the quotation template, opened.
    void Open(CDialogAssociateValueForPrintParametes& dialog)
    {
        // The three inputs have to be set before OnInitDialog, which reads the template and the
        // ini to fill the rows.
        dialog.templatePath = path;
        dialog.iniPath = ini;
        dialog.kind = kPrintDeclare;
        dialog.OnInitDialog();
    }

    QString folder;
    QString path;
    QString ini;
};

TEST_F(PrintDialogsTest, ParameterContentOffersTheCatalogAndNothing)
{
    MessageLog messages;
    CDialogParameterContent dialog;
    dialog.kind = kPrintDelivery;
    dialog.prompt = QStringLiteral("请为： 收货人关联内容");
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("参数内容"));
    EXPECT_EQ(dialog.promptLabel->text(), QStringLiteral("请为： 收货人关联内容"));
    const QStringList texts = ListTexts(dialog.contentList);
    // Row 0 is the "bind to nothing" entry, so the 16 texts are that one plus 15 contents, and the
    // contents start at row 1.
    ASSERT_EQ(texts.size(), 16);
    EXPECT_EQ(texts.first(), QStringLiteral("不关联任何参数"));
    EXPECT_EQ(texts[1], QStringLiteral("收货单位"));

    // No row is current yet, so OK is refused with a message and the result stays 0, the value of
    // QDialog::Rejected.
    dialog.OnOK();
    EXPECT_EQ(messages.Last(), QStringLiteral("请选择所要关联的内容"));
    EXPECT_EQ(dialog.result(), 0);

    // Row 2 is the second real content, because row 0 is taken by the "nothing" entry.
    dialog.contentList->setCurrentRow(2);
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), static_cast<int>(QDialog::Accepted));
    EXPECT_EQ(dialog.chosen.caption, QStringLiteral("联系人"));
    EXPECT_EQ(dialog.chosen.billField, QStringLiteral("contactorname"));

    // Choosing "nothing" is a valid answer, told apart by an empty caption and field. The same
    // dialog object is used again, so this also checks that the 联系人 choice is overwritten.
    dialog.contentList->setCurrentRow(0);
    dialog.OnOK();
    EXPECT_TRUE(dialog.chosen.caption.isEmpty() && dialog.chosen.billField.isEmpty());
}

TEST_F(PrintDialogsTest, BindingRowsFollowTheStaticBoxesAndOkRewritesTheFile)
{
    // Keys are bill fields and values are parameter names. 客户 stands under two keys, and 旧参数 names
    // a parameter that the template does not have.
    WriteFile(ini,
              "[Param]\r\ncompname=客户\r\ncontactorname=客户\r\ndeclarepriceno=单号\r\nphone=旧参数\r\n");
    CDialogAssociateValueForPrintParametes dialog;
    Open(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("给打印模板参数关联值"));
    EXPECT_EQ(dialog.paramList->horizontalHeaderItem(0)->text(), QStringLiteral("参数名称"));
    EXPECT_EQ(dialog.paramList->horizontalHeaderItem(1)->text(), QStringLiteral("参数内容"));
    // 客户 shows the binding earlier in the catalog (客户联系人 before 客户名称).
    EXPECT_EQ(Rows(dialog.paramList),
              QStringList({QStringLiteral("单号|报价单号"), QStringLiteral("客户|客户联系人"),
                           QStringLiteral("日期|"), QStringLiteral("单号|报价单号")}));
    EXPECT_EQ(dialog.rows[0].source, QString()); // the whole binding was copied in

    // Bind 日期 to the quotation date, then unbind the second 单号.
    MessageLog messages;
    DialogScript script;
    QString prompt;
    // The handler plays the user in the dialog that the next OnAssociate opens, and its return
    // value serves as the dialog's answer. The prompt is copied out so that it can be compared
    // after the dialog has closed.
    script.Next<CDialogParameterContent>([&](CDialogParameterContent* content) {
        prompt = content->promptLabel->text();
        Select(content->contentList, QStringLiteral("报价日期"));
        content->OnOK();
        return IDOK;
    });
    // Row 2 is 日期. The cell chosen here is in column 1 and the later one is in column 0: only the
    // row decides which parameter is bound.
    dialog.paramList->setCurrentCell(2, 1);
    dialog.OnAssociate();
    EXPECT_EQ(prompt, QStringLiteral("请为： 日期关联内容"));
    script.Next<CDialogParameterContent>([&](CDialogParameterContent* content) {
        content->contentList->setCurrentRow(0);
        content->OnOK();
        return IDOK;
    });
    // Row 3 is the second 单号. Rows that share a name are bound independently, so clearing this one
    // leaves row 0 on 报价单号.
    dialog.paramList->setCurrentCell(3, 0);
    dialog.OnAssociate();
    EXPECT_EQ(Rows(dialog.paramList),
              QStringList({QStringLiteral("单号|报价单号"), QStringLiteral("客户|客户联系人"),
                           QStringLiteral("日期|报价日期"), QStringLiteral("单号|")}));
    EXPECT_TRUE(messages.Texts().isEmpty());

    dialog.OnOK();
    EXPECT_EQ(dialog.result(), static_cast<int>(QDialog::Accepted));
    // Only what the rows hold: the compname binding and the stale phone binding are gone; the
    // unbound row is written under an empty key, which is never read.
    EXPECT_EQ(ParamSection(ini),
              QStringList({QStringLiteral("declarepriceno=单号"), QStringLiteral("contactorname=客户"),
                           QStringLiteral("declaretime=日期")}));
    // Loading gives entries at fixed catalog positions with the parameter name filled in from the
    // file; the quotation date sits at index 5.
    const std::vector<PrintParameterInfo> reread = LoadPrintParameterBindings(kPrintDeclare, ini);
    EXPECT_EQ(reread[5].billField, QStringLiteral("declaretime"));
    EXPECT_EQ(reread[5].paramName, QStringLiteral("日期"));
}

TEST_F(PrintDialogsTest, WithoutACompanionFileOkCreatesIt)
{
    MessageLog messages;
    CDialogAssociateValueForPrintParametes dialog;
    Open(dialog);
    EXPECT_EQ(Rows(dialog.paramList), QStringList({QStringLiteral("单号|"), QStringLiteral("客户|"),
                                                   QStringLiteral("日期|"), QStringLiteral("单号|")}));
    // Nothing is selected in the table, so the command only reports that and no content dialog is
    // opened.
    dialog.OnAssociate();
    EXPECT_EQ(messages.Last(), QStringLiteral("请选择参数"));
    // No row is bound, yet OK still leaves a file with a Param section.
    dialog.OnOK();
    EXPECT_TRUE(QFile::exists(ini));
    EXPECT_EQ(GetProfileSections(ini), QStringList({QStringLiteral("Param")}));
}

TEST_F(PrintDialogsTest, ADamagedTemplateIsReportedAndKeepsItsBindings)
{
    // Replaces the valid template that SetUp saved, so reading the parameters fails.
    WriteFile(path, "not a template");
    WriteFile(ini, "[Param]\r\ndeclarepriceno=单号\r\n");
    MessageLog messages;
    CDialogAssociateValueForPrintParametes dialog;
    Open(dialog);
    // Only the start of the message is compared; it may go on after the path.
    EXPECT_TRUE(messages.Last().startsWith(QStringLiteral("打印模板已损坏：") + path));
    EXPECT_EQ(dialog.paramList->rowCount(), 0);
    // A normal OK rewrites the section from the rows. Here there are none because the template
    // could not be read, so rewriting from them would wipe the binding; the file must keep it.
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), static_cast<int>(QDialog::Accepted));
    EXPECT_EQ(ParamSection(ini), QStringList({QStringLiteral("declarepriceno=单号")}));
}

TEST_F(PrintDialogsTest, SettingsDialogChoosesTheDefaultAndTheFolder)
{
    Save(ParameterTemplate({}), folder + QStringLiteral("/乙.grf"));
    // A name with a leading dot is hidden, and the list checked below must leave it out despite
    // its .grf ending.
    WriteFile(folder + QStringLiteral("/.隐藏.grf"), "{}");
    const QString settings = PrintTemplateSettingsPath();
    // The settings must be stored before OnInitDialog, which takes the default template's name
    // from them.
    WritePrintTemplateSettings(kPrintDeclare, QStringLiteral("报价.grf"), folder);
    // Keeps the raw bytes, so any write before OK shows up, even one that leaves the parsed values
    // equal.
    const QByteArray before = [&] {
        QFile f(settings);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    MessageLog messages;
    CDialogSetPrintTemplate dialog;
    dialog.kind = kPrintDeclare;
    dialog.templateFolder = folder;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("打印模板"));
    EXPECT_EQ(ListTexts(dialog.templateList),
              QStringList({QStringLiteral("报价.grf"), QStringLiteral("乙.grf")})); // bao before yi, as read
    EXPECT_EQ(dialog.defaultEdit->text(), QStringLiteral("报价.grf"));
    EXPECT_EQ(dialog.folderEdit->text(), folder);
    EXPECT_TRUE(dialog.folderEdit->isReadOnly());
    EXPECT_TRUE(dialog.findChild<QLabel*>()); // the note about the printtemplate folder

    // Commands that need a selected template.
    dialog.OnSetDefault();
    dialog.OnEditTemplate();
    dialog.OnAssociateParameters();
    EXPECT_EQ(messages.Texts(), QStringList(3, QStringLiteral("请选择模板")));
    messages.Clear();

    // OK with an empty default: refused, nothing written.
    dialog.defaultEdit->clear();
    dialog.OnOK();
    EXPECT_EQ(messages.Last(), QStringLiteral("默认打印模板不能为空"));
    EXPECT_EQ(dialog.result(), 0);

    // The folder picker cancelled: the folder stays, the list is read again.
    PickerStub picker;
    dialog.OnSetPath();
    EXPECT_EQ(messages.Last(), QStringLiteral("选择为空"));
    EXPECT_EQ(dialog.templateFolder, folder);
    // Another folder: its templates are listed.
    const QString other = Folder(QStringLiteral("别处"));
    Save(ParameterTemplate({}), other + QStringLiteral("/丙.grf"));
    picker.Push(other);
    dialog.OnSetPath();
    EXPECT_EQ(dialog.templateFolder, other);
    EXPECT_EQ(dialog.folderEdit->text(), other);
    EXPECT_EQ(ListTexts(dialog.templateList), QStringList({QStringLiteral("丙.grf")}));
    {
        QFile f(settings);
        f.open(QIODevice::ReadOnly);
        EXPECT_EQ(f.readAll(), before); // nothing written before OK
    }

    Select(dialog.templateList, QStringLiteral("丙.grf"));
    // Copies the selected name into the edit, which was still empty from the refused OK; the
    // settings are checked only after OnOK.
    dialog.OnSetDefault();
    EXPECT_EQ(dialog.defaultEdit->text(), QStringLiteral("丙.grf"));
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), static_cast<int>(QDialog::Accepted));
    // The file name and its folder are stored under separate keys, "declare" and "declarepath", so
    // both must be checked.
    EXPECT_EQ(GetProfileString(settings, QStringLiteral("DefaultTemplate"), QStringLiteral("declare")),
              QStringLiteral("丙.grf"));
    EXPECT_EQ(GetProfileString(settings, QStringLiteral("DefaultTemplate"), QStringLiteral("declarepath")),
              other);
}

TEST_F(PrintDialogsTest, SettingsDialogOpensTheBindingDialog)
{
    MessageLog messages;
    DialogScript script;
    CDialogSetPrintTemplate dialog;
    dialog.kind = kPrintDeclare;
    dialog.templateFolder = folder;
    dialog.OnInitDialog();
    Select(dialog.templateList, QStringLiteral("报价.grf"));

    // The values are copied inside the handler, so the dialog pointer is not used after the call
    // that opened it returns.
    QString seenPath, seenIni;
    int seenKind = -1;
    int rows = 0;
    script.Next<CDialogAssociateValueForPrintParametes>([&](CDialogAssociateValueForPrintParametes* d) {
        seenPath = d->templatePath;
        seenIni = d->iniPath;
        seenKind = d->kind;
        rows = d->paramList->rowCount();
        return IDCANCEL;
    });
    dialog.OnAssociateParameters();
    EXPECT_EQ(seenPath, path);
    // The settings dialog is given only the folder and the selected name; it derives the ini path
    // by swapping .grf for .ini.
    EXPECT_EQ(seenIni, ini);
    EXPECT_EQ(seenKind, kPrintDeclare);
    // The handler runs after the binding dialog has been filled: four rows, with the repeated 单号
    // counted twice.
    EXPECT_EQ(rows, 4);
    EXPECT_FALSE(QFile::exists(ini)); // cancelled
    EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(PrintDialogsTest, FormsOpenTheSettingsThroughTheRegisteredModule)
{
    MessageLog messages;
    // Passed to Open as both input and output: the dialog starts from this folder, and the caller
    // reads the chosen one back from it.
    QString formFolder = folder;
    // This call has to come before RegisterPrintingModule, since until then opening the settings
    // only reports that the module is not finished.
    PrintTemplateSettingsDialog().Open(kPrintDeclare, formFolder);
    EXPECT_EQ(messages.Last(), QStringLiteral("打印模板模块尚未完成"));

    RegisterPrintingModule();
    DialogScript script;
    PickerStub picker;
    const QString other = Folder(QStringLiteral("别处"));
    picker.Push(other);
    int seenKind = -1;
    // EXPECT is used here because ASSERT returns without a value, which a handler returning an int
    // does not allow.
    script.Next<CDialogSetPrintTemplate>([&](CDialogSetPrintTemplate* d) {
        seenKind = d->kind;
        EXPECT_EQ(d->folderEdit->text(), folder);
        d->OnSetPath();
        return IDCANCEL;
    });
    PrintTemplateSettingsDialog().Open(kPrintDeclare, formFolder);
    EXPECT_EQ(seenKind, kPrintDeclare);
    // Cancelled, yet the form prints from the folder chosen; the settings file is unchanged.
    EXPECT_EQ(formFolder, other);
    EXPECT_FALSE(QFile::exists(PrintTemplateSettingsPath()));
}
