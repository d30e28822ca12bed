#pragma once

#include "BasisDataUtils.h"
#include "CardControls.h"
#include "PublicUtils.h"
#include "TExcelImport.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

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

// Routines that only the base-data windows share; their data routines are in BasisDataUtils.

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

// The whole import as a list window runs it: asks for the file, shows the progress window, and
// reports skipped rows or the failure in a box. True when the import ran and may have added rows
// (the list and its class tree then reload), also when a later row failed. The file question
// passes ChooseImportFile, which tests replace.
bool RunExcelImport(QWidget* parent, TExcelImport::Kind kind);
extern std::function<QString(QWidget* parent, const QString& filter)> ChooseImportFile;
