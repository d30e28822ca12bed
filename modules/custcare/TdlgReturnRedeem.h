#pragma once

#include "TdlgReturnChoice.h"

// "操作选择": how a redeemed redemption is taken back: 反兑换 (the points go back and the redemption
// returns to 在制; with 退商品 its issued goods too) or 冲销 (a negative copy gives back all points and
// goods; advised for redemptions of an earlier month). The two are exclusive; 确认 needs one of them
// and asks before a cross-month redemption is reversed, or issued goods are kept.
class TdlgReturnRedeem : public TdlgReturnChoice {
    Q_OBJECT
public:
    // crossMonth: the redemption lies in another calendar month; issuedGoods: it has issued goods.
    TdlgReturnRedeem(bool crossMonth, bool issuedGoods, QWidget* owner = nullptr);

    void chkRVettingClick() { UndoClick(); }
    void chkRInvClick() { UndoClick(); }

    bool Reverse() const;
    bool ReturnGoods() const;

    QCheckBox* chkRVetting = nullptr;
    QCheckBox* chkRInv = nullptr;

protected:
    bool ConfirmChoice() override;

private:
    bool m_crossMonth;
    bool m_issuedGoods;
};
