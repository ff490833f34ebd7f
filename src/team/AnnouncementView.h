#pragma once

#include "common/listpage/ListPage.h"
#include "data/TeamRows.h"
#include "lists/PlainRecordList.h"

#include <QDialog>

#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "公告": writes or changes one announcement; read-only when the dashboard shows a published one.
// "保存" keeps the stored state, "保存并发布" publishes; a modification keeps the author and date.
class CDialogAnnouncement : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogAnnouncement(QWidget* parent = nullptr);

    AnnouncementInfo announcement;
    bool modifyMode = false;
    bool readOnly = false;

    void OnInitDialog();
    void OnSave() { Save(false); }
    void OnSaveAndPublish() { Save(true); }

    QLineEdit* titleEdit = nullptr;
    QPlainTextEdit* contentEdit = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* publishButton = nullptr;

private:
    void Save(bool publish);

    QString m_date;
    QString m_author;
    int m_status = 0;
};

// "我的公告": the member's own announcements, with "添加公告", "修改" and "删除".
class CAnnouncementView final : public CListPage
{
    Q_OBJECT

public:
    explicit CAnnouncementView(QWidget* parent = nullptr);

    const std::vector<AnnouncementInfo>& Rows() const { return m_records.rows; }

    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnHeaderClick(int column) { m_records.OnHeaderClick(column); }

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void OnOpening() final override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The rows, sorted by the stored column and flag when loaded.
    class Records final : public CPlainRecords<AnnouncementInfo>
    {
    public:
        using CPlainRecords<AnnouncementInfo>::CPlainRecords;
        void SortStored() { SortRows(m_sortedColumn, m_sortFlag); }
    };
    Records m_records;
};

// The row's own (the user's) announcement writes; false when the database refused.
bool InsertAnnouncement(AnnouncementInfo& row);
bool UpdateOwnAnnouncement(const AnnouncementInfo& row);
bool DeleteOwnAnnouncement(int id);
