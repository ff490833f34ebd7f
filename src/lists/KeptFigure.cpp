/*
 * Pairs a stored number with its shown text, to tell whether an edit box was left alone.
 */
#include "lists/KeptFigure.h"

KeptFigure::KeptFigure(double stored) : KeptFigure(stored, AmountText(stored)) {}

KeptFigure::KeptFigure(double stored, QString shown) : m_stored(stored), m_shown(std::move(shown)) {}

bool KeptFigure::Unchanged(const QString& text) const
{
    // Tests that a value is present, not that it differs from zero: a stored 0 counts.
    return m_stored && text.trimmed() == m_shown.trimmed();
}
