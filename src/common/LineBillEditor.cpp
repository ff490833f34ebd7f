/*
 * Ties an editable line grid to the bill form around it. The grid's signals lead to the handlers a
 * derived form implements, the first show fills the form, and closing reads the column layout back
 * into lineColumns.
 */
#include "common/LineBillEditor.h"

#include "lists/MyReport.h"
#include "platform/report/ReportRecord.h"

CLineBillEditor::CLineBillEditor(int kind, const QString& iniName, const QString& numberPrefix,
                                 QWidget* parent)
    : CBillEditor(kind, iniName, numberPrefix, parent)
{
}

CLineBillEditor::~CLineBillEditor()
{
    // The grid reports its focus going while the children are destroyed: not to this any more.
    if (lineGrid) {
        lineGrid->disconnect(this);
        lineGrid->ResetContent();
    }
}

CMyReport* CLineBillEditor::MakeLineGrid()
{
    lineGrid = new CMyReport(this);
    lineGrid->AllowEdit(true);
    lineGrid->SetMultipleSelection(false);
    lineGrid->setMinimumHeight(180);
    connect(lineGrid, &ReportControl::itemButtonClicked, this,
            [this](ReportRecord* record, int itemIndex, int) { OnUnitButton(record, itemIndex); });
    connect(lineGrid, &CMyReport::unitTyped, this, &CLineBillEditor::OnUnitTyped);
    connect(lineGrid, &CMyReport::billLineChanged, this, &CLineBillEditor::RecalcTotals);
    return lineGrid;
}

void CLineBillEditor::showEvent(QShowEvent* event)
{
    // The flag is only read in this class: OnInitDialog has to set it, or the form is filled again
    // at each show and done() saves no layout.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CLineBillEditor::done(int result)
{
    // A form that was never filled may have no grid yet, and no layout to save.
    if (m_initialised)
        lineGrid->SaveColumnLayout(lineColumns);
    QDialog::done(result);
}
