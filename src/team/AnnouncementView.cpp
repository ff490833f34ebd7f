/*
 * Lists the logged-in user's own announcements and lets him add, change and delete them. The
 * dialog writes to no table: it takes an announcement in, checks the input and hands it back in
 * the same field, and the view then stores it through the free functions. All reading goes through
 * one shared database object whose current row ReadAnnouncement copies, so the rows of a query
 * must be read before the next query starts. Update and delete repeat the author in their
 * condition, which leaves rows of other authors untouched.
 */
#include "team/AnnouncementView.h"

#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "lists/StripeListCtrl.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "team/ListSelection.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kTitleLimit = 60;
constexpr int kContentLimit = 4000;

// Copies the current row of the last query, so the caller must have tested IsEof first. The column
// names follow the table's own spelling, annoucementid and annpersion included.
void ReadAnnouncement(AnnouncementInfo* a)
{
    g_localDb.GetIntField(QStringLiteral("annoucementid"), &a->annoucementid);
    g_localDb.GetStringField(QStringLiteral("annname"), &a->annname);
    g_localDb.GetStringField(QStringLiteral("anncontent"), &a->anncontent);
    g_localDb.GetIntField(QStringLiteral("annstatus"), &a->annstatus);
    g_localDb.GetStringField(QStringLiteral("anntime"), &a->anntime);
    g_localDb.GetStringField(QStringLiteral("annpersion"), &a->annpersion);
}

// The listed announcement as stored now; the listed copy when the table no longer holds it (its
// update then changes nothing and says so).
AnnouncementInfo StoredAnnouncement(const AnnouncementInfo& listed)
{
    // Starting from the listed copy lets a failed query and a missing row end the same way, with
    // the id kept for the later update.
    AnnouncementInfo stored = listed;
    if (g_localDb.ExecQuery(QStringLiteral("select * from annoucement where annoucementid = ?"),
                            {listed.annoucementid}) &&
        !g_localDb.IsEof())
        ReadAnnouncement(&stored);
    return stored;
}

std::vector<PlainColumn<AnnouncementInfo>> AnnouncementColumns()
{
    using A = AnnouncementInfo;
    return {
        {QStringLiteral("公告名称"), [](const A& a) { return a.annname; }},
        {QStringLiteral("公告内容"), [](const A& a) { return a.anncontent; }},
        {QStringLiteral("公告状态"),
         [](const A& a) { return a.annstatus != 0 ? QStringLiteral("已发布") : QStringLiteral("未发布"); },
         [](const A& a, const A& b, bool f) {
             const int cmp = a.annstatus < b.annstatus ? -1 : (b.annstatus < a.annstatus ? 1 : 0);
             return f ? -cmp : cmp;
         }},
        {QStringLiteral("公告添加时间"), [](const A& a) { return a.anntime; },
         [](const A& a, const A& b, bool f) {
             const QDate x = ParseStoredDate(a.anntime), y = ParseStoredDate(b.anntime);
             // A text that is no date ranks below every date: valid against invalid gives 1, or -1
             // with the flag. Two invalid dates compare as equal, which keeps the order consistent
             // for sorting.
             const int cmp =
                 x.isValid() != y.isValid() ? (x.isValid() ? 1 : -1) : (x < y ? -1 : (y < x ? 1 : 0));
             return f ? -cmp : cmp;
         }},
        {QStringLiteral("公告人"), [](const A& a) { return a.annpersion; }},
    };
}

} // namespace

// Writes the new id back into the row, hence the non-const reference. The id has to be fetched
// right after the insert, before another insert replaces it; on failure the row keeps the id it
// came with.
bool InsertAnnouncement(AnnouncementInfo& row)
{
    if (!g_localDb.Execute(QStringLiteral("insert into annoucement (annname, anncontent, annstatus, anntime, "
                                          "annpersion) values (?, ?, ?, ?, ?)"),
                           {row.annname, row.anncontent, row.annstatus, row.anntime, row.annpersion}))
        return false;
    row.annoucementid = static_cast<int>(GetLastInsertId());
    return true;
}

// True only when exactly one row changed. A statement that ran but matched nothing, because the
// row is gone or has another author, counts 0 and gives false.
bool UpdateOwnAnnouncement(const AnnouncementInfo& row)
{
    int changed = 0;
    return g_localDb.Execute(
               QStringLiteral("update annoucement set annname = ?, anncontent = ?, annstatus = ?, "
                              "anntime = ?, annpersion = ? where annoucementid = ? and annpersion = ?"),
               {row.annname, row.anncontent, row.annstatus, row.anntime, row.annpersion, row.annoucementid,
                g_currentUser.name},
               &changed) &&
           changed == 1;
}

// Asks for no count of changed rows, so true tells that the statement ran, not that a row was
// there to delete.
bool DeleteOwnAnnouncement(int id)
{
    return g_localDb.Execute(
        QStringLiteral("delete from annoucement where annoucementid = ? and annpersion = ?"),
        {id, g_currentUser.name});
}

// ------------------------------------------------------------------------------- the dialog

CDialogAnnouncement::CDialogAnnouncement(QWidget* parent)
    : QDialog(parent), m_date(TodayText()), m_author(g_currentUser.name)
{
    setWindowTitle(QStringLiteral("公告"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    titleEdit = new QLineEdit(this);
    titleEdit->setMaxLength(kTitleLimit);
    contentEdit = new QPlainTextEdit(this);
    contentEdit->setMinimumSize(420, 220);
    form->addRow(QStringLiteral("公告名称："), titleEdit);
    form->addRow(QStringLiteral("公告内容："), contentEdit);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    saveButton = new QPushButton(QStringLiteral("保存"), this);
    saveButton->setDefault(true);
    publishButton = new QPushButton(QStringLiteral("保存并发布"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(saveButton);
    buttons->addWidget(publishButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(saveButton, &QPushButton::clicked, this, &CDialogAnnouncement::OnSave);
    connect(publishButton, &QPushButton::clicked, this, &CDialogAnnouncement::OnSaveAndPublish);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // the content is limited like the stored column
    connect(contentEdit, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = contentEdit->toPlainText();
        // setPlainText raises textChanged again, so this runs a second time; the cut text has
        // exactly 4000 units, fails the test and ends the recursion.
        if (text.size() > kContentLimit)
            contentEdit->setPlainText(text.left(kContentLimit));
    });
}

// The caller sets modifyMode, readOnly and announcement first, then calls this, then runs the
// dialog. For a new announcement everything stays as constructed: empty fields, today's date, the
// current user as author and status 0.
void CDialogAnnouncement::OnInitDialog()
{
    if (!modifyMode && !readOnly)
        return;
    titleEdit->setText(announcement.annname);
    contentEdit->setPlainText(announcement.anncontent);
    // Author, date and status have no input field; they are kept aside here and put back by Save.
    m_author = announcement.annpersion;
    m_date = announcement.anntime;
    m_status = announcement.annstatus;
    if (readOnly) {
        saveButton->setEnabled(false);
        publishButton->setEnabled(false);
        titleEdit->setReadOnly(true);
        contentEdit->setReadOnly(true);
    }
}

void CDialogAnnouncement::Save(bool publish)
{
    // OnSave and OnSaveAndPublish are public, so the disabled buttons alone would not stop a
    // read-only dialog from accepting.
    if (readOnly)
        return;
    // Only the content is trimmed and required; blanks alone keep the dialog open. The title is
    // taken as typed and may be empty.
    const QString content = contentEdit->toPlainText().trimmed();
    if (content.isEmpty()) {
        ShowMessage(QStringLiteral("公告内容不能为空"));
        return;
    }
    // Plain saving passes the status on: 0 for a new announcement, 1 for one already published,
    // which stays published. The id is not touched, so the update can still find the row.
    announcement.annstatus = publish ? 1 : m_status;
    announcement.anncontent = content;
    announcement.annname = titleEdit->text();
    announcement.annpersion = m_author;
    announcement.anntime = m_date;
    accept();
}

// --------------------------------------------------------------------------------- the view

CAnnouncementView::CAnnouncementView(QWidget* parent)
    : CListPage(parent),
      m_records(nullptr, ConfigPath(QStringLiteral("AnnouncementView.ini")), AnnouncementColumns())
{
    ListPageDecl decl;
    decl.listKind = ListKind::Plain;
    decl.buttons = {{QStringLiteral("添加公告"), ListCommand::None, [this] { OnAdd(); }},
                    {QStringLiteral("修改"), ListCommand::None, [this] { OnModify(); }},
                    {QStringLiteral("删除"), ListCommand::None, [this] { OnDelete(); }}};
    Build(std::move(decl));
    m_records.SetList(PlainList());
    connect(PlainList(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            OnModify();
    });
    OnInitialUpdate();
}

void CAnnouncementView::OnOpening()
{
    m_records.Open();
}

void CAnnouncementView::closeEvent(QCloseEvent* event)
{
    m_records.SaveSettings();
    CListPage::closeEvent(event);
}

bool CAnnouncementView::LoadRows()
{
    // Emptied before the login test and the query, so neither a logged-out user nor a failed query
    // leaves rows of an earlier load behind.
    m_records.rows.clear();
    if (!g_currentUser.loggedIn)
        return true;
    if (!g_localDb.ExecQuery(
            QStringLiteral("select * from annoucement where annpersion = ? order by annoucementid"),
            {g_currentUser.name})) {
        ShowMessage(QStringLiteral("查询数据库 annoucement失败"));
        return false;
    }
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        AnnouncementInfo a;
        ReadAnnouncement(&a);
        m_records.rows.push_back(a);
    }
    m_records.SortStored();
    return true;
}

void CAnnouncementView::FillList()
{
    m_records.Fill();
}

void CAnnouncementView::OnAdd()
{
    CDialogAnnouncement dialog(this);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    // InsertAnnouncement fills in the id of this copy. The list must keep that id, or a later
    // change or deletion would not find the announcement.
    AnnouncementInfo row = dialog.announcement;
    if (!InsertAnnouncement(row)) {
        ShowMessage(QStringLiteral("添加失败"));
        return;
    }
    m_records.rows.push_back(row);
    FillList();
}

void CAnnouncementView::OnModify()
{
    const int row = SelectedRowOf(PlainList(), m_records.rows.size());
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择修改的项"));
        return;
    }
    CDialogAnnouncement dialog(this);
    dialog.modifyMode = true;
    // Read afresh, so the dialog starts from what the table holds now and not from the state at
    // the last load.
    dialog.announcement = StoredAnnouncement(m_records.rows[static_cast<size_t>(row)]);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    if (!UpdateOwnAnnouncement(dialog.announcement)) {
        ShowMessage(QStringLiteral("修改失败"));
        return;
    }
    // Matched by id, not by the row number taken before the dialog ran, so the result does not
    // depend on the order of the rows.
    for (AnnouncementInfo& a : m_records.rows)
        if (a.annoucementid == dialog.announcement.annoucementid)
            a = dialog.announcement;
    FillList();
}

void CAnnouncementView::OnDelete()
{
    const std::vector<int> rows = PlainList()->GetSelectedRows();
    if (rows.empty()) {
        ShowMessage(QStringLiteral("请选择要删除的列"));
        return;
    }
    if (ShowMessage(QStringLiteral("您确定要删除？"), MB_YESNO | MB_ICONQUESTION, QStringLiteral("提示")) !=
        IDYES)
        return;
    // The numbers point into m_records.rows, which must not change inside the loop: erasing row 1
    // here would make number 3 mean the former row 4.
    for (int row : rows) {
        if (row >= 0 && row < static_cast<int>(m_records.rows.size()) &&
            !DeleteOwnAnnouncement(m_records.rows[static_cast<size_t>(row)].annoucementid)) {
            ShowMessage(QStringLiteral("删除失败"));
            break;
        }
    }
    // Runs after a failure too, since the deletions before it have already been made.
    Reload();
}
