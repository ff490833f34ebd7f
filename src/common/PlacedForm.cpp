/*
 * Ties a table of field definitions to live widgets through integer control ids, where 0 stands
 * for no control. Controls are registered by id in one map; SetCatalogue writes those ids into the
 * catalogue rows, and visibility, checks and geometry then walk `entries` and look each id up
 * again. Controls must exist before they are shown, measured or placed. The rectangles have to be
 * captured before the layout file is read over them, because keys missing from the file leave the
 * captured values standing. Column names are compared without regard to case.
 */
#include "common/PlacedForm.h"

#include "common/DialogContentValue.h"
#include "common/GbkLengthValidator.h"
#include "common/LayoutRect.h"
#include "common/WindowPosInfo.h"
#include "data/Catalogues.h"
#include "lists/DropTreeCombo.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>

#include <algorithm>

namespace {

// Keeps a several-line text within its GBK bytes (the edit has no validator of its own).
void LimitPlainText(QPlainTextEdit* edit, int maxBytes)
{
    // The setPlainText below fires textChanged again, so this lambda re-enters itself; the nested
    // call finds the text within the limit and returns, which ends the recursion.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxBytes] {
        QString text = edit->toPlainText();
        if (GbkByteLength(text) <= maxBytes)
            return;
        // The limit counts bytes but the cut drops whole characters from the end: with a limit of
        // 5, three two-byte characters (6 bytes) become two (4 bytes), never two and a half.
        while (!text.isEmpty() && GbkByteLength(text) > maxBytes)
            text.chop(1);
        edit->setPlainText(text);
        // Replacing the whole text puts the cursor at the start; without this the next typed
        // character would land in front of the text.
        edit->moveCursor(QTextCursor::End);
    });
}

} // namespace

// maxBytes takes effect for MultiLine and Line only; the other kinds ignore it. Line breaks out of
// the switch to the plain edit at the end.
QWidget* MakeFormInput(const FormFieldDef& f, QWidget* parent)
{
    switch (f.input) {
    case FormInput::MultiLine: {
        auto* edit = new QPlainTextEdit(parent);
        edit->setTabChangesFocus(true);
        if (f.maxBytes > 0)
            LimitPlainText(edit, f.maxBytes);
        return edit;
    }
    case FormInput::ReadOnlyLine: {
        auto* edit = new QLineEdit(parent);
        edit->setReadOnly(true);
        return edit;
    }
    case FormInput::Choice:
    case FormInput::SortedChoice:
    case FormInput::List:
        return new QComboBox(parent);
    case FormInput::EditableChoice: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        return combo;
    }
    case FormInput::Region:
        return new CDropTreeCombo(parent);
    case FormInput::Date: {
        auto* date = new QDateEdit(parent);
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return date;
    }
    case FormInput::DateTime: {
        auto* picker = new QDateTimeEdit(parent);
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return picker;
    }
    case FormInput::Line:
        break;
    }
    auto* edit = new QLineEdit(parent);
    if (f.maxBytes > 0)
        edit->setValidator(new CGbkLengthValidator(f.maxBytes, edit));
    return edit;
}

// The size is raised to the minimum first, since the centre that picks the screen depends on it. A
// centre on no screen, as after a monitor was unplugged, falls back to the primary one.
void MoveFormToStoredRect(QWidget* form, const QRect& stored)
{
    QRect r = stored;
    r.setSize(r.size().expandedTo(QSize(200, 150)));
    QScreen* screen = QGuiApplication::screenAt(r.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect avail = screen->availableGeometry();
        // Shrinking must come before the clamps: std::clamp needs a low bound not above its high
        // bound, which holds only once the form is no larger than the free area.
        r.setSize(r.size().boundedTo(avail.size()));
        // QRect::right() is left + width - 1, hence the + 1. On a free area from 0 to 1919, a form
        // 800 wide may start at 1120 at most, so a stored left of 1500 becomes 1120.
        r.moveLeft(std::clamp(r.left(), avail.left(), avail.right() - r.width() + 1));
        r.moveTop(std::clamp(r.top(), avail.top(), avail.bottom() - r.height() + 1));
    }
    form->setGeometry(r);
}

namespace {

// The kinds filled from category values. FillChoices and EditValues both ask here, so List and
// EditableChoice inputs are left untouched by them.
bool IsChoice(FormInput input)
{
    return input == FormInput::Choice || input == FormInput::SortedChoice;
}

} // namespace

// iniPath is declared before m_layout and so is initialized first, while layout.iniName is still
// intact; declaring it later would read a moved-from layout. The fields and placed controls are
// kept as spans, not copies, so their tables must outlive this object.
CPlacedForm::CPlacedForm(QWidget* form, FormLayoutKind layout, std::span<const FormFieldDef> fields,
                         std::span<const FormPlacedControl> placed)
    : iniPath(ConfigPath(layout.iniName)), m_form(form), m_layout(std::move(layout)), m_fields(fields),
      m_placed(placed)
{
}

// ---------------------------------------------------------------- controls

void CPlacedForm::CreateFieldControls(Qt::Alignment labelAlignment)
{
    for (const FormFieldDef& f : m_fields) {
        auto* label =
            new QLabel(f.labelText ? QString::fromUtf16(f.labelText) : QString::fromLatin1(f.dbname), m_form);
        label->setAlignment(labelAlignment);
        // An explicit hide keeps the child hidden when the form itself is shown; ShowEntries
        // reveals it later.
        label->hide();
        Register(f.labelId, label);
        QWidget* input = MakeFormInput(f, m_form);
        input->setObjectName(QLatin1String(f.dbname));
        input->hide();
        Register(f.inputId, input);
    }
}

void CPlacedForm::Register(int id, QWidget* control)
{
    // A second registration under the same id replaces the first.
    m_controls.insert(id, control);
}

QWidget* CPlacedForm::Control(int id) const
{
    // The map holds guarded pointers, so an id never registered and a control deleted since both
    // give null.
    return m_controls.value(id).data();
}

const FormFieldDef* CPlacedForm::Field(const QString& dbname) const
{
    for (const FormFieldDef& f : m_fields)
        if (dbname.compare(QLatin1String(f.dbname), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QWidget* CPlacedForm::Input(const QString& dbname) const
{
    const FormFieldDef* f = Field(dbname);
    return f ? Control(f->inputId) : nullptr;
}

// ---------------------------------------------------------------- the catalogue

void CPlacedForm::SetCatalogue(std::vector<ColumnFieldInfo> rows)
{
    // The former catalogue is dropped, so pointers obtained from Entry before this call are no
    // longer valid.
    entries = std::move(rows);
    for (ColumnFieldInfo& e : entries) {
        const FormFieldDef* f = Field(e.dbname);
        e.labelId = f ? f->labelId : 0;
        e.contentId = f ? f->inputId : 0;
    }
    // Placed controls keep labelId 0, which is what leaves them out of FieldChecks and of
    // ShowEntries with eachControl false.
    for (const FormPlacedControl& p : m_placed) {
        ColumnFieldInfo e;
        e.dbname = QLatin1String(p.name);
        e.contentId = p.id;
        e.isshow = 1;
        entries.push_back(e);
    }
    FollowShownFlags();
}

void CPlacedForm::FollowShownFlags()
{
    for (const FormPlacedControl& p : m_placed) {
        if (!p.follows)
            continue;
        // A control whose field is absent from the catalogue is hidden, as if the field itself
        // were.
        const ColumnFieldInfo* field = Entry(QLatin1String(p.follows));
        if (ColumnFieldInfo* e = Entry(QLatin1String(p.name)))
            e->isshow = field ? field->isshow : 0;
    }
}

ColumnFieldInfo* CPlacedForm::Entry(const QString& dbname)
{
    for (ColumnFieldInfo& e : entries)
        if (e.dbname.compare(dbname, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

// Once a catalogue is loaded, a column it does not list counts as not shown.
bool CPlacedForm::Shown(const QString& dbname) const
{
    if (entries.empty())
        return true;
    for (const ColumnFieldInfo& e : entries)
        if (e.dbname.compare(dbname, Qt::CaseInsensitive) == 0)
            return e.isshow != 0;
    return false;
}

void CPlacedForm::ShowEntries(bool eachControl, const QString& captionSuffix)
{
    for (const ColumnFieldInfo& e : entries) {
        if (!eachControl && (e.labelId == 0 || e.contentId == 0))
            continue;
        const bool shown = e.isshow != 0;
        if (QWidget* w = e.contentId ? Control(e.contentId) : nullptr)
            w->setVisible(shown);
        if (QWidget* w = e.labelId ? Control(e.labelId) : nullptr) {
            w->setVisible(shown);
            if (auto* label = qobject_cast<QLabel*>(w)) {
                label->setText(shown ? e.caption + captionSuffix : QString());
                label->setToolTip(label->text()); // a caption longer than its place can still be read
            }
        }
    }
}

// ---------------------------------------------------------------- values

QString CPlacedForm::InputText(const QWidget* input)
{
    // The order of the casts matters: QDateEdit derives from QDateTimeEdit and must be tried
    // first, or a date would come back with a time. A null input fails every cast and gives an
    // empty text, which Text relies on for a column without an input.
    if (const auto* edit = qobject_cast<const QLineEdit*>(input))
        return edit->text();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(input))
        return text->toPlainText();
    if (const auto* region = qobject_cast<const CDropTreeCombo*>(input)) {
        // A region is stored as the chosen item's own caption, never as its path.
        const QString shown = region->GetText();
        // "A/B" gives "B". Without a slash lastIndexOf returns -1, the + 1 makes it 0, and the
        // whole text is kept.
        return shown.mid(shown.lastIndexOf(QLatin1Char('/')) + 1).trimmed();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(input))
        return combo->currentText();
    if (const auto* date = qobject_cast<const QDateEdit*>(input))
        return date->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (const auto* picker = qobject_cast<const QDateTimeEdit*>(input))
        return picker->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return {};
}

QString CPlacedForm::Text(const QString& dbname) const
{
    return InputText(Input(dbname));
}

void CPlacedForm::SetInputText(QWidget* input, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(input)) {
        edit->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(input)) {
        plain->setPlainText(text);
    } else if (auto* region = qobject_cast<CDropTreeCombo*>(input)) {
        QTreeWidgetItem* item = text.isEmpty() ? nullptr : region->FindItemByText(text, false);
        // A region no longer among the values is shown as stored.
        region->SelectPath(item ? region->GetItemPath(item) : text);
    } else if (auto* combo = qobject_cast<QComboBox*>(input)) {
        if (combo->isEditable()) {
            combo->setCurrentText(text);
            return;
        }
        // The entry equal to the stored value; a value no longer listed stays as it is.
        int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // Appending the unlisted value keeps it from being replaced when the record is saved
        // again. An empty text that is not found leaves the index at -1, which clears the choice.
        if (index < 0 && !text.isEmpty()) {
            combo->addItem(text);
            index = combo->count() - 1;
        }
        combo->setCurrentIndex(index);
    } else if (auto* date = qobject_cast<QDateEdit*>(input)) {
        // A stored time is cut off before parsing: "2024-03-05 14:30:00" is read as "2024-03-05".
        const QDate d = ParseStoredDate(text.left(10));
        date->setDate(d.isValid() ? d : Today());
    } else if (auto* picker = qobject_cast<QDateTimeEdit*>(input)) {
        const QDateTime t = ParseStoredDateTime(text);
        picker->setDateTime(t.isValid() ? t : Now());
    }
}

// isHidden asks for the widget's own flag, not its ancestors', so an input set visible on a tab
// page that is not in front is still checked.
std::vector<FieldCheck> CPlacedForm::FieldChecks() const
{
    std::vector<FieldCheck> checks;
    for (const ColumnFieldInfo& e : entries) {
        const QWidget* input = e.isshow != 0 && e.labelId != 0 ? Control(e.contentId) : nullptr;
        // Fields without an input here, or hidden from this user (a cost price), are not checked.
        if (input && !input->isHidden())
            checks.push_back(
                {e.caption, e.dbname, InputText(input).trimmed(), e.isforce == 1, e.isuniq == 1});
    }
    return checks;
}

void CPlacedForm::FillChoices(const std::vector<TreeParamInfo>& values, bool keepShown)
{
    for (const FormFieldDef& f : m_fields)
        if (IsChoice(f.input))
            FillChoice(f, values, keepShown);
}

void CPlacedForm::FillChoice(const FormFieldDef& f, const std::vector<TreeParamInfo>& values, bool keepShown)
{
    auto* combo = qobject_cast<QComboBox*>(Control(f.inputId));
    if (!combo)
        return;
    QStringList items;
    // Rows without a parent are skipped, so they are never offered as a choice.
    for (const TreeParamInfo& row : values)
        if (row.dbname.compare(QLatin1String(f.dbname), Qt::CaseInsensitive) == 0 &&
            !row.parentname.trimmed().isEmpty())
            items << row.name;
    if (f.input == FormInput::SortedChoice)
        std::stable_sort(items.begin(), items.end(),
                         [](const QString& a, const QString& b) { return CompareGbk(a, b) < 0; });
    // Read before clear(), which empties it. Clearing and refilling also move the current index,
    // so slots connected to the combo run meanwhile.
    const QString shown = combo->currentText();
    combo->clear();
    combo->addItems(items);
    if (keepShown)
        SetInputText(combo, shown);
    else
        combo->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

// Returns false without opening the dialog when no choice field has this button or its combo is
// gone. Should several fields share the id, the last in the table wins.
bool CPlacedForm::EditValues(int valueButtonId, int treetype)
{
    const FormFieldDef* def = nullptr;
    for (const FormFieldDef& f : m_fields)
        if (f.valueButtonId == valueButtonId && IsChoice(f.input))
            def = &f;
    auto* combo = def ? qobject_cast<QComboBox*>(Control(def->inputId)) : nullptr;
    if (!combo)
        return false;
    CDialogContentValue dialog(m_form);
    dialog.dbname = QLatin1String(def->dbname);
    dialog.treetype = treetype;
    dialog.OnInitDialog();
    const bool chosen = ExecModal(&dialog) == IDOK;
    // The value the user chose, or else the one shown before (kept also when it was deleted).
    const QString shown = combo->currentText();
    // Reloaded after Cancel too, so that the list matches what is stored by then.
    FillChoice(*def, LoadTreeParameters(treetype, dialog.dbname), true);
    // A chosen value missing from the reloaded list gives -1 and falls back to the text shown
    // before.
    const int at = chosen ? combo->findText(dialog.chosenValue, Qt::MatchExactly) : -1;
    if (at >= 0)
        combo->setCurrentIndex(at);
    else
        SetInputText(combo, shown);
    return chosen;
}

// ---------------------------------------------------------------- the layout file

void CPlacedForm::CaptureRects()
{
    for (ColumnFieldInfo& e : entries) {
        if (QWidget* w = e.contentId ? Control(e.contentId) : nullptr)
            e.contentRect = ToLayoutRect(w->geometry());
        if (QWidget* w = e.labelId ? Control(e.labelId) : nullptr)
            e.labelRect = ToLayoutRect(w->geometry());
    }
}

void CPlacedForm::ReadLayoutFile(const QRect& window)
{
    // Set before the file is read, as the rectangle that stands for missing keys.
    windowRect = window.isNull() ? m_form->geometry() : window;
    ReadFormLayoutIni(iniPath, &entries, &windowRect);
    // Reset on each read, so a window section removed since the last one is not remembered.
    hasStoredWindow = false;
    for (const QString& section : GetProfileSections(iniPath))
        if (section.compare(WindowSection(), Qt::CaseInsensitive) == 0)
            hasStoredWindow = true;
}

void CPlacedForm::PlaceControls()
{
    for (const ColumnFieldInfo& e : entries) {
        if (QWidget* w = e.contentId ? Control(e.contentId) : nullptr)
            w->setGeometry(ToQRect(e.contentRect));
        if (QWidget* w = e.labelId ? Control(e.labelId) : nullptr)
            w->setGeometry(ToQRect(e.labelRect));
    }
}

void CPlacedForm::MoveWindow(const QSize& defaultSize)
{
    // Relies on ReadLayoutFile having run. Without a stored window, the default argument is an
    // invalid QSize and leaves the form's size alone.
    if (!hasStoredWindow) {
        if (defaultSize.isValid())
            m_form->resize(defaultSize);
        return;
    }
    // A stored window keeps its place, as far as the screen it was on allows.
    MoveFormToStoredRect(m_form, windowRect);
}
