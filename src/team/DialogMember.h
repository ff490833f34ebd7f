#pragma once

#include "data/TeamRows.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

// "成员信息": one member entered or edited. Only checks and hands back the values; the caller
// writes them. In add mode `member.password` comes back as the digest of the typed password;
// the typed text is cleared once hashed.
class CDialogMember : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogMember(QWidget* parent = nullptr);

    MemberInfo member;
    // Every other member, for the account and name checks.
    std::vector<MemberInfo> existingMembers;
    int addMode = 1;

    QLineEdit* accountEdit = nullptr;
    QLineEdit* passwordEdit = nullptr;
    QLineEdit* confirmEdit = nullptr;
    QLineEdit* nameEdit = nullptr;
    QComboBox* sexCombo = nullptr;
    QLineEdit* positionEdit = nullptr;
    QLineEdit* phoneEdit = nullptr;
    QLineEdit* emailEdit = nullptr;
    QLineEdit* qqEdit = nullptr;
    QLineEdit* msnEdit = nullptr;
    QPlainTextEdit* summaryEdit = nullptr;
    QLineEdit* idcardEdit = nullptr;
    QLineEdit* collageEdit = nullptr;
    QLineEdit* curaddrEdit = nullptr;
    QLineEdit* origaddrEdit = nullptr;
    QLineEdit* degreeEdit = nullptr;
    QDateEdit* intimePicker = nullptr;
    QDateEdit* expirePicker = nullptr;
    QLineEdit* leavetimeEdit = nullptr;
    QPlainTextEdit* skillEdit = nullptr;
    QPlainTextEdit* expericeEdit = nullptr;
    QPlainTextEdit* financialEdit = nullptr;

    void OnInitDialog();
    void OnOK();
};

// "设置密码": a new password typed twice. After IDOK `passwordDigest` holds its digest; the typed
// text is cleared.
class CDialogResetPsw : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogResetPsw(QWidget* parent = nullptr);

    void SetPrompt(const QString& prompt);
    QString passwordDigest;

    QLineEdit* passwordEdit = nullptr;
    QLineEdit* confirmEdit = nullptr;

    void OnOK();

private:
    QLabel* m_prompt = nullptr;
};

// The checks both dialogs make of a typed password and its confirmation; empty when accepted.
QString PasswordRefusal(const QString& password, const QString& confirmation, const QString& emptyText);
