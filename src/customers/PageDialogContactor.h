#pragma once

#include "data/CustomerRows.h"
#include "lists/PlainRecordList.h"

#include <QWidget>

#include <memory>

class ICustomerContactHost;
class ICustomerEditorContext;
class QPushButton;

// The "联系人" tab of the customer editor: the customer's contact persons, added, modified
// (double click), deleted, exported and made primary. Every change of a stored person reaches
// contactor at once; the primary person's name goes into the editor's contact-name field.
class CPageDialogContactor : public QWidget
{
    Q_OBJECT

public:
    // host: the editor's contact list and contact-name field (may be null).
    CPageDialogContactor(ICustomerEditorContext& editor, ICustomerContactHost* host,
                         QWidget* parent = nullptr);
    ~CPageDialogContactor() override;

    CStripeListCtrl* contactList = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* primaryButton = nullptr;
    QPushButton* exportButton = nullptr;

    void OnInitDialog();
    const std::vector<ContactorInfo>& Rows() const { return m_records->rows; }
    CPlainRecords<ContactorInfo>& Records() { return *m_records; }
    // Rebuilds the list; with at least one row the editor gets a copy of the rows.
    void FillList();

    void OnAddContactor();
    void OnModifyContactor(int row);
    void OnDeleteContactor();
    void OnSetPrimary();
    void OnExport();

    // The row selected in the list now; -1 when none.
    int SelectedRow() const;

private:
    ICustomerEditorContext& m_editor;
    ICustomerContactHost* m_host;
    std::unique_ptr<CPlainRecords<ContactorInfo>> m_records;
};
