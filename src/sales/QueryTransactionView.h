#pragma once

#include "data/SalesRows.h"
#include "lists/ReportColumnInfo.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class CMyReport;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
struct ColumnFieldInfo;
template <class Info> class RecordRowStore;

// "交易明细": the sold product lines the user may see, of a sale period, with their order,
// customer, product and cost columns and the total quantity and amount. Reads only: query,
// export, column settings and a filter box narrowing the rows on screen.
class CQueryTransactionView : public QWidget
{
    Q_OBJECT

public:
    explicit CQueryTransactionView(QWidget* parent = nullptr);

    std::vector<TransactionProductInfo> lines;
    std::vector<ReportColumnInfo> columns;
    int usePeriod = 1;
    QDateTime periodFrom;
    QDateTime periodTo;
    QString summaryText;
    QString iniPath;
    int initialised = 0;

    CMyReport* list = nullptr;
    QCheckBox* periodCheck = nullptr;     // 1288
    QDateEdit* fromEdit = nullptr;        // 1306
    QDateEdit* toEdit = nullptr;          // 1307
    QLabel* summaryLabel = nullptr;       // 1454
    QLineEdit* filterBox = nullptr;       // 1459
    QPushButton* queryButton = nullptr;   // 1124
    QPushButton* exportButton = nullptr;  // 1005
    QPushButton* columnsButton = nullptr; // 1744

    void OnInitialUpdate();
    bool LoadLines();
    void FillReport();
    void SetupColumns();
    static std::vector<ColumnFieldInfo> BuildCostColumns();
    void ApplyColumns();
    void OnQuery();
    void OnExport();
    void OnColumnSettings();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The lines the records of the last FillReport show (lines, or the lines they replaced).
    std::shared_ptr<RecordRowStore<TransactionProductInfo>> shownLines;

    void TakeControls();
    void ShowControls();
    void LayoutControls();
};
