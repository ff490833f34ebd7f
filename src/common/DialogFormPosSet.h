#pragma once

#include "common/DialogMoveControl.h"
#include "common/WindowPosInfo.h"

#include <QMap>
#include <QPointer>
#include <QSize>

#include <functional>

// What sets one form's designer apart from the others.
struct FormLayoutKind
{
    QString caption;
    QString iniName;       // in the config folder
    int fieldType = 0;     // windowspos.windowtype of the field rows
    int windowType = 0;    // windowspos.windowtype of the window row
    QString windowRowName; // windowspos.columnname of the window row
    // true: each control of a field is shown or hidden by itself; false: only fields that have
    // both a label and a content control are shown or hidden
    bool eachControlVisibility = true;
    // false: the field controls are not raised in item order when the designer opens
    bool raiseItems = true;
};

// A form whose designer shows the form's own controls: how the form makes them (hidden children
// of the parent, by id) and where its template places the entries (their rectangles, for the
// entries that have control ids; returns the size of the form).
struct FormTemplate
{
    std::function<QMap<int, QPointer<QWidget>>(QWidget* parent)> makeControls;
    std::function<QSize(std::vector<ColumnFieldInfo>& entries)> defaultLayout;

    explicit operator bool() const { return makeControls && defaultLayout; }
};

// Whether the logged-in member is the administrator (right id -1): only his layouts are stored
// in windowspos.
bool IsLayoutAdministrator();

// The common part of the four form-layout designers. The designer builds a label and a content
// control for every field at the field's rectangles (the form passes its current positions); a
// form whose template differs can override CreateTemplateControls. On close the layout goes to
// the form's INI file and, for the administrator, to windowspos; the form then reads the INI file
// again with ReadFormLayoutIni.
class CDialogFormPosSet : public CDialogMoveControl
{
    Q_OBJECT

public:
    CDialogFormPosSet(const FormLayoutKind& kind, std::vector<ColumnFieldInfo> fieldList,
                      QWidget* parent = nullptr);

    const FormLayoutKind& Kind() const { return m_kind; }

    QString iniPath;
    QRect windowRect;
    QRect defaultWindowRect;
    std::vector<ColumnFieldInfo> defaultFields;
    std::vector<WindowPosInfo> adminRows;
    // Set before OnInitDialog: the template is the form's own controls at the form's own places,
    // so that "恢复默认" brings those back; a control of no entry takes no part.
    FormTemplate formTemplate;

    void OnInitDialog() override;
    void OnDestroy();
    void OnRestoreDefault() override;
    void OnSameAsAdministrator() override;

    void CaptureDefaultLayout();
    void LoadLayoutFromIni();
    void SaveLayoutToIni();
    void ApplyLayout();
    void SaveLayoutToDatabase();
    bool LoadAdminRows();

    void done(int result) override;

protected:
    // Builds the template: the form's own controls (formTemplate), or else a QLabel (label id) and
    // a content control (content id) per field, placed at the field's rectangles, and sizes the
    // dialog around them.
    virtual void CreateTemplateControls();

private:
    void SetLabelText(int labelId, const QString& text);
    FormLayoutKind m_kind;
    bool m_destroyed = false;
};
