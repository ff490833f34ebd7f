#pragma once

#include "common/DialogFormPosSet.h"
#include "common/TreeParamInfo.h"
#include "data/CustomerRows.h"
#include "data/FieldChecks.h"
#include "platform/Dialogs.h"

#include <QMap>
#include <QPointer>
#include <QRect>
#include <QString>

#include <span>
#include <vector>

class QWidget;

// The forms whose fields come from a column catalogue (the customer, contact-record and product
// editors, whose fields the user places, and the order editor, whose fields sit in a grid): their
// controls by id, the catalogue's fields on them (shown or hidden, under the catalogue's caption,
// required or unique), the texts their inputs hold, the value lists and their "..." buttons and,
// for the user-placed forms, the layout file and its designer.
//
//     CPlacedForm form(this, CDialogProductPosSet::LayoutKind(), kProductFields, kProductPlaced);
//     form.CreateFieldControls();
//     form.SetCatalogue(LoadProductColumns());       // ids bound, placed controls appended
//     ...place the controls at the form's own defaults...
//     form.CaptureRects();                           // those are the defaults
//     form.ReadLayoutFile();                         // the user's places over them
//     form.MoveWindow();
//     form.PlaceControls();
//     form.ShowEntries(true);
//     form.RunDesigner<CDialogProductPosSet>();      // "界面布局", then the layout file again

// What the input of a field is.
enum class FormInput
{
    Line,           // one-line edit
    MultiLine,      // several lines
    ReadOnlyLine,   // a figure the form shows and never takes (the customer's balance)
    Choice,         // a value list of category values
    SortedChoice,   // the same, in the pinyin order of its values
    List,           // a list the form fills itself
    EditableChoice, // a list the form fills itself, that also takes a typed text
    Region,         // a drop-down tree of the region values
    Date,           // "yyyy-MM-dd"
    DateTime,       // "yyyy-MM-dd HH:mm:ss"
};

// One field the form has controls for: the column it edits, its label and input (by control id),
// the input, the longest text it takes (GBK bytes, 0 for no limit), the "..." beside it that edits
// its values (0 none) and the label's text before the catalogue names it (null: the column name).
struct FormFieldDef
{
    const char* dbname;
    int labelId;
    int inputId;
    FormInput input = FormInput::Line;
    int maxBytes = 0;
    int valueButtonId = 0;
    const char16_t* labelText = nullptr;
};

// A control placed like a field though it is none (a "..." button, a settings button, the tab
// control, OK and Cancel): its name in the layout file and windowspos, its id, and the field whose
// shown flag it follows (null: always shown).
struct FormPlacedControl
{
    const char* name;
    int id;
    const char* follows = nullptr;
};

// The input of a field, as a hidden-until-shown child of parent: by its kind, a line limited to
// maxBytes GBK bytes, a several-line text cut at maxBytes as it is typed.
QWidget* MakeFormInput(const FormFieldDef& field, QWidget* parent);
// Puts a form at the window rectangle its layout file holds, kept on the screen it is on (at
// least 200 × 150, at most the screen's free area).
void MoveFormToStoredRect(QWidget* form, const QRect& stored);

class CPlacedForm
{
public:
    CPlacedForm(QWidget* form, FormLayoutKind layout, std::span<const FormFieldDef> fields,
                std::span<const FormPlacedControl> placed = {});

    // ---------------------------------------------------------------- controls

    // Makes every field's label and input as hidden children of the form: labels with their text,
    // inputs by kind (a line takes at most maxBytes GBK bytes).
    void CreateFieldControls(Qt::Alignment labelAlignment = Qt::AlignLeft | Qt::AlignVCenter);
    void Register(int id, QWidget* control);
    // The control of an id; null when the form has none.
    QWidget* Control(int id) const;
    // The field of a column (ignoring case); null when the form has none.
    const FormFieldDef* Field(const QString& dbname) const;
    // The input of a column; null when the form has none.
    QWidget* Input(const QString& dbname) const;
    std::span<const FormFieldDef> Fields() const { return m_fields; }

    // ---------------------------------------------------------------- the catalogue

    // The fields of the catalogue, with the ids of their controls (a row whose column the form has
    // no field for keeps ids 0 and takes no part), then the placed controls, each shown as its
    // field is. What the layout, the visibility and the checks work on.
    std::vector<ColumnFieldInfo> entries;
    void SetCatalogue(std::vector<ColumnFieldInfo> rows);
    // The placed controls take the shown flags of their fields again (after the column settings).
    void FollowShownFlags();
    ColumnFieldInfo* Entry(const QString& dbname);
    // Whether the catalogue shows the column (true while the form has no catalogue).
    bool Shown(const QString& dbname) const;
    // Shows the controls of the shown entries, the labels with the catalogue's caption followed by
    // captionSuffix, and hides the others with their labels emptied. eachControl false: only
    // fields that have both a label and an input are shown or hidden.
    void ShowEntries(bool eachControl, const QString& captionSuffix = {});

    // ---------------------------------------------------------------- values

    // The text an input holds: an edit's text, a list's choice, a region's item, a date as
    // "yyyy-MM-dd", a date and time as "yyyy-MM-dd HH:mm:ss".
    static QString InputText(const QWidget* input);
    QString Text(const QString& dbname) const;
    // Puts a stored text into an input; a value no longer listed stays chosen as it is, a date that
    // does not read as one shows today.
    static void SetInputText(QWidget* input, const QString& text);
    // The required and unique checks of the shown entries whose input is on the form and not
    // hidden from the user, with their trimmed texts, in catalogue order.
    std::vector<FieldCheck> FieldChecks() const;

    // Fills every choice input from the category values given (rows of its column that have a
    // parent, in stored order or pinyin order). keepShown: what each list shows stays chosen, also
    // when it is no longer among the values; otherwise the first value is.
    void FillChoices(const std::vector<TreeParamInfo>& values, bool keepShown);
    // The "..." of a field: its values edited (tree type treetype), the list refilled, and the value
    // chosen in the editor (or else the one shown before) chosen. True when the editor said OK.
    bool EditValues(int valueButtonId, int treetype);

    // ---------------------------------------------------------------- the layout file

    const FormLayoutKind& Layout() const { return m_layout; }
    QString iniPath;  // config/<the form's layout file>
    QRect windowRect; // as read from the layout file (the form's own place otherwise)
    bool hasStoredWindow = false;

    // The controls' places now become the entries' rectangles (the form's defaults).
    void CaptureRects();
    // The layout file over the entries' rectangles and over the window's (the form's now unless
    // given); missing keys keep what they were.
    void ReadLayoutFile(const QRect& window = {});
    // The entries' rectangles to their controls.
    void PlaceControls();
    // The window to the rectangle the layout file names, kept on the screen it is on; the default
    // size when the file names none.
    void MoveWindow(const QSize& defaultSize = {});
    // A form whose designer shows the form's own controls says how they are made and placed.
    FormTemplate formTemplate;
    // "界面布局": the designer over the form's fields at their places now (or over the form's own
    // controls). Whatever it returns, the layout file holds the layout afterwards: the form reads
    // it again (ReadLayoutFile and on).
    template <class Designer> void RunDesigner()
    {
        CaptureRects();
        Designer designer(entries, m_form);
        designer.formTemplate = formTemplate;
        designer.OnInitDialog();
        ExecModal(&designer);
    }

private:
    void FillChoice(const FormFieldDef& f, const std::vector<TreeParamInfo>& values, bool keepShown);

    QWidget* m_form;
    FormLayoutKind m_layout;
    std::span<const FormFieldDef> m_fields;
    std::span<const FormPlacedControl> m_placed;
    QMap<int, QPointer<QWidget>> m_controls;
};
