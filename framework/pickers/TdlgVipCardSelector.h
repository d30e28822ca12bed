#pragma once

#include "TdlgRowSelector.h"

// VIP card picker ("消费卡选择器"): cards of the company with their vehicle, client and card type.
class TdlgVipCardSelector : public TdlgRowSelector {
    Q_OBJECT
public:
    explicit TdlgVipCardSelector(QWidget* owner = nullptr);

    // False ticks "不显示未开卡消费卡"; the box stays free either way.
    void SetShowNotOpened(bool show);
    bool OnlyPointCards = false;

protected:
    TPickerQuery BuildQuery() const override;
};
