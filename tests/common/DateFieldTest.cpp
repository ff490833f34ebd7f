#include "common/DatePicker.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Where the character at `index` of the field's text is drawn, in its line edit.
QPoint CharacterAt(QLineEdit* text, int index)
{
    const int cursor = text->cursorPosition();
    text->setCursorPosition(index);
    const QPoint left = text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    text->setCursorPosition(index + 1);
    const QPoint right = text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    text->setCursorPosition(cursor);
    return (left + right) / 2;
}

// A click on a part of a date and the digits typed then replace that part, as in the Windows date
// picker: in the lists' day pickers and in the date and time fields the dialogs make themselves.
// Each click is the one that gives the field the focus.
TEST(DateFieldTest, AClickOnAPartOfTheDateLetsTheDigitsTypedReplaceIt)
{
    InstallDateFieldTyping();
    InstallDateFieldTyping(); // once is enough; a second call adds nothing
    struct Field
    {
        const char* name;
        std::function<QDateTimeEdit*(QWidget* window)> make;
    };
    const QDateTime start(QDate(2026, 12, 12), QTime(9, 30));
    const Field fields[] = {
        {"list day picker", [&](QWidget* w) { return MakeDatePicker(w, start.date()); }},
        // as the dialogs make theirs: the locale's own format ("2026/12/12")
        {"dialog date field", [&](QWidget* w) { return new QDateEdit(start.date(), w); }},
        {"date and time field",
         [&](QWidget* w) {
             auto* edit = new QDateTimeEdit(start, w);
             edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
             return edit;
         }},
    };
    struct Case
    {
        const char* part;
        int index; // a character of the part in "2026-12-12 09:30"
        const char* typed;
        QDateTime expected;
    };
    const Case cases[] = {
        {"day", 9, "10", QDateTime(QDate(2026, 12, 10), QTime(9, 30))},
        {"month", 6, "03", QDateTime(QDate(2026, 3, 12), QTime(9, 30))},
        {"year", 1, "2025", QDateTime(QDate(2025, 12, 12), QTime(9, 30))},
        {"hour", 12, "17", QDateTime(QDate(2026, 12, 12), QTime(17, 30))},
    };
    for (const Field& f : fields) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.name) + " / " + c.part);
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            QDateTimeEdit* field = f.make(&window);
            layout->addWidget(field);
            if (c.index >= field->text().size())
                continue; // a date field has no hour
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            QLineEdit* text = field->findChild<QLineEdit*>();
            ASSERT_NE(text, nullptr);
            QTest::mouseClick(text, Qt::LeftButton, {}, CharacterAt(text, c.index));
            QApplication::processEvents();
            EXPECT_TRUE(field->hasFocus());
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
            EXPECT_EQ(field->date().toString(Qt::ISODate), c.expected.date().toString(Qt::ISODate));
            EXPECT_EQ(field->time().toString(), field->displayFormat().contains(u'H')
                                                    ? c.expected.time().toString()
                                                    : QTime(0, 0).toString());
        }
    }
}

} // namespace
