/*
 * Shows the files linked to one customer and runs the commands on them. Loading fills `files`, the
 * period and the sort change that vector, and FillList then brings it to the list. A list row is
 * an index into `files`, so every change to the vector needs a FillList before a selection is read
 * again. The column layout and sort are read when the tab is made and written when it goes.
 */
#include "messaging/fileserver/PageDialogCustomerFiles.h"

#include "common/CustomerTabPages.h"
#include "lists/ListTexts.h"
#include "lists/StripeListCtrl.h"
#include "messaging/fileserver/DialogDeleteFile.h"
#include "messaging/fileserver/DialogDownFile.h"
#include "messaging/fileserver/FileListing.h"
#include "messaging/fileserver/FileRows.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/WorkerThread.h"

#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The editor is kept by reference and asked again at each upload and delete, so it must outlive
// the tab. The customer id is copied once, here.
CPageDialogCustomerFiles::CPageDialogCustomerFiles(ICustomerEditorContext& editor, QWidget* parent)
    : QWidget(parent), customerId(editor.CustomerId()), m_editor(editor)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    allRadio = new QRadioButton(QStringLiteral("全部文档"), this);
    periodRadio = new QRadioButton(QStringLiteral("指定时间"), this);
    allRadio->setChecked(true);
    const QDate today = Now().date();
    // The period starts as the month so far: on the 17th it runs from the 1st to the 17th.
    fromEdit = new QDateEdit(QDate(today.year(), today.month(), 1), this);
    toEdit = new QDateEdit(today, this);
    for (QDateEdit* e : {fromEdit, toEdit}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto* query = new QPushButton(QStringLiteral("查询"), this);
    uploadButton = new QPushButton(QStringLiteral("上传"), this);
    auto* download = new QPushButton(QStringLiteral("下载"), this);
    auto* open = new QPushButton(QStringLiteral("打开"), this);
    deleteButton = new QPushButton(QStringLiteral("删除"), this);
    top->addWidget(allRadio);
    top->addWidget(periodRadio);
    top->addWidget(fromEdit);
    top->addWidget(new QLabel(QStringLiteral("到"), this));
    top->addWidget(toEdit);
    top->addWidget(query);
    top->addStretch(1);
    for (QPushButton* b : {uploadButton, download, open, deleteButton})
        top->addWidget(b);
    layout->addLayout(top);
    list = new CStripeListCtrl(this);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    SetUpFileColumns(list);
    layout->addWidget(list, 1);
    m_fetch = new CWorkerThread(this);
    // the editor that only shows the customer lets nothing be stored or deleted
    uploadButton->setEnabled(!editor.IsReadOnly());
    deleteButton->setEnabled(!editor.IsReadOnly());
    connect(query, &QPushButton::clicked, this, &CPageDialogCustomerFiles::OnQuery);
    connect(uploadButton, &QPushButton::clicked, this, &CPageDialogCustomerFiles::OnUpload);
    connect(download, &QPushButton::clicked, this, &CPageDialogCustomerFiles::OnDownload);
    connect(open, &QPushButton::clicked, this, &CPageDialogCustomerFiles::OnOpen);
    connect(deleteButton, &QPushButton::clicked, this, &CPageDialogCustomerFiles::OnDelete);
    connect(list, &QWidget::customContextMenuRequested, this, &CPageDialogCustomerFiles::OnListMenu);
    // Read after SetUpFileColumns, as the saved layout applies to columns that must exist by then.
    const FileListSort saved = LoadFileListLayout(list, LayoutFileName());
    sortedColumn = saved.column;
    sortDescending = saved.descending;
    connect(list, &CStripeListCtrl::columnClick, this, [this](int column) {
        // The direction comes from the list's own sort mark. When SortFiles refuses the column,
        // the rows and the sort to be saved stay as they were.
        const bool descending = !list->IsSortAscending();
        if (!SortFiles(&files, column, descending))
            return;
        sortedColumn = column;
        sortDescending = descending;
        FillList();
    });
    LoadCustomerFiles();
    FillList();
}

CPageDialogCustomerFiles::~CPageDialogCustomerFiles()
{
    // The worker is stopped while the tab is still whole. The list is a child widget that goes
    // only in the QWidget destructor, so its layout can still be read here.
    m_fetch->Stop();
    SaveLayout();
}

void CPageDialogCustomerFiles::SaveLayout() const
{
    SaveFileListLayout(list, LayoutFileName(), {sortedColumn, sortDescending});
}

const FileInfo* CPageDialogCustomerFiles::SelectedFile() const
{
    // The pointer aims into `files` and holds only until that vector changes; a caller that
    // changes it copies the row first.
    const int row = SelectedRow(list);
    return row >= 0 && row < int(files.size()) ? &files[size_t(row)] : nullptr;
}

int CPageDialogCustomerFiles::LoadCustomerFiles()
{
    files.clear();
    // A customer not yet saved has no linked files: the list is empty, which counts as success,
    // and no query runs.
    if (customerId <= 0)
        return 1;
    if (!LoadVisibleFiles({QStringLiteral("customerid = ?"), {customerId}}, &files)) {
        ShowMessage(QStringLiteral("查询数据库 filemanage失败"));
        return 0;
    }
    return 1;
}

int CPageDialogCustomerFiles::LoadCustomerFilesInPeriod(const QDate& from, const QDate& to)
{
    // The period narrows the loaded rows in memory, not in the query. A failed load has shown its
    // message and left `files` empty.
    if (!LoadCustomerFiles())
        return 0;
    const QDateTime first(from, QTime(0, 0, 0));
    // Both days count in full: from the 1st to the 3rd keeps 23:59:59 on the 3rd and drops
    // 00:00:00 on the 4th. When `from` is after `to`, no file remains.
    const QDateTime last(to, QTime(23, 59, 59));
    std::erase_if(files, [&](const FileInfo& f) {
        // the stored form only; a time that does not parse is in no period
        const QDateTime t = QDateTime::fromString(f.uptime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return !t.isValid() || t < first || t > last;
    });
    return 1;
}

void CPageDialogCustomerFiles::FillList()
{
    FillFileList(list, files);
}

void CPageDialogCustomerFiles::OnQuery()
{
    if (periodRadio->isChecked())
        LoadCustomerFilesInPeriod(fromEdit->date(), toEdit->date());
    else
        LoadCustomerFiles();
    // Refilled after a failed load too: `files` is empty then, and the old rows must not stay in
    // the list.
    FillList();
}

void CPageDialogCustomerFiles::OnUpload()
{
    if (m_editor.IsReadOnly())
        return;
    const CustomerInfo customer = m_editor.CurrentCustomer();
    // Both the editor's present customer and the id this tab loads by must be saved ones; 0 in
    // either stops the upload.
    if (customer.customerid <= 0 || customerId <= 0) {
        ShowMessage(QStringLiteral("客户未保存不能上传"));
        return;
    }
    if (UploadAndRecord(this, customer.customerid, customer.companyname, &files))
        FillList();
}

void CPageDialogCustomerFiles::OnDownload()
{
    const FileInfo* file = SelectedFile();
    if (!file) {
        ShowMessage(PleaseSelectText());
        return;
    }
    CDialogDownFile dialog(this);
    dialog.downloadList = {*file};
    ExecModal(&dialog);
}

void CPageDialogCustomerFiles::OnListMenu(const QPoint& at)
{
    // the menu acts on the row under the pointer, which it selects; nowhere a row, no menu command
    const QModelIndex index = list->indexAt(at);
    if (index.isValid())
        list->SelectOnly(index.row());
    QMenu menu(this);
    QAction* download = menu.addAction(QStringLiteral("下载文档"));
    // Without the index test, the command given over empty space would download the row still
    // selected from before.
    if (ExecMenu(&menu, list->viewport()->mapToGlobal(at)) == download && index.isValid())
        OnDownload();
}

void CPageDialogCustomerFiles::OnOpen()
{
    const FileInfo* file = SelectedFile();
    if (!file) {
        ShowMessage(PleaseSelectText());
        return;
    }
    OpenStoredFile(*file, m_fetch);
}

void CPageDialogCustomerFiles::OnDelete()
{
    if (m_editor.IsReadOnly())
        return;
    const FileInfo* selected = SelectedFile();
    if (!selected) {
        ShowMessage(PleaseSelectText());
        return;
    }
    // A copy, because the deletion below changes `files`, into which `selected` points.
    const FileInfo file = *selected;
    if (!MayChangeFile(file, true))
        return;
    // the server keeps a file it did not delete: so do the row and the list
    DeleteFilesWithTheirRows(this, {file}, &files, [this] { FillList(); });
}
