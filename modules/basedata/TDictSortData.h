#pragma once

#include <QMetaType>
#include <QString>

// The record a node of the dictionary window's tree carries. The root holds "所有字典类别", "N", -1.
struct TDictSortData {
    QString SortName;
    QString Disabled;
    double Sort = 0;
};

Q_DECLARE_METATYPE(TDictSortData)
