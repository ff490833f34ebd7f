#include "delivery/DeliveryModule.h"

#include "delivery/DeliveryBillKinds.h"

void RegisterDeliveryModule()
{
    RegisterDeliveryBillKinds();
}
