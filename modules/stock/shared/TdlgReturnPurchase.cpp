#include "TdlgReturnPurchase.h"

// Configures the shared choice dialog: the undo option with its part option, an empty third entry,
// and the reversal text.
TdlgReturnPurchase::TdlgReturnPurchase(QWidget* owner)
    : TdlgReturnChoice(QStringLiteral("dlgReturnPurchase"), QSize(460, 300),
                       {{"chkRPayMent", "退款", "退款：退回相应的款项，将单据置回可编辑的“在制”状态。"},
                        {"chkRPayPart", "退预付款", "用户可选择是否需要退“预付款”。"},
                        "",
                        "冲销：根据对应单据内容，新增一张负数的红冲单据，退所有款项与商品。"},
                       owner) {
    // Gives the base's check boxes the names this class exposes.
    chkRPayMent = chkUndo;
    chkRPayPart = chkPart;
}

#include "moc_TdlgReturnPurchase.cpp"
