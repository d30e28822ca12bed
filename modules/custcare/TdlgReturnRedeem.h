#pragma once

#include "TfrmBaseDialog2.h"

class QCheckBox;
class QFrame;

// "操作选择": how a redeemed redemption is taken back: 反兑换 (the points go back and the redemption
// returns to 在制; with 退商品 its issued goods too) or 冲销 (a negative copy gives back all points and
// goods; advised for redemptions of an earlier month). The two are exclusive; 确认 needs one of them
// and asks before a cross-month redemption is reversed, or issued goods are kept.
class TdlgReturnRedeem : public TfrmBaseDialog2 {
    Q_OBJECT
public:
    // crossMonth: the redemption lies in another calendar month; issuedGoods: it has issued goods.
    TdlgReturnRedeem(bool crossMonth, bool issuedGoods, QWidget* owner = nullptr);

    void chkRVettingClick();
    void chkChargeOffClick();
    void chkRInvClick();
    void btnOKClick();

    bool Reverse() const;
    bool ReturnGoods() const;

    QCheckBox* chkRVetting = nullptr;
    QCheckBox* chkChargeOff = nullptr;
    QCheckBox* chkRInv = nullptr;

private:
    bool m_crossMonth;
    bool m_issuedGoods;
    bool m_busy = false;
};
