#pragma once

#include "common/PlacedForm.h"
#include "data/CustomerRows.h"
#include "data/SettingsRows.h"

#include <QMap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <span>
#include <vector>

class QTabBar;

// The controls of the customer form ("客户信息") under their ids, shared by the editor and its
// layout designer so that the designer shows the form's own controls.

// Ids of the form's controls that are not fields.
enum CustomerFormControl
{
    IDC_CUSTOMER_OK = 1011,
    IDC_CUSTOMER_CANCEL = 1014,
    IDC_CONTACTOR_NAME = 1055,
    IDC_COLUMN_SETTINGS = 1069,
    IDC_LAYOUT_DESIGN = 1073,
    IDC_TAB_SETTINGS = 1074,
    IDC_CUSTOMER_TABS = 1611,
    IDC_AREA = 1044,
    IDC_ACCBALANCE = 1021,
};

// The fields of the form (the customers columns with their labels, inputs, GBK limits and
// "..." buttons) and the controls placed like fields though they are none: the "..." buttons
// (shown with their field), the three settings buttons, the tab control and OK and cancel
// (always shown). The user-placed form piece of common works on both.
std::span<const FormFieldDef> CustomerFieldControls();
// The field of the column (ignoring case), or null: such catalogue rows take no part in the form.
const FormFieldDef* FindCustomerFieldControl(const QString& dbname);
std::span<const FormPlacedControl> CustomerLayoutEntries();

// The tab control of the form: a strip of tabs above the area where the pages lie.
class CCustomerTabControl : public QWidget
{
    Q_OBJECT

public:
    explicit CCustomerTabControl(QWidget* parent = nullptr);

    QTabBar* Bar() const { return m_bar; }
    // Where the pages go, in the control's coordinates.
    QRect PageRect() const;

Q_SIGNALS:
    void selectionChanged(int position);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTabBar* m_bar;
};

// Creates every control of the form as a hidden child of parent, by id. Labels carry their
// template text, the buttons their captions.
QMap<int, QPointer<QWidget>> CreateCustomerFormControls(QWidget* parent);

// The template positions of the form's controls: the shown fields in a grid in the order of the
// list, the remark across the form below them, the settings buttons, the tab control, then the
// hidden fields. Fills labelRect and contentRect of every entry that has ids and returns the
// size of the form.
QSize DefaultCustomerLayout(std::vector<ColumnFieldInfo>& fields);
// Control sizes the frame uses.
int CustomerFormButtonHeight();
