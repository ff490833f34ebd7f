/*
 * Turns the customer editor's state into what a tab may do and which rows it loads. The id,
 * read-only state and customer are asked of the editor on each call, so an id gained by an early
 * save reaches the next query. BuildTab alone applies the rights once, when the tab is built.
 */
#include "common/listpage/CustomerTabPage.h"

#include "common/CustomerTabPages.h"
#include "data/CurrentUser.h"

CCustomerTabPage::CCustomerTabPage(ICustomerEditorContext& editor, QWidget* parent)
    : CListPage(parent), m_editor(editor)
{
}

void CCustomerTabPage::BuildTab(ListPageDecl decl)
{
    Build(std::move(decl));
    // An editor that only shows the customer changes nothing; a member the customer is shared
    // with still adds his own records.
    AllowCommand(ListCommand::Add, m_editor.MayAddRecords());
    AllowCommand(ListCommand::Modify, !m_editor.IsReadOnly());
    AllowCommand(ListCommand::Delete, !m_editor.IsReadOnly());
}

int CCustomerTabPage::CustomerId() const
{
    return m_editor.CustomerId();
}

bool CCustomerTabPage::IsReadOnly() const
{
    return m_editor.IsReadOnly();
}

CustomerInfo CCustomerTabPage::Customer() const
{
    return m_editor.CurrentCustomer();
}

bool CCustomerTabPage::OwnRowsOnly(const CustomerInfo& customer)
{
    return CustomerTabShowsOwnRowsOnly(customer);
}

SqlCondition CCustomerTabPage::CustomerCondition(const QString& column) const
{
    return {column + QStringLiteral(" = ?"), {CustomerId()}};
}

SqlCondition CCustomerTabPage::OwnRowsCondition(const CustomerInfo& customer,
                                                const QString& memberColumn) const
{
    // An empty condition restricts nothing, so a tab can join the result without testing the rule
    // itself.
    if (!OwnRowsOnly(customer))
        return {};
    return {memberColumn + QStringLiteral(" = ? collate nocase"), {g_currentUser.name}};
}

bool CCustomerTabPage::EnsureCustomerStored()
{
    // An id of 0 or less marks a customer not yet stored.
    if (m_editor.CustomerId() > 0)
        return true;
    return AskToSaveCustomer(m_editor);
}
