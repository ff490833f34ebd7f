#pragma once

// Unicode's tables of where a character that draws nothing of its own shapes what is drawn
// (NameShapingTables.cpp, written by scripts/gen-name-shaping-tables). Each is sorted.
#include <cstddef>
#include <iterator>

namespace NameShaping {

struct CodeRange
{
    char32_t first;
    char32_t last;
};

struct Variant
{
    char32_t base;
    char32_t selector;
};

// The pictographs an emoji sequence joins (Extended_Pictographic).
extern const CodeRange kPictographs[];
extern const size_t kPictographCount;
// The characters with a text and an emoji presentation (U+FE0E, U+FE0F after them).
extern const char32_t kPresentationBases[];
extern const size_t kPresentationBaseCount;
// The standardized variation sequences other than the emoji ones.
extern const Variant kVariants[];
extern const size_t kVariantCount;

} // namespace NameShaping
