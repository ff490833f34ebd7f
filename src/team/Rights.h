#pragma once

#include "data/TeamRows.h"

#include <span>
#include <vector>

// Where one flag is stored: bit `bit` of rightvalue in the rightset row of category `type`
// (1 to 12), and the check box that edits it in the right editor.
struct RightFlagDef
{
    int RightsInfo::*flag;
    int checkBoxId;
    const char16_t* caption;
    int type;
    int bit;
};

// The 101 flags in field order.
std::span<const RightFlagDef> RightFlagTable();

constexpr int kRightTypeCount = 12;

// Flags from the stored rows of one right; rows of an unknown category and unused bits are
// ignored; two rows of one category give the union of their bits.
RightsInfo DecodeRightSet(std::vector<RightSetInfo> rows);

// Rewrites rightvalue of every row of a known category from the flags; other rows and every
// id stay. No row is added: a category without a row stores nothing.
void EncodeRightSet(RightsInfo rights, std::vector<RightSetInfo>& rows);

// The twelve rows of a new right (ids 0; the caller sets rightid before inserting).
std::vector<RightSetInfo> BuildRightSetRows(RightsInfo rights);

// Whether a members row is the administrator: the seeded row, right id -1 and nickname
// "admin". The login and every list of who may act as administrator use this one test.
bool IsAdministratorMember(int memberright, const QString& nickname);
