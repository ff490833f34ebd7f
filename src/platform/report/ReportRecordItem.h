#pragma once

#include "platform/report/ReportTypes.h"

#include <QString>

#include <memory>
#include <vector>

// One cell of a record. The plain item shows its caption; the text, number and date items
// derive from it and show their value. Items are owned by their record.
//
// Kept small on purpose: a list of 100,000 rows holds millions of items, so the rarely used
// parts (a caption set over the value, in-cell buttons) live in a side block made on first use.
class ReportRecordItem
{
public:
    ReportRecordItem();
    virtual ~ReportRecordItem();
    ReportRecordItem(const ReportRecordItem&) = delete;
    ReportRecordItem& operator=(const ReportRecordItem&) = delete;

    // What the cell shows. A caption set on the item replaces the text made from its value (it
    // may be markup when the list has markup on); the value itself stays.
    virtual QString GetCaption() const;
    void SetCaption(const QString& caption);
    bool HasCaption() const;
    // Drops a caption set with SetCaption, so the value shows again.
    void ClearCaption();

    // The caption of the group row when the list is grouped by this cell's column.
    virtual QString GetGroupCaption() const;
    // Sort order: <0, 0, >0. The plain item compares captions in code-page order.
    virtual int Compare(const ReportRecordItem* other) const;
    // The text put into the in-place editor.
    virtual QString GetEditText() const;
    // Called after the user finished an in-place edit with the typed text; the plain item
    // takes the text as its caption, the typed items as their value.
    virtual void OnEditChanged(const ReportEditArgs& args, const QString& text);

    // Check box (never tri-state).
    void HasCheckbox(bool on);
    bool HasCheckbox() const { return m_flags & FlagCheckbox; }
    void SetChecked(bool checked);
    bool IsChecked() const { return m_flags & FlagChecked; }

    // Whether the user may edit this cell (in place, or tick its box). On by default; the
    // column and the list decide too.
    void SetEditable(bool on);
    bool IsEditable() const { return !(m_flags & FlagReadOnly); }

    // In-cell buttons, drawn from the right edge in the order added.
    void AddButton(const QString& caption = QStringLiteral("..."), int width = 22);
    int GetButtonCount() const;
    const ReportItemButton& GetButton(int index) const;

protected:
    // Lets the typed items drop a caption when a new value is set by editing.
    struct Extra
    {
        QString caption;
        bool hasCaption = false;
        std::vector<ReportItemButton> buttons;
    };
    Extra* extra() const { return m_extra.get(); }

private:
    Extra& ensureExtra();

    enum : unsigned
    {
        FlagCheckbox = 1,
        FlagChecked = 2,
        FlagReadOnly = 4
    };
    unsigned m_flags = 0;
    std::unique_ptr<Extra> m_extra;
};
