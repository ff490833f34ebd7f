#include "stats/StatsModule.h"

void RegisterStatsModule() {}
