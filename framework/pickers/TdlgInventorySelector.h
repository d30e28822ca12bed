#pragma once

#include "TdlgRowSelector.h"

// Goods picker ("存货档案选择"): goods of the company by class, optionally with the stock of one depot.
class TdlgInventorySelector : public TdlgRowSelector {
    Q_OBJECT
public:
    explicit TdlgInventorySelector(QWidget* owner = nullptr);

    // False ticks and locks "不显示停用商品"; true unticks and frees it.
    void SetAllowDisabled(bool allow);
    // Shows the depot, the stock column and "不显示零库存商品".
    void SetShowStock(bool show, const QString& depotId, const QString& depotName);

    QCheckBox* chkHideZeroStock = nullptr;
    QLabel* lblDepot = nullptr;

protected:
    TPickerQuery BuildQuery() const override;
    QString TreeValue() const override;

private:
    bool m_showStock = false;
    qint64 m_depotId = 0;
};
