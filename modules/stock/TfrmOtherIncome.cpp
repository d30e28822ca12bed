#include "TfrmOtherIncome.h"
