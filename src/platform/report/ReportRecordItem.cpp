/*
 * Implements the plain cell, whose caption also serves as its group caption, sort key and edit
 * text. Those methods call the virtual GetCaption, so a subclass that overrides it changes them
 * too. Captions and buttons share the Extra block, and readers treat a missing block as no caption
 * and no buttons.
 */
#include "platform/report/ReportRecordItem.h"

#include "platform/TextCodec.h"

ReportRecordItem::ReportRecordItem() = default;
ReportRecordItem::~ReportRecordItem() = default;

ReportRecordItem::Extra& ReportRecordItem::ensureExtra()
{
    if (!m_extra)
        m_extra = std::make_unique<Extra>();
    return *m_extra;
}

QString ReportRecordItem::GetCaption() const
{
    return m_extra ? m_extra->caption : QString();
}

void ReportRecordItem::SetCaption(const QString& caption)
{
    Extra& e = ensureExtra();
    e.caption = caption;
    // The flag is separate from the text so that an empty caption still counts as set and hides
    // the value.
    e.hasCaption = true;
}

bool ReportRecordItem::HasCaption() const
{
    return m_extra && m_extra->hasCaption;
}

void ReportRecordItem::ClearCaption()
{
    if (m_extra) {
        m_extra->caption.clear();
        m_extra->hasCaption = false;
    }
}

QString ReportRecordItem::GetGroupCaption() const
{
    return GetCaption();
}

int ReportRecordItem::Compare(const ReportRecordItem* other) const
{
    // A null other compares like a cell with an empty caption.
    return CompareGbk(GetCaption(), other ? other->GetCaption() : QString());
}

QString ReportRecordItem::GetEditText() const
{
    return GetCaption();
}

void ReportRecordItem::OnEditChanged(const ReportEditArgs&, const QString& text)
{
    SetCaption(text);
}

void ReportRecordItem::HasCheckbox(bool on)
{
    m_flags = on ? (m_flags | FlagCheckbox) : (m_flags & ~FlagCheckbox);
}

void ReportRecordItem::SetChecked(bool checked)
{
    m_flags = checked ? (m_flags | FlagChecked) : (m_flags & ~FlagChecked);
}

void ReportRecordItem::SetEditable(bool on)
{
    // The bit is stored inverted, so a new item with m_flags 0 is editable.
    m_flags = on ? (m_flags & ~FlagReadOnly) : (m_flags | FlagReadOnly);
}

void ReportRecordItem::AddButton(const QString& caption, int width)
{
    ensureExtra().buttons.push_back({caption, width});
}

int ReportRecordItem::GetButtonCount() const
{
    return m_extra ? static_cast<int>(m_extra->buttons.size()) : 0;
}

const ReportItemButton& ReportRecordItem::GetButton(int index) const
{
    // The reference lasts only until the next AddButton, which may move the buttons.
    return m_extra->buttons.at(static_cast<size_t>(index));
}
