#pragma once

#include "Field.h"

#include <QVector>

// The columns of a stock bill's header (StockOrder, with the names of its shop and depots looked up)
// and of its lines (StockOrderItem, with the goods' name, model (规格型号) and default units looked
// up), as the stock bills' data sets hold them. Looked-up columns are never written.
QVector<db::FieldDef> StockOrderFieldDefs();
QVector<db::FieldDef> StockOrderItemFieldDefs();
