#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

// The common shape of the four one-text dialogs of the work reports (plan, summary, comment,
// reply): a label, a multi-line edit in which Enter makes a new line, "确定" and "取消". None of
// them touches the database: the caller sets the text, runs the dialog and reads the text back
// after IDOK.
//
//     CDialogSummary dialog;
//     dialog.summaryText = stored;
//     dialog.OnInitDialog();
//     if (ExecModal(&dialog) == IDOK) store(dialog.summaryText);
class CWorkTextDialog : public QDialog
{
    Q_OBJECT

public:
    QPlainTextEdit* textEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    // Shows the dialog's text in the edit (once; showing the dialog runs it when the caller did
    // not).
    void OnInitDialog();
    // "确定": each dialog checks and takes the text its own way.
    virtual void OnConfirm() = 0;

protected:
    CWorkTextDialog(const QString& caption, const QString& label, QWidget* parent);
    // The text the edit is bound to.
    virtual QString& BoundText() = 0;
    // Copies the edit into the bound text.
    void TakeText();
    // Called once the edit shows the bound text.
    virtual void TextShown() {}
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
