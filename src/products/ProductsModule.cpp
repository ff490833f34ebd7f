#include "products/ProductsModule.h"

void RegisterProductsModule() {}
