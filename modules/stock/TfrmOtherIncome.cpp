#include "TfrmOtherIncome.h"

#include "moc_TfrmOtherIncome.cpp"
