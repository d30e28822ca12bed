#pragma once

#include "Connection.h"
#include "Query.h"

#include <QVariantMap>

// The benchmarks' set-up statements: the parameters a statement names are bound, others ignored.
namespace bench {

inline void exec(db::Connection& conn, const QString& sql, const QVariantMap& params = {}) {
    db::Query(conn, sql).bindNamed(params).exec();
}

inline QVariant scalar(db::Connection& conn, const QString& sql, const QVariantMap& params = {}) {
    db::Query q(conn, sql);
    return q.bindNamed(params).scalar();
}

} // namespace bench
