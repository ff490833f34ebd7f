#include "printing/DialogSetPrintTemplate.h"

#include "common/BillPrinting.h"
#include "platform/Dialogs.h"
#include "printing/DialogAssociateValueForPrintParametes.h"
#include "printing/PrintTemplateDesigner.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CDialogSetPrintTemplate::CDialogSetPrintTemplate(QWidget* parent)
    : QDialog(parent), settingsPath(PrintTemplateSettingsPath())
{
    setWindowTitle(QStringLiteral("打印模板"));
    templateList = new QListWidget(this);
    templateList->setSelectionMode(QAbstractItemView::SingleSelection);
    templateList->setSortingEnabled(true);
    defaultEdit = new QLineEdit(this);
    folderEdit = new QLineEdit(this);
    folderEdit->setReadOnly(true);

    auto* setDefault = new QPushButton(QStringLiteral("设为默认模板"), this);
    auto* edit = new QPushButton(QStringLiteral("查看修改模板"), this);
    auto* create = new QPushButton(QStringLiteral("创建新模板"), this);
    auto* associate = new QPushButton(QStringLiteral("给模板参数关联内容"), this);
    auto* setPath = new QPushButton(QStringLiteral("设置路径"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(setDefault, &QPushButton::clicked, this, &CDialogSetPrintTemplate::OnSetDefault);
    connect(edit, &QPushButton::clicked, this, &CDialogSetPrintTemplate::OnEditTemplate);
    connect(create, &QPushButton::clicked, this, &CDialogSetPrintTemplate::OnCreateTemplate);
    connect(associate, &QPushButton::clicked, this, &CDialogSetPrintTemplate::OnAssociateParameters);
    connect(setPath, &QPushButton::clicked, this, &CDialogSetPrintTemplate::OnSetPath);
    connect(ok, &QPushButton::clicked, this, &CDialogSetPrintTemplate::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* commands = new QVBoxLayout;
    commands->addWidget(setDefault);
    commands->addWidget(edit);
    commands->addWidget(create);
    commands->addWidget(associate);
    commands->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(templateList, 1);
    top->addLayout(commands);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("默认模板："), this), 0, 0);
    fields->addWidget(defaultEdit, 0, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("模板路径："), this), 1, 0);
    fields->addWidget(folderEdit, 1, 1);
    fields->addWidget(setPath, 1, 2);
    fields->setColumnStretch(1, 1);

    auto* note = new QLabel(QStringLiteral("注意：模板必须要放在安装文件夹printtemplate下才能被识别"), this);
    note->setStyleSheet(QStringLiteral("color: #c00000;"));
    note->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(fields);
    layout->addWidget(note);
    layout->addLayout(buttons);
    resize(520, 400);
}

void CDialogSetPrintTemplate::showEvent(QShowEvent* event)
{
    if (!initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

bool CDialogSetPrintTemplate::OnInitDialog()
{
    initialised = true;
    RefreshTemplateList();
    defaultTemplate = ReadDefaultPrintTemplate(kind);
    defaultEdit->setText(defaultTemplate);
    folderEdit->setText(templateFolder);
    return true;
}

void CDialogSetPrintTemplate::RefreshTemplateList()
{
    const QListWidgetItem* selected = templateList->currentItem();
    const QString keep = selected && selected->isSelected() ? selected->text() : QString();
    templateFiles.clear();
    templateList->clear();
    ListTemplateFiles(templateFolder, &templateFiles);
    for (const QString& name : templateFiles)
        templateList->addItem(name);
    // The template the user was working on stays selected.
    const QList<QListWidgetItem*> again = templateList->findItems(keep, Qt::MatchExactly);
    if (!keep.isEmpty() && !again.isEmpty())
        templateList->setCurrentItem(again.first());
}

QString CDialogSetPrintTemplate::SelectedTemplate()
{
    const QListWidgetItem* item = templateList->currentItem();
    if (!item || !item->isSelected()) {
        ShowMessage(QStringLiteral("请选择模板"));
        return {};
    }
    return item->text();
}

QString CDialogSetPrintTemplate::TemplatePath(const QString& name) const
{
    return QDir(templateFolder).filePath(name);
}

void CDialogSetPrintTemplate::OnSetDefault()
{
    const QString name = SelectedTemplate();
    if (name.isEmpty())
        return;
    defaultTemplate = name;
    defaultEdit->setText(name);
}

void CDialogSetPrintTemplate::OnEditTemplate()
{
    const QString name = SelectedTemplate();
    if (name.isEmpty())
        return;
    OpenPrintTemplateDesigner(TemplatePath(name), this);
    RefreshTemplateList();
}

void CDialogSetPrintTemplate::OnCreateTemplate()
{
    OpenPrintTemplateDesigner(QString(), this);
    RefreshTemplateList();
}

void CDialogSetPrintTemplate::OnAssociateParameters()
{
    const QString name = SelectedTemplate();
    if (name.isEmpty())
        return;
    const QString path = TemplatePath(name);
    const QString ini = CompanionIniPath(path);
    // A name without ".grf" in lower case has no companion file to bind in.
    if (ini.isEmpty())
        return;
    CDialogAssociateValueForPrintParametes dialog(this);
    dialog.templatePath = path;
    dialog.iniPath = ini;
    dialog.kind = kind;
    dialog.OnInitDialog();
    ExecModal(&dialog);
}

void CDialogSetPrintTemplate::OnSetPath()
{
    const QString folder = PickFolder(QString(), templateFolder);
    if (folder.isEmpty()) {
        ShowMessage(QStringLiteral("选择为空"), MB_OK, QStringLiteral("选择路径"));
    } else {
        templateFolder = QDir::cleanPath(folder);
        folderEdit->setText(templateFolder);
    }
    RefreshTemplateList();
}

void CDialogSetPrintTemplate::OnOK()
{
    defaultTemplate = defaultEdit->text();
    if (defaultTemplate.isEmpty()) {
        ShowMessage(QStringLiteral("默认打印模板不能为空"));
        return;
    }
    WritePrintTemplateSettings(kind, defaultTemplate, templateFolder);
    accept();
}
