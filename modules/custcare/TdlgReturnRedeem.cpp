/*
 * Sets up the 反兑换/退商品/冲销 choice on the shared return-choice dialog. The redemption-specific names
 * point at the base's undo and part boxes. The goods box shows only when goods were issued, and a
 * cross-month redemption starts on 冲销. ConfirmChoice asks before a cross-month 反兑换 or before
 * issued goods are kept.
 */
#include "TdlgReturnRedeem.h"

#include "MessageBoxes.h"

#include <QCheckBox>
#include <QFrame>

TdlgReturnRedeem::TdlgReturnRedeem(bool crossMonth, bool issuedGoods, QWidget* owner)
    : TdlgReturnChoice(
          QStringLiteral("dlgReturnRedeem"), QSize(480, 320),
          {{"chkRVetting", "反兑换", "反兑换：退回相应的兑换积分，将单据置回可编辑的“在制”状态。"},
           {"chkRInv", "退商品", "用户可选择是否需要退“兑换商品”。"},
           "lnRInv",
           "冲销：根据对应单据内容，新增一张负数的红冲单据，退所有兑换积分与兑换商品。"},
          owner),
      m_crossMonth(crossMonth), m_issuedGoods(issuedGoods) {
    // The base dialog's own check boxes get the names the redemption code uses.
    chkRVetting = chkUndo;
    chkRInv = chkPart;
    // The goods choice and its connector show only when goods were issued.
    PartConnector->setVisible(issuedGoods);
    // A redemption of another month starts on 冲销.
    if (crossMonth)
        StartOnChargeOff();
}

bool TdlgReturnRedeem::Reverse() const {
    return chkRVetting->isChecked();
}

bool TdlgReturnRedeem::ReturnGoods() const {
    // Goods go back only with 反兑换; a ticked 退商品 under 冲销 returns false here.
    return chkRVetting->isChecked() && chkRInv->isChecked();
}

// A No to either question returns false. The cross-month question comes first, so a cross-month
// 反兑换 that keeps issued goods can be asked twice.
bool TdlgReturnRedeem::ConfirmChoice() {
    if (m_crossMonth && !chkChargeOff->isChecked() &&
        !ShowYesNoBox(QStringLiteral("跨月单据，确定不需要冲销？")))
        return false;
    if (m_issuedGoods && chkRVetting->isChecked() && !chkRInv->isChecked() &&
        !ShowYesNoBox(QStringLiteral("存在出库商品，确定不需要退商品？")))
        return false;
    return true;
}

#include "moc_TdlgReturnRedeem.cpp"
