#pragma once

#include "common/TreeParamInfo.h"

// The navigation view keeps category values as items of its tree. Editors of category values
// tell it about their changes through this interface; the navigation view installs itself with
// SetCategoryNavigation while it exists (and null when it goes).
class ICategoryNavigation
{
public:
    virtual ~ICategoryNavigation() = default;
    // A value was added below the value with id parentId (0 for none): mark it shown, add an item
    // below the parent's item when there is one, and add the row to the view's value list.
    virtual void CategoryValueAdded(int parentId, const TreeParamInfo& row) = 0;
    // A value was renamed: the item with that id takes the caption.
    virtual void CategoryValueRenamed(int id, const QString& name) = 0;
    // A value was deleted: hide it, remove its item and its entry of the value list.
    virtual void CategoryValueDeleted(int id) = 0;
    // ContentValue.ini changed: sort the tree again.
    virtual void CategoryOrderChanged() = 0;
    // The customer column catalogue changed (fields shown or hidden, choice values deleted):
    // rebuild the public-pool items and reload the category values.
    virtual void CustomerColumnsChanged() {}
};

void SetCategoryNavigation(ICategoryNavigation* navigation);
ICategoryNavigation* CategoryNavigation();
