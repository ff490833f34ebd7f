/*
 * Lets the user link each parameter of a print template to a bill field and stores the links in an
 * ini file. kind, templatePath and iniPath must be set before the dialog is first shown, because
 * showEvent then runs OnInitDialog, which reads the parameters and merges the stored bindings into
 * rows. FillList shows rows in the table with equal indices, so currentRow serves both.
 * OnAssociate changes one entry in memory, and only OnOK writes to the file.
 */
#include "printing/DialogAssociateValueForPrintParametes.h"

#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "platform/reporting/TemplateFile.h"
#include "printing/DialogParameterContent.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Parameter names were read into a buffer of 100 characters.
constexpr int kParameterChars = 99;
} // namespace

CDialogAssociateValueForPrintParametes::CDialogAssociateValueForPrintParametes(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("给打印模板参数关联值"));
    paramList = new QTableWidget(0, 2, this);
    paramList->setHorizontalHeaderLabels({QStringLiteral("参数名称"), QStringLiteral("参数内容")});
    paramList->verticalHeader()->hide();
    paramList->verticalHeader()->setDefaultSectionSize(paramList->fontMetrics().height() + 8);
    paramList->setSelectionBehavior(QAbstractItemView::SelectRows);
    paramList->setSelectionMode(QAbstractItemView::SingleSelection);
    paramList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    paramList->setShowGrid(true);
    paramList->horizontalHeader()->setSectionsMovable(true);
    paramList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    paramList->setColumnWidth(0, 150);
    paramList->horizontalHeader()->setStretchLastSection(true);
    // A row of -1 means that the table has no current cell, for instance while it is emptied. It
    // is ignored, so the last selected row is remembered.
    connect(paramList, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0)
            currentRow = row;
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
    // Loading waits for the first show, when the caller has set the paths. The flag keeps a later
    // show from reading everything again and dropping links not yet saved.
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
                // The stored binding replaces the whole entry, including source and the spelling
                // of paramName, which may differ in letter case. Parameters without a binding keep
                // an empty caption.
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
    // Emptying and refilling the table can emit currentCellChanged, which writes to currentRow.
    // The selection is therefore held aside and restored afterwards.
    const int keep = currentRow;
    paramList->setRowCount(0);
    paramList->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < paramList->rowCount(); ++r) {
        // The table takes ownership of the items and deletes them when its rows are removed.
        paramList->setItem(r, 0, new QTableWidgetItem(rows[static_cast<size_t>(r)].paramName));
        paramList->setItem(r, 1, new QTableWidgetItem(rows[static_cast<size_t>(r)].caption));
    }
    currentRow = keep;
    if (currentRow >= 0 && currentRow < paramList->rowCount())
        paramList->setCurrentCell(currentRow, 0);
}

void CDialogAssociateValueForPrintParametes::OnAssociate()
{
    // currentRow is -1 until a row has been selected, and then the user is asked to choose a
    // parameter.
    if (currentRow < 0 || currentRow >= static_cast<int>(rows.size())) {
        ShowMessage(QStringLiteral("请选择参数"));
        return;
    }
    // The reference stays valid while the inner dialog is open, since nothing below changes the
    // size of rows.
    PrintParameterInfo& row = rows[static_cast<size_t>(currentRow)];
    CDialogParameterContent content(this);
    content.kind = kind;
    content.prompt = QStringLiteral("请为： %1关联内容").arg(row.paramName);
    content.OnInitDialog();
    // Cancelling leaves the present link of the parameter untouched.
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
        // The whole section is removed first. Otherwise a link that was changed would leave its
        // old entry behind, as the entries are keyed by billField and the parameter name is the
        // value.
        DeleteProfileSection(iniPath, QStringLiteral("Param"));
        for (const PrintParameterInfo& row : rows)
            WriteProfileString(iniPath, QStringLiteral("Param"), row.billField, row.paramName);
    }
    accept();
}
