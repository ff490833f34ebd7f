/*
 * Runs what bill editors have in common: OK stores the bill through the derived class before the
 * counter is written, and each print builds a new request once CheckPrint has agreed.
 */
#include "common/BillEditor.h"

#include "common/SplitPrintButton.h"
#include "common/hooks/PrintingDialogs.h"
#include "platform/AppPaths.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

// The folder is read once, here, which may also install the kind's shipped template. The kind must
// be registered first, or templateFolder stays empty.
CBillEditor::CBillEditor(int kind, const QString& iniName, const QString& numberPrefix, QWidget* parent)
    : QDialog(parent), counter(ConfigPath(iniName), numberPrefix),
      templateFolder(ReadPrintTemplateFolder(kind)), m_kind(kind)
{
}

void CBillEditor::OnOK()
{
    if (IsViewOnly()) {
        reject();
        return;
    }
    if (!StoreBill())
        return;
    // The number is used up only by a stored bill.
    counter.StoreIfDrawn();
    accept();
}

void CBillEditor::OnPrint()
{
    if (CheckPrint())
        PrintBillFromTemplate(MakePrintRequest(BillOutput::Preview), QString(), &printState);
}

void CBillEditor::OnPrintMenu()
{
    // m_menuAnchor is null until MakePrintButton has run; the menu then opens at the mouse cursor.
    if (CheckPrint())
        PickTemplateFromMenu(MakePrintRequest(BillOutput::Preview), m_menuAnchor, &printState);
}

void CBillEditor::OnPrintSettings()
{
    PrintTemplateSettingsDialog().Open(m_kind, templateFolder);
}

SplitPrintButton* CBillEditor::MakePrintButton(const QString& caption)
{
    auto* button = new SplitPrintButton(caption, this);
    m_menuAnchor = button;
    connect(button->mainButton, &QPushButton::clicked, this, &CBillEditor::OnPrint);
    connect(button->menuButton, &QToolButton::clicked, this, &CBillEditor::OnPrintMenu);
    return button;
}

void CBillEditor::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (!escapeKeepsBill) {
            QDialog::keyPressEvent(event);
            return;
        }
        // QDialog would reject the dialog on Escape, so the event must not reach it.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
