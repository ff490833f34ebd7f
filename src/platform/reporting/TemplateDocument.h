#pragma once

#include "platform/reporting/ReportTemplate.h"
#include "platform/reporting/TemplateEditing.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>

// The template the designer edits, with its selection and its undo stack. Every change goes
// through Edit, which records the template and the selection before and after as one undo step;
// undo and redo give back exactly those states, so undoing every step restores the template as
// it was loaded, byte for byte when saved.
class TemplateDocument : public QObject
{
    Q_OBJECT

public:
    explicit TemplateDocument(QObject* parent = nullptr);

    const ReportTemplate& Template() const { return m_template; }
    QUndoStack* UndoStack() { return &m_undo; }

    // A new or loaded template: no selection, no undo history, unmodified.
    void Reset(const ReportTemplate& report);

    // The selected controls; the first is the reference of the align and same-size commands.
    const ControlRefs& Selection() const { return m_selection; }
    // The band the user works in: the selected band, or the band of the first selected control;
    // -1 when none.
    int CurrentBand() const;
    // Selecting controls; `band` selects a band on its own (the controls must then be empty).
    void SetSelection(const ControlRefs& selection, int band = -1);

    // Runs `op` on a copy of the template and the selection. When it reports a change, the copy
    // becomes the template as one undo step named `text`; the selection follows in any case.
    // Steps with the same nonzero `mergeId` in a row (keyboard nudges) merge into one.
    using Operation = std::function<bool(ReportTemplate& report, ControlRefs& selection, int& band)>;
    bool Edit(const QString& text, const Operation& op, int mergeId = 0);

    bool IsModified() const { return !m_undo.isClean(); }
    void SetSaved() { m_undo.setClean(); }

Q_SIGNALS:
    // The template changed (an edit, undo, redo or reset).
    void changed();
    void selectionChanged();

private:
    friend class TemplateEditCommand;
    void Restore(const ReportTemplate& report, const ControlRefs& selection, int band);

    ReportTemplate m_template;
    ControlRefs m_selection;
    int m_band = -1;
    QUndoStack m_undo;
};
