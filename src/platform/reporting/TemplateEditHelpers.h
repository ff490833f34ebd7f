#pragma once

// Comparisons the template editing functions share between their source files.

#include <QString>

#include <cmath>
#include <functional>

namespace template_edit {

inline constexpr double kEpsilon = 0.001; // mm: positions closer than this are the same

inline bool Same(double a, double b)
{
    return std::abs(a - b) < kEpsilon;
}

inline bool NamesMatch(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The first of base1, base2, … that is not taken.
inline QString FirstFree(const QString& base, const std::function<bool(const QString&)>& taken)
{
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!taken(name))
            return name;
    }
}

} // namespace template_edit
