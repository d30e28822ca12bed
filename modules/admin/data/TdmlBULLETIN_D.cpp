/*
 * Queries bulletins by category, subject ending and publishing-date range. It fills a new row's
 * number, dates and user, and numbers a new bulletin again inside a transaction that spans the
 * save. BeforePost opens that transaction for inserts and AfterPost commits it. AfterCancel,
 * PostError and any exception roll it back through EndTransaction, which always leaves
 * transaction_ empty.
 */
#include "TdmlBULLETIN_D.h"

#include "AssemblyUtils.h"
#include "Dialect.h"
#include "FieldDefs.h"
#include "Query.h"
#include "TextUtils.h"
#include "Transaction.h"

namespace {

using namespace fielddefs;

QVector<db::FieldDef> BulletinFields() {
    return {
        key(text("BULLETIN_BH", 10, "编号", true)),
        text("BULLETIN_LX", 20, "类型", true),
        text("BULLETIN_GGR", 20, "公告人", true),
        text("BULLETIN_JSR", 500, "接收人"),
        def("BULLETIN_GGRQ", db::FieldType::Date, "公告日期", true),
        date("BULLETIN_SXRQ", "失效日期"),
        integer("BULLETIN_BLTS", "保留天数"),
        text("BULLETIN_ZT", 250, "公告主题", true),
        text("BULLETIN_NR", 0, "公告内容"),
        text("BULLETIN_WHR", 30, "维护人"),
        dateTime("BULLETIN_WHSJ", "维护时间"),
        text("BULLETIN_WHRID", 10, "维护人工号"),
    };
}

QString SelectSql() {
    return QStringLiteral("SELECT ") + SelectList(BulletinFields()) +
           QStringLiteral(" FROM BULLETIN WHERE 1=1");
}

} // namespace

TdmlBULLETIN_D::TdmlBULLETIN_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlBULLETIN_D"));
    DataSetProvider.setUpdateTable(QStringLiteral("BULLETIN"));
    qryClientData->setFieldDefs(BulletinFields());
    // " AND 1<>1" keeps the list empty until Query installs a real filter, while the field
    // definitions are already in place.
    qryData().setSql(SelectSql() + QStringLiteral(" AND 1<>1"));
}

TdmlBULLETIN_D::~TdmlBULLETIN_D() = default;

void TdmlBULLETIN_D::Query(const Filter& filter) {
    qryClientData->close();
    // Without a connection, the SQLite dialect builds the subject condition.
    const db::Dialect dialect(Connection ? Connection->engine() : db::Engine::SQLite);
    QString sql = SelectSql();
    // Each condition appended here has its matching bind below under the same test, so a parameter
    // is bound only when its placeholder is in the text.
    if (!filter.Category.isEmpty())
        sql += QStringLiteral(" AND BULLETIN_LX = :Category");
    if (!filter.Subject.isEmpty())
        sql += QStringLiteral(" AND ") +
               dialect.likeCondition(QStringLiteral("BULLETIN_ZT"), QStringLiteral("Subject"));
    if (filter.From.isValid())
        sql += QStringLiteral(" AND BULLETIN_GGRQ >= :DateFrom");
    if (filter.To.isValid())
        sql += QStringLiteral(" AND BULLETIN_GGRQ < :DateTo");
    qryData().setSql(sql);
    if (!filter.Category.isEmpty())
        qryData().bind(QStringLiteral("Category"), filter.Category);
    if (!filter.Subject.isEmpty())
        qryData().bind(QStringLiteral("Subject"), QLatin1Char('%') + db::Dialect::escapeLike(filter.Subject));
    if (filter.From.isValid())
        qryData().bind(QStringLiteral("DateFrom"), QDateTime(filter.From, QTime(0, 0)));
    // The whole last day counts.
    if (filter.To.isValid())
        qryData().bind(QStringLiteral("DateTo"), QDateTime(filter.To.addDays(1), QTime(0, 0)));
    qryClientData->open();
}

QString TdmlBULLETIN_D::GetNextBulletinNo() {
    if (!Connection)
        return PadLeft(QStringLiteral("1"), 8, '0');
    // The greatest number as a number: texts of eight digits compare as their values.
    db::Query q(*Connection, QStringLiteral("SELECT MAX(BULLETIN_BH) FROM BULLETIN"));
    bool ok = false;
    // An empty table or a non-numeric maximum leaves ok false and counts as 0; a maximum of
    // "00000041" gives 42, returned as "00000042".
    const qlonglong last = q.scalar().toString().trimmed().toLongLong(&ok);
    return PadLeft(QString::number((ok ? last : 0) + 1), 8, '0');
}

QStringList TdmlBULLETIN_D::Categories() {
    // The leading empty entry stands for any category, which Query treats as no condition.
    QStringList out{QString()};
    if (!Connection)
        return out;
    db::Query q(*Connection,
                QStringLiteral("SELECT DISTINCT BULLETIN_LX FROM BULLETIN ORDER BY BULLETIN_LX"));
    q.exec();
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void TdmlBULLETIN_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
    // The number set here is only what the user sees while typing; BeforePost draws it again for
    // an insert.
    dataSet.setValue(QStringLiteral("BULLETIN_BH"), GetNextBulletinNo());
    dataSet.setValue(QStringLiteral("BULLETIN_GGRQ"), GetServerDate());
    dataSet.setValue(QStringLiteral("BULLETIN_GGR"), GetUserName());
    dataSet.setValue(QStringLiteral("BULLETIN_WHR"), GetUserName());
    dataSet.setValue(QStringLiteral("BULLETIN_WHRID"), GetUserID());
    dataSet.setValue(QStringLiteral("BULLETIN_WHSJ"), GetServerNow());
}

void TdmlBULLETIN_D::qryClientDataBeforePost(db::ClientDataSet& dataSet) {
    // Failed validation aborts the post with db::Abort before any transaction is opened.
    if (!ValidateBeforePost())
        throw db::Abort();
    // Edits of an existing bulletin keep their number and get no transaction here.
    if (dataSet.state() == db::DataSetState::Insert && Connection) {
        // The number shown while typing was provisional: drawn again inside the save's transaction.
        transaction_ = std::make_unique<db::Transaction>(*Connection);
        try {
            // In PostgreSQL, SHARE ROW EXCLUSIVE conflicts with itself, so a second saver waits at
            // this lock until the first commits and then reads the new maximum; other engines take
            // no lock here.
            if (Connection->engine() == db::Engine::PostgreSQL)
                db::Query(*Connection, QStringLiteral("LOCK TABLE BULLETIN IN SHARE ROW EXCLUSIVE MODE"))
                    .exec();
            dataSet.setValue(QStringLiteral("BULLETIN_BH"), GetNextBulletinNo());
        } catch (...) {
            // The open transaction is rolled back and transaction_ cleared before the error goes
            // on.
            EndTransaction(false);
            throw;
        }
    }
    dataSet.setValue(QStringLiteral("BULLETIN_WHR"), GetUserName());
    dataSet.setValue(QStringLiteral("BULLETIN_WHRID"), GetUserID());
    dataSet.setValue(QStringLiteral("BULLETIN_WHSJ"), GetServerNow());
}

void TdmlBULLETIN_D::EndTransaction(bool commit) {
    // Leaving this scope without a commit rolls the save back.
    const std::unique_ptr<db::Transaction> transaction = std::move(transaction_);
    if (transaction && commit)
        transaction->commit();
}

void TdmlBULLETIN_D::qryClientDataAfterPost(db::ClientDataSet& dataSet) {
    try {
        // If the base after-post work throws, the insert is rolled back with it; otherwise the row
        // and its newly drawn number are committed together.
        TdmlBaseDBExp::qryClientDataAfterPost(dataSet);
    } catch (...) {
        EndTransaction(false);
        throw;
    }
    EndTransaction(true);
}

void TdmlBULLETIN_D::qryClientDataAfterCancel(db::ClientDataSet& dataSet) {
    // A cancelled insert's transaction is rolled back before the base handling runs.
    EndTransaction(false);
    TdmlBaseDBExp::qryClientDataAfterCancel(dataSet);
}

void TdmlBULLETIN_D::qryClientDataPostError(db::ClientDataSet& dataSet, const db::Error& error,
                                            db::DataAction& action) {
    // The transaction is rolled back before the base handler decides the action.
    EndTransaction(false);
    TdmlBaseDBExp::qryClientDataPostError(dataSet, error, action);
}

#include "moc_TdmlBULLETIN_D.cpp"
