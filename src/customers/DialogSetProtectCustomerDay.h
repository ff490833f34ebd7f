#pragma once

#include "data/CustomerRows.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

// "保护时间设置": one time rule of a customer type (protection days, what happens on expiry,
// the buffer period and which customers are exempt). The caller sets the rule (and modify)
// before opening and takes it back on IDOK; it writes the table itself.
class CDialogSetProtectCustomerDay : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogSetProtectCustomerDay(QWidget* parent = nullptr);

    ProtectDayInfo rule; // in/out
    int modify = 0;

    QComboBox* typeBox = nullptr;
    QLineEdit* dayEdit = nullptr;
    QComboBox* expireBox = nullptr;
    QCheckBox* dealCheck = nullptr;
    QCheckBox* selfAddCheck = nullptr;
    QLineEdit* bufferEdit = nullptr;
    QComboBox* stateBox = nullptr;

    void OnInitDialog();
    void OnConfirm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
