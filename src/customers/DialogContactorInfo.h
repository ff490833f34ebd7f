#pragma once

#include "data/CustomerRows.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// "联系人信息": the editor of one contact person. The caller sets contactor, editingFlag and, for a
// new person, the persons whose names it must not repeat; after IDOK contactor holds the entered
// texts (contactorid, customerid and isprimary are never changed here).
class CDialogContactorInfo : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogContactorInfo(QWidget* parent = nullptr);

    ContactorInfo contactor;
    int editingFlag = 0; // 1: an existing person is modified
    std::vector<ContactorInfo> existing;

    // The controls, by their field.
    QLineEdit* nameEdit = nullptr;
    QComboBox* sexCombo = nullptr;
    QRadioButton* birthdayUnknown = nullptr;
    QRadioButton* birthdayKnown = nullptr;
    QDateEdit* birthdayPicker = nullptr;
    QLineEdit* departmentEdit = nullptr;
    QLineEdit* positionEdit = nullptr;
    QLineEdit* phoneEdit = nullptr;
    QLineEdit* mobileEdit = nullptr;
    QLineEdit* emailEdit = nullptr;
    QLineEdit* qqEdit = nullptr;
    QLineEdit* msnEdit = nullptr;
    QLineEdit* homeAddrEdit = nullptr;
    QLineEdit* zipEdit = nullptr;
    QLineEdit* favoriteEdit = nullptr;
    QPlainTextEdit* summaryEdit = nullptr;

    void OnInitDialog();
    void OnBirthdayUnknown();
    void OnBirthdayKnown();
    void OnOK();
    bool BirthdayKnown() const { return m_birthdayFlag; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_birthdayFlag = false;
    bool m_initialised = false;
};
