#include "team/TeamModule.h"

void RegisterTeamModule() {}
