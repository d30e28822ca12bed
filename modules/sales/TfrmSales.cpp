/*
 * Builds the sales outbound bill window on its own data module, with its caption and page titles.
 */
#include "TfrmSales.h"

#include "TdmlSales_D.h"

TfrmSales::TfrmSales(QWidget* owner) : TfrmTradeBill(new TdmlSales_D, QStringLiteral("销售出库"), owner) {
    setObjectName(QStringLiteral("frmSales"));
    SetPageTitles(QStringLiteral("销售出库单"), QStringLiteral("出库商品明细"));
}

#include "moc_TfrmSales.cpp"
