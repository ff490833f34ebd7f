#pragma once

#include "data/ProductRows.h"

#include <vector>

class CBitmapTreeCtrl;
class CDropTreeCombo;

// The catalogue as a tree, linked by name: each folder goes under the first item of the tree so
// far whose text equals its parentname (in the trees' find order), or at the top level when there
// is none, so a parent that comes later in the table leaves its child at the top. Item data is
// the folder's id. True when a folder went under a parent.
//
// The catalogue manager and the chooser match the name exactly; the product editor trims the
// parent's name and ignores case.
bool FillCatalogueTree(CBitmapTreeCtrl* tree, const std::vector<ProductContentInfo>& contents);
bool FillCatalogueCombo(CDropTreeCombo* combo, const std::vector<ProductContentInfo>& contents);
