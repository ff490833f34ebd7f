/*
 * Builds the read-only forms on which an audited contact record, fee, deal, purchase or shared
 * file is shown. A page's constructor adds its rows through the Add helpers of CAuditPage, and
 * ShowRecord later copies the public record member into those widgets. LoadAndShow first fills
 * record from the key, while a caller that already holds the record assigns it and calls
 * ShowRecord itself. The bill pages also load their product lines into a list under the form. The
 * file page adds a download and a preview, for which a worker fetches the file and OnFetched shows
 * it back on the page.
 */
#include "team/AuditPages.h"

#include "common/Explorer_adexplorer.h"
#include "common/hooks/MessagingDialogs.h"
#include "data/Catalogues.h"
#include "data/FollowupHelpers.h"
#include "data/Loaders.h"
#include "data/Md5.h"
#include "data/Money.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/SalesHelpers.h"
#include "lists/StripeListCtrl.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ShellServices.h"
#include "platform/WorkerThread.h"
#include "platform/fileserver/FileServerClient.h"
#include "platform/fileserver/FileServerProtocol.h"
#include "platform/fileserver/FileServerTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace {

// A quantity, a discount, points.
QString PageFigure(double v)
{
    // Two fixed decimals, so 2.5 shows as 2.50.
    return QString::asprintf("%.2f", v);
}

// AddLines makes one column per caption and FillLines fills the cells by position, so these eleven
// captions and the eleven cells there must keep the same order.
const char16_t* const kLineCaptions[] = {u"产品编号", u"产品名称", u"规格",   u"型号",     u"单位", u"单价",
                                         u"数目",     u"折扣",     u"总金额", u"是否含税", u"备注"};

} // namespace

// ----------------------------------------------------------------------------------- the base

CAuditPage::CAuditPage(QWidget* parent) : QWidget(parent)
{
    // AddLines and CAuditPageFiles cast layout() back to QVBoxLayout, so the page's own layout has
    // to stay of that type.
    auto* layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    layout->addLayout(m_form);
}

// Walks the form rows and answers from the first one whose label matches exactly, colon included,
// and whose widget is of a kind handled below. The product list stands outside the form and is not
// found here.
QString CAuditPage::FieldText(const QString& label) const
{
    for (int r = 0; r < m_form->rowCount(); ++r) {
        // A row may have no label item, so the item is checked before its widget is asked for.
        auto* caption = qobject_cast<QLabel*>(m_form->itemAt(r, QFormLayout::LabelRole)
                                                  ? m_form->itemAt(r, QFormLayout::LabelRole)->widget()
                                                  : nullptr);
        QLayoutItem* field = m_form->itemAt(r, QFormLayout::FieldRole);
        if (!caption || caption->text() != label || !field)
            continue;
        QWidget* w = field->widget();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentText();
        if (auto* t = qobject_cast<QDateTimeEdit*>(w))
            return t->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (auto* b = qobject_cast<QCheckBox*>(w))
            return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    }
    // An unknown label and an empty field both give an empty string.
    return {};
}

QLineEdit* CAuditPage::AddText(const QString& label)
{
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    m_form->addRow(label, edit);
    return edit;
}

QDateTimeEdit* CAuditPage::AddTime(const QString& label)
{
    auto* edit = new QDateTimeEdit(this);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    edit->setReadOnly(true);
    // Only a starting value; SetTime replaces it when a record is shown.
    edit->setDateTime(Now());
    m_form->addRow(label, edit);
    return edit;
}

QComboBox* CAuditPage::AddChoice(const QString& label, const QStringList& entries)
{
    auto* combo = new QComboBox(this);
    combo->addItems(entries);
    // QComboBox has no read-only mode as the edits have, so it is disabled; code can still move
    // its selection.
    combo->setEnabled(false);
    m_form->addRow(label, combo);
    return combo;
}

CStripeListCtrl* CAuditPage::AddLines(const QString& label)
{
    auto* list = new CStripeListCtrl(this);
    for (const char16_t* c : kLineCaptions) {
        const QString caption = QString::fromUtf16(c);
        // Inserting at the current column count appends, so the columns follow the captions. The
        // tax column holds a short word and gets 30 instead of 100.
        list->InsertColumn(list->GetColumnCount(), caption, Qt::AlignLeft,
                           caption == QStringLiteral("是否含税") ? 30 : 100);
    }
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                           LVS_EX_HEADERDRAGDROP);
    static_cast<QVBoxLayout*>(layout())->addWidget(new QLabel(label, this));
    static_cast<QVBoxLayout*>(layout())->addWidget(list, 1);
    return list;
}

void CAuditPage::SetTime(QDateTimeEdit* edit, const QString& stored)
{
    // QDateTimeEdit ignores an invalid value and would keep the time of the record shown before,
    // so a text that does not parse is replaced by the current time.
    const QDateTime when = ParseStoredDateTime(stored.trimmed());
    edit->setDateTime(when.isValid() ? when : Now());
}

void CAuditPage::SelectBeginning(QComboBox* combo, const QString& text)
{
    for (int i = 0; i < combo->count(); ++i) {
        // The stored text may be shorter than the entry: "qq" selects "QQ联系". With several matches
        // the first in list order wins.
        if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

// The body stands here and not in the header, so only code in this source file can instantiate it.
// A line type needs all the members read below, as the deal and purchase lines have.
template <class Line> void CAuditPage::FillLines(CStripeListCtrl* list, const std::vector<Line>& lines)
{
    // Clearing first lets the same page show another record without the old lines staying.
    list->DeleteAllItems();
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const QStringList cells{l.productno,
                                l.productname,
                                l.specs,
                                l.producttype,
                                l.unit,
                                AmountText(l.perprice),
                                PageFigure(l.num),
                                PageFigure(l.discount),
                                AmountText(l.totalprice),
                                l.includetax ? QStringLiteral("含税") : QStringLiteral("不含税"),
                                l.summary};
        const int row = list->InsertItem(static_cast<int>(i), cells.front());
        // Column 0 was set by InsertItem, so the loop starts at 1, and it writes to the row the
        // control returned.
        for (int c = 1; c < cells.size(); ++c)
            list->SetItemText(row, c, cells[c]);
    }
}

// -------------------------------------------------------------------------- contact record

CAuditPageContactRecord::CAuditPageContactRecord(QWidget* parent) : CAuditPage(parent)
{
    m_contactor = AddText(QStringLiteral("联系人姓名："));
    m_company = AddText(QStringLiteral("单位名称："));
    // SelectBeginning compares the stored method with these entries, so rewording one changes
    // which stored texts are found.
    m_method = AddChoice(QStringLiteral("联系方式："),
                         {QStringLiteral("电话联系"), QStringLiteral("QQ联系"), QStringLiteral("MSN联系"),
                          QStringLiteral("传真联系"), QStringLiteral("面谈"), QStringLiteral("邮件联系"),
                          QStringLiteral("其他")});
    m_time = AddTime(QStringLiteral("联系时间："));
    m_product = AddText(QStringLiteral("销售产品："));
    m_next = AddTime(QStringLiteral("下次回访时间："));
    m_remind = new QCheckBox(QStringLiteral("提醒"), this);
    m_remind->setEnabled(false);
    m_form->addRow(QStringLiteral("提醒"), m_remind);
    m_content = AddText(QStringLiteral("主要联系内容："));
    m_result = AddText(QStringLiteral("联系结果："));
}

void CAuditPageContactRecord::LoadAndShow(int key)
{
    record = LoadContactRecord(key);
    ShowRecord();
}

void CAuditPageContactRecord::ShowRecord()
{
    m_contactor->setText(record.contactorname);
    m_company->setText(record.compname);
    SelectBeginning(m_method, record.contactmethod);
    SetTime(m_time, record.contacttime);
    m_product->setText(record.productname);
    SetTime(m_next, record.nextcontacttime);
    // Any nonzero value counts as a reminder.
    m_remind->setChecked(record.remind != 0);
    m_content->setText(record.contactcontent);
    m_result->setText(record.contactresult);
}

// -------------------------------------------------------------------------------------- fee

CAuditPageFees::CAuditPageFees(QWidget* parent) : CAuditPage(parent)
{
    // The entries are gathered before the rows are added, because AddChoice copies them at once.
    // They are read once per page, so parameters changed later do not appear in a page already
    // built.
    QStringList types, states;
    for (const TreeParamInfo& row : LoadAllTreeParameters()) {
        if (row.parentname.isEmpty())
            continue;
        // The tree rows of different fields come in one list, and dbname tells which box a row
        // belongs to.
        if (row.dbname.compare(QStringLiteral("feetype"), Qt::CaseInsensitive) == 0)
            types << row.name;
        else if (row.dbname.compare(QStringLiteral("feestatus"), Qt::CaseInsensitive) == 0)
            states << row.name;
    }
    m_company = AddText(QStringLiteral("关联客户："));
    m_type = AddChoice(QStringLiteral("费用类别："), types);
    m_fee = AddText(QStringLiteral("金额："));
    m_status = AddChoice(QStringLiteral("状态："), states);
    m_time = AddTime(QStringLiteral("日期："));
    m_seller = AddText(QStringLiteral("业务员："));
    m_handler = AddText(QStringLiteral("处理人："));
    m_summary = AddText(QStringLiteral("备注："));
}

void CAuditPageFees::LoadAndShow(int key)
{
    record = LoadFee(key);
    ShowRecord();
}

void CAuditPageFees::ShowRecord()
{
    m_company->setText(record.compname);
    SelectBeginning(m_type, record.feetype);
    m_fee->setText(AmountText(record.fee));
    SelectBeginning(m_status, record.feestatus);
    SetTime(m_time, record.feetime);
    m_seller->setText(record.sellpersion);
    m_handler->setText(record.donepersion);
    m_summary->setText(record.summary);
}

// ------------------------------------------------------------------------------ transaction

CAuditPageTranaction::CAuditPageTranaction(QWidget* parent) : CAuditPage(parent)
{
    m_contactor = AddText(QStringLiteral("联系人姓名："));
    m_company = AddText(QStringLiteral("单位名称："));
    m_phone = AddText(QStringLiteral("联系电话："));
    m_fax = AddText(QStringLiteral("传真："));
    m_addr = AddText(QStringLiteral("地址："));
    m_num = AddText(QStringLiteral("成交数目："));
    m_price = AddText(QStringLiteral("成交总价："));
    m_integ = AddText(QStringLiteral("此次交易积分："));
    m_owed = AddText(QStringLiteral("应收："));
    m_summary = AddText(QStringLiteral("备注："));
    m_lines = AddLines(QStringLiteral("产品信息："));
}

void CAuditPageTranaction::LoadAndShow(int key)
{
    record = LoadTransaction(key);
    ShowRecord();
}

void CAuditPageTranaction::ShowRecord()
{
    m_contactor->setText(record.contactorname);
    m_company->setText(record.compname);
    m_phone->setText(record.compphone);
    m_fax->setText(record.fax);
    m_addr->setText(record.addr);
    // The cast leaves a whole number here, while the quantities in the lines below show two
    // decimals.
    m_num->setText(QString::number(static_cast<long long>(record.productnum)));
    m_price->setText(AmountText(record.doneprice));
    m_integ->setText(PageFigure(record.integ));
    // Worked out from the price and the amount received each time the record is shown.
    m_owed->setText(TransactionLeftToReceive(record.doneprice, record.received).Text());
    m_summary->setText(record.summary);
    // An id of 0 or less has no stored lines to look up, so no query is made and FillLines just
    // empties the list.
    lines = record.transactionid > 0 ? LoadTransactionProducts(record.transactionid)
                                     : std::vector<TransactionProductInfo>{};
    FillLines(m_lines, lines);
}

// --------------------------------------------------------------------------------- purchase

CAuditPagePurchase::CAuditPagePurchase(QWidget* parent) : CAuditPage(parent)
{
    m_supplier = AddText(QStringLiteral("供货商："));
    m_contactor = AddText(QStringLiteral("联系人："));
    m_phone = AddText(QStringLiteral("联系电话："));
    m_fax = AddText(QStringLiteral("传真："));
    m_num = AddText(QStringLiteral("采购数目："));
    m_amount = AddText(QStringLiteral("采购金额："));
    m_time = AddTime(QStringLiteral("采购日期："));
    // The position of an entry is the stored status number: 0 is "正在执行", 1 "正在审核" and 2 "完成".
    // Reordering them would relabel the stored purchases.
    m_status = AddChoice(QStringLiteral("采购状态："),
                         {QStringLiteral("正在执行"), QStringLiteral("正在审核"), QStringLiteral("完成")});
    m_done = AddTime(QStringLiteral("交货日期："));
    m_buyer = AddText(QStringLiteral("采购人："));
    m_summary = AddText(QStringLiteral("备注："));
    m_needPay = AddText(QStringLiteral("应付款："));
    m_lines = AddLines(QStringLiteral("产品信息"));
}

void CAuditPagePurchase::LoadAndShow(int key)
{
    record = LoadPurchase(key);
    ShowRecord();
}

void CAuditPagePurchase::ShowRecord()
{
    m_supplier->setText(record.supplier);
    m_contactor->setText(record.contactor);
    m_phone->setText(record.phone);
    m_fax->setText(record.fax);
    m_num->setText(QString::number(record.purchasenum));
    m_amount->setText(AmountText(record.purchaseacc));
    SetTime(m_time, record.purchasetime);
    // With three entries, status 2 selects the last one, while 3 or -1 gives index -1, which
    // leaves the box blank instead of showing a wrong status.
    m_status->setCurrentIndex(
        record.purchasestatus >= 0 && record.purchasestatus < m_status->count() ? record.purchasestatus : -1);
    SetTime(m_done, record.donetime);
    m_buyer->setText(record.purchasepersion);
    m_summary->setText(record.summary);
    // what it owes as computed from its payments, never the needpay an earlier build stored
    m_needPay->setText(PurchaseOwed(record, PurchasePaidTotal(record.purchaseid)).Text());
    lines =
        record.purchaseid > 0 ? LoadPurchaseProducts(record.purchaseid) : std::vector<PurchaseProductInfo>{};
    FillLines(m_lines, lines);
}

// ------------------------------------------------------------------------------------- file

CAuditPageFiles::CAuditPageFiles(QWidget* parent) : CAuditPage(parent)
{
    m_customer = AddText(QStringLiteral("关联客户："));
    m_name = AddText(QStringLiteral("文件名称："));
    m_right = AddText(QStringLiteral("文件权限："));
    m_uploader = AddText(QStringLiteral("上传人："));
    m_time = AddText(QStringLiteral("上传时间："));
    m_category = AddText(QStringLiteral("文件分类："));
    auto* buttons = new QHBoxLayout;
    auto* download = new QPushButton(QStringLiteral("下载此文件"), this);
    auto* preview = new QPushButton(QStringLiteral("预览此文件"), this);
    buttons->addWidget(download);
    buttons->addWidget(preview);
    buttons->addStretch(1);
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->addLayout(buttons);
    m_browser = new CExplorer_adexplorer(this);
    column->addWidget(m_browser, 1);
    connect(download, &QPushButton::clicked, this, &CAuditPageFiles::OnDownload);
    connect(preview, &QPushButton::clicked, this, &CAuditPageFiles::OnPreview);
    // One worker serves all previews of the page, and its running state is what keeps a second
    // fetch from starting.
    m_fetch = new CWorkerThread(this);
}

CAuditPageFiles::~CAuditPageFiles()
{
    // the fetch touches only its own copies and the client, never this page
    m_fetch->Cancel();
}

void CAuditPageFiles::LoadAndShow(int key)
{
    record = LoadFileManageEntry(key);
    ShowRecord();
}

void CAuditPageFiles::ShowRecord()
{
    m_customer->setText(record.customercomp);
    // Only the display goes through VisibleFileName; record.filename itself remains the name used
    // on the server and in the local path.
    m_name->setText(VisibleFileName(record.filename));
    static const char16_t* const kRights[] = {u"管理员与自己可见", u"所有人可见", u"部门中有权限者可见"};
    // fileright is an index into kRights, so it is checked against 0 to 2 before the lookup.
    if (record.fileright >= 0 && record.fileright <= 2)
        m_right->setText(QString::fromUtf16(kRights[record.fileright]));
    m_uploader->setText(record.uppersion);
    m_time->setText(record.uptime);
    m_category->setText(record.filetype);
}

void CAuditPageFiles::OnDownload()
{
    if (record.filename.isEmpty()) {
        ShowMessage(QStringLiteral("文件为空"));
        return;
    }
    DownloadFilesDialog().Open({record});
}

QString CAuditPageFiles::LocalPath() const
{
    const QString folder = ServerFolderOf(record);
    // Name and folder both become parts of the path, so both have to pass. The empty result tells
    // OnPreview to stop before it creates a folder.
    if (!IsSafeRemoteName(record.filename) || !IsSafeRemoteFolder(folder))
        return {};
    return QDir(AppPath(QStringLiteral("TempFile"))).filePath(folder + QLatin1Char('/') + record.filename);
}

bool CAuditPageFiles::IsFetching() const
{
    return m_fetch->IsRunning();
}

void CAuditPageFiles::OnPreview()
{
    // A click during a fetch is dropped and gets no previewDone of its own.
    if (m_fetch->IsRunning())
        return;
    const QString local = LocalPath();
    if (local.isEmpty()) {
        previewError = QStringLiteral("文件名不合法：%1").arg(VisibleFileName(record.filename));
        ShowMessage(previewError);
        // Emitted on a refusal too, so a listener waiting for the end of the preview is not left
        // waiting.
        Q_EMIT previewDone();
        return;
    }
    QDir().mkpath(QFileInfo(local).absolutePath());
    // Copies for the worker, which must not reach into the page because the page may close while
    // it runs.
    const QString folder = ServerFolderOf(record);
    const QString name = record.filename;
    // Owned jointly by the worker's function and the finished handler, so it lives until the later
    // of the two is done with it.
    auto result = std::make_shared<FileServerResult>();
    // Connected before Start, so that a quick finish is not missed. The worker is reused, and
    // without the single-shot connection the second preview would run OnFetched twice. Having the
    // page as context drops the call once the page is gone.
    connect(
        m_fetch, &CWorkerThread::finished, this,
        [this, result](bool ok) { OnFetched(ok && result->ok, result->message); }, Qt::SingleShotConnection);
    m_fetch->Start([result, local, folder, name](const std::atomic_bool& cancel) {
        // An empty digest counts as no cached copy and leads straight to the download, without
        // asking the server for its digest.
        const QString cached = GetFileMd5(local);
        if (!cached.isEmpty() && cached == g_fileServer.QueryServerFileMd5(name, folder)) {
            result->ok = true; // the cached copy is the server's
            return;
        }
        // The cancel may have arrived while the digests were compared, and then no download is
        // started.
        if (cancel)
            return;
        *result = g_fileServer.Download(folder, name, local, DownloadMode::Replace, {}, &cancel);
    });
}

// previewDone comes last on both paths, so previewError is settled when listeners read it.
// ShowPreview may set it again after the clear here, when no program can open the file.
void CAuditPageFiles::OnFetched(bool ok, const QString& message)
{
    if (ok) {
        previewError.clear();
        ShowPreview(LocalPath());
    } else {
        previewError = message.isEmpty() ? QStringLiteral("下载文件失败") : message;
        // Otherwise the file previewed before would still be on view next to the error.
        m_browser->clear();
        ShowMessage(previewError);
    }
    Q_EMIT previewDone();
}

void CAuditPageFiles::ShowPreview(const QString& local)
{
    // Pictures show as pictures, pages and plain texts as themselves; any other file goes to the
    // desktop's program for it, since its bytes mean nothing as text.
    QImageReader reader(local);
    // canRead does not decode the whole picture, so a damaged one can pass it and still give a
    // null image; such a file goes on to the checks below.
    if (reader.canRead()) {
        const QImage image = reader.read();
        if (!image.isNull()) {
            const QUrl name(QStringLiteral("preview:image"));
            m_browser->clear();
            // The image is registered under a made-up URL before the HTML that names it is set, so
            // the tag finds it inside the document.
            m_browser->document()->addResource(QTextDocument::ImageResource, name, image);
            m_browser->setHtml(QStringLiteral("<img src=\"%1\">").arg(name.toString()));
            return;
        }
    }
    static const QStringList kShownAsPage{QStringLiteral("htm"), QStringLiteral("html"),
                                          QStringLiteral("txt")};
    // suffix() is the part after the last dot and case is ignored, so "report.v2.TXT" counts as
    // txt.
    if (kShownAsPage.contains(QFileInfo(local).suffix(), Qt::CaseInsensitive)) {
        m_browser->Navigate(local);
        return;
    }
    // Nothing is shown in the page for such a file, so the previous preview is removed.
    m_browser->clear();
    if (!ShellOpenUrl(QUrl::fromLocalFile(local).toString())) {
        previewError =
            QStringLiteral("没有可以打开此文件的程序，无法预览：%1").arg(VisibleFileName(record.filename));
        ShowMessage(previewError);
    }
}
