#pragma once

// The contract-column record and its built-in list live with the data layer's catalogues.
#include "data/Catalogues.h"
