/*
 * Applies edits to a template as undo steps that hold whole states. Edit runs the operation on
 * copies, and pushing the resulting command makes the stack call redo, so Restore writes the new
 * state the first time as well as on later undo and redo. Selected controls and a selected band
 * exclude each other: while a control is selected, the stored band is -1.
 */
#include "platform/reporting/TemplateDocument.h"

#include <QUndoCommand>

// One step: the whole template and selection before and after. Templates are small (a bill has a
// few hundred controls; pictures are shared, not copied), so whole states are simpler and surer
// than inverse operations.
class TemplateEditCommand final : public QUndoCommand
{
public:
    struct State
    {
        ReportTemplate report;
        ControlRefs selection;
        int band = -1;
    };

    TemplateEditCommand(TemplateDocument* document, const QString& text, State before, State after,
                        int mergeId)
        : QUndoCommand(text), m_document(document), m_before(std::move(before)), m_after(std::move(after)),
          m_mergeId(mergeId)
    {
    }

    void undo() final { m_document->Restore(m_before.report, m_before.selection, m_before.band); }
    void redo() final { m_document->Restore(m_after.report, m_after.selection, m_after.band); }
    // Qt does not merge commands whose id is -1, so a mergeId of 0 keeps the step separate.
    int id() const final { return m_mergeId == 0 ? -1 : m_mergeId; }
    bool mergeWith(const QUndoCommand* other) final
    {
        const auto* next = static_cast<const TemplateEditCommand*>(other);
        // Nudges of the same controls merge; nudging other controls starts a new step.
        if (next->m_before.selection != m_after.selection)
            return false;
        // The older before-state stays: nudges from 0 to 1 and from 1 to 2 mm undo together, back
        // to 0.
        m_after = next->m_after;
        return true;
    }

private:
    TemplateDocument* m_document;
    State m_before;
    State m_after;
    int m_mergeId;
};

TemplateDocument::TemplateDocument(QObject* parent) : QObject(parent) {}

void TemplateDocument::Reset(const ReportTemplate& report)
{
    m_undo.clear();
    m_template = report;
    m_selection.clear();
    m_band = -1;
    m_undo.setClean();
    Q_EMIT changed();
    Q_EMIT selectionChanged();
}

int TemplateDocument::CurrentBand() const
{
    if (!m_selection.empty())
        return m_selection.front().band;
    // The stored band is range-checked when read: 5 with only three bands gives -1.
    return m_band >= 0 && m_band < static_cast<int>(m_template.bands.size()) ? m_band : -1;
}

void TemplateDocument::SetSelection(const ControlRefs& selection, int band)
{
    const ControlRefs valid = ValidRefs(m_template, selection);
    // Decided on what ValidRefs returns, so the band is taken when no reference is left.
    const int newBand = valid.empty() ? band : -1;
    if (valid == m_selection && newBand == m_band)
        return;
    m_selection = valid;
    m_band = newBand;
    Q_EMIT selectionChanged();
}

bool TemplateDocument::Edit(const QString& text, const Operation& op, int mergeId)
{
    TemplateEditCommand::State before{m_template, m_selection, m_band};
    TemplateEditCommand::State after = before;
    if (!op(after.report, after.selection, after.band)) {
        // Nothing changed in the template; a changed selection still shows.
        SetSelection(after.selection, after.band);
        return false;
    }
    after.selection = ValidRefs(after.report, after.selection);
    if (!after.selection.empty())
        after.band = -1;
    // An operation may report a change yet leave an equal template; that makes no undo step.
    if (after.report == before.report) {
        SetSelection(after.selection, after.band);
        return false;
    }
    m_undo.push(new TemplateEditCommand(this, text, std::move(before), std::move(after), mergeId));
    return true;
}

void TemplateDocument::Restore(const ReportTemplate& report, const ControlRefs& selection, int band)
{
    // All three members are set before either signal, so slots see one consistent state.
    m_template = report;
    m_selection = ValidRefs(m_template, selection);
    m_band = m_selection.empty() ? band : -1;
    Q_EMIT changed();
    Q_EMIT selectionChanged();
}
