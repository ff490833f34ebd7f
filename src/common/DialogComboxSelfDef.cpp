/*
 * Edits a plain list of texts and writes it to an INI section after each change. listValues is the
 * master copy: every operation changes it first, then refills the list widget and saves. The owner
 * sets listValues and listIniPath beforehand; since saving is immediate, closing the dialog has
 * nothing left to store.
 */
#include "common/DialogComboxSelfDef.h"
#include "lists/ListTexts.h"

#include "common/DialogComboxContentName.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("scheduletitle");
const QString kCount = QStringLiteral("colcount");
QString ColKey(int i)
{
    return QStringLiteral("col%1").arg(i);
}
} // namespace

CDialogComboxSelfDef::CDialogComboxSelfDef(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("列设置"));
    auto* layout = new QHBoxLayout(this);
    valueList = new QListWidget(this);
    layout->addWidget(valueList);
    auto* buttons = new QVBoxLayout;
    auto* add = new QPushButton(QStringLiteral("添加"), this);
    auto* modify = new QPushButton(QStringLiteral("修改"), this);
    auto* remove = new QPushButton(QStringLiteral("删除"), this);
    for (QPushButton* b : {add, modify, remove}) {
        // QDialog would otherwise make a push button react to Enter, so a stray key press could
        // open the add dialog.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &CDialogComboxSelfDef::OnAdd);
    connect(modify, &QPushButton::clicked, this, &CDialogComboxSelfDef::OnModify);
    connect(remove, &QPushButton::clicked, this, &CDialogComboxSelfDef::OnDelete);
}

void CDialogComboxSelfDef::OnInitDialog()
{
    FillList();
}

void CDialogComboxSelfDef::showEvent(QShowEvent* event)
{
    // Runs on every show, which is harmless because the widget is rebuilt from listValues.
    OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogComboxSelfDef::FillList()
{
    valueList->clear();
    // Rows are added in listValues order, so a row number doubles as an index into listValues;
    // OnModify and OnDelete rely on this.
    valueList->addItems(listValues);
}

void CDialogComboxSelfDef::OnAdd()
{
    CDialogComboxContentName dlg(valueList, this);
    dlg.maxBytes = maxTextBytes;
    if (ExecModal(&dlg) != IDOK)
        return;
    listValues.append(dlg.entryName);
    FillList();
    SaveList();
}

void CDialogComboxSelfDef::OnModify()
{
    const int row = valueList->currentRow();
    // currentRow is -1 when nothing is selected. Refilling clears the widget, so the user selects
    // again after each change.
    if (row < 0 || row >= listValues.size()) {
        ShowMessage(PleaseSelectText());
        return;
    }
    CDialogComboxContentName dlg(valueList, this);
    dlg.maxBytes = maxTextBytes;
    // Must be set before OnInitDialog, which copies it into the edit field.
    dlg.entryName = listValues[row];
    dlg.OnInitDialog();
    if (ExecModal(&dlg) != IDOK)
        return;
    listValues[row] = dlg.entryName;
    FillList();
    SaveList();
}

void CDialogComboxSelfDef::OnDelete()
{
    const int row = valueList->currentRow();
    if (row < 0 || row >= listValues.size()) {
        ShowMessage(PleaseSelectText());
        return;
    }
    listValues.removeAt(row);
    FillList();
    SaveList();
}

void CDialogComboxSelfDef::SaveList()
{
    // Removing the section first clears keys a shorter list would not overwrite: going from three
    // texts to two rewrites col0 and col1, and col2 would otherwise remain.
    DeleteProfileSection(listIniPath, kSection);
    for (int i = 0; i < listValues.size(); ++i)
        WriteProfileString(listIniPath, kSection, ColKey(i), listValues[i]);
    WriteProfileInt(listIniPath, kSection, kCount, static_cast<int>(listValues.size()));
}

QStringList CDialogComboxSelfDef::ReadList(const QString& iniPath)
{
    QStringList values;
    // A missing count reads as 0 and gives an empty list. With a count of 2, col0 and col1 are
    // read in that order, matching what SaveList writes.
    const int count = GetProfileInt(iniPath, kSection, kCount, 0);
    for (int i = 0; i < count; ++i)
        values.append(GetProfileString(iniPath, kSection, ColKey(i)));
    return values;
}
