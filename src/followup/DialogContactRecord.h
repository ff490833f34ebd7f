#pragma once

#include "common/PlacedForm.h"
#include "data/CustomerRows.h"
#include "data/FollowupRows.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QString>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;

// "联系记录": adds or changes one contact record. Which fields the form shows, their labels,
// whether they must be filled or be unique, and which customer column fills them when a customer
// is chosen come from the field catalogue (contactrecordcolumn); where each control stands comes
// from the layout file (contactrecordposset.ini) that the layout designer writes; the placed-form
// piece (CPlacedForm) holds the controls, the layout and the field checks. OK checks the
// fields and leaves the record for the opener, who stores it. The dialog itself writes only the
// catalogue (column settings, administrator only) and its layout.
//
//     CDialogContactRecord editor;
//     editor.modifyMode = 1; editor.record = stored;   // or leave both for a new record
//     editor.OnInitDialog();
//     if (ExecModal(&editor) == IDOK) store(editor.record);
//
// A stored choice that is no longer in its list stays chosen, and fields the form does not use
// keep what the record held.
class CDialogContactRecord : public QDialog
{
    Q_OBJECT

public:
    // Control ids of the form; the layout file and the designer know the controls by them.
    enum ControlId
    {
        IdChooseCustomer = 1136,
        IdRemind = 1137,
        IdColumnSettings = 1844,
        IdLayout = 1315,
        IdOk = 1011,
        IdCancel = 1014,
    };

    explicit CDialogContactRecord(QWidget* parent = nullptr);

    QString compnameText;
    QString resultText;
    ContactRecordInfo record; // in for a modification; out on IDOK
    int remind = 0;
    QString methodText;
    QString contentText;
    QString productText;
    int modifyMode = 0;
    int customerId = 0;
    QString ownerName;
    QDateTime contactTime;
    QDateTime nextTime;
    QString contactorText;
    std::vector<ContactorInfo> contactors; // offered in the contact list; may be given by the opener
    QString auditText;
    QString customerTypeText;
    std::vector<ContactRecordColumnInfo> catalogue; // the stored rows, with their control ids
    QRect windowRect;
    QString iniPath;
    int presetCustomer = 0;
    CustomerInfo customer;
    std::array<QString, 5> selfTexts;
    std::array<QString, 4> selfCombos;
    std::array<QDateTime, 4> selfTimes;
    // The window told to rebuild its columns after the column settings: a CCustomerRecordView
    // (ownerKind 0) or a CPageDialogContactRecord (ownerKind 1); may be null.
    QPointer<QWidget> ownerView;
    int ownerKind = 0;

    void OnInitDialog();
    void OnConfirm();
    void OnChooseCustomer();
    void OnColumnSettings();
    void OnLayout();

    void FillValueLists();
    void ApplyFieldVisibility();
    bool SaveFieldCatalogue();
    // Fills the fields associated with a customer column from the customer.
    void FillFromCustomer(const CustomerInfo& chosen);

    // The control of an id; null when the form has none.
    QWidget* Control(int id) const;
    // The input of a record field ("compname", "selfcomb2", ...); null when the form has none.
    QWidget* FieldInput(const QString& dbname) const;
    // The text an input holds: an edit's text, a list's choice, a picker's date and time in the
    // stored form.
    static QString InputText(const QWidget* input);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void PlaceTemplate();
    void BindCatalogue();
    void ApplyLayoutFile();
    void ShowMembers();
    void TakeMembers();
    void FillContactList(int selectPrimary);
    bool FieldShown(const QString& dbname) const;

    CPlacedForm m_form;
    bool m_initialised = false;
};
