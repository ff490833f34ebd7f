/*
 * Connects the follow-up windows to the rest of the program by registering factories and handlers
 * under names and command ids. Nothing is created at registration: each view or tab page is built
 * when its factory is called. RegisterFollowupModule therefore has to run before any of these
 * names or commands is looked up.
 */
#include "followup/FollowupModule.h"

#include "common/CommandRegistry.h"
#include "common/CustomerTabPages.h"
#include "common/ViewRegistry.h"
#include "followup/CustomerRecordView.h"
#include "followup/DayReportView.h"
#include "followup/ExpireTimeScheduleView.h"
#include "followup/MonthReportView.h"
#include "followup/PageDialogContactRecord.h"
#include "followup/RecentUnContactView.h"
#include "followup/ReportView.h"
#include "followup/WeekReportView.h"

namespace {

// A view of the class, set up as the navigation tree puts it into the working pane.
template <class View> QWidget* NewFollowupView()
{
    auto* view = new View;
    // Called once the constructor has finished, when virtual calls reach the overrides of the
    // concrete view.
    view->OnInitialUpdate();
    return view;
}

} // namespace

void RegisterFollowupModule()
{
    RegisterViewClass(QStringLiteral("CCustomerRecordView"), NewFollowupView<CCustomerRecordView>);
    RegisterViewClass(QStringLiteral("CDayReportView"), NewFollowupView<CDayReportView>);
    RegisterViewClass(QStringLiteral("CWeekReportView"), NewFollowupView<CWeekReportView>);
    RegisterViewClass(QStringLiteral("CMonthReportView"), NewFollowupView<CMonthReportView>);
    RegisterViewClass(QStringLiteral("CExpireTimeScheduleView"), NewFollowupView<CExpireTimeScheduleView>);
    RegisterViewClass(QStringLiteral("CRecentUnContactView"), NewFollowupView<CRecentUnContactView>);

    // "添加联系记录": the main frame has put the contact-record list into the working pane.
    RegisterCommand(ID_ADD_CONTACT_RECORD, [](QWidget* view) {
        // The cast gives null for a view of another class, and the command then does nothing.
        if (auto* records = qobject_cast<CCustomerRecordView*>(view))
            records->OnAddContactRecord();
    });

    RegisterWorkReportWindows();

    RegisterCustomerTabPage(QStringLiteral("联系记录"), [](ICustomerEditorContext& editor, QWidget* parent) {
        // The page keeps working with the editor it is given here, which supplies the customer.
        auto* page = new CPageDialogContactRecord(editor, parent);
        page->OnInitialUpdate();
        return page;
    });
}
