#include "FileLibraryFixture.h"
#include "common/CustomerTabPages.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "lists/StripeListCtrl.h"
#include "messaging/fileserver/DialogDeleteFile.h"
#include "messaging/fileserver/DialogDownFile.h"
#include "messaging/fileserver/DialogFileRight.h"
#include "messaging/fileserver/DialogUpDownFile.h"
#include "messaging/fileserver/FileListing.h"
#include "messaging/fileserver/FileManageView.h"
#include "messaging/fileserver/FileRows.h"
#include "messaging/fileserver/PageDialogCustomerFiles.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "platform/ShellServices.h"
#include "platform/fileserver/FileServerClient.h"
#include "support/FileServerPeer.h"
#include "support/Fixtures.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST_F(FileLibraryTest, OnlyFilesTheServerConfirmedAreRecorded)
{
    const QString a = Local(u"甲.doc"_s, "first");
    const QString b = Local(u"乙.doc"_s, "second");
    const QString c = Local(u"丙.doc"_s, "third");
    ASSERT_TRUE(WriteAll(ServerFile(u"合同管理"_s, u"乙.doc"_s), "already there"));
    CFileManageView view;
    auto upload = [&](const QStringList& paths, int right) {
        script.Next<CDialogUpDownFile>([&, paths, right](CDialogUpDownFile* d) {
            d->OnInitDialog();
            EXPECT_EQ(d->categoryCombo->currentText(), u"合同管理"_s);
            d->customerId = 7;
            d->customerName = u"甲公司"_s;
            for (const QString& p : paths)
                d->AddFile(p);
            d->rightGroup->button(right)->setChecked(true);
            d->OnUpload();
            EXPECT_TRUE(WaitUntil([d] { return !d->IsWorkerRunning(); }));
            return int(IDOK);
        });
        view.OnUpload();
    };
    upload({a, b, c}, 1);
    EXPECT_EQ(log.Last(), u"文件: 乙.doc已经存在"_s);
    EXPECT_EQ(Names(view.files), QStringList{u"甲.doc"_s});
    EXPECT_EQ(ReadAll(ServerFile(u"合同管理"_s, u"甲.doc"_s)), "first");
    EXPECT_FALSE(QFile::exists(ServerFile(u"合同管理"_s, u"丙.doc"_s)));

    upload({c}, 2);
    EXPECT_EQ(log.Last(), u"传输完成"_s);
    std::vector<FileInfo> stored;
    ASSERT_TRUE(LoadVisibleFiles({}, &stored));
    ASSERT_EQ(Names(stored), (QStringList{u"甲.doc"_s, u"丙.doc"_s}));
    EXPECT_EQ(stored[0].fileright, 1);
    EXPECT_EQ(stored[1].fileright, 2);
    EXPECT_EQ(stored[1].customerid, 7);
    EXPECT_EQ(stored[1].uppersion, u"admin"_s);
    EXPECT_EQ(stored[1].serverfolder, u"合同管理"_s);
    EXPECT_EQ(view.list->GetItemText(1, 3), u"部门中有权限人可见"_s);
}

// Every byte value, and the name: each file's content is its own.
QByteArray ContentOf(const QString& name)
{
    QByteArray bytes(300, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 256);
    return bytes + name.toUtf8();
}

// The row of the library's list that shows the file `name`; -1 when none does.
int RowOf(const CFileManageView& view, const QString& name)
{
    for (int row = 0; row < view.list->GetItemCount() && row < int(view.files.size()); ++row)
        if (view.files[size_t(row)].filename == name)
            return row;
    return -1;
}

// Opens the file of the row that shows `name` (打开文件): the local copy handed to the desktop has the
// file's name and content.
void ExpectOpensAsItself(CFileManageView* view, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    QString opened;
    SetOpenUrlHook([&opened](const QString& url) {
        opened = QUrl(url).toLocalFile();
        return true;
    });
    view->list->SelectOnly(RowOf(*view, name));
    view->OnOpenFile();
    SetOpenUrlHook(nullptr);
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(QFileInfo(opened).fileName(), name);
    EXPECT_EQ(ReadAll(opened), ContentOf(name));
}

// Files named in any script, an emoji among them and first, are uploaded in one batch, recorded,
// opened, downloaded and deleted, each byte for byte: the names GBK holds as before, the others as
// well. A name too long for the wire is refused with the reason before anything is sent.
TEST_F(FileLibraryTest, FilesOfAnyNameAreUploadedOpenedDownloadedAndDeleted)
{
    const QStringList names{u"报告😀.pdf"_s,      u"Straße und Größe.txt"_s, u"한국어 문서.doc"_s,
                            u"Ősz és tél.xls"_s, u"Ça coûte 5€.txt"_s,      u"合同（最终）.doc"_s,
                            u"plain.txt"_s};
    QStringList paths;
    for (const QString& name : names)
        paths << Local(name, ContentOf(name));
    CFileManageView view;
    auto upload = [&](const QStringList& files) {
        script.Next<CDialogUpDownFile>([&, files](CDialogUpDownFile* d) {
            d->OnInitDialog();
            for (const QString& p : files)
                d->AddFile(p);
            d->OnUpload();
            EXPECT_TRUE(WaitUntil([d] { return !d->IsWorkerRunning(); }));
            return int(IDOK);
        });
        view.OnUpload();
    };
    upload(paths);
    EXPECT_EQ(log.Last(), u"传输完成"_s);
    EXPECT_EQ(Names(view.files), names);
    for (const QString& name : names)
        EXPECT_EQ(ReadAll(ServerFile(u"合同管理"_s, name)), ContentOf(name)) << name.toStdString();

    // A name too long for the server is refused when it is picked, with its reason; the files
    // picked with it go up.
    const QString korean(64, QChar(0xD55C)); // 256 bytes on the wire
    PickerStub picker;
    picker.Push(Local(korean, "long") + u"\n"_s + Local(u"after.txt"_s, "after"));
    UploadPicked(&view, u"以下文件不能上传到文件服务器：\n文件名: %1太长，不能上传"_s.arg(korean), 1);
    EXPECT_EQ(log.Last(), u"传输完成"_s);
    EXPECT_EQ(Names(view.files), names + QStringList{u"after.txt"_s});
    EXPECT_FALSE(QFile::exists(ServerFile(u"合同管理"_s, korean)));
    EXPECT_EQ(ReadAll(ServerFile(u"合同管理"_s, u"after.txt"_s)), "after");

    // Opened: fetched into the cache byte for byte.
    for (const QString& name : names)
        ExpectOpensAsItself(&view, name);

    // Downloaded, all at once.
    const QString target = DownloadEveryFile(&view);
    EXPECT_EQ(log.Last(), u"下载完成"_s);
    for (const QString& name : names)
        EXPECT_EQ(ReadAll(target + u"/"_s + name), ContentOf(name)) << name.toStdString();

    // Deleted, all at once.
    for (int row = 0; row < view.list->GetItemCount(); ++row)
        view.list->SelectRow(row, true);
    ConfirmDelete();
    view.OnDelete();
    EXPECT_EQ(log.Last(), u"删除完成"_s);
    EXPECT_TRUE(view.files.empty());
    EXPECT_TRUE(TableDump({"filemanage"}).isEmpty());
    for (const QString& name : names)
        EXPECT_FALSE(QFile::exists(ServerFile(u"合同管理"_s, name))) << name.toStdString();
}

// A file and one named as it with a byte-order mark before it go up together through the library, each
// under its own name on the server's disk and in data.db; each opens and comes down with its own bytes,
// and deleting one takes that one alone, its row and its file: the other still opens, comes down and is
// deleted. A new file's name with a control character (U+0085 as well as those below a blank) is refused
// with the character when it is picked, and the files picked with it go up.
TEST_F(FileLibraryTest, AFileAndOneWithAByteOrderMarkBeforeItsNameStayApart)
{
    const QString plain = u"报价.pdf"_s;
    const QString marked = QChar(0xFEFF) + plain;
    const QString control = u"报价\u0085.pdf"_s;
    CFileManageView uploading;
    PickerStub picker;
    picker.Push(Local(plain, ContentOf(plain)) + u"\n"_s + Local(control, "control") + u"\n"_s +
                Local(marked, ContentOf(marked)));
    UploadPicked(&uploading,
                 u"以下文件不能上传到文件服务器：\n文件名无效: 报价‹U+0085›.pdf（含有控制字符 U+0085）"_s, 2);
    EXPECT_EQ(log.Last(), u"传输完成"_s);
    EXPECT_EQ(Names(uploading.files), (QStringList{plain, marked}));
    EXPECT_EQ(QDir(ServerFile(u"合同管理"_s, {})).entryList(QDir::Files).size(), 2);
    for (const QString& name : {plain, marked})
        EXPECT_EQ(ReadAll(ServerFile(u"合同管理"_s, name)), ContentOf(name)) << name.toStdString();

    // the library opened afresh: its rows as data.db keeps them
    CFileManageView view;
    ASSERT_EQ(Names(view.files), (QStringList{plain, marked}));
    const auto openAndDownload = [&](const QStringList& names, const QString& target) {
        for (const QString& name : names)
            ExpectOpensAsItself(&view, name);
        ASSERT_TRUE(QDir().mkpath(target));
        view.list->SelectOnly(RowOf(view, names[0]));
        for (const QString& name : names)
            view.list->SelectRow(RowOf(view, name), true);
        DownloadInto(target);
        view.OnDownload();
        EXPECT_EQ(log.Last(), u"下载完成"_s);
        for (const QString& name : names)
            EXPECT_EQ(ReadAll(target + u"/"_s + name), ContentOf(name)) << name.toStdString();
    };
    const auto remove = [&](const QString& name) {
        view.list->SelectOnly(RowOf(view, name));
        ConfirmDelete();
        view.OnDelete();
        EXPECT_EQ(log.Last(), u"删除完成"_s);
    };
    openAndDownload({plain, marked}, AppDir() + u"/both"_s);

    remove(marked);
    EXPECT_EQ(Names(view.files), QStringList{plain});
    EXPECT_EQ(Names(CFileManageView().files), QStringList{plain});
    EXPECT_FALSE(QFile::exists(ServerFile(u"合同管理"_s, marked)));
    EXPECT_EQ(ReadAll(ServerFile(u"合同管理"_s, plain)), ContentOf(plain));
    QFile::remove(FileCachePath(view.files[0])); // fetched afresh
    openAndDownload({plain}, AppDir() + u"/plain"_s);
    remove(plain);
    EXPECT_TRUE(view.files.empty());
    EXPECT_TRUE(QDir(ServerFile(u"合同管理"_s, {})).entryList(QDir::Files).isEmpty());
}

// A category an earlier server let be made with a control character in its name (a Windows name read
// in the wrong code page) takes files as any other: the folder is there, so the upload makes nothing.
// A new category of such a name, whose folder the upload would make, is refused with the character,
// and nothing is recorded or made.
TEST_F(FileLibraryTest, ACategoryFolderStoredBeforeWithAControlCharacterTakesFiles)
{
    const QString stored = u"报价\u0085类"_s;
    const QString fresh = u"新\u0085类"_s;
    for (const QString& category : {stored, fresh})
        ASSERT_TRUE(g_localDb.Execute(u"insert into treeparametes(parentname, name, dbname, treetype) "
                                      u"values('文档分类', ?, 'filetype', 2)"_s,
                                      {category}));
    ASSERT_TRUE(QDir().mkpath(s_server->Root() + u"/"_s + stored));
    const QString path = Local(u"报价单.pdf"_s, "quotation");
    const auto upload = [&](const QString& category) {
        script.Next<CDialogUpDownFile>([&](CDialogUpDownFile* d) {
            d->OnInitDialog();
            d->categoryCombo->setCurrentIndex(d->categoryCombo->findText(category, Qt::MatchExactly));
            EXPECT_EQ(d->categoryCombo->currentText(), category);
            d->AddFile(path);
            d->OnUpload();
            EXPECT_TRUE(WaitUntil([d] { return !d->IsWorkerRunning(); }));
            return int(IDOK);
        });
        CFileManageView view;
        view.OnUpload();
    };
    upload(stored);
    EXPECT_EQ(log.Last(), u"传输完成"_s);
    EXPECT_EQ(ReadAll(ServerFile(stored, u"报价单.pdf"_s)), "quotation");
    EXPECT_EQ(TableDump({"filemanage"}).size(), 1);

    upload(fresh);
    EXPECT_TRUE(log.Texts().join(u"\n"_s).contains(u"文件夹名无效: 新‹U+0085›类（含有控制字符 U+0085）"_s))
        << log.Texts().join(u"\n"_s).toStdString();
    EXPECT_FALSE(QFileInfo::exists(s_server->Root() + u"/"_s + fresh));
    EXPECT_EQ(TableDump({"filemanage"}).size(), 1);
}

// Files the previous version stored and recorded under names with a control character (a Windows
// name read in the wrong code page), and a name with a byte-order mark before it beside its namesake:
// the library shows every character of each name, one that draws nothing as a mark, so no two rows
// look alike, and so do the delete dialog's rows. Each file opens and comes down with its own bytes,
// and deleting one takes its row and its file alone.
TEST_F(FileLibraryTest, FilesStoredBeforeAreShownApartAndReachedByTheirNames)
{
    const std::pair<QString, QString> stored[] = {{u"报价单.txt"_s, u"报价单.txt"_s},
                                                  {u"\uFEFF报价单.txt"_s, u"‹U+FEFF›报价单.txt"_s},
                                                  {u"合同\u0096终稿.doc"_s, u"合同‹U+0096›终稿.doc"_s},
                                                  {u"a\u0085b.xls"_s, u"a‹U+0085›b.xls"_s}};
    for (const auto& [name, shown] : stored) {
        AddFileRow(name, u"admin"_s, 1);
        ASSERT_TRUE(WriteAll(ServerFile(u"合同管理"_s, name), ContentOf(name))) << name.toStdString();
    }
    CFileManageView view;
    ASSERT_EQ(view.list->GetItemCount(), int(std::size(stored)));
    for (const auto& [name, shown] : stored) {
        const int row = RowOf(view, name);
        ASSERT_GE(row, 0) << name.toStdString();
        EXPECT_EQ(view.list->GetItemText(row, 0), shown);
        ExpectOpensAsItself(&view, name);
    }
    const QString target = DownloadEveryFile(&view);
    EXPECT_EQ(log.Last(), u"下载完成"_s);
    for (const auto& [name, shown] : stored)
        EXPECT_EQ(ReadAll(target + u"/"_s + name), ContentOf(name)) << name.toStdString();

    // deleted one at a time: the delete dialog shows the name as the list does
    qsizetype left = qsizetype(std::size(stored));
    for (const auto& [name, shown] : stored) {
        SCOPED_TRACE(name.toStdString());
        view.list->SelectOnly(RowOf(view, name));
        log.Answer(IDYES);
        QString row;
        script.Next<CDialogDeleteFile>([&row](CDialogDeleteFile* d) {
            d->OnInitDialog();
            row = d->fileList->GetItemText(0, 0);
            d->OnOK();
            EXPECT_TRUE(WaitUntil([d] { return !d->IsWorkerRunning(); }));
            return d->result();
        });
        view.OnDelete();
        EXPECT_EQ(row, shown);
        EXPECT_EQ(log.Last(), u"删除完成"_s);
        EXPECT_EQ(RowOf(view, name), -1);
        EXPECT_FALSE(QFile::exists(ServerFile(u"合同管理"_s, name)));
        EXPECT_EQ(QDir(ServerFile(u"合同管理"_s, {})).entryList(QDir::Files | QDir::Hidden).size(), --left);
    }
    EXPECT_TRUE(TableDump({"filemanage"}).isEmpty());
}

TEST_F(FileLibraryTest, EachMemberSeesOnlyTheFilesMeantForHim)
{
    AddFileRow(u"private"_s, u"王五"_s, 0);
    AddFileRow(u"everyone"_s, u"王五"_s, 1);
    AddFileRow(u"department"_s, u"王五"_s, 2);
    AddFileRow(u"other"_s, u"钱七"_s, 2, u"知识库"_s);
    struct Case
    {
        const char* who;
        std::function<void()> login;
        QStringList all;
        QStringList contracts; // of the category 合同管理, with blanks around it
    };
    const Case cases[] = {
        {"administrator",
         [] { LogIn(u"admin"_s, -1); },
         {u"private"_s, u"everyone"_s, u"department"_s, u"other"_s},
         {u"private"_s, u"everyone"_s, u"department"_s}},
        {"uploader",
         [] { LogIn(u"王五"_s, 3, 1); },
         {u"private"_s, u"everyone"_s, u"department"_s},
         {u"private"_s, u"everyone"_s, u"department"_s}},
        {"member without the right",
         [] {
             LogIn(u"李四"_s, 3, 1, false, {u"王五"_s, u"李四"_s});
         },
         {u"everyone"_s},
         {u"everyone"_s}},
        {"department member with the right",
         [] {
             LogIn(u"赵六"_s, 3, 1, true, {u"王五"_s, u"赵六"_s});
         },
         {u"everyone"_s, u"department"_s},
         {u"everyone"_s, u"department"_s}},
        {"other department with the right",
         [] { LogIn(u"钱七"_s, 3, 2, true, {u"钱七"_s}); },
         {u"everyone"_s, u"other"_s},
         {u"everyone"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        c.login();
        CFileManageView view;
        EXPECT_EQ(Names(view.files), c.all);
        for (const FileInfo& f : view.files)
            EXPECT_TRUE(IsFileVisible(f)) << f.filename.toStdString();
        view.LoadFiles(u"filetype"_s, u" 合同管理 "_s);
        EXPECT_EQ(Names(view.files), c.contracts);
    }
    g_currentUser = CurrentUserInfo(); // nobody logged in: nothing
    std::vector<FileInfo> none;
    ASSERT_TRUE(LoadVisibleFiles({}, &none));
    EXPECT_TRUE(none.empty());
}

TEST_F(FileLibraryTest, AnOpenAuditBlocksDeletingAndChangingTheVisibility)
{
    for (int status = 0; status <= 3; ++status) {
        SCOPED_TRACE(status);
        ASSERT_TRUE(g_localDb.Execute(u"delete from filemanage"_s));
        const int id = AddFileRow(u"f%1.doc"_s.arg(status), u"admin"_s, 0);
        ASSERT_TRUE(
            g_localDb.Execute(u"insert into audit(type, typedbid, status) values(2, ?, ?)"_s, {id, status}));
        const bool open = status == 0 || status == 3;
        CFileManageView view;
        view.list->SelectOnly(0);
        if (!open) {
            script.Next<CDialogFileRight>([](CDialogFileRight* d) {
                d->rightGroup->button(1)->setChecked(true);
                d->OnOK();
                return int(IDOK);
            });
        }
        log.Clear();
        view.OnSetRight();
        EXPECT_EQ(log.Last(), open ? u"已提交审核，并且审核未完成不能修改"_s : QString());
        EXPECT_EQ(view.files[0].fileright, open ? 0 : 1);
        QString error;
        EXPECT_EQ(CheckAuditFinished(id, &error), open ? 0 : 1);
        if (open) {
            log.Answer(IDYES);
            view.OnDelete();
            EXPECT_EQ(log.Last(), u"已提交审核，并且审核未完成不能删除"_s);
        }
        QString submitError;
        EXPECT_EQ(SubmitFilesForAudit(view.files, u"审核员"_s, &submitError), !open);
        EXPECT_EQ(submitError, open ? u"文件:f%1.doc 已经提交了"_s.arg(status) : QString());
        // a finished audit opens again; no second audit row
        EXPECT_EQ(TableDump({"audit"}).size(), 1);
        ASSERT_TRUE(g_localDb.ExecQuery(u"select status from audit where typedbid = ?"_s, {id}));
        int now = -1;
        g_localDb.GetIntField(u"status"_s, &now);
        EXPECT_EQ(now, open ? status : 0);
        ASSERT_TRUE(g_localDb.Execute(u"delete from audit"_s));
    }
}

TEST_F(FileLibraryTest, AMemberMayNotTouchAnotherMembersFile)
{
    AddFileRow(u"mine"_s, u"李四"_s, 1);
    AddFileRow(u"his"_s, u"王五"_s, 1);
    LogIn(u"李四"_s, 3);
    CFileManageView view;
    view.list->SelectRow(0, true);
    view.list->SelectRow(1, true);
    log.Answer(IDYES);
    view.OnDelete();
    EXPECT_EQ(log.Last(), u"只有管理员与上传文件的人员有权删除文件"_s);
    view.OnSetRight();
    EXPECT_EQ(log.Last(), u"只有管理员与上传文件的人员有权设置文件权限"_s);
    EXPECT_EQ(TableDump({"filemanage"}).size(), 2);
}

// A file the server no longer has is deleted as far as the user is concerned: its row leaves. A
// file the server refuses to delete keeps its row, and the batch stops at it.
TEST_F(FileLibraryTest, ADeleteOfAFileGoneSucceedsAndOneTheServerRefusesKeepsTheRow)
{
    ASSERT_TRUE(WriteAll(ServerFile(u"合同管理"_s, u"there.doc"_s), "x"));
    ASSERT_TRUE(WriteAll(ServerFile(u"合同管理"_s, u"kept.doc"_s), "LOCKED"));
    for (const QString& name : {u"there.doc"_s, u"gone.doc"_s, u"kept.doc"_s})
        AddFileRow(name, u"admin"_s, 0);
    CFileManageView view;
    for (int row = 0; row < 3; ++row)
        view.list->SelectRow(row, true);
    log.Answer(IDYES);
    script.Next<CDialogDeleteFile>([](CDialogDeleteFile* d) {
        d->OnInitDialog();
        d->OnOK();
        EXPECT_TRUE(WaitUntil([d] { return !d->IsWorkerRunning(); }));
        EXPECT_EQ(d->fileList->GetItemText(0, 3), u"完成"_s);
        EXPECT_EQ(d->fileList->GetItemText(1, 3), u"完成"_s);
        EXPECT_EQ(d->fileList->GetItemText(2, 3), QString());
        return int(IDCANCEL);
    });
    view.OnDelete();
    EXPECT_EQ(log.Last(), u"删除文件失败"_s);
    EXPECT_FALSE(QFile::exists(ServerFile(u"合同管理"_s, u"there.doc"_s)));
    EXPECT_TRUE(QFile::exists(ServerFile(u"合同管理"_s, u"kept.doc"_s)));
    EXPECT_EQ(Names(view.files), QStringList{u"kept.doc"_s});
    EXPECT_EQ(TableDump({"filemanage"}).size(), 1);
}

// 下载 of a file deleted on the server since the list was made says that the server no longer has
// it, after the words of any download the server refuses; a file the server has but refuses to
// give (it gives no empty file) gets those words alone.
TEST_F(FileLibraryTest, ADownloadOfAFileGoneFromTheServerSaysSo)
{
    ASSERT_TRUE(WriteAll(ServerFile(u"合同管理"_s, u"empty.doc"_s), {}));
    const QString target = AppDir() + u"/down"_s;
    ASSERT_TRUE(QDir().mkpath(target));
    const struct
    {
        QString name;
        QString message;
    } cases[] = {
        {u"gone.doc"_s, u"服务端下载文件: "_s + target + u"/gone.doc失败，服务端已没有该文件"_s},
        {u"empty.doc"_s, u"服务端下载文件: "_s + target + u"/empty.doc失败"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        AddFileRow(c.name, u"admin"_s, 0);
        CFileManageView view;
        view.list->SelectOnly(view.list->GetItemCount() - 1);
        DownloadInto(target);
        view.OnDownload();
        EXPECT_EQ(log.Last(), c.message);
        EXPECT_FALSE(QFile::exists(target + u"/"_s + c.name));
    }
}

// 删除文件 takes each row out of the library as soon as the server deleted its file. After a stop,
// 确定 goes on with the files not yet deleted; once every file is deleted the dialog closes.
TEST_F(FileLibraryTest, DeletedFilesLeaveTheListAtOnceAndTheDialogClosesWhenAllAreGone)
{
    const QStringList names{u"a.doc"_s, u"b.doc"_s, u"c.doc"_s};
    for (const QString& name : names)
        AddFileRow(name, u"admin"_s, 0);
    for (const QString& name : {u"a.doc"_s, u"c.doc"_s})
        ASSERT_TRUE(WriteAll(ServerFile(u"合同管理"_s, name), "x"));
    ASSERT_TRUE(WriteAll(ServerFile(u"合同管理"_s, u"b.doc"_s), "LOCKED"));
    CFileManageView view;
    const auto listed = [&view] {
        QStringList shown;
        for (int row = 0; row < view.list->GetItemCount(); ++row)
            shown << view.list->GetItemText(row, 0);
        return shown;
    };
    for (int row = 0; row < 3; ++row)
        view.list->SelectRow(row, true);
    log.Answer(IDYES);
    script.Next<CDialogDeleteFile>([&](CDialogDeleteFile* d) {
        d->OnInitDialog();
        // The server refuses to delete b.doc: the batch stops there, a.doc is deleted.
        d->OnOK();
        EXPECT_TRUE(WaitUntil([d] { return !d->IsWorkerRunning(); }));
        QTest::qWait(50); // the worker's last signals
        EXPECT_EQ(log.Last(), u"删除文件失败"_s);
        EXPECT_NE(d->result(), QDialog::Accepted);
        EXPECT_TRUE(d->okButton->isEnabled());
        EXPECT_EQ(listed(), (QStringList{u"b.doc"_s, u"c.doc"_s}));
        EXPECT_EQ(TableDump({"filemanage"}).size(), 2);
        // The server lets the file go; 确定 goes on with b.doc and c.doc only.
        EXPECT_TRUE(WriteAll(ServerFile(u"合同管理"_s, u"b.doc"_s), "x"));
        d->OnOK();
        EXPECT_TRUE(WaitUntil([d] { return !d->IsWorkerRunning(); }));
        QTest::qWait(50);
        EXPECT_EQ(log.Last(), u"删除完成"_s);
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_TRUE(listed().isEmpty());
        EXPECT_EQ(Names(d->deleted), names);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(d->fileList->GetItemText(row, 3), u"完成"_s);
        return d->result();
    });
    view.OnDelete();
    EXPECT_EQ(script.Count(), 1);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_TRUE(TableDump({"filemanage"}).isEmpty());
    for (const QString& name : names)
        EXPECT_FALSE(QFile::exists(ServerFile(u"合同管理"_s, name)));
    EXPECT_EQ(log.Texts().count(u"删除文件失败"_s), 1);
}

TEST_F(FileLibraryTest, DownloadFindsAFileAfterItsCategoryWasRenamed)
{
    ASSERT_TRUE(WriteAll(ServerFile(u"合同管理"_s, u"合同.pdf"_s), QByteArray(5 * 1024 * 1024, 'z')));
    const int id = AddFileRow(u"合同.pdf"_s, u"admin"_s, 0);
    ASSERT_TRUE(g_localDb.Execute(u"update filemanage set filetype = '合同' where filemanageid = ?"_s, {id}));
    CFileManageView view;
    view.OnDownload();
    EXPECT_EQ(log.Last(), u"请选择要下载的文件"_s);
    view.list->SelectOnly(0);
    const QString target = AppDir() + u"/down"_s;
    QDir().mkpath(target);
    script.Next<CDialogDownFile>([&](CDialogDownFile* d) {
        d->OnInitDialog();
        d->OnOK();
        EXPECT_EQ(log.Last(), u"路径不能为空"_s);
        d->folderEdit->setText(target);
        d->OnOK();
        EXPECT_TRUE(WaitUntil([d] { return !d->IsWorkerRunning(); }));
        return int(IDOK);
    });
    view.OnDownload();
    EXPECT_EQ(log.Last(), u"下载完成"_s);
    EXPECT_EQ(ReadAll(target + u"/合同.pdf"_s).size(), 5 * 1024 * 1024);
    CDialogDownFile again;
    again.OnInitDialog();
    EXPECT_EQ(again.folderEdit->text(), target);
}

TEST_F(FileLibraryTest, OpeningFetchesTheServersCopyAndOpensItAsADocument)
{
    QString opened;
    SetOpenUrlHook([&](const QString& url) {
        opened = QUrl(url).toLocalFile();
        return true;
    });
    ASSERT_TRUE(WriteAll(ServerFile(u"知识库"_s, u"说明.txt"_s), "new text"));
    AddFileRow(u"说明.txt"_s, u"admin"_s, 1, u"知识库"_s);
    CFileManageView view;
    view.OnOpenFile();
    EXPECT_EQ(log.Last(), u"请选择"_s);
    view.list->SelectOnly(0);
    view.OnOpenFile();
    const QString cache = FileCachePath(view.files[0]);
    EXPECT_EQ(opened, cache);
    EXPECT_EQ(ReadAll(cache), "new text");
    EXPECT_FALSE(QFile::permissions(cache) & QFile::ExeOwner);

    // the server is gone: the old copy opens, and the user is told
    opened.clear();
    g_fileServer.SetEndpoint(u"127.0.0.1"_s, 1);
    ASSERT_TRUE(WriteAll(cache, "old text"));
    view.list->SelectOnly(0);
    view.OnOpenFile();
    EXPECT_EQ(opened, cache);
    EXPECT_TRUE(log.Last().contains(u"打开的是本地保存的旧文件"_s)) << log.Last().toStdString();
    SetOpenUrlHook(nullptr);
}

// The customer editor as a tab sees it.
class EditorStub : public ICustomerEditorContext
{
public:
    explicit EditorStub(int id) { customer.customerid = id, customer.companyname = u"甲公司"_s; }
    int CustomerId() const override { return customer.customerid; }
    CustomerInfo CurrentCustomer() override { return customer; }
    bool SaveCustomer() override { return false; }
    bool IsReadOnly() const override { return false; }
    CustomerInfo customer;
};

TEST_F(FileLibraryTest, TheCustomerTabListsTheCustomersVisibleFilesOfThePeriod)
{
    auto add = [](const QString& name, const QString& owner, int right, int customer, const QString& time) {
        const int id = AddFileRow(name, owner, right);
        EXPECT_TRUE(
            g_localDb.Execute(u"update filemanage set customerid = ?, uptime = ? where filemanageid = ?"_s,
                              {customer, time, id}));
    };
    add(u"end of month"_s, u"李四"_s, 1, 5, u"2026-01-31 23:59:59"_s);
    add(u"next month"_s, u"李四"_s, 1, 5, u"2026-02-01 00:00:00"_s);
    add(u"no time"_s, u"李四"_s, 1, 5, u"31/01/2026"_s);
    add(u"someone's private"_s, u"王五"_s, 0, 5, u"2026-01-10 08:00:00"_s);
    add(u"another customer"_s, u"李四"_s, 1, 6, u"2026-01-10 08:00:00"_s);
    LogIn(u"李四"_s, 3);
    EditorStub editor(5);
    CPageDialogCustomerFiles tab(editor);
    EXPECT_EQ(Names(tab.files), (QStringList{u"end of month"_s, u"next month"_s, u"no time"_s}));
    tab.periodRadio->setChecked(true);
    tab.fromEdit->setDate(QDate(2026, 1, 1));
    tab.toEdit->setDate(QDate(2026, 1, 31));
    tab.OnQuery();
    EXPECT_EQ(Names(tab.files), QStringList{u"end of month"_s});

    EditorStub unsaved(0);
    CPageDialogCustomerFiles empty(unsaved);
    EXPECT_TRUE(empty.files.empty());
    empty.OnUpload();
    EXPECT_EQ(log.Last(), u"客户未保存不能上传"_s);
}

TEST_F(FileLibraryTest, TheCustomerTabDropsARowOnlyWhenTheServerDeletedTheFile)
{
    const int id = AddFileRow(u"kept.doc"_s, u"admin"_s, 0);
    ASSERT_TRUE(g_localDb.Execute(u"update filemanage set customerid = 5 where filemanageid = ?"_s, {id}));
    ASSERT_TRUE(WriteAll(ServerFile(u"合同管理"_s, u"kept.doc"_s), "LOCKED")); // the server refuses
    EditorStub editor(5);
    CPageDialogCustomerFiles tab(editor);
    tab.OnDelete();
    EXPECT_EQ(log.Last(), u"请选择"_s);
    tab.list->SelectOnly(0);
    script.Next<CDialogDeleteFile>([](CDialogDeleteFile* d) {
        d->OnInitDialog();
        d->OnOK();
        EXPECT_TRUE(WaitUntil([d] { return !d->IsWorkerRunning(); }));
        return int(IDCANCEL);
    });
    tab.OnDelete();
    EXPECT_EQ(log.Last(), u"删除文件失败"_s);
    EXPECT_EQ(Names(tab.files), QStringList{u"kept.doc"_s});
    EXPECT_EQ(TableDump({"filemanage"}).size(), 1);

    ASSERT_TRUE(WriteAll(ServerFile(u"合同管理"_s, u"kept.doc"_s), "x"));
    tab.list->SelectOnly(0);
    script.Next<CDialogDeleteFile>([](CDialogDeleteFile* d) {
        d->OnInitDialog();
        d->OnOK();
        EXPECT_TRUE(WaitUntil([d] { return !d->IsWorkerRunning(); }));
        return int(IDOK);
    });
    tab.OnDelete();
    EXPECT_EQ(log.Last(), u"删除完成"_s);
    EXPECT_TRUE(tab.files.empty());
    EXPECT_TRUE(TableDump({"filemanage"}).isEmpty());
}

TEST_F(FileLibraryTest, ForcingADeleteBatchToStopDeletesNoFurtherFile)
{
    const QStringList names{u"a.doc"_s, u"b.doc"_s, u"c.doc"_s};
    for (const QString& name : names) {
        ASSERT_TRUE(WriteAll(ServerFile(u"合同管理"_s, name), "x"));
        AddFileRow(name, u"admin"_s, 0);
    }
    CFileManageView view;
    for (int row = 0; row < 3; ++row)
        view.list->SelectRow(row, true);
    g_fileServer.Disconnect();
    PausedServer paused(*s_server);
    log.Answer(IDYES);
    script.Next<CDialogDeleteFile>([&](CDialogDeleteFile* d) {
        d->OnInitDialog();
        d->OnOK();
        QTest::qWait(300); // the first request waits at the silent server
        log.Answer(IDOK);  // "强制退出"
        d->reject();
        EXPECT_EQ(log.Last(), u"删除文件没有完成，是否需要强制退出"_s);
        EXPECT_TRUE(d->windowTitle().endsWith(CFileBatchDialog::StoppingText()));
        EXPECT_TRUE(d->IsWorkerRunning());
        paused.Resume(); // the server answers again
        EXPECT_TRUE(WaitUntil([d] { return !d->IsWorkerRunning(); }, 5000));
        return int(IDCANCEL);
    });
    view.OnDelete();
    EXPECT_TRUE(QFile::exists(ServerFile(u"合同管理"_s, u"b.doc"_s)));
    EXPECT_TRUE(QFile::exists(ServerFile(u"合同管理"_s, u"c.doc"_s)));
    EXPECT_TRUE(Names(view.files).contains(u"b.doc"_s));
    EXPECT_TRUE(Names(view.files).contains(u"c.doc"_s));
}

TEST_F(FileLibraryTest, OpeningRefusesAStoredNameThatWouldLeaveTheCache)
{
    QString opened;
    SetOpenUrlHook([&](const QString& url) {
        opened = QUrl(url).toLocalFile();
        return true;
    });
    // a file of this machine the stored names point at
    ASSERT_TRUE(WriteAll(AppDir() + u"/outside/secret.txt"_s, "secret"));
    struct Case
    {
        QString name, folder, message;
    };
    const Case cases[] = {
        {u"secret.txt"_s, u"../outside"_s, u"文件夹名无效: ..（不能是“.”或“..”）"_s},
        {u"secret.txt"_s, u"知识库\\..\\..\\outside"_s, u"文件夹名无效: ..（不能是“.”或“..”）"_s},
        {u"../../outside/secret.txt"_s, u"知识库"_s,
         u"文件名无效: ../../outside/secret.txt（含有“\\”或“/”）"_s},
        {u".."_s, u"知识库"_s, u"文件名无效: ..（不能是“.”或“..”）"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString() + " " + c.name.toStdString());
        ASSERT_TRUE(g_localDb.Execute(u"delete from filemanage"_s));
        ASSERT_TRUE(g_localDb.Execute(u"insert into filemanage(filename, uppersion, fileright, filetype, "
                                      u"serverfolder) values(?, 'admin', 1, '知识库', ?)"_s,
                                      {c.name, c.folder}));
        CFileManageView view;
        view.list->SelectOnly(0);
        opened.clear();
        view.OnOpenFile();
        EXPECT_EQ(opened, QString());
        EXPECT_EQ(log.Last(), c.message);
        EXPECT_EQ(FileCachePath(view.files[0]), QString());
    }
    EXPECT_FALSE(QDir(AppDir() + u"/TempFile"_s).exists()); // nothing was made for them either
    SetOpenUrlHook(nullptr);
}

TEST_F(FileLibraryTest, AnOpenKeepsItsOwnCopyOfTheRowAndASecondOneWaitsForIt)
{
    SetOpenUrlHook([](const QString&) { return true; });
    FileServerTimeouts quick;
    quick.connectMs = 1000;
    quick.replyMs = 300;
    quick.firstAnswerMs = 1500;
    quick.transferStallMs = 1500;
    g_fileServer.SetTimeouts(quick);
    ASSERT_TRUE(WriteAll(ServerFile(u"知识库"_s, u"说明.txt"_s), "text"));
    AddFileRow(u"说明.txt"_s, u"admin"_s, 1, u"知识库"_s);
    AddFileRow(u"合同.doc"_s, u"admin"_s, 1);
    CFileManageView view;
    view.list->SelectOnly(0);
    g_fileServer.Disconnect();
    PausedServer paused(*s_server);
    QString second;
    QTimer::singleShot(200, [&] {
        // while the first waits for the silent server: another open, and a category change
        view.OnOpenFile();
        second = log.Last();
        view.LoadFiles(u"filetype"_s, u"合同管理"_s);
        view.FillList();
    });
    view.OnOpenFile();
    EXPECT_EQ(second, u"正在打开另一个文件, 请稍候"_s);
    EXPECT_FALSE(log.Last().contains(u"（）"_s)) << log.Last().toStdString();
    EXPECT_FALSE(log.Last().isEmpty());
    EXPECT_EQ(Names(view.files), QStringList{u"合同.doc"_s});
    g_fileServer.SetTimeouts(FileServerTimeouts());
    SetOpenUrlHook(nullptr);
}

TEST_F(FileLibraryTest, TheFileListsKeepTheirColumnOrderAndSortInTheirLayoutFiles)
{
    AddFileRow(u"b.doc"_s, u"admin"_s, 0);
    AddFileRow(u"a.doc"_s, u"admin"_s, 0);
    const std::vector<int> order{1, 0, 2, 3, 4, 6, 5};
    {
        CFileManageView view;
        EXPECT_EQ(view.sortedColumn, 0); // no layout file: the name column, the flag clear
        EXPECT_FALSE(view.sortDescending);
        ASSERT_TRUE(view.list->SetColumnOrderArray(order));
        view.list->horizontalHeader()->sectionClicked(5);
    }
    const QString viewFile = ConfigPath(u"FileManageView.ini"_s);
    EXPECT_EQ(GetProfileInt(viewFile, u"ColumnOrder"_s, u"colcount"_s, 0), 7);
    EXPECT_EQ(GetProfileInt(viewFile, u"ColumnOrder"_s, u"col0"_s, 0), 1);
    EXPECT_EQ(GetProfileInt(viewFile, u"ColumnOrder"_s, u"nSortedCol"_s, 0), 5);
    {
        CFileManageView view;
        EXPECT_EQ(view.list->GetColumnOrderArray(), order);
        EXPECT_EQ(view.sortedColumn, 5);
        EXPECT_EQ(view.list->GetSortColumn(), 5);
    }

    EditorStub editor(0);
    {
        CPageDialogCustomerFiles tab(editor);
        ASSERT_TRUE(tab.list->SetColumnOrderArray(order));
        tab.list->horizontalHeader()->sectionClicked(2);
        tab.list->horizontalHeader()->sectionClicked(2); // the same column again: the other way
    }
    const QString tabFile = ConfigPath(u"PageDialogPurchase.ini"_s);
    EXPECT_EQ(GetProfileInt(tabFile, u"ColumnOrder"_s, u"nSortedCol"_s, 0), 2);
    EXPECT_EQ(GetProfileInt(tabFile, u"ColumnOrder"_s, u"bAscending"_s, 0), 1);
    CPageDialogCustomerFiles tab(editor);
    EXPECT_EQ(tab.list->GetColumnOrderArray(), order);
    EXPECT_EQ(tab.list->GetSortColumn(), 2);
    EXPECT_FALSE(tab.list->IsSortAscending());
}

TEST_F(FileLibraryTest, TheVisibilityChooserStartsAtZero)
{
    CDialogFileRight d;
    d.OnOK();
    EXPECT_EQ(d.fileRight, 0);
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
}

} // namespace
