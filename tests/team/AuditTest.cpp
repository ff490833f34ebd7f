/*
 * Checks audits from submission through decision to deletion, and the page that previews an
 * audited file. CDialogAudit gathers decisions in memory and WriteAuditDecisions stores them, so
 * tests of the dialog alone look at its map or call that function, while CAuditView does both in
 * one command. Audit rows are mostly inserted directly; the acting account logs in before the view
 * or dialog is built, as rights and lists depend on it. The preview tests run against a file
 * server process that their fixture starts for the suite, and two of them show their pages in
 * child processes.
 */
#include "TeamFixture.h"

#include "common/Explorer_adexplorer.h"
#include "common/MailHtmlBounds.h"
#include "data/RowTable.h"
#include "data/RowTables.h"
#include "lists/StripeListCtrl.h"
#include "platform/AppPaths.h"
#include "platform/ShellServices.h"
#include "platform/fileserver/FileServerClient.h"
#include "support/FileServerPeer.h"
#include "support/PagesInChild.h"
#include "support/RowClicks.h"
#include "team/AuditPages.h"
#include "team/AuditRecords.h"
#include "team/AuditView.h"
#include "team/DialogAudit.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>

#include <memory>

namespace {

// Members: admin, 主管甲 (head), 业务乙 (plain), 组员丙 (lower), 财务丁 (other).
class AuditTest : public TeamTest
{
protected:
    // Status 0 is an open audit, 1 an approved, 2 a rejected and 3 a passed-on one. The defaults
    // make an audit of contact record 1. A failed insert is an EXPECT because ASSERT cannot stand
    // in a function that returns a value.
    static int AddAudit(const QString& submitter, const QString& auditor, int status, int type = 1,
                        int item = 1)
    {
        EXPECT_TRUE(g_localDb.Execute(
            QStringLiteral("insert into audit (type, typedbid, submitpersion, auditpersion, "
                           "status, submittime) values (?, ?, ?, ?, ?, ?)"),
            {type, item, submitter, auditor, status, QStringLiteral("2013-09-01 10:00:00")}));
        return static_cast<int>(GetLastInsertId());
    }
    // Reads submitter|auditor|status|time. An empty text means that the audit is gone, which the
    // delete tests rely on; the time shows whether a step touched it.
    static QString AuditRow(int id)
    {
        const QStringList row =
            Column(QStringLiteral("select submitpersion || '|' || auditpersion || '|' || status "
                                  "|| '|' || submittime as v from audit where auditid = ?"),
                   {id});
        return row.isEmpty() ? QString() : row.front();
    }
    static int Suggestions(int id)
    {
        return Column(QStringLiteral("select auditsuggestid as v from auditsuggest where auditid = ?"), {id})
            .size();
    }
    // What a click on the row does: selects it, which shows its item.
    static void Click(CDialogAudit& dialog, int row) { dialog.ItemList()->SelectOnly(row); }
    // Saves a decision on the first audit of the dialog; the message shown (or "" when none).
    static QString Save(CDialogAudit& dialog, const QString& opinion, int result, const QString& next = {})
    {
        // A log of its own, so that the message returned belongs to this save and not to an
        // earlier step.
        MessageLog log;
        // The row is chosen before the opinion is typed, because moving to an audit loads its own
        // opinion into the edit and would replace the text.
        Click(dialog, 0);
        dialog.OpinionEdit()->setPlainText(opinion);
        dialog.ResultCombo()->setCurrentIndex(result);
        if (!next.isEmpty()) {
            // Declared in the same block as the call of OnChooseAuditor, so that the answer is
            // still there when the chooser opens.
            DialogScript script;
            script.Next<CDialogAuditPersion>([next](CDialogAuditPersion* d) {
                d->auditorList->setCurrentText(next);
                d->OnOK();
                return int(IDOK);
            });
            dialog.OnChooseAuditor();
        }
        dialog.OnSaveOpinion();
        return log.Last();
    }
};

TEST_F(AuditTest, DecisionsByStateActorAndAction)
{
    // A case runs from the stored status to the one left behind: passing on turns 0 into 3 and
    // hands the audit from 业务乙 to 组员丙. A refused decision leaves submitter, auditor and status as
    // they were. Status 3 can still be decided, status 1 is finished.
    struct Case
    {
        const char* what;
        int status;
        const char* auditor; // the audit lies with
        const char* actor;   // the account deciding
        int result;          // 0 approve, 1 reject, 2 pass on
        const char* next;
        const char16_t* message;
        const char* stored; // submitter|auditor|status afterwards
    } const cases[] = {
        {"approve", 0, "业务乙", "plain", 0, "", u"保存完成", "主管甲|业务乙|1"},
        {"reject a passed-on audit", 3, "业务乙", "plain", 1, "", u"保存完成", "主管甲|业务乙|2"},
        {"pass on", 0, "业务乙", "plain", 2, "组员丙", u"保存完成", "主管甲|组员丙|3"},
        {"pass on without auditor", 0, "业务乙", "plain", 2, "", u"需要进一步审核，但是审核人为空",
         "主管甲|业务乙|0"},
        {"not his audit, administrator too", 0, "业务乙", "admin", 0, "", u"不是审核人，不能添加审核",
         "主管甲|业务乙|0"},
        {"finished", 1, "业务乙", "plain", 0, "", u"该审核项已经完成，不能再添加审核", "主管甲|业务乙|1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(g_localDb.Execute(QStringLiteral("delete from audit")));
        const int id = AddAudit(QStringLiteral("主管甲"), QString::fromUtf8(c.auditor), c.status);
        if (QByteArray(c.next).size() > 0) {
            // the chooser offers members with the audit right only
            RightsInfo auditing;
            auditing.auditCompanyInfo = 1;
            // The member to be chosen gets the audit right before the dialog is built; the audit
            // id in the name of the right tells it from that of another case.
            ASSERT_TRUE(g_localDb.Execute(
                QStringLiteral("update members set memberright = ? where name = ?"),
                {AddRight(QStringLiteral("审核%1").arg(id), auditing), QString::fromUtf8(c.next)}));
        }
        LogInAs(QString::fromUtf8(c.actor));
        CDialogAudit dialog;
        std::vector<AuditInfo> rows;
        ASSERT_TRUE(QueryRowsWhere<AuditInfo>(QStringLiteral("1 = 1 order by auditid"), {}, &rows));
        // The dialog works on the rows given here, so they have to be in place before
        // OnInitDialog.
        dialog.audits = rows;
        dialog.OnInitDialog();
        EXPECT_EQ(Save(dialog, QStringLiteral("同意"), c.result, QString::fromUtf8(c.next)),
                  QString::fromUtf16(c.message));
        // Saving an opinion only fills dialog.decisions; this call stores them. After a refusal
        // there is nothing decided to write, and the call still succeeds.
        ASSERT_TRUE(WriteAuditDecisions(dialog.decisions));
        EXPECT_EQ(AuditRow(id), QString::fromUtf8(c.stored) + QStringLiteral("|2013-09-01 10:00:00"));
        // A decision leaves one suggestion row with the audit, a refusal none.
        EXPECT_EQ(Suggestions(id), QString::fromUtf16(c.message) == QStringLiteral("保存完成") ? 1 : 0);
    }
}

TEST_F(AuditTest, AnEmptyOpinionAndNoSelectionAreRefusedAndTheOkAsksForTheUndecided)
{
    LogInAs(QStringLiteral("plain"));
    // Three audits: the first and the second get a decision below and the third stays open, which
    // is the 1 in the question that OnOK asks.
    for (int i = 0; i < 3; ++i)
        AddAudit(QStringLiteral("主管甲"), QStringLiteral("业务乙"), 0, 1, i + 1);
    CDialogAudit dialog;
    ASSERT_TRUE(QueryRowsWhere<AuditInfo>(QStringLiteral("1 = 1 order by auditid"), {}, &dialog.audits));
    dialog.OnInitDialog();
    {
        MessageLog log;
        dialog.OnSaveOpinion();
        EXPECT_EQ(log.Last(), QStringLiteral("请选择需要审核的项"));
    }
    EXPECT_EQ(Save(dialog, QString(), 0), QStringLiteral("审核意见不能为空"));
    EXPECT_EQ(Save(dialog, QStringLiteral("好"), 0), QStringLiteral("保存完成"));
    EXPECT_EQ(dialog.ItemList()->GetItemText(0, 0), QStringLiteral("已审核"));
    MessageLog log;
    Click(dialog, 1);
    dialog.OpinionEdit()->setPlainText(QStringLiteral("也好"));
    dialog.OnSaveOpinion();
    // The reply is set before OnOK asks its question. Cancel keeps the dialog from being accepted,
    // so result() stays 0.
    log.Answer(IDCANCEL);
    dialog.OnOK();
    EXPECT_EQ(log.Last(), QStringLiteral("您还有1个项没有审核确定需要保存退出吗？"));
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(AuditTest, DecisionsOfOneOkAreOneTransaction)
{
    LogInAs(QStringLiteral("plain"));
    const int first = AddAudit(QStringLiteral("主管甲"), QStringLiteral("业务乙"), 0);
    const int second = AddAudit(QStringLiteral("主管甲"), QStringLiteral("业务乙"), 0, 1, 2);
    // Filled by hand as the dialog would leave it, with both audits decided and approved.
    std::map<int, AuditDecision> decisions;
    for (int id : {first, second}) {
        AuditDecision& d = decisions[id];
        d.suggestion = {0,
                        id,
                        QStringLiteral("主管甲"),
                        QStringLiteral("业务乙"),
                        QStringLiteral("好"),
                        0,
                        QStringLiteral("2013-09-02 08:00:00")};
        d.status = 1;
        d.decided = 1;
    }
    // the second audit was taken by someone else meanwhile: nothing of the first is written either
    ASSERT_TRUE(g_localDb.Execute(
        QStringLiteral("update audit set auditpersion = '组员丙' where auditid = ?"), {second}));
    // Both tables are dumped whole, so that a leftover suggestion or a changed status of the first
    // audit would show.
    const QStringList before = TableDump({"audit", "auditsuggest"});
    EXPECT_FALSE(WriteAuditDecisions(decisions));
    EXPECT_EQ(TableDump({"audit", "auditsuggest"}), before);
}

TEST_F(AuditTest, ListsOfSubmitterAndAuditorWithPassedOnAudits)
{
    const int mine = AddAudit(QStringLiteral("业务乙"), QStringLiteral("主管甲"), 1);
    const int passed = AddAudit(QStringLiteral("主管甲"), QStringLiteral("组员丙"), 3);
    const int open = AddAudit(QStringLiteral("组员丙"), QStringLiteral("业务乙"), 0);
    // This recorded decision ties 业务乙 to the audit that now lies with 组员丙; it is why the audit is
    // still in his list.
    ASSERT_TRUE(g_localDb.Execute(
        QStringLiteral("insert into auditsuggest (auditid, auditpersion) values (?, '业务乙')"), {passed}));
    // Filter -1 takes any status, 0 the unfinished and 1 the finished audits; a passed-on one
    // counts as unfinished, as the administrator's filter 0 shows. The order is compared too: for
    // plain the audits lying with him come before those he passed on. The administrator gets other
    // people's audits in both lists.
    struct Case
    {
        const char* account;
        bool toAudit;
        int filter;
        std::vector<int> ids;
    } const cases[] = {
        {"plain", false, -1, {mine}},        {"plain", false, 0, {}},
        {"plain", true, -1, {open, passed}}, {"plain", true, 1, {passed}}, // passed on rows ignore the filter
        {"admin", true, 0, {passed, open}},  {"admin", false, 1, {mine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.account) + (c.toAudit ? " 我审核的 " : " 我提交的 ") +
                     std::to_string(c.filter));
        LogInAs(QString::fromUtf8(c.account));
        std::vector<AuditInfo> rows;
        ASSERT_TRUE(c.toAudit ? LoadAuditsToAudit(c.filter, rows) : LoadSubmittedAudits(c.filter, rows));
        std::vector<int> ids;
        for (const AuditInfo& a : rows)
            ids.push_back(a.auditid);
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(AuditTest, TheViewAuditsThroughTheDialogAndReloadsTheAuditorsList)
{
    LogInAs(QStringLiteral("plain"));
    // 业务乙 is submitter and auditor at once, so the audit stands in the submitted list that the
    // view opens with and also in the list of audits to decide.
    const int id = AddAudit(QStringLiteral("业务乙"), QStringLiteral("业务乙"), 0);
    CAuditView view;
    ASSERT_EQ(view.Audits().size(), 1u);
    EXPECT_EQ(view.PlainList()->GetItemText(0, 1), QStringLiteral("未完成"));
    MessageLog log;
    view.OnAudit();
    EXPECT_EQ(log.Last(), QStringLiteral("请选择"));
    view.PlainList()->SelectOnly(0);
    DialogScript decide;
    // Goes the whole way through the dialog: choose, write, save, confirm. The code returned tells
    // the view whether OnOK accepted.
    decide.Next<CDialogAudit>([](CDialogAudit* d) {
        Click(*d, 0);
        d->OpinionEdit()->setPlainText(QStringLiteral("通过"));
        d->OnSaveOpinion();
        d->OnOK();
        return d->result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    view.OnAudit();
    // The view has stored the decision itself; the test makes no call of WriteAuditDecisions here.
    EXPECT_EQ(AuditRow(id), QStringLiteral("业务乙|业务乙|1|2013-09-01 10:00:00"));
    ASSERT_EQ(view.Audits().size(), 1u); // now the 我审核的 list
    view.ShowSuggestions(0);
    EXPECT_EQ(view.SuggestionList()->GetItemText(0, 3), QStringLiteral("通过"));
}

// Two audits of the auditor, each of a contact record of its own company and with a decision
// recorded before; the ids of the first and the second.
std::pair<int, int> TwoAuditsWithTheirRecords()
{
    // The first contact records of the test get the ids 1 and 2, which the audits below name in
    // typedbid. Their companies tell the two pages apart.
    for (const char16_t* company : {u"甲公司", u"乙公司"})
        EXPECT_TRUE(g_localDb.Execute(QStringLiteral("insert into contactrecord (compname) values (?)"),
                                      {QString::fromUtf16(company)}));
    std::pair<int, int> ids;
    for (int item : {1, 2}) {
        EXPECT_TRUE(g_localDb.Execute(
            QStringLiteral(
                "insert into audit (type, typedbid, submitpersion, auditpersion, status, submittime) "
                "values (1, ?, '主管甲', '业务乙', 0, '2013-09-01 10:00:00')"),
            {item}));
        const int id = static_cast<int>(GetLastInsertId());
        (item == 1 ? ids.first : ids.second) = id;
        // The opinions differ as well, so that a list of decisions shows which audit it belongs
        // to.
        EXPECT_TRUE(g_localDb.Execute(
            QStringLiteral(
                "insert into auditsuggest (auditid, auditpersion, suggest) values (?, '主管甲', ?)"),
            {id, item == 1 ? QStringLiteral("甲的意见") : QStringLiteral("乙的意见")}));
    }
    return ids;
}

// The auditor clicks the first audit, then moves to the second with the Down key: the page and
// the decisions below show the second, and 保存审核意见 decides the audit shown.
TEST_F(AuditTest, TheDialogShowsAndDecidesTheAuditTheListMovedTo)
{
    LogInAs(QStringLiteral("plain"));
    const auto [first, second] = TwoAuditsWithTheirRecords();
    CDialogAudit dialog;
    ASSERT_TRUE(QueryRowsWhere<AuditInfo>(QStringLiteral("1 = 1 order by auditid"), {}, &dialog.audits));
    dialog.OnInitDialog();
    // The key moves the selection without a second click, so the page and the decisions have to
    // follow the selection and not the click.
    ClickFirstRowThenKeyDown(dialog.ItemList(), dialog.ItemList()->horizontalHeader());
    EXPECT_EQ(dialog.Page(0)->FieldText(QStringLiteral("单位名称：")), QStringLiteral("乙公司"));
    ASSERT_EQ(dialog.SuggestionList()->GetItemCount(), 1);
    EXPECT_EQ(dialog.SuggestionList()->GetItemText(0, 3), QStringLiteral("乙的意见"));

    MessageLog log;
    dialog.OpinionEdit()->setPlainText(QStringLiteral("同意"));
    dialog.OnSaveOpinion();
    EXPECT_EQ(log.Last(), QStringLiteral("保存完成"));
    // The audit shown is decided, not the one clicked first. operator[] adds an entry for an id
    // that has none, so the undecided audit can be read the same way.
    EXPECT_EQ(dialog.decisions[second].decided, 1);
    EXPECT_EQ(dialog.decisions[first].decided, 0);
    // the list keeps the audit chosen: its page and its opinion stay
    EXPECT_EQ(dialog.Page(0)->FieldText(QStringLiteral("单位名称：")), QStringLiteral("乙公司"));
    EXPECT_EQ(dialog.OpinionEdit()->toPlainText(), QStringLiteral("同意"));

    // Back up with the key: the first audit's page, its decisions and its (empty) opinion.
    QTest::keyClick(dialog.ItemList(), Qt::Key_Up);
    EXPECT_EQ(dialog.Page(0)->FieldText(QStringLiteral("单位名称：")), QStringLiteral("甲公司"));
    EXPECT_EQ(dialog.SuggestionList()->GetItemText(0, 3), QStringLiteral("甲的意见"));
    // An opinion belongs to its audit: the 同意 typed for the second must not appear with the first.
    EXPECT_EQ(dialog.OpinionEdit()->toPlainText(), QString());
}

// The decisions below the audit list follow the audit the list moved to, and go with a refill.
TEST_F(AuditTest, TheViewShowsTheDecisionsOfTheAuditTheListMovedToAndNoneAfterARefill)
{
    LogInAs(QStringLiteral("plain"));
    TwoAuditsWithTheirRecords();
    // The view opens on the audits that the account submitted, so both rows are given to 业务乙 to
    // appear there.
    ASSERT_TRUE(g_localDb.Execute(QStringLiteral("update audit set submitpersion = '业务乙'")));
    CAuditView view;
    view.resize(1000, 600);
    ASSERT_EQ(view.Audits().size(), 2u);
    ClickFirstRowThenKeyDown(view.PlainList(), view.PlainList()->horizontalHeader());
    ASSERT_EQ(view.SuggestionList()->GetItemCount(), 1);
    // The test does not assume which audit the list puts second: the expected opinion follows from
    // the record that row 1 names, where 2 is 乙公司.
    EXPECT_EQ(view.SuggestionList()->GetItemText(0, 3),
              view.Audits()[1].typedbid == 2 ? QStringLiteral("乙的意见") : QStringLiteral("甲的意见"));
    view.Reload();
    EXPECT_EQ(view.SuggestionList()->GetItemCount(), 0);
}

TEST_F(AuditTest, DeleteStopsAtTheFirstRefusalAndReloadsAfterwards)
{
    LogInAs(QStringLiteral("plain"));
    // A rejected audit, an open one and an approved one, met in this order. The first is deleted,
    // the open one stops the run, and the third stays although it is finished.
    const int done = AddAudit(QStringLiteral("业务乙"), QStringLiteral("主管甲"), 2);
    const int open = AddAudit(QStringLiteral("业务乙"), QStringLiteral("主管甲"), 0);
    const int later = AddAudit(QStringLiteral("业务乙"), QStringLiteral("主管甲"), 1);
    // A decision belonging to the deleted audit has to go with it.
    ASSERT_TRUE(g_localDb.Execute(QStringLiteral("insert into auditsuggest (auditid) values (?)"), {done}));
    CAuditView view;
    MessageLog log;
    view.OnDeleteAudit();
    EXPECT_EQ(log.Last(), QStringLiteral("请选择删除的审核"));
    for (int r = 0; r < 3; ++r)
        view.PlainList()->SelectRow(r, true);
    log.Answer(IDYES);
    view.OnDeleteAudit();
    EXPECT_EQ(log.Last(), QStringLiteral("审核未完成不能删除"));
    EXPECT_EQ(AuditRow(done), QString());
    EXPECT_EQ(Suggestions(done), 0);
    EXPECT_FALSE(AuditRow(open).isEmpty());
    EXPECT_FALSE(AuditRow(later).isEmpty());
    EXPECT_EQ(view.PlainList()->GetItemCount(), 2); // reloaded

    LogInAs(QStringLiteral("admin")); // not the submitter: refused like anyone else
    // The refusal goes by the account logged in now, not by the one the view was built under.
    EXPECT_EQ(AuditDeleteRefusal(view.Audits().back()), QStringLiteral("只有提交人才有权限删除"));
}

TEST_F(AuditTest, ResubmittingAFinishedAuditStartsItAnew)
{
    FixedClock clock(QDateTime(QDate(2013, 10, 8), QTime(9, 30)));
    // File 7 already has a rejected audit. Submitting the file again reuses that row: submitter,
    // auditor and time are new, and the status goes from 2 back to 0.
    const int id = AddAudit(QStringLiteral("主管甲"), QStringLiteral("组员丙"), 2, AuditFile, 7);
    LogInAs(QStringLiteral("plain"));
    QString error;
    ASSERT_TRUE(
        SubmitForAudit(AuditFile, {{7, QStringLiteral("合同.doc")}}, QStringLiteral("财务丁"), &error));
    EXPECT_EQ(AuditRow(id), QStringLiteral("业务乙|财务丁|0|2013-10-08 09:30:00"));
    // The same call is refused the second time, as the audit is open now. The error names the file
    // by the text passed with its id.
    EXPECT_FALSE(
        SubmitForAudit(AuditFile, {{7, QStringLiteral("合同.doc")}}, QStringLiteral("财务丁"), &error));
    EXPECT_EQ(error, QStringLiteral("文件:合同.doc 已经提交了"));
    // A single row shows that the audit was renewed in place and no second one added.
    EXPECT_EQ(Column(QStringLiteral("select auditid as v from audit")).size(), 1);
}

TEST_F(AuditTest, TheChooserOffersTheAdministratorAndMembersWhoMayAudit)
{
    RightsInfo auditing;
    auditing.auditCompanyInfo = 1;
    const int right = AddRight(QStringLiteral("审核员"), auditing);
    // Two members get the right; 主管甲 and 财务丁 do not and so must be missing from the chooser.
    ASSERT_TRUE(g_localDb.Execute(
        QStringLiteral("update members set memberright = ? where account in ('lower', 'plain')"), {right}));
    // a right id of -1 alone does not make an administrator: the login would not take him for one
    AddMember(QStringLiteral("fake"), QStringLiteral("假管理员"), sales, -1);
    LogInAs(QStringLiteral("plain"));
    CDialogAuditPersion chooser;
    chooser.OnInitDialog();
    QStringList offered;
    for (int i = 0; i < chooser.auditorList->count(); ++i)
        offered << chooser.auditorList->itemText(i);
    // Compared in order: the administrator first, then the members with the right.
    EXPECT_EQ(offered,
              (QStringList{QStringLiteral("admin"), QStringLiteral("业务乙"), QStringLiteral("组员丙")}));
}

TEST_F(AuditTest, AnAuditReopenedAfterTheListLoadedIsNotDeleted)
{
    LogInAs(QStringLiteral("plain"));
    const int id = AddAudit(QStringLiteral("业务乙"), QStringLiteral("主管甲"), 2);
    // Built before the row changes, so the view holds status 2 while the database moves on.
    CAuditView view;
    ASSERT_EQ(view.Audits().size(), 1u);
    EXPECT_EQ(view.Audits().front().status, 2);
    // submitted again meanwhile: open once more
    QString error;
    // The type and item are those AddAudit uses by default, so this reopens the audit inserted
    // above.
    ASSERT_TRUE(
        SubmitForAudit(AuditContactRecord, {{1, QStringLiteral("记录")}}, QStringLiteral("主管甲"), &error));
    view.PlainList()->SelectOnly(0);
    MessageLog log;
    log.Answer(IDYES);
    view.OnDeleteAudit();
    // The deletion goes by the row as stored. By the list alone, which still said 2, the audit
    // would count as finished.
    EXPECT_EQ(log.Last(), QStringLiteral("审核未完成不能删除"));
    EXPECT_FALSE(AuditRow(id).isEmpty());
    EXPECT_EQ(view.Audits().front().status, 0); // the list shows it as stored

    // handed over to another submitter meanwhile
    ASSERT_TRUE(
        g_localDb.Execute(QStringLiteral("update audit set status = 1, submitpersion = ? where auditid = ?"),
                          {QStringLiteral("主管甲"), id}));
    // The refusal reloaded the list, so the row is chosen again. Status 1 no longer stands in the
    // way; the changed submitter does.
    view.PlainList()->SelectOnly(0);
    log.Answer(IDYES);
    view.OnDeleteAudit();
    EXPECT_EQ(log.Last(), QStringLiteral("只有提交人才有权限删除"));
    EXPECT_FALSE(AuditRow(id).isEmpty());
}

// The file page against a real file server.
class AuditFilePageTest : public AuditTest
{
protected:
    // One server process serves the whole suite. Files that a test puts in its folders are still
    // there for the next, so a new test needs file names of its own.
    static void SetUpTestSuite() { s_server = new CFileServerProcess; }
    static void TearDownTestSuite()
    {
        delete s_server;
        // Null again, since AuditPreviewChild inherits this pointer and both functions and starts
        // a server of its own through them.
        s_server = nullptr;
    }
    void SetUp() override
    {
        AuditTest::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running without a server.
        ASSERT_TRUE(s_server->Started());
        // Set again before each test, because a test may point the client elsewhere, as
        // NoServerNoPreview does.
        g_fileServer.SetEndpoint(QStringLiteral("127.0.0.1"), s_server->Port());
        LogInAs(QStringLiteral("admin"));
    }
    void TearDown() override
    {
        g_fileServer.Disconnect();
        AuditTest::TearDown();
    }
    static bool Preview(CAuditPageFiles& page)
    {
        bool done = false;
        QObject::connect(&page, &CAuditPageFiles::previewDone, [&done] { done = true; });
        page.OnPreview();
        return WaitUntil([&done] { return done; });
    }
    static CFileServerProcess* s_server;
};
CFileServerProcess* AuditFilePageTest::s_server = nullptr;

TEST_F(AuditFilePageTest, PreviewFetchesOnlyWhatChangedAndRefusesHostileNames)
{
    // The server keeps the file in a folder named like the record's filetype; the record below
    // finds it by that and its filename.
    ASSERT_TRUE(WriteAll(s_server->Root() + QStringLiteral("/合同管理/a.txt"), "first"));
    CAuditPageFiles page;
    page.record.filename = QStringLiteral("a.txt");
    page.record.filetype = QStringLiteral("合同管理");
    page.ShowRecord();
    MessageLog log;
    ASSERT_TRUE(Preview(page));
    EXPECT_EQ(page.previewError, QString());
    const QString local = page.LocalPath();
    EXPECT_TRUE(local.startsWith(AppPath(QStringLiteral("TempFile"))));
    EXPECT_TRUE(page.Browser()->toPlainText().contains(QStringLiteral("first")));

    // the cached copy has the server's digest: not fetched again
    const QDateTime old(QDate(2001, 1, 1), QTime(0, 0));
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The old date serves as a mark: fetching the file again would write it anew and change
        // its time.
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(Preview(page));
    EXPECT_EQ(QFileInfo(local).lastModified(), old);

    // changed on the server: fetched over the old copy
    ASSERT_TRUE(WriteAll(s_server->Root() + QStringLiteral("/合同管理/a.txt"), "second"));
    ASSERT_TRUE(Preview(page));
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("second"));

    // a name that would leave TempFile is refused before anything is asked
    page.record.filename = QStringLiteral("../../evil.txt");
    // A refusal also ends the preview, so the wait succeeds; what went wrong stands in
    // previewError and in the message.
    ASSERT_TRUE(Preview(page));
    EXPECT_TRUE(page.LocalPath().isEmpty());
    EXPECT_EQ(log.Last(), page.previewError);
    EXPECT_FALSE(QFile::exists(AppPath(QStringLiteral("evil.txt"))));
}

TEST_F(AuditFilePageTest, PicturesShowAsPicturesAndOtherFilesGoToTheDesktop)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    {
        // The block ends the buffer before png is written to the server.
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
    }
    ASSERT_TRUE(WriteAll(s_server->Root() + QStringLiteral("/合同管理/p.png"), png));
    ASSERT_TRUE(WriteAll(s_server->Root() + QStringLiteral("/合同管理/c.doc"),
                         QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 word bytes")));
    CAuditPageFiles page;
    page.record.filetype = QStringLiteral("合同管理");
    MessageLog log;
    QStringList opened;
    bool desktopHasProgram = true;
    // Stands in for the desktop: it notes the address and answers whether a program took it.
    // desktopHasProgram is held by reference, so changing it later changes the answer without a
    // new hook.
    SetOpenUrlHook([&](const QString& url) {
        opened << url;
        return desktopHasProgram;
    });
    // Takes the hook away however the test ends, also at a failed ASSERT, because the hook refers
    // to locals. The pointer is never followed; it only has to be non-null, or the deleter would
    // not run. Declared after those locals, it is destroyed before them.
    const std::unique_ptr<void, void (*)(void*)> restore(&opened, [](void*) { SetOpenUrlHook(nullptr); });

    page.record.filename = QStringLiteral("p.png");
    ASSERT_TRUE(Preview(page));
    EXPECT_EQ(page.previewError, QString());
    // The picture is read back from the document as an image. Its size of 4 by 3 shows that it was
    // decoded and not put in as text.
    const QImage shown = page.Browser()
                             ->document()
                             ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("preview:image")))
                             .value<QImage>();
    EXPECT_EQ(shown.size(), QSize(4, 3));
    EXPECT_FALSE(page.Browser()->toPlainText().contains(QStringLiteral("PNG")));
    EXPECT_TRUE(opened.isEmpty());

    page.record.filename = QStringLiteral("c.doc");
    ASSERT_TRUE(Preview(page));
    EXPECT_EQ(opened, QStringList{QUrl::fromLocalFile(page.LocalPath()).toString()});
    // The picture previewed before must be gone once a file goes to the desktop instead.
    EXPECT_TRUE(page.Browser()->toPlainText().isEmpty());
    EXPECT_TRUE(log.Texts().isEmpty());

    // The same file again, but now no program takes it: the message names it and the browser stays
    // empty.
    desktopHasProgram = false;
    ASSERT_TRUE(Preview(page));
    EXPECT_EQ(log.Last(), QStringLiteral("没有可以打开此文件的程序，无法预览：c.doc"));
    EXPECT_TRUE(page.Browser()->toPlainText().isEmpty());
}

TEST_F(AuditFilePageTest, ANameThatDrawsNothingIsShownMarkedAndPreviewedByItsVeryName)
{
    // stored by an earlier version: a Windows name read in the wrong code page
    const QString name = QStringLiteral("合同") + QChar(0x0096) + QStringLiteral("终稿.txt");
    ASSERT_TRUE(WriteAll(s_server->Root() + QStringLiteral("/合同管理/") + name, "stored before"));
    CAuditPageFiles page;
    page.record.filename = name;
    page.record.filetype = QStringLiteral("合同管理");
    page.ShowRecord();
    QStringList shown;
    // The fields are searched together, so the test does not depend on which edit holds the name.
    // U+0096 is a control character that draws nothing, so its code is shown in its place.
    for (const QLineEdit* edit : page.findChildren<QLineEdit*>())
        shown << edit->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("合同‹U+0096›终稿.txt"))) << shown.join(u'|').toStdString();
    EXPECT_FALSE(shown.contains(name));
    // The file has to be asked for by the stored name; under the marked name the server has none.
    ASSERT_TRUE(Preview(page));
    EXPECT_EQ(page.previewError, QString());
    EXPECT_TRUE(page.Browser()->toPlainText().contains(QStringLiteral("stored before")));
}

TEST_F(AuditFilePageTest, APlainTextShowsItsTagsAsText)
{
    ASSERT_TRUE(WriteAll(s_server->Root() + QStringLiteral("/合同管理/tags.txt"), "<b>x</b> & <i>y"));
    CAuditPageFiles page;
    page.record.filename = QStringLiteral("tags.txt");
    page.record.filetype = QStringLiteral("合同管理");
    ASSERT_TRUE(Preview(page));
    // The text comes back sign for sign: the tags, the & and the unclosed <i> are not taken as
    // markup.
    EXPECT_EQ(page.Browser()->toPlainText(), QStringLiteral("<b>x</b> & <i>y"));
}

// Run only as the child of ShowInChildren: previews each page of the list, uploaded to the
// server, on the audit's file page.
class AuditPreviewChild : public AuditFilePageTest
{
};

// The DISABLED_ prefix keeps this out of a usual run; ShowInChildren is given its full name to run
// it.
TEST_F(AuditPreviewChild, DISABLED_PreviewsEachPage)
{
    for (const QString& path : PagesForChild()) {
        const QString name = QFileInfo(path).fileName();
        ASSERT_TRUE(WriteAll(s_server->Root() + QStringLiteral("/合同管理/") + name, ReadAll(path)));
        // A new page for each file, so that nothing shown for one counts for the next.
        CAuditPageFiles page;
        page.resize(640, 480);
        page.record.filename = name;
        page.record.filetype = QStringLiteral("合同管理");
        ASSERT_TRUE(Preview(page));
        ReportShownPage(path, page.Browser()->document());
    }
}

TEST_F(AuditFilePageTest, AnUploadedPageOfNestedNearTagsShowsAtOnce)
{
    QTemporaryDir dir;
    QStringList pages;
    // Each repeat adds three near tags, with a blank after the bracket: 25 repeats make 75 of them
    // and 3000 make 9000. The second name also has its ending in capitals.
    for (const auto& [name, n] : {std::pair{"nested25.htm", 25}, std::pair{"nested3000.HTML", 3000}}) {
        pages << dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(
            WriteAll(pages.back(), "<p>top</p>" + QByteArray("< table>< tr>< td>").repeated(n) + "bottom"));
    }
    // The results stand in the order of the pages, which the index in the loop relies on.
    const std::vector<ShownPage> shown =
        ShowInChildren(pages, dir.path(), "AuditPreviewChild.DISABLED_PreviewsEachPage");
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(pages[qsizetype(i)].toStdString());
        // A page that did not show is reported with its reason and the loop goes on, so that it
        // does not hide the result of the other.
        if (!shown[i].shown) {
            ADD_FAILURE() << shown[i].failure.toStdString();
            continue;
        }
        // However deep the source nests, the tables of the document keep to the default bound, and
        // the text before and after the nest must both survive.
        EXPECT_LE(shown[i].tableDepth, MailHtmlBounds{}.maxTableDepth);
        EXPECT_TRUE(shown[i].text.contains(QStringLiteral("top")));
        EXPECT_TRUE(shown[i].text.contains(QStringLiteral("bottom")));
    }
}

TEST_F(AuditFilePageTest, APreviewedFileShowsAtOnceWithEveryWordABrowserShows)
{
    // as long as a word goes with its break opportunities among the characters of the bounds
    const QByteArray word = QByteArray("abcdefghij").repeated(96000);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString shown; // blanks and line breaks aside
    };
    // In head.htm the head is never closed, and &amp and &copy lack their semicolons but still
    // read as & and ©. Without its blanks the page gives Hello&world©2024.
    const Case cases[] = {
        // a long word took minutes to lay out, and a head left open hid the page
        {"word.txt", word, QString::fromLatin1(word)},
        {"head.htm", "<html><head><style>p{line-height:100000000%}</style><p>Hello &amp world &copy 2024",
         QStringLiteral("Hello&world\u00A92024")},
    };
    QTemporaryDir dir;
    QStringList pages;
    for (const Case& c : cases) {
        pages << dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(WriteAll(pages.back(), c.bytes));
    }
    const std::vector<ShownPage> shown =
        ShowInChildren(pages, dir.path(), "AuditPreviewChild.DISABLED_PreviewsEachPage");
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        if (!shown[i].shown) {
            ADD_FAILURE() << shown[i].failure.toStdString();
            continue;
        }
        // Breaks put into long words are taken out first and blanks after them, so that the text
        // can be compared with the expected one.
        QString text = WithoutAddedBreaks(shown[i].text);
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        // A failure prints the first 200 characters only, as the text may be close to a million
        // long.
        EXPECT_TRUE(text.contains(cases[i].shown)) << text.left(200).toStdString();
    }
}

TEST_F(AuditFilePageTest, NoServerNoPreview)
{
    // Replaces the endpoint from SetUp with a port where no file server is expected to answer.
    g_fileServer.SetEndpoint(QStringLiteral("127.0.0.1"), 1);
    CAuditPageFiles page;
    page.record.filename = QStringLiteral("b.txt");
    page.record.filetype = QStringLiteral("合同管理");
    MessageLog log;
    ASSERT_TRUE(Preview(page));
    EXPECT_FALSE(page.previewError.isEmpty());
    EXPECT_EQ(log.Last(), page.previewError);
    EXPECT_TRUE(page.Browser()->toPlainText().isEmpty());
    // A failed fetch must leave no file behind, or a later preview would find one at the place of
    // the cached copy.
    EXPECT_FALSE(QFile::exists(page.LocalPath()));
}

} // namespace
