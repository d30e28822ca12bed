#pragma once

#include "TdlgRowSelector.h"

// Vehicle picker ("车辆选择"): vehicles of the company with their owner; opens empty unless a search
// text is given.
class TdlgVehicleSelector : public TdlgRowSelector {
    Q_OBJECT
public:
    explicit TdlgVehicleSelector(QWidget* owner = nullptr);

    // False ticks and locks "不显示停用车辆"; true unticks and frees it.

    QLabel* lblHint = nullptr;

protected:
    TPickerQuery BuildQuery() const override;
    void AfterQuery() override;
    void showEvent(QShowEvent* event) override;
};
