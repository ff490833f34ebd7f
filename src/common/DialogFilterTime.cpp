/*
 * Asks for a lower and an upper date for a date column, each switched by its own check box. The
 * first show applies the owner's captions and flags; OK returns the flags and both dates as text.
 */
#include "common/DialogFilterTime.h"

#include "common/FilterDialogFrame.h"
#include "platform/Clock.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

CDialogFilterTime::CDialogFilterTime(QWidget* parent) : QDialog(parent)
{
    auto* layout = BeginFilterDialog(this, &captionLabel);
    auto* grid = new QGridLayout;
    afterCheck = new QCheckBox(QStringLiteral("时间大于"), this);
    beforeCheck = new QCheckBox(QStringLiteral("时间小于"), this);
    // The pickers get their start date only here; OnInitDialog does not read afterText or
    // beforeText, which are purely results.
    afterDate = new QDateEdit(Today(), this);
    beforeDate = new QDateEdit(Today(), this);
    for (QDateEdit* d : {afterDate, beforeDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    grid->addWidget(afterCheck, 0, 0);
    grid->addWidget(afterDate, 0, 1);
    grid->addWidget(beforeCheck, 1, 0);
    grid->addWidget(beforeDate, 1, 1);
    layout->addLayout(grid);
    EndFilterDialog(this, layout, [this] { OnOK(); });
}

void CDialogFilterTime::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogFilterTime::OnInitDialog()
{
    m_initialised = true;
    captionLabel->setText(filterCaption);
    if (!afterLabel.isEmpty())
        afterCheck->setText(afterLabel);
    if (!beforeLabel.isEmpty())
        beforeCheck->setText(beforeLabel);
    afterCheck->setChecked(useAfter != 0);
    beforeCheck->setChecked(useBefore != 0);
}

void CDialogFilterTime::OnOK()
{
    useAfter = afterCheck->isChecked() ? 1 : 0;
    useBefore = beforeCheck->isChecked() ? 1 : 0;
    // Both texts are filled even for an unticked bound, so the flags decide which one counts. With
    // the year first and fixed widths, such texts compare in date order.
    afterText = afterDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    beforeText = beforeDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    accept();
}
