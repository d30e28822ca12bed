#pragma once

#include "TdmlBaseItem_D.h"

// Work items of the company (table WorkService), each in a class of the dictionary "施工项目类别"
// and a wage class of "施工项目薪金类别"; codes are "SG" and the next "WorkService" counter.
class TdmlWorkService_D : public TdmlBaseItem_D {
    Q_OBJECT
public:
    explicit TdmlWorkService_D(QObject* owner = nullptr);

    static constexpr const char* ClassSort = "施工项目类别";
    static constexpr const char* WageSort = "施工项目薪金类别";
};
