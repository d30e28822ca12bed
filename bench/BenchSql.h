#pragma once

#include "Connection.h"
#include "Query.h"

#include <QVariantMap>

// The benchmarks' set-up statements: the parameters a statement names are bound, others ignored.
namespace bench {

inline void bindNamed(db::Query& q, const QVariantMap& params) {
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        if (q.hasParam(it.key()))
            q.bind(it.key(), it.value());
}

inline void exec(db::Connection& conn, const QString& sql, const QVariantMap& params = {}) {
    db::Query q(conn, sql);
    bindNamed(q, params);
    q.exec();
}

inline QVariant scalar(db::Connection& conn, const QString& sql, const QVariantMap& params = {}) {
    db::Query q(conn, sql);
    bindNamed(q, params);
    return q.scalar();
}

} // namespace bench
