#include "delivery/DeliveryModule.h"

void RegisterDeliveryModule() {}
