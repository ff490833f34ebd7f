#pragma once

#include "messaging/sms/SmsData.h"

#include <QDialog>

#include <vector>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;

// "短信模板": the reusable message texts of msgmodel, shared by all users.
class CDialogSendMsgTemp : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogSendMsgTemp(QWidget* parent = nullptr);

    QString templateName;
    QString templateContent; // the text chosen, on IDOK
    std::vector<SmsTemplateInfo> templates;

    QLineEdit* nameEdit = nullptr;
    QPlainTextEdit* contentEdit = nullptr;
    QListWidget* templateList = nullptr;

    void OnInitDialog();
    void OnSelectTemplate();
    void OnDeleteTemplate();
    void OnNewTemplate();
    void OnModifyTemplate();
    void OnInsertParam();
    void OnOK();
    // The popup menu of the list ("删除").
    void OnListMenu(const QPoint& at);

private:
    void RefillList();
    // Takes the edits; false after the message when one is empty.
    bool TakeEdits();
};

// Inserts the text at the start of the edit's selection, leaving the selected text in place.
void InsertAtSelectionStart(QPlainTextEdit* edit, const QString& text);
