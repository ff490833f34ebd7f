#pragma once

// Where a character that draws nothing of its own (a joiner, a bidi mark, a variation selector, a
// tag character) shapes what is drawn in a shown name: inside an emoji sequence, between letters of
// a script that joins or forms conjuncts, beside right-to-left letters, after a base that has that
// variant. Anywhere else a name holding it draws as its twin without it.
#include <cstddef>
#include <vector>

// `codes` are the name's characters; `marked` says of each whether it is shown as a mark (it
// draws nothing itself), so that what stands beside a marked character shapes nothing.
bool ShapesWhereItStands(const std::vector<char32_t>& codes, const std::vector<bool>& marked, size_t at);
