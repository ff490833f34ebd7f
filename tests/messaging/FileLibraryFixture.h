#pragma once

#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/MessagingRows.h"
#include "lists/StripeListCtrl.h"
#include "messaging/fileserver/DialogDeleteFile.h"
#include "messaging/fileserver/DialogDownFile.h"
#include "messaging/fileserver/DialogUpDownFile.h"
#include "messaging/fileserver/FileManageView.h"
#include "platform/fileserver/FileServerClient.h"
#include "support/FileServerPeer.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QLineEdit>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

// The file library's tests share one file server, its folders emptied before each test, and a data
// folder with the file categories, the administrator logged in.

// The test's file server stopped for as long as it lives (or until Resume).
class PausedServer
{
public:
    explicit PausedServer(CFileServerProcess& server) : m_server(server) { m_server.Pause(); }
    ~PausedServer() { Resume(); }
    void Resume()
    {
        if (m_paused)
            m_server.Resume();
        m_paused = false;
    }

private:
    CFileServerProcess& m_server;
    bool m_paused = true;
};

class FileLibraryTest : public DbTest
{
protected:
    // Beside the server another program works in its folder: a file whose content begins with
    // "LOCKED" cannot be deleted (tests/support/preload/FolderNeighbour.cpp).
    static void SetUpTestSuite()
    {
        s_server =
            new CFileServerProcess({}, -1, PreloadedInServer(QStringLiteral("pelto_folder_neighbour")));
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(s_server->Started());
        g_fileServer.SetEndpoint(QStringLiteral("127.0.0.1"), s_server->Port());
        for (const QString& folder : QDir(s_server->Root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(s_server->Root() + QStringLiteral("/") + folder).removeRecursively();
        m_savedUser = g_currentUser;
        LogIn(QStringLiteral("admin"), -1);
        // the file categories: a root and its values
        for (const auto& [parent, name] : {std::pair{QString(), QStringLiteral("文档分类")},
                                           {QStringLiteral("文档分类"), QStringLiteral("合同管理")},
                                           {QStringLiteral("文档分类"), QStringLiteral("知识库")}})
            ASSERT_TRUE(g_localDb.Execute(QStringLiteral("insert into treeparametes(parentname, name, "
                                                         "dbname, treetype) values(?, ?, 'filetype', 2)"),
                                          {parent, name}));
    }
    void TearDown() override
    {
        g_fileServer.Disconnect();
        g_currentUser = m_savedUser;
        DbTest::TearDown();
    }
    static void LogIn(const QString& name, int rightId, int departmentId = 0, bool deptRight = false,
                      const QStringList& visible = {})
    {
        g_currentUser = CurrentUserInfo();
        g_currentUser.loggedIn = 1;
        g_currentUser.name = name;
        g_currentUser.rightId = rightId;
        g_currentUser.departmentId = departmentId;
        g_currentUser.rights.viewDeptDocuments = deptRight ? 1 : 0;
        for (const QString& m : visible) {
            DeptMemberInfo member;
            member.departmentid = departmentId;
            member.name = m;
            g_currentUser.visibleMembers.push_back(member);
        }
    }
    QString Local(const QString& name, const QByteArray& bytes) const
    {
        const QString path = AppDir() + QStringLiteral("/local/") + name;
        EXPECT_TRUE(WriteAll(path, bytes));
        return path;
    }
    static QString ServerFile(const QString& folder, const QString& name)
    {
        return s_server->Root() + QStringLiteral("/") + folder + QStringLiteral("/") + name;
    }
    static int AddFileRow(const QString& name, const QString& owner, int right,
                          const QString& type = QStringLiteral("合同管理"))
    {
        EXPECT_TRUE(g_localDb.Execute(QStringLiteral("insert into filemanage(filename, uppersion, fileright, "
                                                     "filetype, serverfolder) values(?, ?, ?, ?, ?)"),
                                      {name, owner, right, type, type}));
        return int(GetLastInsertId());
    }
    // Downloads every file of the library's list at once (下载) into the folder "down"; that folder.
    QString DownloadEveryFile(CFileManageView* view)
    {
        const QString target = AppDir() + QStringLiteral("/down");
        EXPECT_TRUE(QDir().mkpath(target));
        for (int row = 0; row < view->list->GetItemCount(); ++row)
            view->list->SelectRow(row, true);
        DownloadInto(target);
        view->OnDownload();
        return target;
    }
    // Answers the next download dialog: the files go into `target`, and the dialog closes once they came.
    void DownloadInto(const QString& target)
    {
        script.Next<CDialogDownFile>([target](CDialogDownFile* d) {
            d->OnInitDialog();
            d->folderEdit->setText(target);
            d->OnOK();
            EXPECT_TRUE(WaitUntil([d] { return !d->IsWorkerRunning(); }));
            return int(IDOK);
        });
    }
    // Uploads through the library's upload dialog what the picker gives: `refusal` is said of the files
    // that cannot go up, and the `going` others go up.
    void UploadPicked(CFileManageView* view, const QString& refusal, size_t going)
    {
        script.Next<CDialogUpDownFile>([&](CDialogUpDownFile* d) {
            d->OnInitDialog();
            d->OnAddFiles();
            EXPECT_EQ(log.Last(), refusal);
            EXPECT_EQ(d->uploadList.size(), going);
            d->OnUpload();
            EXPECT_TRUE(WaitUntil([d] { return !d->IsWorkerRunning(); }));
            return int(IDOK);
        });
        view->OnUpload();
    }
    // Answers the next delete: yes to its question, and the delete dialog runs until its files are deleted.
    void ConfirmDelete()
    {
        log.Answer(IDYES);
        script.Next<CDialogDeleteFile>([](CDialogDeleteFile* d) {
            d->OnInitDialog();
            d->OnOK();
            EXPECT_TRUE(WaitUntil([d] { return !d->IsWorkerRunning(); }));
            return d->result();
        });
    }
    static QStringList Names(const std::vector<FileInfo>& files)
    {
        QStringList names;
        for (const FileInfo& f : files)
            names << f.filename;
        return names;
    }

    inline static CFileServerProcess* s_server = nullptr;
    CurrentUserInfo m_savedUser;
    MessageLog log;
    DialogScript script;
};
