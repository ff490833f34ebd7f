#pragma once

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

// What a field's content control is.
enum class CustomerFieldKind
{
    Text,      // edit box
    MultiLine, // several lines (the remark)
    Number,    // read-only edit of an amount (the prepayment balance)
    Choice,    // drop-down list of category values
    Sorted,    // drop-down list of category values in sorted order
    Region,    // drop-down tree of the region values
    Date,      // date picker, stored "%Y-%m-%d"
};

// One field of the form: the customers column it edits, its label and content controls, the
// longest text it takes (GBK bytes, 0 for no limit) and the "..." that edits its values.
struct CustomerFieldControl
{
    const char* dbname;
    int labelId;
    const char16_t* labelText;
    int contentId;
    CustomerFieldKind kind;
    int maxBytes;
    int valueButtonId;
};

std::span<const CustomerFieldControl> CustomerFieldControls();
// The field of the column (ignoring case), or null: such catalogue rows take no part in the form.
const CustomerFieldControl* FindCustomerFieldControl(const QString& dbname);
const CustomerFieldControl* FindCustomerFieldByContent(int contentId);

// The values a choice field offers: the names of the rows of its column's category (dbname
// equal ignoring case) that have a parent, in stored order (the root value is never offered).
QStringList CustomerChoiceValues(const std::vector<TreeParamInfo>& rows, const QString& dbname);

// The controls placed like fields though they are none: the "..." buttons (shown with their
// field), the three settings buttons, the tab control and OK and cancel (always shown).
struct CustomerLayoutEntry
{
    const char* name;  // the layout name, in the layout file and windowspos
    int contentId;     // the control
    const char* field; // the field whose shown flag it follows; null: always shown
};

std::span<const CustomerLayoutEntry> CustomerLayoutEntries();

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
