#pragma once

#include "TfrmMemberListReport.h"

class QTabWidget;
class TReportDetailGrid;

// "会员积分统计" (20017): the cards of the period (card date), shops and card type with the points they
// earned, redeemed and hold; below, for the focused card, its points movements ("积分明细") and its
// redemptions ("兑换明细").
class TfrmCX_VipCardIntegral : public TfrmMemberListReport {
    Q_OBJECT
public:
    explicit TfrmCX_VipCardIntegral(QWidget* owner = nullptr);

    void Query(int mode) override;
    void ShowMessage(quint8 kind, const QString& text) override;
    // Both detail pages for the focused card (empty without one).
    void LoadDetails();

    QButtonGroup* chkCardType = nullptr;
    QTabWidget* pgcDetail = nullptr;
    TReportDetailGrid* grdIntegral = nullptr;
    TReportDetailGrid* grdRedeemOrder = nullptr;
};
