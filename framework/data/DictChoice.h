#pragma once

#include <QString>
#include <QVector>

namespace db {
class ClientDataSet;
class Connection;
} // namespace db

// A field whose value a window offers only from the entries of one dictionary sort (a goods class,
// an item class, a vehicle type's brand). Its rows follow a rename of the entry (the schema's
// triggers carry it), but a row written naming an entry that another desktop renamed or deleted
// after it was offered would stand under no entry; its save checks the entry instead.
struct TDictChoice {
    QString Field;
    QString SortName;
};

// Inside the running transaction: whether the company still has the entry content of sortName. The
// entry is then held until the transaction ends (a key-share lock on PostgreSQL, where DictContent
// is a key of Dict, so a rename or delete of it waits; SQLite's write transaction already holds
// the database). An empty content names nothing and holds.
bool HoldDictEntry(db::Connection& conn, int compId, const QString& sortName, const QString& content);

// Inside a save's transaction, before its statements: every choice that the current row of dataSet
// writes (a new row's, or one changed since the row was loaded) must name an entry that is still
// there, else the save is refused as a reference to no row ("【<field's label>】所选的记录不存在，
// 可能已被其他用户删除，请重新选择！", db::ErrorKind::ReferenceMissing), nothing written. A choice the
// row keeps as loaded is not checked: a row an earlier version let name a class since gone still
// saves its other changes.
void HoldDictChoices(db::Connection& conn, int compId, const QVector<TDictChoice>& choices,
                     const db::ClientDataSet& dataSet);
