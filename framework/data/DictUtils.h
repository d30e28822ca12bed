#pragma once

#include "PublicUtils.h"
#include "TDictData.h"

#include <QString>
#include <QVector>

namespace db {
class Connection;
}

// Dictionary entries (table Dict) of one sort of the company. Entries are ordered by OrderNum
// (entries without one first), then by DictID.

// Every entry of the sort, disabled entries included.
QVector<TDictData> LoadDictEntries(db::Connection& conn, int compId, const QString& sortName);
// The entries' texts (each value is its text). Without includeDisabled only entries whose Disabled
// is "N" or empty.
ChoiceList DictChoices(db::Connection& conn, int compId, const QString& sortName, bool includeDisabled);
