#pragma once

#include "TdlgRowSelector.h"

// Vehicle type picker ("车型选择"): the company's own and the public types, by brand.
class TdlgVehicleTypeSelector : public TdlgRowSelector {
    Q_OBJECT
public:
    explicit TdlgVehicleTypeSelector(QWidget* owner = nullptr);

protected:
    TPickerQuery BuildQuery() const override;
    QString TreeValue() const override;
};
