#pragma once

#include "platform/Dialogs.h"

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <typeindex>
#include <vector>

// Records every ShowMessage text and answers from a queue (IDOK, or IDYES for yes/no boxes,
// when the queue is empty). Installed for its lifetime.
//
// MessageLog, DialogScript, MenuScript and PickerStub each fail the test when their window opens
// while data.db holds a transaction open: a transaction holds writes, never a window.
class MessageLog
{
public:
    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    void Answer(int result) { m_answers.push_back(result); }
    const QStringList& Texts() const { return m_texts; }
    QString Last() const { return m_texts.isEmpty() ? QString() : m_texts.last(); }
    bool Contains(const QString& text) const { return m_texts.contains(text); }
    void Clear() { m_texts.clear(); }

private:
    QStringList m_texts;
    std::deque<int> m_answers;
};

// Handles each ExecModal call: the first handler whose dialog type matches fills the dialog and
// returns the result (usually by calling the dialog's OnOK and returning IDOK, or IDCANCEL).
// A dialog nobody handles is cancelled and recorded in Unhandled().
class DialogScript
{
public:
    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // Handles the next dialog of type T (once).
    template <class T> void Next(std::function<int(T*)> handler)
    {
        m_handlers.push_back({[handler](QDialog* d) -> int {
                                  if (auto* t = dynamic_cast<T*>(d))
                                      return handler(t);
                                  return -1;
                              },
                              false, ++m_lastId});
    }
    // Handles every dialog of type T.
    template <class T> void Always(std::function<int(T*)> handler)
    {
        m_handlers.push_back({[handler](QDialog* d) -> int {
                                  if (auto* t = dynamic_cast<T*>(d))
                                      return handler(t);
                                  return -1;
                              },
                              true, ++m_lastId});
    }
    const QStringList& Unhandled() const { return m_unhandled; }
    int Count() const { return m_count; }

private:
    struct Handler
    {
        std::function<int(QDialog*)> run;
        bool always;
        int id;
    };
    std::vector<Handler> m_handlers;
    int m_lastId = 0;
    QStringList m_unhandled;
    int m_count = 0;
};

// Answers each ExecMenu call in place of the user, in order: Pick(text) picks the item of that text
// in the next menu (or in one of its submenus; access keys and shortcuts are left out of the text),
// Dismiss() closes the next menu with nothing picked, as does a menu nobody scripted. A text the
// menu lacks fails the test. Offered() keeps the item texts of every menu run, one list per menu.
class MenuScript
{
public:
    MenuScript();
    ~MenuScript();
    MenuScript(const MenuScript&) = delete;
    MenuScript& operator=(const MenuScript&) = delete;

    void Pick(const QString& text) { m_picks.push_back(text); }
    void Dismiss() { m_picks.push_back(QString()); }
    const std::vector<QStringList>& Offered() const { return m_offered; }

private:
    std::deque<QString> m_picks;
    std::vector<QStringList> m_offered;
};

// Answers the file and folder pickers from a queue; the empty text (cancel) when it is empty.
class PickerStub
{
public:
    PickerStub();
    ~PickerStub();
    void Push(const QString& path) { m_paths.push_back(path); }
    const QStringList& Captions() const { return m_captions; }

private:
    std::deque<QString> m_paths;
    QStringList m_captions;
};

// Fixes the clock for its lifetime.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime& now);
    ~FixedClock();
    void Set(const QDateTime& now);
};

// A fresh temporary g_appDir (with config/) for each test, with no database open.
class TempAppDirTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    QString AppDir() const { return m_dir.path(); }

    QTemporaryDir m_dir;
    QString m_savedAppDir;
};

// A fresh temporary g_appDir with data.db open and every table created (no rows seeded).
class DbTest : public TempAppDirTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// Every row of the tables as text ("table: a|b|c"), table by table in row order: what a test
// compares to say that a failed command wrote nothing.
QStringList TableDump(std::initializer_list<const char*> tables);

// The texts of one column of every row the query gives, in row order (none when it fails).
QStringList ColumnTexts(const QString& sql, const QString& column, const QVariantList& params = {});

// Makes writes fail while it lives: a trigger "<when> on <table>" (for example "before update
// on customers") that raises.
class RefusingTrigger
{
public:
    explicit RefusingTrigger(const QString& when);
    ~RefusingTrigger();
    RefusingTrigger(const RefusingTrigger&) = delete;
    RefusingTrigger& operator=(const RefusingTrigger&) = delete;
};

// One row of a failure table: the write a trigger refuses ("before delete on contactrecord"),
// the command that makes it (it may check its window too), and the message the user then sees.
struct RefusedWrite
{
    const char* what;
    QString trigger;
    std::function<void()> act;
    QString message;
};

// Runs each row with its trigger in place: the last message shown is the row's, and the tables
// hold exactly what they held before.
void CheckRefusedWrites(const std::vector<RefusedWrite>& rows, std::initializer_list<const char*> tables,
                        MessageLog& messages);

// The folder of the source tree (for fixture files under tests/).
QString SourceDir();
