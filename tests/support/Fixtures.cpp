/*
 * Test doubles for windows and clock, plus database fixtures and checks. Each scripting object
 * installs a hook in its constructor that captures `this`, and its destructor sets that hook to
 * null. Tests queue answers first, then run the code under test; the hooks consume the answers
 * from the front and record what was shown. The fixtures point the global app folder and
 * `g_localDb` at a temporary folder, and the table helpers read through that same connection.
 */
#include "support/Fixtures.h"

#include "data/LocalDatabase.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QRegularExpression>

#include <sqlite3.h>

namespace {

// A window that opens while data.db holds a transaction open makes whatever the user stores in it
// ride on the outer answer, or vanish with its rollback: every message box, dialog, menu and
// picker a test answers must find the connection outside any transaction.
void ExpectNoOpenTransaction(const QString& window)
{
    CSqliteDatabase& db = g_localDb.Connection();
    // SQLite turns autocommit off from BEGIN until COMMIT or ROLLBACK, so 0 means a transaction is
    // open. A closed database passes. The failure is non-fatal, so the hook still gives its answer
    // and the code under test runs on.
    if (db.IsOpen() && sqlite3_get_autocommit(db.Handle()) == 0)
        ADD_FAILURE() << "a transaction is open while this window is shown: " << window.toStdString();
}

} // namespace

MessageLog::MessageLog()
{
    SetMessageHook([this](const QString& text, unsigned flags, const QString&) {
        ExpectNoOpenTransaction(text);
        m_texts.append(text);
        if (!m_answers.empty()) {
            const int r = m_answers.front();
            m_answers.pop_front();
            return r;
        }
        // The low four bits hold the button set and the higher bits hold icons and the like. With
        // the Win32 values, 0x24 (a question icon with yes/no) masks to 4, which is MB_YESNO.
        const unsigned set = flags & 0x0F;
        return (set == MB_YESNO || set == MB_YESNOCANCEL) ? static_cast<int>(IDYES) : static_cast<int>(IDOK);
    });
}

MessageLog::~MessageLog()
{
    // The hook is cleared, not put back to an earlier one, so two of these must not overlap: the
    // end of either leaves no hook installed.
    SetMessageHook(nullptr);
}

DialogScript::DialogScript()
{
    SetModalHook([this](QDialog* dialog) {
        ExpectNoOpenTransaction(QString::fromLatin1(dialog->metaObject()->className()));
        ++m_count;
        // A handler may open further dialogs or add handlers while it runs: each runs as a copy
        // and is found again by its number afterwards.
        for (size_t i = 0; i < m_handlers.size(); ++i) {
            const Handler handler = m_handlers[i];
            const int r = handler.run(dialog);
            // A negative result means the handler did not take this dialog, and the search goes
            // on. A one-time handler is erased only after it returns, so while it runs a nested
            // dialog of the same type is offered to it again.
            if (r >= 0) {
                if (!handler.always)
                    std::erase_if(m_handlers, [&handler](const Handler& h) { return h.id == handler.id; });
                return r;
            }
        }
        m_unhandled.append(QString::fromLatin1(dialog->metaObject()->className()));
        return static_cast<int>(IDCANCEL);
    });
}

DialogScript::~DialogScript()
{
    SetModalHook(nullptr);
}

namespace {

// The text of a menu item without its access keys ("打开(&O)" is "打开") and its shortcut.
QString ShownText(const QAction* action)
{
    QString text = action->text().section(QLatin1Char('\t'), 0, 0);
    // The pattern is anchored at the end of the text, so the shortcut after the tab has to be cut
    // off first.
    text.remove(QRegularExpression(QStringLiteral("\\(&[^)]\\)$")));
    // A doubled ampersand stands for a literal one, so it is parked as \x01 while the single ones
    // are removed: "A && &B" becomes "A & B".
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The items of the menu and its submenus, in the order shown.
void CollectItems(QMenu* menu, std::vector<QAction*>* items)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        // A submenu contributes its items but not its own title, so a title cannot be picked.
        if (action->menu())
            CollectItems(action->menu(), items);
        else
            items->push_back(action);
    }
}

} // namespace

MenuScript::MenuScript()
{
    SetMenuHook([this](QMenu* menu) -> QAction* {
        std::vector<QAction*> items;
        CollectItems(menu, &items);
        QStringList texts;
        for (const QAction* item : items)
            texts.append(ShownText(item));
        ExpectNoOpenTransaction(texts.join(QStringLiteral(" | ")));
        m_offered.push_back(texts);
        if (m_picks.empty())
            return nullptr;
        const QString wanted = m_picks.front();
        m_picks.pop_front();
        if (wanted.isEmpty())
            return nullptr;
        // When several items show the same text, the first in menu order is picked.
        for (QAction* item : items)
            if (ShownText(item) == wanted)
                return item;
        ADD_FAILURE() << "the menu has no item " << wanted.toStdString() << ": "
                      << texts.join(QStringLiteral(" | ")).toStdString();
        return nullptr;
    });
}

MenuScript::~MenuScript()
{
    SetMenuHook(nullptr);
}

PickerStub::PickerStub()
{
    SetPickHook([this](PickKind, const QString& caption, const QString&) {
        ExpectNoOpenTransaction(caption);
        m_captions.append(caption);
        if (m_paths.empty())
            return QString();
        const QString p = m_paths.front();
        m_paths.pop_front();
        return p;
    });
}

PickerStub::~PickerStub()
{
    SetPickHook(nullptr);
}

FixedClock::FixedClock(const QDateTime& now)
{
    SetFixedNow(now);
}

FixedClock::~FixedClock()
{
    ClearFixedNow();
}

void FixedClock::Set(const QDateTime& now)
{
    SetFixedNow(now);
}

void TempAppDirTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_savedAppDir = g_appDir;
    g_appDir = m_dir.path();
    QDir().mkpath(m_dir.path() + QStringLiteral("/config"));
    // Closed before the path changes, so that a connection left open earlier does not carry over
    // into this test.
    g_localDb.Close();
    g_localDb.SetPath(m_dir.path() + QStringLiteral("/data.db"));
}

void TempAppDirTest::TearDown()
{
    // The temporary folder is removed when the fixture object is destroyed, after this, so the
    // database file is closed by then.
    g_localDb.Close();
    g_appDir = m_savedAppDir;
}

void DbTest::SetUp()
{
    TempAppDirTest::SetUp();
    QString error;
    ASSERT_TRUE(g_localDb.Open(&error)) << error.toStdString();
}

void DbTest::TearDown()
{
    TempAppDirTest::TearDown();
}

QStringList TableDump(std::initializer_list<const char*> tables)
{
    QStringList rows;
    for (const char* table : tables) {
        const QString name = QString::fromLatin1(table);
        // Ordering by rowid makes two dumps comparable line by line. The table name is pasted into
        // the SQL because SQLite cannot bind an identifier as a parameter.
        EXPECT_TRUE(g_localDb.StepQuery(QStringLiteral("select * from %1 order by rowid").arg(name), {},
                                        [&](const CSqliteRowView& row) {
                                            QStringList cells;
                                            for (int c = 0; c < row.ColumnCount(); ++c)
                                                cells << row.Text(c);
                                            rows
                                                << name + QStringLiteral(": ") + cells.join(QLatin1Char('|'));
                                        }))
            << name.toStdString();
    }
    return rows;
}

QStringList ColumnTexts(const QString& sql, const QString& column, const QVariantList& params)
{
    QStringList texts;
    if (!g_localDb.ExecQuery(sql, params))
        return texts;
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        QString text;
        g_localDb.GetStringField(column, &text);
        texts << text;
    }
    return texts;
}

RefusingTrigger::RefusingTrigger(const QString& when)
{
    // The abort makes the writing statement fail and undoes its own changes, while earlier changes
    // in an open transaction stay. The trigger name is fixed, so only one can exist at a time.
    EXPECT_TRUE(g_localDb.Execute(
        QStringLiteral("create trigger refuse_write %1 begin select raise(abort, 'refused'); end").arg(when)))
        << g_localDb.LastError().toStdString();
}

RefusingTrigger::~RefusingTrigger()
{
    EXPECT_TRUE(g_localDb.Execute(QStringLiteral("drop trigger if exists refuse_write")));
}

void CheckRefusedWrites(const std::vector<RefusedWrite>& rows, std::initializer_list<const char*> tables,
                        MessageLog& messages)
{
    for (const RefusedWrite& row : rows) {
        SCOPED_TRACE(row.what);
        // Destroyed at the end of each pass, which frees the trigger name for the next row.
        RefusingTrigger refuse(row.trigger);
        const QStringList before = TableDump(tables);
        // Cleared so that a message from the previous row cannot satisfy the check; if the command
        // shows nothing, Last() is empty.
        messages.Clear();
        row.act();
        EXPECT_EQ(messages.Last(), row.message);
        EXPECT_EQ(TableDump(tables), before);
    }
}

QString SourceDir()
{
    // A variable that is unset or empty falls back to the path compiled in.
    const QByteArray s = qgetenv("PELTO_SOURCE_DIR");
    return s.isEmpty() ? QStringLiteral(PELTO_SOURCE_DIR_FALLBACK) : QString::fromLocal8Bit(s);
}
