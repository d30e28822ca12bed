#include "BasisUtils.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "Connection.h"
#include "DBCheckBox.h"
#include "DBEdit.h"
#include "DBGridColumn.h"
#include "DBMemo.h"
#include "DBText.h"
#include "PublicUtils.h"
#include "Query.h"
#include "SpellCode.h"
#include "TextUtils.h"
#include "db/Transaction.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStringList>

namespace {

db::Connection* connectionOr(db::Connection* connection) {
    return connection ? connection : GetConnection();
}

void bindAll(db::Query& query, const QVariantMap& params) {
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bind(it.key(), it.value());
}

} // namespace

bool TryExecSQL(const QString& sql, const QVariantMap& params, db::Connection* connection) {
    db::Connection* conn = connectionOr(connection);
    if (!conn)
        return false;
    // A level of its own (a savepoint inside the caller's transaction): on PostgreSQL a failed
    // statement would otherwise poison the caller's transaction.
    try {
        db::Transaction transaction(*conn);
        db::Query query(*conn, sql);
        bindAll(query, params);
        query.exec();
        transaction.commit();
        return true;
    } catch (...) {
        return false;
    }
}

void FillColumnLists(grid::DBGridColumn* column, const QString& sql, const QVariantMap& params, bool addFirst,
                     const QVariant& firstValue, const QString& firstText, db::Connection* connection) {
    if (!column)
        return;
    column->setPickList({}, {});
    db::Connection* conn = connectionOr(connection);
    if (!conn)
        return;
    db::Query query(*conn, sql);
    bindAll(query, params);
    query.exec();
    const int columns = query.record().count();
    QStringList keys;
    QStringList picks;
    if (addFirst) {
        if (columns <= 1) {
            picks << firstValue.toString();
        } else {
            keys << firstValue.toString();
            picks << firstText;
        }
    }
    while (query.next()) {
        if (columns <= 1) {
            picks << query.value(0).toString();
        } else {
            keys << query.value(0).toString();
            picks << query.value(1).toString();
        }
    }
    column->setPickList(picks, keys);
}

bool IsDictEntryDisabled(db::Connection& conn, int compId, const QString& sortName, const QString& content) {
    db::Query q(conn,
                QStringLiteral("SELECT Disabled FROM Dict WHERE CompID = :CompID AND SortName = :SortName "
                               "AND DictContent = :Content"));
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("SortName"), sortName)
        .bind(QStringLiteral("Content"), content);
    return q.scalar().toString() == QLatin1String("Y");
}
