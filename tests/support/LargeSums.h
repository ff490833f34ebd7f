#pragma once

#include <vector>

// Amounts at and near the largest one the cents keep (92233720368547758.07), and the sum a list,
// a KPI or a statistic shows of them: exact, never wrapped into a negative number nor rounded
// through a double.
struct LargeSumCase
{
    const char* what;
    std::vector<double> amounts;
    const char* sum;
};

inline const std::vector<LargeSumCase>& LargeSumCases()
{
    static const std::vector<LargeSumCase> cases = {
        {"two of 5e16", {5e16, 5e16}, "100000000000000000.00"},
        {"the largest among others", {92233720368547758.07, 100, 0.01}, "92233720368547858.08"},
        {"two of the largest", {92233720368547758.07, 92233720368547758.07}, "184467440737095516.14"},
        {"the largest less itself", {92233720368547758.07, -92233720368547758.07, 12.5}, "12.50"},
        {"two of the most negative",
         {-92233720368547758.07, -92233720368547758.07},
         "-184467440737095516.14"},
    };
    return cases;
}
