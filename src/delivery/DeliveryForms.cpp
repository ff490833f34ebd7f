/*
 * Supplies small building blocks for the module's forms: a day picker, a low text box, a switch
 * that turns a whole form into a display, and a period filter. The filter comes as two closures
 * sharing one AfterSalesPeriod: the first creates the controls and stores their pointers there,
 * the second reads them to form the SQL condition.
 */
#include "delivery/DeliveryForms.h"

#include "common/DatePicker.h"
#include "data/ListConditions.h"
#include "platform/Clock.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

QDateEdit* DayPicker(QWidget* parent)
{
    return MakeDatePicker(parent, Today());
}

QPlainTextEdit* ShortTextBox(QWidget* parent, int maxHeight)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setMaximumHeight(maxHeight);
    return edit;
}

// Works on the widgets that exist at the time of the call, at any depth, so call it once the form
// is fully built. The keep list exempts buttons alone; an edit named in it still becomes
// read-only.
void ShowFieldsOnly(QWidget* form, const std::vector<QWidget*>& keep)
{
    const auto kept = [&keep](QWidget* w) { return std::find(keep.begin(), keep.end(), w) != keep.end(); };
    for (QLineEdit* edit : form->findChildren<QLineEdit*>())
        edit->setReadOnly(true);
    for (QPlainTextEdit* edit : form->findChildren<QPlainTextEdit*>())
        edit->setReadOnly(true);
    // A combo box has no read-only state, so it is disabled instead.
    for (QComboBox* combo : form->findChildren<QComboBox*>())
        combo->setEnabled(false);
    for (QDateEdit* picker : form->findChildren<QDateEdit*>())
        picker->setReadOnly(true);
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        if (kept(button))
            continue;
        if (qobject_cast<QPushButton*>(button))
            button->hide();
        else
            button->setEnabled(false); // check boxes and radios keep showing their state
    }
}

// Both closures hold the bare period pointer, so the struct must outlive the returned filter.
FilterDecl AfterSalesPeriodFilter(int id, const QString& allCaption, const QString& column, const QDate& from,
                                  AfterSalesPeriod* period)
{
    auto make = [allCaption, from, period](QWidget* parent) {
        auto* box = new QWidget(parent);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        period->allRadio = new QRadioButton(allCaption, box);
        period->periodRadio = new QRadioButton(QStringLiteral("指定时间"), box);
        // The group makes exactly these two radios exclude each other.
        auto* group = new QButtonGroup(box);
        group->addButton(period->allRadio);
        group->addButton(period->periodRadio);
        period->allRadio->setChecked(true);
        period->fromPicker = DayPicker(box);
        period->fromPicker->setDate(from);
        period->toPicker = DayPicker(box);
        for (QDateEdit* picker : {period->fromPicker, period->toPicker})
            picker->setMinimumWidth(picker->sizeHint().width());
        row->addWidget(period->allRadio);
        row->addWidget(period->periodRadio);
        row->addWidget(period->fromPicker);
        row->addWidget(new QLabel(QStringLiteral("到"), box));
        row->addWidget(period->toPicker);
        return box;
    };
    auto condition = [column, period]() -> SqlCondition {
        // Until the controls are built periodRadio is null, and this gives the same empty
        // condition as the choice of all rows.
        if (!period->periodRadio || !period->periodRadio->isChecked())
            return {};
        const auto day = [](const QDateEdit* picker) {
            return picker->date().toString(QStringLiteral("yyyy-MM-dd"));
        };
        // The days go over as texts: pickers on 1 and 5 March 2024 give "2024-03-01" and
        // "2024-03-05".
        return DayRangeCondition(column, day(period->fromPicker), day(period->toPicker));
    };
    return CustomFilter(id, make, condition);
}
