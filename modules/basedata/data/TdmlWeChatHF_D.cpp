#include "TdmlWeChatHF_D.h"

#include "Connection.h"
#include "DbError.h"
#include "InsertRow.h"
#include "Query.h"
#include "Transaction.h"

TdmlWeChatHF_D::TdmlWeChatHF_D(QObject* owner) : TdmlBaseDataModule(owner) {
    setObjectName(QStringLiteral("dmlWeChatHF_D"));
}

bool TdmlWeChatHF_D::LoadReplies(QString& verified, QString& booked) {
    verified.clear();
    booked.clear();
    if (!Connection)
        throw db::Error(QStringLiteral("No connection"));
    db::Query q(*Connection, QStringLiteral("SELECT YZHF, YYHF FROM WeChatHF"));
    q.exec();
    if (!q.next())
        return false;
    verified = q.value(0).toString();
    booked = q.value(1).toString();
    return true;
}

void TdmlWeChatHF_D::SaveReplies(const QString& verified, const QString& booked) {
    if (!Connection)
        throw db::Error(QStringLiteral("No connection"));
    db::Connection& conn = *Connection;
    db::Transaction transaction(conn);
    // Whether another desktop created the row meanwhile is decided here, not by what this
    // window saw when it opened: the table keeps one row. Desktops saving at once take turns,
    // so two that both find no row cannot both add one: SQLite's transaction holds the write
    // lock from its start, PostgreSQL takes a lock of the transaction named after the table.
    if (conn.engine() == db::Engine::PostgreSQL)
        db::Query(conn, QStringLiteral(
                            R"(SELECT pg_advisory_xact_lock(hashtext(current_schema() || '.WeChatHF')))"))
            .exec();
    db::Query update(conn, QStringLiteral("UPDATE WeChatHF SET YZHF = :YZHF, YYHF = :YYHF"));
    update.bind(QStringLiteral("YZHF"), verified).bind(QStringLiteral("YYHF"), booked).exec();
    if (update.numRowsAffected() <= 0) {
        InsertRow("WeChatHF", {{"YZHF", verified}, {"YYHF", booked}}).exec(conn);
    }
    transaction.commit();
}

#include "moc_TdmlWeChatHF_D.cpp"
