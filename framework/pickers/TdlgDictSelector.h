#pragma once

#include "TdlgRowSelector.h"

// Dictionary entry picker ("数据字典选择器"): every entry of one sort, disabled ones too.
class TdlgDictSelector : public TdlgRowSelector {
    Q_OBJECT
public:
    explicit TdlgDictSelector(QWidget* owner = nullptr);

    QString SortName;

protected:
    TPickerQuery BuildQuery() const override;
};
