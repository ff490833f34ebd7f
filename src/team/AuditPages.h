#pragma once

#include "data/FinanceRows.h"
#include "data/FollowupRows.h"
#include "data/MessagingRows.h"
#include "data/PurchaseRows.h"
#include "data/SalesRows.h"

#include <QString>
#include <QWidget>

#include <atomic>
#include <vector>

class CExplorer_adexplorer;
class CStripeListCtrl;
class CWorkerThread;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFormLayout;
class QLineEdit;
class QPushButton;

// The pages of the audit dialog: each shows one audited record for reading, laid out like the
// record's editor. The dialog copies the record in and calls ShowRecord().
class CAuditPage : public QWidget
{
    Q_OBJECT

public:
    explicit CAuditPage(QWidget* parent = nullptr);
    // Loads the record with that key and shows it.
    virtual void LoadAndShow(int key) = 0;

    // The text a field shows, by its label ("单位名称：").
    QString FieldText(const QString& label) const;

protected:
    QLineEdit* AddText(const QString& label);
    QDateTimeEdit* AddTime(const QString& label);
    QComboBox* AddChoice(const QString& label, const QStringList& entries);
    // The product lines list of the bill pages.
    CStripeListCtrl* AddLines(const QString& label);
    static void SetTime(QDateTimeEdit* edit, const QString& stored);
    // Selects the first entry beginning with the text (ignoring case); none: as it was.
    static void SelectBeginning(QComboBox* combo, const QString& text);
    template <class Line> static void FillLines(CStripeListCtrl* list, const std::vector<Line>& lines);

    QFormLayout* m_form = nullptr;
};

class CAuditPageContactRecord final : public CAuditPage
{
    Q_OBJECT
public:
    explicit CAuditPageContactRecord(QWidget* parent = nullptr);
    void LoadAndShow(int key) override;
    void ShowRecord();
    ContactRecordInfo record;

private:
    QLineEdit *m_contactor, *m_company, *m_product, *m_content, *m_result;
    QComboBox* m_method;
    QDateTimeEdit *m_time, *m_next;
    QCheckBox* m_remind;
};

class CAuditPageFees final : public CAuditPage
{
    Q_OBJECT
public:
    explicit CAuditPageFees(QWidget* parent = nullptr);
    void LoadAndShow(int key) override;
    void ShowRecord();
    FeeInfo record;

private:
    QLineEdit *m_company, *m_fee, *m_seller, *m_handler, *m_summary;
    QComboBox *m_type, *m_status;
    QDateTimeEdit* m_time;
};

class CAuditPageTranaction final : public CAuditPage
{
    Q_OBJECT
public:
    explicit CAuditPageTranaction(QWidget* parent = nullptr);
    void LoadAndShow(int key) override;
    void ShowRecord();
    TransactionInfo record;
    std::vector<TransactionProductInfo> lines;

private:
    QLineEdit *m_contactor, *m_company, *m_phone, *m_fax, *m_addr, *m_num, *m_price, *m_integ, *m_owed,
        *m_summary;
    CStripeListCtrl* m_lines;
};

class CAuditPagePurchase final : public CAuditPage
{
    Q_OBJECT
public:
    explicit CAuditPagePurchase(QWidget* parent = nullptr);
    void LoadAndShow(int key) override;
    void ShowRecord();
    PurchaseInfo record;
    std::vector<PurchaseProductInfo> lines;

private:
    QLineEdit *m_supplier, *m_contactor, *m_phone, *m_fax, *m_num, *m_amount, *m_buyer, *m_summary,
        *m_needPay;
    QDateTimeEdit *m_time, *m_done;
    QComboBox* m_status;
    CStripeListCtrl* m_lines;
};

// The shared file under audit: its data, "下载此文件" (the file library's download window) and
// "预览此文件": the server's copy is fetched into TempFile/<category>/ on a worker (not when the
// cached copy has the server's digest) and only a complete copy is shown: a picture as a
// picture, a page or text in the page viewer (a page only as the HTML bounds write it out, a text
// as plain text), anything else by the desktop's program. Closing cancels a running fetch
// without blocking.
class CAuditPageFiles final : public CAuditPage
{
    Q_OBJECT
public:
    explicit CAuditPageFiles(QWidget* parent = nullptr);
    ~CAuditPageFiles() override;
    void LoadAndShow(int key) override;
    void ShowRecord();
    void OnDownload();
    void OnPreview();
    // The local copy's path; empty when the name or folder could leave TempFile.
    QString LocalPath() const;
    bool IsFetching() const;
    CExplorer_adexplorer* Browser() const { return m_browser; }
    // What the last preview said ("" after a shown file).
    QString previewError;
    FileInfo record;

Q_SIGNALS:
    void previewDone();

private:
    void OnFetched(bool ok, const QString& message);
    void ShowPreview(const QString& local);

    QLineEdit *m_customer, *m_name, *m_right, *m_uploader, *m_time, *m_category;
    CExplorer_adexplorer* m_browser = nullptr;
    CWorkerThread* m_fetch = nullptr;
};
