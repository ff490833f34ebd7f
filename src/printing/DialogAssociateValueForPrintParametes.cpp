#include "printing/DialogAssociateValueForPrintParametes.h"

#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "platform/reporting/TemplateFile.h"
#include "printing/DialogParameterContent.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Parameter names were read into a buffer of 100 characters.
constexpr int kParameterChars = 99;
} // namespace

CDialogAssociateValueForPrintParametes::CDialogAssociateValueForPrintParametes(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("给打印模板参数关联值"));
    paramList = new QTreeWidget(this);
    paramList->setColumnCount(2);
    paramList->setHeaderLabels({QStringLiteral("参数名称"), QStringLiteral("参数内容")});
    paramList->setRootIsDecorated(false);
    paramList->setAllColumnsShowFocus(true);
    paramList->setSelectionBehavior(QAbstractItemView::SelectRows);
    paramList->setSelectionMode(QAbstractItemView::SingleSelection);
    paramList->header()->setSectionsMovable(true);
    paramList->setColumnWidth(0, 160);
    paramList->setColumnWidth(1, 160);
    paramList->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d8d8d8; "
                                            "border-bottom: 1px solid #d8d8d8; }"));
    connect(paramList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            currentRow = paramList->indexOfTopLevelItem(item);
    });

    auto* associate = new QPushButton(QStringLiteral("关联内容"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(associate, &QPushButton::clicked, this, &CDialogAssociateValueForPrintParametes::OnAssociate);
    connect(ok, &QPushButton::clicked, this, &CDialogAssociateValueForPrintParametes::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(associate);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paramList);
    layout->addLayout(buttons);
    resize(400, 420);
}

void CDialogAssociateValueForPrintParametes::showEvent(QShowEvent* event)
{
    if (!initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

bool CDialogAssociateValueForPrintParametes::OnInitDialog()
{
    initialised = true;
    rows.clear();
    currentRow = -1;
    ReportTemplate report;
    QString error;
    templateLoaded = LoadReportTemplate(templatePath, &report, &error);
    if (!templateLoaded)
        ShowMessage(error, MB_ICONWARNING);
    for (const QString& name : report.StaticBoxParameters()) {
        PrintParameterInfo row;
        row.source = templatePath;
        row.paramName = name.left(kParameterChars);
        rows.push_back(row);
    }
    bindings = LoadPrintParameterBindings(kind, iniPath);
    // Each parameter takes the first binding in catalog order that names it.
    for (PrintParameterInfo& row : rows) {
        for (const PrintParameterInfo& b : bindings) {
            if (b.paramName.compare(row.paramName, Qt::CaseInsensitive) == 0) {
                row = b;
                break;
            }
        }
    }
    FillList();
    return true;
}

void CDialogAssociateValueForPrintParametes::FillList()
{
    paramList->clear();
    for (const PrintParameterInfo& row : rows)
        new QTreeWidgetItem(paramList, {row.paramName, row.caption});
    if (currentRow >= 0 && currentRow < paramList->topLevelItemCount())
        paramList->setCurrentItem(paramList->topLevelItem(currentRow));
}

void CDialogAssociateValueForPrintParametes::OnAssociate()
{
    if (currentRow < 0 || currentRow >= static_cast<int>(rows.size())) {
        ShowMessage(QStringLiteral("请选择参数"));
        return;
    }
    PrintParameterInfo& row = rows[static_cast<size_t>(currentRow)];
    CDialogParameterContent content(this);
    content.kind = kind;
    content.prompt = QStringLiteral("请为： %1关联内容").arg(row.paramName);
    content.OnInitDialog();
    if (ExecModal(&content) != IDOK)
        return;
    row.caption = content.chosen.caption;
    row.billField = content.chosen.billField;
    FillList();
}

void CDialogAssociateValueForPrintParametes::OnOK()
{
    // A template that could not be read shows no parameters: its bindings stay as they are.
    if (templateLoaded && !iniPath.isEmpty()) {
        DeleteProfileSection(iniPath, QStringLiteral("Param"));
        for (const PrintParameterInfo& row : rows)
            WriteProfileString(iniPath, QStringLiteral("Param"), row.billField, row.paramName);
    }
    accept();
}
