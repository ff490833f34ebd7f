#include "messaging/MessagingModule.h"

void RegisterMessagingModule() {}
