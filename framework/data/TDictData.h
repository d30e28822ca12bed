#pragma once

#include <QMetaType>
#include <QString>

// The record a node of a dictionary tree carries. The root node holds its caption as DictContent,
// Disabled "N" and -1 as DictValue and OrderNum.
struct TDictData {
    QString DictContent;
    double DictValue = 0;
    QString Disabled;
    double OrderNum = 0;
};

Q_DECLARE_METATYPE(TDictData)
