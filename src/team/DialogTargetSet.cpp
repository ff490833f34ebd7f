/*
 * Fills a tab dialog page by page as the user reaches each tab. The constructor makes only empty
 * holders, and ShowTab later puts the real page into its holder, gives it its data and loads it.
 * Pages are kept in m_assess and m_setTarget, where a non-null pointer means the page is already
 * made.
 */
#include "team/DialogTargetSet.h"

#include "data/CurrentUser.h"
#include "data/ScopedLookups.h"
#include "team/TargetPages.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The index is the tab number, so the order here is the order of tabs 0 to 3.
constexpr TargetMeasure kAssessTabs[] = {TargetMeasure::Trade, TargetMeasure::AreadyRecv,
                                         TargetMeasure::NewCustomer, TargetMeasure::DoneCustomers};

} // namespace

CDialogTargetSet::CDialogTargetSet(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("目标设置"));
    resize(1100, 600);
    auto* layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    layout->addWidget(tabs);
    for (int tab = 0; tab < kPageCount; ++tab) {
        auto* holder = new QWidget(tabs);
        m_holders[static_cast<size_t>(tab)] = new QVBoxLayout(holder);
        m_holders[static_cast<size_t>(tab)]->setContentsMargins(0, 0, 0, 0);
        const QString caption = tab == kSetTargetTab ? QStringLiteral("添加目标")
                                                     : TargetMeasureTextsOf(kAssessTabs[tab]).tabCaption;
        tabs->addTab(holder, caption);
    }
    // Connected after the tabs were added, and held back by m_initialized, so no page is loaded
    // before OnInitDialog.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (m_initialized)
            ShowTab(tab);
    });
}

void CDialogTargetSet::OnInitDialog()
{
    m_initialized = true;
    ShowTab(tabs->currentIndex());
}

CTargetAssessPage* CDialogTargetSet::AssessPage(int tab) const
{
    return tab >= 0 && tab < static_cast<int>(m_assess.size()) ? m_assess[static_cast<size_t>(tab)] : nullptr;
}

void CDialogTargetSet::ShowTab(int tab)
{
    if (tab < 0 || tab >= kPageCount)
        return;
    // Once initialized, the nested call makes the page, and this outer call then finds it and
    // returns.
    if (tabs->currentIndex() != tab)
        tabs->setCurrentIndex(tab); // comes back here through currentChanged
    QWidget* holder = tabs->widget(tab);
    if (tab == kSetTargetTab) {
        if (!m_setTarget) {
            m_setTarget = new CTargetPageSetTarget(holder);
            m_holders[static_cast<size_t>(tab)]->addWidget(m_setTarget);
            m_setTarget->OnInitDialog();
        }
        return;
    }
    // A reference, so the assignment below stores the new page in m_assess.
    CTargetAssessPage*& page = m_assess[static_cast<size_t>(tab)];
    if (page)
        return;
    page = new CTargetAssessPage(kAssessTabs[tab], holder);
    // Whom the pages assess: the members whose figures the user may see, and his departments.
    GetVisibleMembers(g_currentUser.rights.viewAllAppraisal, g_currentUser.rights.viewDeptAppraisal,
                      &page->memberList);
    page->departmentList = g_currentUser.visibleDepartments;
    m_holders[static_cast<size_t>(tab)]->addWidget(page);
    // Called last, when the member and department lists are already filled.
    page->OnInitDialog();
}
