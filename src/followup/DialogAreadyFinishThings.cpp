/*
 * Fills a one-column list when the dialog is first shown. The caller sets kind, member and both
 * dates beforehand; showEvent then runs OnInitDialog once, which loads the lines, composes the
 * title and hands over to FillList.
 */
#include "followup/DialogAreadyFinishThings.h"

#include "followup/WorkReports.h"
#include "lists/MessageRecordWorkReport.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"

#include <QLabel>
#include <QVBoxLayout>

CDialogAreadyFinishThings::CDialogAreadyFinishThings(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("联系客户"));
    auto* layout = new QVBoxLayout(this);
    titleLabel = new QLabel(this);
    layout->addWidget(titleLabel);
    list = new CMyReport(this);
    layout->addWidget(list, 1);
    resize(560, 380);
}

void CDialogAreadyFinishThings::OnInitDialog()
{
    m_initialised = true;
    ReportColumnInfo detail;
    detail.caption = QStringLiteral("详情");
    detail.fieldName = QStringLiteral("scheduletime");
    detail.width = 500;
    detail.itemIndex = 0;
    list->RebuildColumns({detail});
    columns = list->ApplyColumnLayout({detail});

    static const char16_t* const kTitles[] = {u"%1: %2~%3 联系客户如下", u"%1: %2~%3 新增客户如下",
                                              u"%1: %2~%3 成交客户如下", u"%1: %2~%3 成交金额如下"};
    lines.clear();
    title.clear();
    // Any other kind leaves the title and the lines empty, so the dialog opens with an empty list.
    if (kind >= 0 && kind <= 3) {
        // The three texts are put in by one arg call, so a "%2" inside a member's name is not
        // replaced. Kind 1 gives "M: 2024-05-01~2024-05-31 新增客户如下" for a member M.
        title = QString::fromUtf16(kTitles[kind]).arg(member, beginDate, endDate);
        // Only the new customers' list reports a failed query; the others stay empty.
        if (!LoadFinishedThings(kind, member, beginDate, endDate, &lines) && kind == 1)
            ShowMessage(QStringLiteral("查询数据库 customers失败"));
    }
    titleLabel->setText(title);
    FillList();
    list->SetWordWrap(true);
}

void CDialogAreadyFinishThings::FillList()
{
    list->ResetContent();
    for (const FinishedThingInfo& line : lines)
        list->AddRecord(new CMessageRecordAreadyFinishThings(line));
    list->Populate();
}

void CDialogAreadyFinishThings::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}
