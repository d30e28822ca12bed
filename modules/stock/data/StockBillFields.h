#pragma once

#include "Field.h"

#include <QVector>

// The columns of a stock bill's header (StockOrder h, with the names of its shop d and depots p and q
// looked up) and of its lines (StockOrderItem i, with the goods' name, model (规格型号) and default
// units looked up from Inventory v), as the stock bills' data sets hold them and in the order their
// statements read them. Looked-up columns are never written.
QVector<db::FieldDef> StockOrderFieldDefs();
QVector<db::FieldDef> StockOrderItemFieldDefs();
