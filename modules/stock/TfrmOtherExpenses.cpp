#include "TfrmOtherExpenses.h"

#include "moc_TfrmOtherExpenses.cpp"
