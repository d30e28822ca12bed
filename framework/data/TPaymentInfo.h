#pragma once

#include <QString>

// The answer of a payment dialog: up to three pay types (entries of the dictionary "客户付款方式")
// with their amounts, and the kind of receipt. The settle-bill receipt dialog and the stock
// payment dialog both return it.
struct TPaymentInfo {
    QString PayType1;
    QString PayType2;
    QString PayType3;
    double PayNumber1 = 0;
    double PayNumber2 = 0;
    double PayNumber3 = 0;
    QString AccountType; // "预收款" or "应收收款"
    bool Confirmed = false;

    double Total() const { return PayNumber1 + PayNumber2 + PayNumber3; }
};
