#pragma once

#include "common/listpage/StoredRowsPage.h"
#include "data/DeliveryRows.h"
#include "lists/PlainRecordList.h"

#include <QDialog>
#include <QString>

#include <vector>

class QLineEdit;
class QPlainTextEdit;

// "快递管理": the express companies that carry deliveries; add, change and delete them.
class CExpressView final : public CStoredRowsPage<ExpressInfo>
{
    Q_OBJECT

public:
    explicit CExpressView(QWidget* parent = nullptr);
    ~CExpressView() override;

    // The rows in list order: row i of the list is element i.
    CPlainRecords<ExpressInfo>& Expresses() { return Rows(); }

    void OnAddExpress();
    void OnModifyExpress();

protected:
    bool LoadRows() final override;
};

// "快递信息": one express company's texts.
class CDialogExpress : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogExpress(QWidget* parent = nullptr);

    ExpressInfo express; // in when modifying; out on OK (the id unchanged)
    int isModify = 0;

    QLineEdit* nameEdit = nullptr;
    QLineEdit* contactEdit = nullptr;
    QLineEdit* phoneEdit = nullptr;
    QPlainTextEdit* priceEdit = nullptr;
    QPlainTextEdit* summaryEdit = nullptr;

    void OnInitDialog();
    void OnConfirm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};

// "查询快递": picks an express company by a part of its name.
class CDialogQueryExpress : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogQueryExpress(QWidget* parent = nullptr);

    QLineEdit* nameEdit = nullptr;
    CStripeListCtrl* list = nullptr;
    std::vector<ExpressInfo> allExpresses;
    std::vector<ExpressInfo> shownExpresses;
    ExpressInfo result;

    void OnQuery();
    void OnConfirm();
};

// The columns of both express lists.
std::vector<PlainColumn<ExpressInfo>> ExpressColumns();
