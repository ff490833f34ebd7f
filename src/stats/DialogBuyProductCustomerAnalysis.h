#pragma once

#include "data/AnalysisRows.h"
#include "data/ProductRows.h"
#include "stats/AnalysisCustomersDialog.h"

// "购买产品客户分析": the customers who bought one product in a day range, with the amount and the
// quantity (in base units) they bought.
class CDialogBuyProductCustomerAnalysis : public CAnalysisCustomersDialog
{
    Q_OBJECT
public:
    explicit CDialogBuyProductCustomerAnalysis(QWidget* parent = nullptr);

    const std::vector<CustomerPurchaseInfo>& results() const { return m_results; }

    ProductInfo product; // only its id is read

protected:
    bool Load(const QString& fromDay, const QString& toDay) override;
    void AddRecords() override;
    QString ValueDescription(const QString& caption, const QStringList& values) const override;
    QString TextDescription(const QString& caption, const QString& text) const override;
    QString NumberDescription(const QString& caption, const ColumnFilterInfo& filter) const override;
    QString DateDescription(const QString& caption, bool useAfter, const QString& afterText, bool useBefore,
                            const QString& beforeText) const override;

private:
    std::vector<CustomerPurchaseInfo> m_results;
};
