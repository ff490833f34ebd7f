#include "followup/FollowupModule.h"

void RegisterFollowupModule() {}
