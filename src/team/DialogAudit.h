#pragma once

#include "common/WindowScroller.h"
#include "data/TeamRows.h"
#include "team/AuditRecords.h"

#include <QDialog>
#include <QString>

#include <array>
#include <map>
#include <vector>

class CAuditPage;
class CStripeListCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// Fills the decisions list of an audit (提交人, 审核人, 审核时间, 审核意见).
void FillAuditSuggestionList(CStripeListCtrl* list, const std::vector<AuditSuggestInfo>& rows);

// "审核": the auditor decides on the audits handed in, one at a time: the audited item on its
// page, the decisions recorded so far, his opinion and result. The decisions stay in the dialog
// until "确定"; the caller writes `decisions` then.
class CDialogAudit : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogAudit(QWidget* parent = nullptr);

    std::vector<AuditInfo> audits;
    std::map<int, AuditDecision> decisions;
    std::vector<AuditSuggestInfo> suggestions;
    int currentPage = 0;
    QString opinion;
    QString nextAuditorName;
    int finalResult = 1;

    void OnInitDialog();
    // The item list chose the audit at that index (-1: none): its page, its decision in this
    // dialog and its recorded decisions are shown. 保存审核意见 decides the audit chosen.
    void OnItemChosen(int index);
    void OnResultChanged(int index);
    void OnChooseAuditor();
    void OnSaveOpinion();
    void OnOK();

    CStripeListCtrl* ItemList() const { return m_items; }
    CStripeListCtrl* SuggestionList() const { return m_suggestionList; }
    QPlainTextEdit* OpinionEdit() const { return m_opinion; }
    QComboBox* ResultCombo() const { return m_result; }
    QTabWidget* Tabs() const { return m_tabs; }
    CAuditPage* Page(int index) const { return m_pages[static_cast<size_t>(index)]; }
    bool NextAuditorShown() const;

private:
    void FillItemList();
    void ShowItem(int type, int index);
    void UpdateNextAuditorControls();

    CStripeListCtrl* m_items = nullptr;
    QTabWidget* m_tabs = nullptr;
    std::array<CAuditPage*, 5> m_pages{};
    CStripeListCtrl* m_suggestionList = nullptr;
    QPlainTextEdit* m_opinion = nullptr;
    QComboBox* m_result = nullptr;
    QCheckBox* m_furtherBox = nullptr;
    QLabel* m_auditorLabel = nullptr;
    QLineEdit* m_auditorEdit = nullptr;
    QPushButton* m_auditorButton = nullptr;
    CWindowScroller m_scroller;
};

// "审核人": one member who may audit (the administrator and members with "审核公司的信息").
class CDialogAuditPersion : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogAuditPersion(QWidget* parent = nullptr);

    QString auditPersion;
    QComboBox* auditorList = nullptr;

    void OnInitDialog();
    void LoadAuditors();
    void OnOK();
};
