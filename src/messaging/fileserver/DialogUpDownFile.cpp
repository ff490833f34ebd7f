/*
 * Builds a list of local files and sends it to the file server as one batch run by the base class.
 * Each entry takes its category and customer when it is added, and its visibility and server
 * folder when the upload starts. Rows of fileList and entries of uploadList share the same index,
 * which is how progress and completion find their file. Completed entries are copied to uploaded,
 * where the caller reads them after the dialog closes, so customerId and customerName go in before
 * the first show and the result comes out after it.
 */
#include "messaging/fileserver/DialogUpDownFile.h"

#include "common/DialogContentValue.h"
#include "common/hooks/CustomerDialogs.h"
#include "data/Catalogues.h"
#include "data/CustomerRows.h"
#include "lists/StripeListCtrl.h"
#include "messaging/fileserver/FileListing.h"
#include "platform/Dialogs.h"
#include "platform/fileserver/FileServerClient.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

CDialogUpDownFile::CDialogUpDownFile(QWidget* parent)
    : CFileBatchDialog(QStringLiteral("上传完成情况"), QStringLiteral("传输文件没有完成，是否需要强制退出"),
                       parent)
{
    setWindowTitle(QStringLiteral("上传/下载文件"));
    resize(800, 460);
    auto* layout = new QGridLayout(this);
    categoryCombo = new QComboBox(this);
    categoryCombo->setMinimumWidth(180);
    categoryButton = new QPushButton(QStringLiteral("..."), this);
    categoryButton->setFixedWidth(32);
    customerEdit = new QLineEdit(this);
    customerEdit->setReadOnly(true);
    customerButton = new QPushButton(QStringLiteral("查询客户"), this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("文件分类："), this));
    top->addWidget(categoryCombo);
    top->addWidget(categoryButton);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("关联客户："), this));
    top->addWidget(customerEdit, 1);
    top->addWidget(customerButton);
    layout->addLayout(top, 0, 0, 1, 2);

    // The base constructor has already created fileList; its columns are added later, in
    // OnInitDialog.
    layout->addWidget(fileList, 1, 0);
    addButton = new QPushButton(QStringLiteral("添加上传文件"), this);
    removeButton = new QPushButton(QStringLiteral("从列表中移去上传文件"), this);
    auto* side = new QVBoxLayout;
    side->addWidget(addButton);
    side->addWidget(removeButton);
    side->addStretch(1);
    layout->addLayout(side, 1, 1);
    layout->setRowStretch(1, 1);

    rightGroup = new QButtonGroup(this);
    auto* rights = new QHBoxLayout;
    rights->addWidget(new QLabel(QStringLiteral("权限："), this));
    const char16_t* captions[] = {u"管理员与自己可见", u"所有人可见", u"部门中有权限人可见"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf16(captions[i]), this);
        rightGroup->addButton(radio, i);
        rights->addWidget(radio);
    }
    rights->addStretch(1);
    uploadButton = new QPushButton(QStringLiteral("上传"), this);
    rights->addWidget(uploadButton);
    layout->addLayout(rights, 2, 0, 1, 2);

    connect(categoryButton, &QPushButton::clicked, this, &CDialogUpDownFile::OnEditCategories);
    connect(customerButton, &QPushButton::clicked, this, &CDialogUpDownFile::OnChooseCustomer);
    connect(addButton, &QPushButton::clicked, this, &CDialogUpDownFile::OnAddFiles);
    connect(removeButton, &QPushButton::clicked, this, &CDialogUpDownFile::OnRemoveFile);
    connect(uploadButton, &QPushButton::clicked, this, &CDialogUpDownFile::OnUpload);
}

void CDialogUpDownFile::showEvent(QShowEvent* event)
{
    OnInitDialog();
    QDialog::showEvent(event);
}

// Runs its body once, because showEvent comes again whenever the dialog is hidden and shown. A
// second pass would add the four columns again and reset the category and visibility the user had
// chosen.
void CDialogUpDownFile::OnInitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    SetUpFileList();
    FillCategories();
    rightGroup->button(0)->setChecked(true);
    customerEdit->setText(customerName);
}

void CDialogUpDownFile::FillCategories()
{
    categoryCombo->clear();
    for (const TreeParamInfo& row : LoadAllTreeParameters()) {
        // Only rows with a parent are categories to choose from; a "filetype" row without one is
        // the top of the tree. With no category at all the index becomes -1 and currentText is
        // empty.
        if (row.dbname.compare(QStringLiteral("filetype"), Qt::CaseInsensitive) == 0 &&
            !row.parentname.isEmpty())
            categoryCombo->addItem(row.name);
    }
    categoryCombo->setCurrentIndex(categoryCombo->count() > 0 ? 0 : -1);
}

void CDialogUpDownFile::OnEditCategories()
{
    CDialogContentValue dialog(this);
    dialog.dbname = QStringLiteral("filetype");
    dialog.treetype = 2;
    dialog.OnInitDialog();
    const int result = ExecModal(&dialog);
    // The combo is refilled whichever way the dialog closed, since the categories may have been
    // edited before a cancel. Refilling selects the first entry, so the value chosen with OK is
    // looked up afterwards; after a cancel, or when the name is not found, the first entry stays
    // selected.
    FillCategories();
    const int chosen = result == IDOK ? categoryCombo->findText(dialog.chosenValue, Qt::MatchExactly) : -1;
    if (chosen >= 0)
        categoryCombo->setCurrentIndex(chosen);
}

void CDialogUpDownFile::OnChooseCustomer()
{
    CustomerInfo chosen;
    if (!ChooseCustomerDialog().Open(chosen))
        return;
    // Applies to files added from now on. A file added under customer 5 keeps customer 5 when 8 is
    // chosen afterwards.
    customerId = chosen.customerid;
    customerName = chosen.companyname;
    customerEdit->setText(customerName);
}

void CDialogUpDownFile::OnAddFiles()
{
    QString refused;
    const QStringList paths = UploadableFiles(
        PickOpenFiles(QStringLiteral("打开"), QStringLiteral("DOC Files (*.doc);;All Files (*)")), &refused);
    for (const QString& path : paths)
        AddFile(path);
    // Accepted files are added first, so one refused path does not hold back the others picked
    // with it.
    if (!refused.isEmpty())
        ShowMessage(refused);
}

void CDialogUpDownFile::AddFile(const QString& path)
{
    UploadFileInfo info;
    info.customerid = customerId;
    info.customercomp = customerName;
    info.filetype = categoryCombo->currentText();
    info.filename = path;
    info.bareName = QFileInfo(path).fileName();
    uploadList.push_back(info);
    // The whole list is rebuilt so that row i stays entry i of uploadList. This also blanks the
    // status column, including percentages left by an earlier batch.
    RefillFileList();
}

void CDialogUpDownFile::RefillFileList()
{
    fileList->DeleteAllItems();
    for (const UploadFileInfo& f : uploadList)
        AddFileRow(f.bareName, f.filetype, f.customercomp);
}

void CDialogUpDownFile::OnRemoveFile()
{
    // Taking an entry out during a batch would shift the indexes the worker reports, and
    // OnFileDone would record the wrong file.
    if (IsWorkerRunning())
        return;
    const int row = SelectedRow(fileList);
    if (row < 0 || row >= int(uploadList.size())) {
        ShowMessage(QStringLiteral("请选择要移除的文件"));
        return;
    }
    uploadList.erase(uploadList.begin() + row);
    RefillFileList();
}

void CDialogUpDownFile::OnUpload()
{
    if (IsWorkerRunning())
        return;
    if (uploadList.empty()) {
        ShowMessage(QStringLiteral("没有上传文件"));
        return;
    }
    // One visibility holds for the whole batch, read now and not when the files were added. With
    // no button checked checkedId is -1, which becomes 0, the narrowest choice.
    const int right = std::max(0, rightGroup->checkedId());
    for (UploadFileInfo& f : uploadList) {
        f.fileright = right;
        f.serverfolder = f.filetype;
    }
    StartBatch(
        int(uploadList.size()),
        [files = uploadList](int i, const CFileServerClient::Progress& progress,
                             const std::atomic_bool& cancel) {
            const UploadFileInfo& f = files[size_t(i)];
            return g_fileServer.Upload(f.filename, f.serverfolder, f.bareName, progress, &cancel);
        },
        QString());
}

void CDialogUpDownFile::OnFileDone(int index)
{
    if (index < 0 || index >= int(uploadList.size()))
        return;
    // The last progress report may have stopped short of the end, so completion itself writes 100.
    // The entry joins uploaded at once: if the third file of five fails, the first two are still
    // in the result.
    fileList->SetItemText(index, 3, FormatTransferPercent(100.0));
    uploaded.push_back(uploadList[size_t(index)]);
}

void CDialogUpDownFile::SetBusy(bool busy)
{
    // Replaces the base version, because this dialog has no okButton or cancelButton. The category
    // combo stays usable during a batch, as it only affects files added later.
    for (QPushButton* b : {uploadButton, addButton, removeButton, categoryButton, customerButton})
        b->setEnabled(!busy);
}
