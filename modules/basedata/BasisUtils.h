#pragma once

#include "CardControls.h"
#include "PublicUtils.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace db {
class Connection;
}

namespace grid {
class DBGridColumn;
}

namespace dbctrls {
class DBCheckBox;
class DBEdit;
} // namespace dbctrls

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Routines that only the base-data windows share.

// Runs one statement (values bound from params) on the connection, the shared one when none is
// given. True when it ran; a failure is swallowed and undone, so an open transaction stays usable.
bool TryExecSQL(const QString& sql, const QVariantMap& params = {}, db::Connection* connection = nullptr);

// Fills a grid column's key list and pick list from a query (values bound from params). With
// addFirst a first entry leads: firstValue into the pick list for a one-column result, else
// firstValue into the key list and firstText into the pick list. Then per row: one column gives a
// pick-list entry; two or more give column 0 as key and column 1 as text. Both lists are replaced
// at once; a failing query leaves them cleared and reaches the caller.
void FillColumnLists(grid::DBGridColumn* column, const QString& sql, const QVariantMap& params, bool addFirst,
                     const QVariant& firstValue = {}, const QString& firstText = {},
                     db::Connection* connection = nullptr);

namespace db {
class ClientDataSet;
class DataSource;
} // namespace db

// Whether the company's entry of a dictionary sort is marked disabled.
bool IsDictEntryDisabled(db::Connection& conn, int compId, const QString& sortName, const QString& content);
