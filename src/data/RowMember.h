#pragma once

#include <QString>

#include <variant>

// A member of a row structure that mirrors a column: an int, a double or a text.
template <class Row> using RowMember = std::variant<int Row::*, double Row::*, QString Row::*>;
