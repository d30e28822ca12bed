#include "Query.h"

#include "Connection.h"
#include "DbError.h"
#include "StatementCache.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <utility>

namespace db {

namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

QString Query::toPositional(const QString& sql, QStringList* order) {
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text or identifier: copied as it stands (doubled quotes stay inside).
            const int start = i++;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out += QStringView(sql).mid(start, i - start);
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const int start = i;
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            out += QStringView(sql).mid(start, i - start);
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('$') && i + 1 < n &&
                   (sql[i + 1] == QLatin1Char('$') || isNameStart(sql[i + 1]))) {
            // PostgreSQL dollar quoting: $tag$ ... $tag$
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            if (j < n && sql[j] == QLatin1Char('$')) {
                const QString tag = sql.mid(i, j - i + 1);
                const int end = sql.indexOf(tag, j + 1);
                const int stop = end < 0 ? n : end + int(tag.size());
                out += QStringView(sql).mid(i, stop - i);
                i = stop;
            } else {
                out += c;
                ++i;
            }
        } else if (c == QLatin1Char(':')) {
            if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
                out += QLatin1String("::");
                i += 2;
            } else if (i + 1 < n && isNameStart(sql[i + 1])) {
                int j = i + 1;
                while (j < n && isNameChar(sql[j]))
                    ++j;
                if (order)
                    order->push_back(sql.mid(i + 1, j - i - 1));
                out += QLatin1Char('?');
                i = j;
            } else {
                out += c;
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

Query::Query(Connection& connection) : m_conn(&connection) {}

Query::Query(Connection& connection, const QString& sql) : m_conn(&connection) {
    setSql(sql);
}

Query::~Query() {
    releaseStatement();
}

Query::Query(Query&& other) noexcept
    : m_conn(other.m_conn), m_sql(std::move(other.m_sql)), m_positional(std::move(other.m_positional)),
      m_order(std::move(other.m_order)), m_names(std::move(other.m_names)),
      m_values(std::move(other.m_values)), m_query(std::move(other.m_query)),
      m_prepared(std::exchange(other.m_prepared, false)), m_session(other.m_session),
      m_cache(std::move(other.m_cache)) {}

Query& Query::operator=(Query&& other) noexcept {
    if (this != &other) {
        releaseStatement();
        m_conn = other.m_conn;
        m_sql = std::move(other.m_sql);
        m_positional = std::move(other.m_positional);
        m_order = std::move(other.m_order);
        m_names = std::move(other.m_names);
        m_values = std::move(other.m_values);
        m_query = std::move(other.m_query);
        m_prepared = std::exchange(other.m_prepared, false);
        m_session = other.m_session;
        m_cache = std::move(other.m_cache);
    }
    return *this;
}

void Query::releaseStatement() {
    if (m_prepared) {
        // The cache lives as long as the session the statement was prepared on.
        if (const std::shared_ptr<StatementCache> cache = m_cache.lock())
            cache->give(m_positional, std::move(m_query));
        m_prepared = false;
    }
    m_cache.reset();
    m_query = QSqlQuery();
}

void Query::setSql(const QString& sql) {
    releaseStatement();
    m_sql = sql;
    m_order.clear();
    m_positional = toPositional(sql, &m_order);
    m_names.clear();
    for (const QString& name : std::as_const(m_order)) {
        bool seen = false;
        for (const QString& have : std::as_const(m_names))
            if (have.compare(name, Qt::CaseInsensitive) == 0) {
                seen = true;
                break;
            }
        if (!seen)
            m_names.push_back(name);
    }
    m_values = QVector<QVariant>(m_names.size());
    m_targets.reset();
    m_targetsGeneration = 0;
}

bool Query::hasParam(const QString& name) const {
    return m_names.contains(name, Qt::CaseInsensitive);
}

Query& Query::bind(const QString& name, const QVariant& value) {
    // SQLite ends a text at a NUL (a search would match every row) and PostgreSQL refuses it: no
    // engine gets one, so both behave alike.
    if (value.typeId() == QMetaType::QString && value.toString().contains(QChar(0)))
        throw Error(QString::fromUtf8(kNulCharacterText));
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0) {
            m_values[i] = value;
            return *this;
        }
    throw Error(QStringLiteral("Parameter '%1' not found").arg(name));
}

Query& Query::bindNamed(const QVariantMap& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (hasParam(it.key()))
            bind(it.key(), it.value());
    return *this;
}

Query& Query::bindAll(const QVariantMap& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        bind(it.key(), it.value());
    return *this;
}

QVariant Query::param(const QString& name) const {
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return m_values[i];
    return {};
}

void Query::clearParams() {
    m_values = QVector<QVariant>(m_names.size());
}

QVariant Query::toDriverValue(const QVariant& v) const {
    if (!v.isValid())
        return v;
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? QVariant(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant();
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"))
                           : QVariant();
    }
    case QMetaType::QString:
        // The drivers bind a null QString as NULL; a text value is a text, even when empty.
        if (v.toString().isNull())
            return QVariant(QString(QLatin1String("")));
        return v;
    default:
        return v;
    }
}

Query& Query::exec() {
    m_conn->recoverBeforeStatement();
    if (!m_conn->isOpen())
        // The state code lets the shell reopen the connection (an earlier reopen may have failed).
        throw lostConnectionError(QStringLiteral("Bad database Connection!"));
    const bool onItsOwn = !m_conn->inTransaction();
    try {
        run();
    } catch (const Error& e) {
        // A read on its own that found its session gone runs once more on the session opened again:
        // nothing was written, and nobody need be told. A write or a statement of a transaction is
        // never run again; a second failure, or a session that cannot be opened, is the caller's.
        if (e.kind() != ErrorKind::LostConnection || !onItsOwn || !m_conn->lost() || !targets().read)
            throw;
        try {
            m_conn->recover();
        } catch (const Error&) {
            throw e;
        }
        run();
    }
    return *this;
}

const WriteTargets& Query::targets() {
    if (!m_targets)
        m_targets = WriteTargets::parse(m_sql);
    return *m_targets;
}

void Query::run() {
    if (m_conn->m_statementHook && !m_conn->m_readingMetadata) {
        try {
            m_conn->m_statementHook(m_sql);
        } catch (const Error& e) {
            throw failed(e);
        }
    }
    if (m_order.isEmpty()) {
        // PostgreSQL cannot prepare every statement (DDL among them); one without parameters runs
        // as it stands.
        releaseStatement();
        m_query = QSqlQuery(m_conn->database());
        m_query.setForwardOnly(true);
        if (!m_query.exec(m_positional))
            throw failed(classify(m_query.lastError(), m_conn->engine()));
        // A table created, changed or dropped: the columns read before may no longer hold.
        const QString head = m_sql.trimmed().left(6);
        if (head.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive) ||
            head.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive) ||
            head.startsWith(QLatin1String("DROP"), Qt::CaseInsensitive))
            m_conn->clearMetadataCache();
        return;
    }
    try {
        checkWrittenValues();
    } catch (const Error& e) {
        throw failed(e);
    }
    // A statement prepared before the connection was reopened belongs to the old driver.
    if (!m_prepared || m_session != m_conn->session()) {
        releaseStatement();
        const std::shared_ptr<StatementCache>& cache = m_conn->statements();
        if (std::optional<QSqlQuery> kept = cache->take(m_positional)) {
            m_query = std::move(*kept);
        } else {
            m_query = QSqlQuery(m_conn->database());
            m_query.setForwardOnly(true);
            if (!m_query.prepare(m_positional))
                throw failed(classify(m_query.lastError(), m_conn->engine()));
        }
        m_prepared = true;
        m_session = m_conn->session();
        m_cache = cache;
    }
    for (int pos = 0; pos < m_order.size(); ++pos) {
        int idx = 0;
        for (; idx < m_names.size(); ++idx)
            if (m_names[idx].compare(m_order[pos], Qt::CaseInsensitive) == 0)
                break;
        m_query.bindValue(pos, toDriverValue(m_values[idx]));
    }
    if (!m_query.exec()) {
        // Noted first: the connection then knows whether the server still takes statements.
        const Error e = failed(classify(m_query.lastError(), m_conn->engine()));
        // A statement that failed is prepared again for its next run, never reused: the server may
        // have let it go with its session, or a schema change may have made it one it refuses.
        // The failed one is freed once the server takes statements again.
        if (const std::shared_ptr<StatementCache> cache = m_cache.lock()) {
            if (e.kind() == ErrorKind::LostConnection)
                cache->abandon(std::move(m_query));
            else
                cache->discard(std::move(m_query));
        }
        m_prepared = false;
        m_cache.reset();
        m_query = QSqlQuery();
        throw e;
    }
}

void Query::checkWrittenValues() {
    if (!targets().write)
        return;
    if (m_targetsGeneration != m_conn->metadataGeneration()) {
        m_targetColumns.assign(size_t(m_names.size()), Target());
        const QVector<ColumnInfo>* columns =
            m_targets->table.isEmpty() ? nullptr : &m_conn->tableColumns(m_targets->table);
        for (qsizetype i = 0; columns && i < m_names.size(); ++i) {
            const QString column = m_targets->columnOf.value(m_names[i].toLower());
            if (column.isEmpty())
                continue;
            for (const ColumnInfo& c : *columns)
                if (c.name.compare(column, Qt::CaseInsensitive) == 0) {
                    m_targetColumns[size_t(i)] = {&c, column};
                    break;
                }
        }
        m_targetsGeneration = m_conn->metadataGeneration();
    }
    for (qsizetype i = 0; i < m_names.size(); ++i)
        checkWrittenValue(m_targetColumns[size_t(i)].column, m_targets->table,
                          m_targetColumns[size_t(i)].name, m_values[i]);
}

Error Query::failed(const Error& error) const {
    m_conn->noteFailure(error);
    return error;
}

bool Query::next() {
    if (m_query.next())
        return true;
    if (m_query.lastError().isValid())
        throw failed(classify(m_query.lastError(), m_conn->engine()));
    return false;
}

QVariant Query::scalar() {
    exec();
    QVariant v;
    if (next())
        v = m_query.value(0);
    m_query.finish();
    return v;
}

QVariant Query::value(const QString& name) const {
    const int i = m_query.record().indexOf(name);
    if (i < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(name));
    return m_query.value(i);
}

} // namespace db
