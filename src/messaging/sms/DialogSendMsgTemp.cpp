/*
 * Manages the stored message templates and hands one text back to the caller. List rows and
 * `templates` run in parallel, so the current row serves as the index for loading the edits,
 * updating and deleting. Each change goes to the database first and reaches `templates` only when
 * that succeeded; the list is then refilled from the vector. Confirming returns the text in the
 * edits, which may differ from the stored template.
 */
#include "messaging/sms/DialogSendMsgTemp.h"

#include "lists/ListTexts.h"
#include "messaging/sms/DialogMsgParam.h"
#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

void InsertAtSelectionStart(QPlainTextEdit* edit, const QString& text)
{
    QTextCursor cursor = edit->textCursor();
    // Moving the position also moves the anchor, which clears the selection; insertText would
    // otherwise replace the selected text. With "b" selected in "abc", inserting "X" gives "aXbc".
    cursor.setPosition(cursor.selectionStart());
    cursor.insertText(text);
    // The edit works with its own cursor, so the changed copy is set back; the caret ends up right
    // after the inserted text.
    edit->setTextCursor(cursor);
}

CDialogSendMsgTemp::CDialogSendMsgTemp(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("短信模板"));
    resize(620, 380);
    auto* layout = new QGridLayout(this);
    templateList = new QListWidget(this);
    // Makes the list emit customContextMenuRequested, which OnListMenu answers.
    templateList->setContextMenuPolicy(Qt::CustomContextMenu);
    templateList->setMinimumWidth(180);
    layout->addWidget(templateList, 0, 0, 4, 1);
    nameEdit = new QLineEdit(this);
    layout->addWidget(new QLabel(QStringLiteral("模板名称："), this), 0, 1);
    layout->addWidget(nameEdit, 0, 2);
    contentEdit = new QPlainTextEdit(this);
    layout->addWidget(new QLabel(QStringLiteral("模板内容："), this), 1, 1, Qt::AlignTop);
    layout->addWidget(contentEdit, 1, 2);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(2, 1);
    auto* note = new QLabel(QStringLiteral("注意：短信70个字为一条信息，请控制字数"), this);
    note->setStyleSheet(QStringLiteral("color: #c00000"));
    layout->addWidget(note, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    auto* create = new QPushButton(QStringLiteral("新建"), this);
    auto* modify = new QPushButton(QStringLiteral("修改"), this);
    auto* insert = new QPushButton(QStringLiteral("插入参数"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(create);
    buttons->addWidget(modify);
    buttons->addWidget(insert);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 3, 1, 1, 2);
    connect(templateList, &QListWidget::currentRowChanged, this, &CDialogSendMsgTemp::OnSelectTemplate);
    connect(templateList, &QWidget::customContextMenuRequested, this, &CDialogSendMsgTemp::OnListMenu);
    connect(create, &QPushButton::clicked, this, &CDialogSendMsgTemp::OnNewTemplate);
    connect(modify, &QPushButton::clicked, this, &CDialogSendMsgTemp::OnModifyTemplate);
    connect(insert, &QPushButton::clicked, this, &CDialogSendMsgTemp::OnInsertParam);
    connect(ok, &QPushButton::clicked, this, &CDialogSendMsgTemp::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs last because it fills the list created above.
    OnInitDialog();
}

// LoadSmsTemplates empties the vector before it reads, so after a failure the refill shows an
// empty list.
void CDialogSendMsgTemp::OnInitDialog()
{
    if (!LoadSmsTemplates(&templates))
        ShowMessage(QStringLiteral("读取短信模板失败"));
    RefillList();
}

void CDialogSendMsgTemp::RefillList()
{
    // Keeps changes of the current row during the refill from running OnSelectTemplate, which
    // could overwrite what is typed in the edits.
    const QSignalBlocker block(templateList);
    templateList->clear();
    for (const SmsTemplateInfo& t : templates)
        templateList->addItem(t.modelname);
    // No row is current after a refill, so an old row number can't point at a different template.
    // The edits keep their text.
    templateList->setCurrentRow(-1);
}

void CDialogSendMsgTemp::OnSelectTemplate()
{
    // The row is -1 when none is current; the edits are then left alone. Otherwise the stored
    // texts replace whatever was typed there.
    const int row = templateList->currentRow();
    if (row < 0 || row >= int(templates.size()))
        return;
    nameEdit->setText(templates[size_t(row)].modelname);
    contentEdit->setPlainText(templates[size_t(row)].modelcontent);
}

void CDialogSendMsgTemp::OnListMenu(const QPoint& at)
{
    QMenu menu(this);
    QAction* remove = menu.addAction(QStringLiteral("删除"));
    // For a scroll area such as this list, Qt gives the menu position in viewport coordinates, so
    // the viewport does the mapping. Any result other than the delete action changes nothing.
    if (ExecMenu(&menu, templateList->viewport()->mapToGlobal(at)) == remove)
        OnDeleteTemplate();
}

void CDialogSendMsgTemp::OnDeleteTemplate()
{
    const int row = templateList->currentRow();
    if (row < 0 || row >= int(templates.size()))
        return;
    if (!DeleteSmsTemplate(templates[size_t(row)].msgmodelid)) {
        ShowMessage(QStringLiteral("删除短信模板失败"));
        return;
    }
    // Erased only after the database delete, and before the refill, so that rows and indexes match
    // again.
    templates.erase(templates.begin() + row);
    RefillList();
}

// Writes both members even when it returns false. The name is stored trimmed, so " A " becomes
// "A"; the content keeps its outer spaces and is trimmed only for the empty check.
bool CDialogSendMsgTemp::TakeEdits()
{
    templateName = nameEdit->text().trimmed();
    templateContent = contentEdit->toPlainText();
    if (templateName.isEmpty()) {
        ShowMessage(QStringLiteral("模板名称不能为空"));
        return false;
    }
    if (templateContent.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("模板内容不能为空"));
        return false;
    }
    return true;
}

void CDialogSendMsgTemp::OnNewTemplate()
{
    if (!TakeEdits())
        return;
    // The id 0 is a placeholder: InsertSmsTemplate writes the new row's id into `info`. The push
    // must follow it, because a later update or delete finds the row by that id.
    SmsTemplateInfo info{0, templateName, templateContent};
    if (!InsertSmsTemplate(&info)) {
        ShowMessage(QStringLiteral("保存短信模板失败"));
        return;
    }
    templates.push_back(info);
    RefillList();
}

void CDialogSendMsgTemp::OnModifyTemplate()
{
    // Checked before the edits are taken, so a missing selection is reported ahead of an empty
    // name or content.
    const int row = templateList->currentRow();
    if (row < 0 || row >= int(templates.size())) {
        ShowMessage(PleaseSelectText());
        return;
    }
    if (!TakeEdits())
        return;
    // Works on a copy that keeps the id; the list entry stays unchanged if the update fails.
    SmsTemplateInfo info = templates[size_t(row)];
    info.modelname = templateName;
    info.modelcontent = templateContent;
    if (!UpdateSmsTemplate(info)) {
        ShowMessage(QStringLiteral("保存短信模板失败"));
        return;
    }
    templates[size_t(row)] = info;
    RefillList();
}

void CDialogSendMsgTemp::OnInsertParam()
{
    CDialogMsgParam dialog(this);
    // Goes in ahead of any selected text, which is kept. Cancelling leaves the content as it was.
    if (ExecModal(&dialog) == IDOK)
        InsertAtSelectionStart(contentEdit, dialog.chosen.placeholder);
}

// Needs a current row, yet returns the text of the edits: changes typed without pressing "修改"
// reach the caller while the stored template stays the same. Unlike TakeEdits, it neither trims
// the name nor refuses empty texts.
void CDialogSendMsgTemp::OnOK()
{
    if (templateList->currentRow() < 0) {
        ShowMessage(PleaseSelectText());
        return;
    }
    templateName = nameEdit->text();
    templateContent = contentEdit->toPlainText();
    accept();
}
