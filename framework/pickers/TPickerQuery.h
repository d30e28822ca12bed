#pragma once

#include <QString>
#include <QVariantMap>

// A candidate query of a picker: the statement and the values bound to its parameters.
struct TPickerQuery {
    QString Sql;
    QVariantMap Params;
};
