/*
 * Holds one navigation pointer without owning it, null until one is set.
 */
#include "common/CategoryNavigation.h"

namespace {
ICategoryNavigation* g_navigation = nullptr;
}

void SetCategoryNavigation(ICategoryNavigation* navigation)
{
    g_navigation = navigation;
}

ICategoryNavigation* CategoryNavigation()
{
    return g_navigation;
}
