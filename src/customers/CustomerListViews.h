#pragma once

// Registers the customer list (CCustomerView) for the customer items of the navigation, and its
// commands. Called from RegisterCustomersModule().
void RegisterCustomerListViews();
