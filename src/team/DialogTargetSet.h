#pragma once

#include <QDialog>

#include <array>

class CTargetAssessPage;
class CTargetPageSetTarget;
class QTabWidget;
class QVBoxLayout;

// "目标设置": four assessment pages (sales, collections, new customers, deals) and the target
// list. A page is made and loaded the first time its tab is shown; switching tabs never reloads
// a page (each shows what its own query last loaded). Closed with the caption's close box.
class CDialogTargetSet : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kPageCount = 5;
    static constexpr int kSetTargetTab = 4;

    explicit CDialogTargetSet(QWidget* parent = nullptr);

    // Hands the visible members and departments to the assessment pages and shows tab 0.
    void OnInitDialog();
    // Shows the page of the tab, making it first when it is not made yet.
    void ShowTab(int tab);

    QTabWidget* tabs = nullptr;
    // The pages made so far (null until their tab was first shown).
    CTargetAssessPage* AssessPage(int tab) const;
    CTargetPageSetTarget* SetTargetPage() const { return m_setTarget; }

private:
    std::array<CTargetAssessPage*, 4> m_assess{};
    CTargetPageSetTarget* m_setTarget = nullptr;
    std::array<QVBoxLayout*, kPageCount> m_holders{};
    bool m_initialized = false;
};
