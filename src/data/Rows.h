#pragma once

// Every row structure of the business tables.
#include "data/AnalysisRows.h"
#include "data/CustomerRows.h"
#include "data/DeliveryRows.h"
#include "data/FinanceRows.h"
#include "data/FollowupRows.h"
#include "data/InventoryRows.h"
#include "data/MessagingRows.h"
#include "data/ProductRows.h"
#include "data/PurchaseRows.h"
#include "data/SalesRows.h"
#include "data/SettingsRows.h"
#include "data/TeamRows.h"
