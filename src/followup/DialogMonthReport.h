#pragma once

#include "data/FollowupRows.h"

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

// "日程安排": one schedule entry, new or stored: its day (fixed by the caller), time, executor,
// title, content, status, the reviewer's comment and the linked customer. OK checks the content
// and stores the entry through the caller's store (the schedule views store it at once); when
// that fails the dialog stays open with everything typed. Besides, the dialog writes only the
// title list (timeschedultitle.ini) through the value-list dialog.
//
//     CDialogMonthReport editor;
//     editor.date = QDateTime(day, Now().time());   // a new entry, or:
//     editor.schedule = stored; editor.modifyFlag = 1;
//     editor.store = StoreTimeSchedule;
//     editor.OnInitDialog();
//     if (ExecModal(&editor) == IDOK) show(editor.schedule); // as stored, with its id
//
// The entry keeps its id, customer link source (type, typeid) and whatever the form does not
// show. A stored title or executor that is no longer in its list stays chosen.
class CDialogMonthReport : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogMonthReport(QWidget* parent = nullptr);

    QDateTime date; // in for a new entry: its day
    QDateTime time; // the time of day
    QString executorName;
    QString contentText;
    QString resultText;
    QString commentText;
    TimeScheduleInfo schedule; // in for a modification, out on IDOK
    // Runs inside OK with the finished entry; false (after its own message) keeps the dialog
    // open and the entry as it was. Unset: nothing is stored.
    std::function<bool(TimeScheduleInfo&)> store;
    int modifyFlag = 0;
    QString creatorName;
    QString customerText;
    QString loadedComment;
    QString titleText;
    QString titleIniPath;
    QStringList titles;

    QDateEdit* dateEdit = nullptr;
    QTimeEdit* timeEdit = nullptr;
    QComboBox* executorCombo = nullptr;
    QComboBox* titleCombo = nullptr;
    QPushButton* titleButton = nullptr;
    QPlainTextEdit* contentEdit = nullptr;
    QPlainTextEdit* resultEdit = nullptr;
    QComboBox* statusCombo = nullptr;
    QPlainTextEdit* commentEdit = nullptr;
    QLineEdit* customerEdit = nullptr;
    QPushButton* customerButton = nullptr;
    QPushButton* okButton = nullptr;

    // The seven titles the list starts with.
    static QStringList DefaultTitles();

    void OnInitDialog();
    void OnConfirm();
    void OnChooseCustomer();
    void OnEditTitles();
    void LoadTitles();
    void FillTitles();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The members to the controls and back.
    void ShowMembers();
    void TakeMembers();
    bool m_initialised = false;
};
