#pragma once

#include "TdlgRowSelector.h"

// "施工项目选择": the company's work items by class, for the labour lines of work orders.
class TdlgWorkServiceSelector : public TdlgRowSelector {
    Q_OBJECT
public:
    explicit TdlgWorkServiceSelector(QWidget* owner = nullptr);

    // False ticks and locks "不显示停用项目"; true unticks and frees it.

protected:
    TPickerQuery BuildQuery() const override;
    QString TreeValue() const override;
};

// The work-item picker: the chosen items as {"Records":[...]} (ServiceID, ServiceName, BonusPrice
// among them), or empty text when nothing was chosen or the picker was cancelled.
QString SelectWorkServices(const QString& text, bool multiSelect, bool showDisabled);
