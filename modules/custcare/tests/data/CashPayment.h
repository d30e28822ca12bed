#pragma once

#include "TPaymentInfo.h"

// The receipt dialog's answer for an amount taken in cash.
inline TPaymentInfo CashPayment(double amount) {
    TPaymentInfo p;
    p.PayType1 = QStringLiteral("现金");
    p.PayNumber1 = amount;
    p.AccountType = QStringLiteral("应收收款");
    p.Confirmed = true;
    return p;
}
