#include "TfrmOtherExpenses.h"
