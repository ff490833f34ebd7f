#pragma once

#include "customers/DialogCompete.h"

#include <QWidget>

#include <vector>

class CStripeListCtrl;
class QPushButton;

// "竞争对手管理": the competitors (table competelist) with add, modify and delete. The column order
// and the sort state are kept in config/competeview.ini.
class CCompeteView : public QWidget
{
    Q_OBJECT

public:
    explicit CCompeteView(QWidget* parent = nullptr);

    CStripeListCtrl* list = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* modifyButton = nullptr;
    QPushButton* deleteButton = nullptr;

    std::vector<CompeteInfo> competitors; // list row i shows element i
    int selectedId = 0;                   // the competitor the user chose (0: none)
    int nSortedCol = 0;
    int bAscending = 0;

    void OnInitialUpdate();
    void LoadListSettings();
    void SaveListSettings();
    bool LoadCompetitors();
    void FillCompeteList();
    void SortCompetitors(int column, int flag);
    void OnHeaderClicked(int column);
    void OnAddCompetitor();
    void OnModifyCompetitor();
    void OnDeleteCompetitor();
    void OnDblClick(int row);

    static int InsertCompetitor(const CompeteInfo& c);
    static int UpdateCompetitor(const CompeteInfo& c);
    static int DeleteCompetitor(int competeid);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Layout();
    void SelectById(int competeid);
    int IndexOfId(int competeid) const;
};
