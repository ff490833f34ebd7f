#pragma once

#include "common/listpage/CustomerTabPage.h"
#include "common/listpage/StoredRowsPage.h"
#include "data/DeliveryRows.h"
#include "delivery/DeliveryForms.h"

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The plan a visit asks for with its next contact: the visit's customer, order, contact,
// company and phone, due on the next-contact date, unfinished, made by and for the current
// user (the address stays with the visit).
AfterSellPlanInfo MakeNextContactPlan(const AfterSellReturnInfo& visit);

// Stores a visit all or nothing: a new one (id 0) is inserted and gets its id, a stored one is
// updated; with planNext its follow-up plan is inserted; a plan id above 0 is marked finished
// (the plan the visit was made for). False when nothing was written.
bool StoreAfterSellReturn(AfterSellReturnInfo& visit, bool planNext, int finishedPlanId = 0);
bool DeleteAfterSellReturn(int aftersellreturnid);

// Whether a confirmed modification asks for a follow-up plan: the next contact is ticked now
// and was not before, or its date moved.
bool NextContactIsNew(const AfterSellReturnInfo& before, const AfterSellReturnInfo& after);

// "保存售后回访失败".
QString SaveVisitFailedText();

// Orders two stored date-time texts (negative when a comes first with the flag clear): texts
// that read as no time come before every time, so the order is total.
int CompareStoredTimes(const QString& a, const QString& b, bool flag);

// The sixteen columns of the visit lists.
std::vector<PlainColumn<AfterSellReturnInfo>> AfterSellReturnColumns();

// "售后回访": one return visit. It edits only its record; the caller stores it. A caller may
// fill the contact, company, phone and address edits, customerId and tradeId before
// OnInitDialog, or set isModify and the record.
class CDialogAfterSellReturn : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogAfterSellReturn(QWidget* parent = nullptr);

    AfterSellReturnInfo visit; // in when modifying; out on OK (the id unchanged)
    int isModify = 0;
    bool viewOnly = false; // opened to look at the visit: OK only closes
    int customerId = 0;
    int tradeId = 0;
    QString creatorName; // the current user's name, or the stored visit's creator

    // The ratings, in the order upkeep, packing, product, logistics, service.
    static constexpr int kRatings = 5;

    QLineEdit* contactEdit = nullptr;
    QPushButton* queryButton = nullptr;
    QLineEdit* companyEdit = nullptr;
    QLineEdit* phoneEdit = nullptr;
    QLineEdit* addressEdit = nullptr;
    QComboBox* ratingCombos[kRatings] = {};
    QPlainTextEdit* questionEdit = nullptr;
    QPlainTextEdit* customerSuggestEdit = nullptr;
    QPlainTextEdit* compSuggestEdit = nullptr;
    QPlainTextEdit* summaryEdit = nullptr;
    QDateEdit* visitDatePicker = nullptr;
    QCheckBox* nextContactCheck = nullptr;
    QDateEdit* nextContactPicker = nullptr;
    QPushButton* okButton = nullptr;

    void OnInitDialog();
    void OnQueryCustomer();
    void OnNextContactClicked();
    void OnConfirm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};

// "售后管理" / "售后回访": the visits the user may see; add, modify, delete and export them. A
// visit with a next contact plans it.
class CAfterSellReturnView final : public CStoredRowsPage<AfterSellReturnInfo>
{
    Q_OBJECT

public:
    explicit CAfterSellReturnView(QWidget* parent = nullptr);
    ~CAfterSellReturnView() override;

    void OnAddVisit();
    void OnModifyVisit();

protected:
    bool LoadRows() final override;
};

// "售后回访记录": the customer editor's tab of the customer's visits, all or those of a period.
// A double click opens a visit to change it, or only to look at it while the editor only shows
// the customer.
class CPageDialogAfterSellReturn final : public CStoredRowsPage<AfterSellReturnInfo, CCustomerTabPage>
{
    Q_OBJECT

public:
    CPageDialogAfterSellReturn(ICustomerEditorContext& editor, QWidget* parent = nullptr);
    ~CPageDialogAfterSellReturn() override;

    static constexpr int kPeriodFilter = 1451;

    const AfterSalesPeriod& Period() const { return m_period; }
    void OnAddVisit();
    void OnModifyVisit(int row);

protected:
    bool LoadRows() final override;

private:
    AfterSalesPeriod m_period;
};
