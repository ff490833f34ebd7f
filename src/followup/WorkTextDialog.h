#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QPlainTextEdit;
class QPushButton;

// The common shape of the four one-text dialogs of the work reports (plan, summary, comment,
// reply): a label, a multi-line edit in which Enter makes a new line, "确定" and "取消". None of
// them touches the database itself: the caller sets the text and a store, which runs inside
// "确定" with the text the caller reads back after IDOK; when the store fails the dialog stays
// open with the text typed.
//
//     CDialogSummary dialog;
//     dialog.summaryText = stored;
//     dialog.store = [](const QString& text) { return write(text); }; // says its failure
//     dialog.OnInitDialog();
//     if (ExecModal(&dialog) == IDOK) show(dialog.summaryText);
class CWorkTextDialog : public QDialog
{
    Q_OBJECT

public:
    QPlainTextEdit* textEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    // Runs inside "确定" with the text the dialog gives back; false (after its own message) keeps
    // the dialog open. Unset: nothing is stored.
    std::function<bool(const QString& text)> store;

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
    // Ends "确定" with the text given back: stores it, then closes with IDOK.
    void Finish(const QString& text);
    // Called once the edit shows the bound text.
    virtual void TextShown() {}
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
