#pragma once

#include <QString>

// The answer of a payment dialog: up to three pay types with their amounts (entries of the
// dictionary "客户付款方式" in the settle-bill receipt dialog, of "结算帐户" in the stock module's
// payment dialog of expense, purchase and sales bills), and the kind of money movement.
struct TPaymentInfo {
    QString PayType1;
    QString PayType2;
    QString PayType3;
    double PayNumber1 = 0;
    double PayNumber2 = 0;
    double PayNumber3 = 0;
    QString AccountType; // "预收款", "应收收款", "预付款" or "应付付款"
    bool Confirmed = false;

    double Total() const { return PayNumber1 + PayNumber2 + PayNumber3; }
};
