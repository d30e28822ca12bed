#pragma once

#include "TdlgRowSelector.h"

class QComboBox;

// "兑换商品选择": the goods (商品) or the sales items (项目) that points can be redeemed for, by
// class or category, each with the points of one unit at the given rate. The result records hold
// CompID, GoodsID, GoodsType ("I" goods, "S" service), GoodsName, GoodsStd, GoodsUnit, GoodsPrice,
// Integral, Disabled, Memo and StockPrice (the unit cost in the depot, else the purchase price).
class TdlgRedeemGoodsSelector : public TdlgRowSelector {
    Q_OBJECT
public:
    explicit TdlgRedeemGoodsSelector(QWidget* owner = nullptr);

    // False ticks and locks the box that hides disabled rows.
    // "商品" or "项目": the tree, the prompt and the box's text follow.
    void SetKind(const QString& kind);
    QString Kind() const;

    qint64 DepotID = 0;
    double PointsRate = 10;
    QComboBox* cbxKind = nullptr;

protected:
    TPickerQuery BuildQuery() const override;
    QString TreeValue() const override;
};

// The goods picker of redemptions; the chosen rows as {"Records":[...]}, or empty text.
QString SelectRedeemGoods(const QString& text, bool multiSelect, bool showDisabled, qint64 depotId,
                          double pointsRate);
