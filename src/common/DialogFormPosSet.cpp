#include "common/DialogFormPosSet.h"

#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

bool IsLayoutAdministrator()
{
    return g_currentUser.IsAdministrator();
}

// The base constructor derives the selectable items from the list at once, so each isshow flag
// must already be right in fieldList. The controls themselves are made later, in OnInitDialog.
CDialogFormPosSet::CDialogFormPosSet(const FormLayoutKind& kind, std::vector<ColumnFieldInfo> fieldList,
                                     QWidget* parent)
    : CDialogMoveControl(std::move(fieldList), parent), m_kind(kind)
{
    iniPath = ConfigPath(kind.iniName);
    setWindowTitle(kind.caption);
    setSizeGripEnabled(false);
}

void CDialogFormPosSet::CreateTemplateControls()
{
    if (formTemplate) {
        // The template writes its rectangles into a copy. The members in fields take over the
        // resulting places afterwards, when CaptureDefaultLayout reads the controls.
        std::vector<ColumnFieldInfo> defaults = fields;
        const QSize size = formTemplate.defaultLayout(defaults);
        QMap<int, QRect> rects;
        for (const ColumnFieldInfo& f : defaults) {
            if (f.contentId != 0)
                rects.insert(f.contentId, ToQRect(f.contentRect));
            if (f.labelId != 0)
                rects.insert(f.labelId, ToQRect(f.labelRect));
        }
        const QMap<int, QPointer<QWidget>> controls = formTemplate.makeControls(this);
        for (auto it = controls.cbegin(); it != controls.cend(); ++it) {
            QWidget* control = it.value().data();
            if (!rects.contains(it.key())) {
                delete control; // a field the catalogue does not list takes no part
                continue;
            }
            control->setGeometry(rects.value(it.key()));
            // Undoes the hidden state in which makeControls hands the controls over; ApplyLayout
            // adjusts visibility later.
            control->show();
            RegisterControl(it.key(), control);
        }
        resize(size);
        return;
    }
    // Without a template the dialog grows around its controls but has a smallest size. The start
    // value has right() 399 and bottom() 299, giving 419 x 319. A control at x 380 that is 100
    // wide moves right() to 479 and the width to 499.
    QRect bounds(0, 0, 400, 300);
    for (const ColumnFieldInfo& f : fields) {
        // The Control test lets entries share an id: the first entry makes and places the control,
        // and a later one with the same id adds nothing.
        if (f.labelId != 0 && !Control(f.labelId)) {
            auto* label = new QLabel(f.caption, this);
            label->setGeometry(ToQRect(f.labelRect));
            RegisterControl(f.labelId, label);
            bounds |= label->geometry();
        }
        if (f.contentId != 0 && !Control(f.contentId)) {
            QWidget* content = nullptr;
            if (f.columntype == 1)
                content = new QComboBox(this);
            else if (f.columntype == 2)
                content = new QDateEdit(this);
            else
                content = new QLineEdit(this);
            content->setGeometry(ToQRect(f.contentRect));
            RegisterControl(f.contentId, content);
            bounds |= content->geometry();
        }
    }
    resize(bounds.right() + 20, bounds.bottom() + 20);
}

// The order matters. Controls must exist before their places can be captured, and the defaults
// must be captured before the INI file is read, or restoring would bring back the user's own
// layout. A second call does nothing.
void CDialogFormPosSet::OnInitDialog()
{
    if (m_initialised)
        return;
    CreateTemplateControls();
    if (m_kind.raiseItems)
        CDialogMoveControl::OnInitDialog();
    // Set here as well because the base version, which also sets it, is skipped when raiseItems is
    // false. Without it a later show would build the controls again.
    m_initialised = true;
    defaultWindowRect = geometry();
    CaptureDefaultLayout();
    windowRect = geometry();
    LoadLayoutFromIni();
    // Loading works on windowRect and fields alone; this call and ApplyLayout below bring them to
    // the screen.
    setGeometry(windowRect);
    SetDesignMode(true);
    ApplyLayout();
}

// Takes the places from the controls because a form template may have put them elsewhere than
// fields says. An entry without a control keeps the rectangle it came with.
void CDialogFormPosSet::CaptureDefaultLayout()
{
    for (ColumnFieldInfo& f : fields) {
        if (f.contentId != 0)
            if (QWidget* w = Control(f.contentId))
                f.contentRect = ToLayoutRect(w->geometry());
        if (f.labelId != 0)
            if (QWidget* w = Control(f.labelId))
                f.labelRect = ToLayoutRect(w->geometry());
    }
    defaultFields = fields;
}

void CDialogFormPosSet::LoadLayoutFromIni()
{
    ReadFormLayoutIni(iniPath, &fields, &windowRect);
}

// The control behind a label id may be a button, such as a check box, when the form supplies its
// own controls. Any other widget, or a missing one, is left alone.
void CDialogFormPosSet::SetLabelText(int labelId, const QString& text)
{
    QWidget* w = Control(labelId);
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
}

// Works in two passes because every field is moved, while visibility and text may apply to some
// only.
void CDialogFormPosSet::ApplyLayout()
{
    for (const ColumnFieldInfo& f : fields) {
        if (f.contentId != 0)
            MoveControl(f.contentId, ToQRect(f.contentRect));
        if (f.labelId != 0)
            MoveControl(f.labelId, ToQRect(f.labelRect));
    }
    for (const ColumnFieldInfo& f : fields) {
        // With eachControlVisibility false, a field with, say, a content id but label id 0 has
        // been moved above, yet keeps its present visibility.
        if (!m_kind.eachControlVisibility && (f.contentId == 0 || f.labelId == 0))
            continue;
        const bool shown = f.isshow != 0;
        if (QWidget* w = f.contentId ? Control(f.contentId) : nullptr)
            w->setVisible(shown);
        if (QWidget* w = f.labelId ? Control(f.labelId) : nullptr)
            w->setVisible(shown);
        // A hidden field's label is also emptied; the caption comes back from the field once it is
        // shown.
        if (f.labelId != 0)
            SetLabelText(f.labelId, shown ? f.caption : QString());
    }
}

void CDialogFormPosSet::SaveLayoutToIni()
{
    // Dragging moves only the widgets, so their geometry has to be read back before writing. A
    // field whose control is missing is written with its last known rectangle.
    for (ColumnFieldInfo& f : fields) {
        if (f.contentId != 0) {
            if (QWidget* w = Control(f.contentId))
                f.contentRect = ToLayoutRect(w->geometry());
            WriteLayoutRect(iniPath, ContentSection(f.dbname), ToQRect(f.contentRect));
        }
        if (f.labelId != 0) {
            if (QWidget* w = Control(f.labelId))
                f.labelRect = ToLayoutRect(w->geometry());
            WriteLayoutRect(iniPath, StaticSection(f.dbname), ToQRect(f.labelRect));
        }
    }
    windowRect = geometry();
    WriteLayoutRect(iniPath, WindowSection(), windowRect);
}

// Writes the rectangles held in fields and windowRect without looking at the controls, so
// SaveLayoutToIni has to run first.
void CDialogFormPosSet::SaveLayoutToDatabase()
{
    if (!IsLayoutAdministrator())
        return;
    // every field gets its row, also one shown for the first time after the form's rows exist
    DbTransaction transaction;
    for (const ColumnFieldInfo& f : fields) {
        WindowPosInfo row;
        row.windowtype = m_kind.fieldType;
        row.SetContentRect(ToQRect(f.contentRect));
        row.SetStaticRect(ToQRect(f.labelRect));
        row.columnname = f.dbname;
        if (!UpsertWindowPos(row))
            return; // rolled back: the rows stay as they were
    }
    // The window shares the table with the fields and is told apart by its windowtype. Its
    // rectangle travels as the content rectangle, which is where OnSameAsAdministrator looks for
    // it.
    WindowPosInfo window;
    window.windowtype = m_kind.windowType;
    window.SetContentRect(windowRect);
    window.columnname = m_kind.windowRowName;
    if (!UpsertWindowPos(window))
        return;
    transaction.Commit();
}

bool CDialogFormPosSet::LoadAdminRows()
{
    bool ok = false;
    std::vector<WindowPosInfo> rows = LoadWindowPosRows(m_kind.fieldType, m_kind.windowType, &ok);
    if (!ok) {
        ShowMessage(QStringLiteral("查询数据库表windowspos失败"));
        return false;
    }
    // Replaced only after a successful query, so a failure keeps the earlier rows. An empty result
    // counts as success, which is why the caller tests for it separately.
    adminRows = std::move(rows);
    return true;
}

void CDialogFormPosSet::OnRestoreDefault()
{
    // The stored sections go at once, not on closing. Closing then writes them anew from the
    // controls as they stand at that time.
    DeleteProfileSection(iniPath, WindowSection());
    for (const ColumnFieldInfo& f : fields) {
        if (f.contentId != 0)
            DeleteProfileSection(iniPath, ContentSection(f.dbname));
        if (f.labelId != 0)
            DeleteProfileSection(iniPath, StaticSection(f.dbname));
    }
    windowRect = defaultWindowRect;
    fields = defaultFields;
    setGeometry(windowRect);
    ApplyLayout();
}

// Takes over places only; the isshow flags stay as they are. Nothing is stored until the dialog
// closes. A failed query or an empty result leaves the layout untouched.
void CDialogFormPosSet::OnSameAsAdministrator()
{
    if (!LoadAdminRows() || adminRows.empty())
        return;
    for (ColumnFieldInfo& f : fields) {
        // The first row with the field's name, in any letter case, supplies both rectangles. A
        // field without a row keeps its own.
        for (const WindowPosInfo& row : adminRows) {
            if (row.windowtype == m_kind.fieldType &&
                row.columnname.compare(f.dbname, Qt::CaseInsensitive) == 0) {
                f.contentRect = ToLayoutRect(row.ContentRect());
                f.labelRect = ToLayoutRect(row.StaticRect());
                break;
            }
        }
    }
    for (const WindowPosInfo& row : adminRows) {
        if (row.windowtype == m_kind.windowType) {
            windowRect = row.ContentRect();
            break;
        }
    }
    setGeometry(windowRect);
    ApplyLayout();
}

void CDialogFormPosSet::OnDestroy()
{
    // Saves at most once, and not at all for a dialog that was never initialised, whose window
    // rectangle and controls have not been set up.
    if (m_destroyed || !m_initialised)
        return;
    m_destroyed = true;
    SaveLayoutToIni();
    SaveLayoutToDatabase();
}

// QDialog routes accepting, rejecting and closing through here, so the layout is saved whatever
// the result, Esc included.
void CDialogFormPosSet::done(int result)
{
    OnDestroy();
    CDialogMoveControl::done(result);
}
