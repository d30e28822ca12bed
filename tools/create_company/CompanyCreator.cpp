/*
 * Creates companies in the program's database and upgrades existing databases. create() checks its
 * options, then under a bounded wait for locks applies the schema and calls write(). write()
 * inserts everything of the company in one transaction, and on PostgreSQL also a login role for
 * it. upgrade() checks that the connected role owns the tables, applies the schema only when
 * versions differ and gives older company roles the default connection limit and timeouts.
 * m_completedRoles lists the roles given defaults during the last create() or upgrade().
 */
#include "CompanyCreator.h"

#include "Connection.h"
#include "DbError.h"
#include "DemoCompany.h"
#include "PasswordHash.h"
#include "PublicUtils.h"
#include "Query.h"
#include "ReferenceTriggers.h"
#include "Schema.h"
#include "ScramVerifier.h"
#include "SpellCode.h"
#include "Transaction.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <vector>

using db::Query;

namespace {

// Every refusal in this file is a db::Error thrown here, so callers meet bad input and failing
// statements the same way.
void require(bool condition, const QString& text) {
    if (!condition)
        throw db::Error(text);
}

// A name the server takes as it stands, without quotes: roles, databases, schemas.
bool isPlainName(const QString& name) {
    // One leading letter or underscore plus up to 62 more allows at most 63 characters, the
    // server's identifier length; only lowercase matches, so the name is the same quoted or not.
    static const QRegularExpression re(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

// The settings every session of a company role starts with, in seconds, and their bounds.
struct RoleSetting {
    const char* name;
    // Points at the Options member holding the seconds, so one table drives checking in
    // createRole, setting a new role and completing old ones.
    int CompanyCreator::Options::*seconds;
    // Upper bound in seconds; createRole checks every value from 1 up to it.
    int most;
    const char* refusal;
};
const RoleSetting kRoleSettings[] = {
    {"lock_timeout", &CompanyCreator::Options::lockTimeoutSeconds, 3600,
     "等待锁的超时必须在 1 到 3600 秒之间。"},
    {"statement_timeout", &CompanyCreator::Options::statementTimeoutSeconds, 86400,
     "语句执行的超时必须在 1 到 86400 秒之间。"},
    {"idle_in_transaction_session_timeout", &CompanyCreator::Options::idleInTransactionSeconds, 86400,
     "事务中空闲的超时必须在 1 到 86400 秒之间。"},
};

// For example, role shop_public_7 with lock_timeout 30 gives ALTER ROLE shop_public_7 SET
// lock_timeout = '30s'.
void setRoleSetting(db::Connection& conn, const QString& quotedRole, const char* name, int seconds) {
    // The name is quoted or checked and the setting ours; the seconds are a number.
    Query(conn,
          QStringLiteral("ALTER ROLE %1 SET %2 = '%3s'").arg(quotedRole, QLatin1String(name)).arg(seconds))
        .exec();
}

} // namespace

// Draws the depot number before the inserts because the Dept row stores it as DepotID; returns it
// so the caller can pass it on, as write() does to the demo data.
qint64 AddShopWithDepot(db::Connection& conn, qint64 compId, const QString& shopId, const QString& name,
                        const QString& userName, const QDateTime& now) {
    // The shop's depot takes its number from the company's "Depot" counter, as new shops do.
    const qint64 depotId = NextID(conn, int(compId), QStringLiteral("Depot"));
    Query(conn,
          QStringLiteral(R"(INSERT INTO Depot (CompID, DepotID, DepotName, Disabled, Creator, CreateTime)
              VALUES (:C, :Depot, :Name, 'N', :User, :Now))"))
        .bind("C", compId)
        .bind("Depot", depotId)
        .bind("Name", name)
        .bind("User", userName)
        .bind("Now", now)
        .exec();
    Query(conn,
          QStringLiteral(R"(INSERT INTO Dept (CompID, DeptID, DeptName, SpellCode, ParentID, IsLast, IsShop,
                  GPS, Disabled, Creator, CreateTime, DepotID)
              VALUES (:C, :Dept, :Name, :Spell, '', 'Y', 'Y', 'N', 'N', :User, :Now, :Depot))"))
        .bind("C", compId)
        .bind("Dept", shopId)
        .bind("Name", name)
        .bind("Spell", MakeSpellCode(name).toUpper())
        .bind("User", userName)
        .bind("Now", now)
        .bind("Depot", depotId)
        .exec();
    return depotId;
}

CompanyCreator::CompanyCreator(db::Connection& connection) : m_conn(connection) {}

// Draws each character from the system random source; the alphabet leaves out I, O, l, o, 0 and 1.
// A length of zero or less gives an empty string.
QString CompanyCreator::generatePassword(int length) {
    static const QString alphabet =
        QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789");
    QString out;
    for (int i = 0; i < length; ++i)
        out += alphabet[int(QRandomGenerator::system()->bounded(quint32(alphabet.size())))];
    return out;
}

// Connects to the postgres database first, since the target may not exist yet, then creates the
// database when absent and the schema inside it. Both names go into the statements unquoted, which
// the plain-name check above admits. Returns true only when the database was newly made.
bool CompanyCreator::createDatabase(const db::ConnectionParams& params) {
    require(isPlainName(params.database) && (params.schema.isEmpty() || isPlainName(params.schema)),
            QStringLiteral("新建的数据库名和 Schema 名只能由小写字母、数字和下划线组成，最长 63 个字符。"));
    db::ConnectionParams maintenance = params;
    maintenance.database = QStringLiteral("postgres");
    maintenance.schema.clear();
    db::Connection server;
    server.open(maintenance);
    // scalar() is invalid when no row comes back, so a valid value means the database exists.
    const bool exists = Query(server, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :N"))
                            .bind("N", params.database)
                            .scalar()
                            .isValid();
    if (!exists)
        Query(server,
              QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(params.database))
            .exec();
    if (!params.schema.isEmpty()) {
        // Connects with the schema cleared, since the schema may not exist yet.
        db::ConnectionParams inside = params;
        inside.schema.clear();
        db::Connection database;
        database.open(inside);
        Query(database, QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(params.schema)).exec();
    }
    return !exists;
}

QString CompanyCreator::completedRoleText(const QString& role) {
    return QStringLiteral("已有企业的数据库角色 %1 补上了缺省的连接数上限和超时。").arg(role);
}

// For example, database Shop with no schema and company 7 gives shop_public_7. A name breaking the
// plain-name rule, such as a database name with a hyphen, gives an empty result, and createRole
// then asks for a name.
QString CompanyCreator::defaultRoleName(const QString& database, const QString& schema, qint64 compId) {
    const QString name =
        QStringLiteral("%1_%2_%3")
            .arg(database.toLower(), schema.isEmpty() ? QStringLiteral("public") : schema.toLower())
            .arg(compId);
    return isPlainName(name) ? name : QString();
}

// Every check, including that no role of that name exists anywhere on the server (pg_roles spans
// all databases), comes before the first statement that changes anything. The role is then created
// with its verifier, given each setting of kRoleSettings, recorded in CompanyRole with its company
// and passed to CompanyRole_Grant.
void CompanyCreator::createRole(qint64 compId, const Options& o) {
    const QString role = o.roleName.isEmpty()
                             ? defaultRoleName(m_conn.params().database, m_conn.params().schema, compId)
                             : o.roleName;
    require(isPlainName(role),
            o.roleName.isEmpty()
                ? QStringLiteral("无法从库名和 Schema 得出数据库角色名，请指定角色名。")
                : QStringLiteral("数据库角色名只能由小写字母、数字和下划线组成，最长 63 个字符。"));
    require(IsRolePasswordAcceptable(o.rolePassword),
            QStringLiteral("数据库角色密码必须是 8 到 100 个可打印的 ASCII 字符。"));
    require(o.connectionLimit >= 1 && o.connectionLimit <= 10000,
            QStringLiteral("数据库角色的连接数上限必须在 1 到 10000 之间。"));
    for (const RoleSetting& setting : kRoleSettings)
        require(o.*setting.seconds >= 1 && o.*setting.seconds <= setting.most,
                QString::fromUtf8(setting.refusal));
    // An existing role may belong to another installation on this server: it is never taken over.
    require(!Query(m_conn, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = :R"))
                 .bind("R", role)
                 .scalar()
                 .isValid(),
            QStringLiteral("数据库角色 %1 已存在，请另选角色名。").arg(role));
    // The name is checked above and the verifier is our own base64 text: the password itself is
    // neither part of the statement nor sent to the server.
    Query(m_conn, QStringLiteral("CREATE ROLE %1 LOGIN NOINHERIT CONNECTION LIMIT %2 PASSWORD '%3'")
                      .arg(role)
                      .arg(o.connectionLimit)
                      .arg(ScramVerifier(o.rolePassword)))
        .exec();
    // Every session of the role starts with these; the numbers are checked above.
    for (const RoleSetting& setting : kRoleSettings)
        setRoleSetting(m_conn, role, setting.name, o.*setting.seconds);
    Query(m_conn, QStringLiteral("INSERT INTO CompanyRole (RoleName, CompID) VALUES (:R, :C)"))
        .bind("R", role)
        .bind("C", compId)
        .exec();
    Query(m_conn, QStringLiteral("SELECT CompanyRole_Grant(:R)")).bind("R", role).exec();
}

// Only roles listed in CompanyRole that exist on the server and are not superusers are looked at.
// Settings with setdatabase 0 apply to every database; the left join keeps a role that has none.
void CompanyCreator::completeRoleLimits() {
    // Roles made before a limit existed get its default; a limit a role has, as given or changed
    // since, stays.
    Query roles(m_conn, QStringLiteral(R"(SELECT m.RoleName, quote_ident(m.RoleName), r.rolconnlimit,
            coalesce(array_to_string(s.setconfig, E'\n'), '')
        FROM CompanyRole m
        JOIN pg_roles r ON r.rolname = m.RoleName
        LEFT JOIN pg_db_role_setting s ON s.setrole = r.oid AND s.setdatabase = 0
        WHERE NOT r.rolsuper
        ORDER BY m.RoleName)"));
    roles.exec();
    struct Role {
        QString name;
        QString quoted;
        bool unlimited;
        QStringList settings;
    };
    // All rows first: the driver drops a result still being read when another statement runs.
    std::vector<Role> found;
    while (roles.next())
        found.push_back({roles.value(0).toString(), roles.value(1).toString(), roles.value(2).toInt() < 0,
                         roles.value(3).toString().split(QLatin1Char('\n'))});
    // A default-built Options supplies the default limit and seconds.
    const Options defaults;
    for (const Role& role : found) {
        bool completed = false;
        if (role.unlimited) {
            Query(m_conn, QStringLiteral("ALTER ROLE %1 CONNECTION LIMIT %2")
                              .arg(role.quoted)
                              .arg(defaults.connectionLimit))
                .exec();
            completed = true;
        }
        // A setting counts as present by its name whatever its value. For example, a role with
        // only lock_timeout=5s gets the two other timeouts and is listed as completed.
        for (const RoleSetting& setting : kRoleSettings) {
            const QString prefix = QLatin1String(setting.name) + QLatin1Char('=');
            if (std::any_of(role.settings.begin(), role.settings.end(),
                            [&](const QString& s) { return s.startsWith(prefix); }))
                continue;
            setRoleSetting(m_conn, role.quoted, setting.name, defaults.*setting.seconds);
            completed = true;
        }
        if (completed)
            m_completedRoles << role.name;
    }
}

// Checks the input in memory before any statement runs; for example, a user ID of " adm " becomes
// "ADM". A compId of 0 lets write() take the next free number. The schema is applied and the
// company written under the bounded lock wait, so a lock held elsewhere ends the call with a
// message instead of waiting on.
qint64 CompanyCreator::create(const Options& o) {
    const QString userId = o.userId.trimmed().toUpper();
    const QString shopId = o.shopId.trimmed();
    require(o.compId >= 0, QStringLiteral("企业号必须大于零。"));
    require(!userId.isEmpty() && userId.size() <= 10, QStringLiteral("管理员工号必须有 1 到 10 个字符。"));
    require(!o.userName.trimmed().isEmpty() && o.userName.size() <= 30,
            QStringLiteral("管理员姓名必须有 1 到 30 个字符。"));
    require(!shopId.isEmpty() && shopId.size() <= 10, QStringLiteral("门店编号必须有 1 到 10 个字符。"));
    require(!o.shopName.trimmed().isEmpty() && o.shopName.size() <= 30,
            QStringLiteral("门店名称必须有 1 到 30 个字符。"));
    require(!o.password.isEmpty(), QStringLiteral("没有给出管理员密码。"));
    // Cleared per call, so completedRoles lists only this run's roles.
    m_completedRoles.clear();
    qint64 compId = 0;
    waitingForLocksAtMost(o.lockWaitSeconds, QStringLiteral("企业未创建"), [&] {
        schema::apply(m_conn);
        compId = write(o, userId, shopId);
    });
    return compId;
}

void CompanyCreator::waitingForLocksAtMost(int seconds, const QString& notDone,
                                           const std::function<void()>& work) {
    // On the embedded file there is no lock_timeout, and the work runs as it is.
    if (m_conn.engine() != db::Engine::PostgreSQL) {
        work();
        return;
    }
    // Any role of the server can take the schema's version lock, and a company role can lock the
    // tables it writes: every wait is bounded, and then the work stops in words.
    require(seconds >= 1 && seconds <= 3600,
            QStringLiteral("等待其他连接释放锁的时间必须在 1 到 3600 秒之间。"));
    // The current value is read first so the guard can put it back, for example '0' for no
    // timeout.
    const QString previous =
        Query(m_conn, QStringLiteral("SELECT current_setting('lock_timeout')")).scalar().toString();
    const auto setLockTimeout = [this](const QString& value) {
        // With false as the last argument, set_config applies to the session and not only to the
        // current transaction, so the value lasts through every transaction the work commits or
        // rolls back.
        Query(m_conn, QStringLiteral("SELECT set_config('lock_timeout', :V, false)")).bind("V", value).exec();
    };
    setLockTimeout(QStringLiteral("%1s").arg(seconds));
    const auto restore = qScopeGuard([&] {
        // The guard runs in a destructor, possibly while an error unwinds, so an error on
        // restoring is caught rather than let out.
        try {
            setLockTimeout(previous);
        } catch (const db::Error&) {
            // A connection that is gone has no setting left to restore.
        }
    });
    try {
        work();
    } catch (const db::Error& e) {
        // Other errors pass through unchanged; a lock timeout is reworded and keeps its kind, so
        // callers can still tell it apart.
        if (e.kind() != db::ErrorKind::LockTimeout)
            throw;
        throw db::Error(QStringLiteral("其他连接占用着数据库结构或企业的数据表，等待 %1 秒后仍未释放，%2。"
                                       "请稍后再试；如一直如此，请查看 pg_locks 中持有锁的连接。")
                            .arg(seconds)
                            .arg(notDone),
                        db::ErrorKind::LockTimeout);
    }
}

CompanyCreator::Upgrade CompanyCreator::upgrade(int lockWaitSeconds) {
    m_completedRoles.clear();
    Upgrade result;
    result.before = schema::databaseVersion(m_conn);
    // A version of 0 or less is refused: nothing of this program is there to upgrade.
    require(result.before > 0,
            QStringLiteral("数据库中没有本系统的数据表，无从升级；新的数据库请用 create_company 建立企业。"));
    const bool server = m_conn.engine() == db::Engine::PostgreSQL;
    if (server) {
        // Only the owner of the tables can change them; a company's role would fail halfway, in the
        // server's words.
        Query owner(m_conn, QStringLiteral(R"(SELECT t.tableowner, current_user
            FROM pg_tables t
            WHERE t.schemaname = current_schema() AND t.tablename = 'schemaversion')"));
        owner.exec();
        const QString tableOwner = owner.next() ? owner.value(0).toString() : QString();
        const QString user = owner.value(1).toString();
        require(!tableOwner.isEmpty() && tableOwner == user,
                QStringLiteral("升级数据库须以管理角色（数据库结构的所有者 %1）连接，而不是 %2。")
                    .arg(tableOwner, user));
    }
    waitingForLocksAtMost(lockWaitSeconds, QStringLiteral("数据库未升级"), [&] {
        // An up-to-date database is left as it is: no statement of the schema runs on it.
        if (result.before != schema::programVersion())
            schema::apply(m_conn);
        if (server) {
            // The roles are completed in their own transaction, so either all of them are
            // completed or none.
            db::Transaction transaction(m_conn);
            completeRoleLimits();
            transaction.commit();
        }
    });
    // Read again after the work, so the result shows the version actually reached.
    result.after = schema::databaseVersion(m_conn);
    // Rows an earlier version let refer to nothing are kept as they are; the references hold from now on.
    if (result.before != result.after)
        result.referringToNothing = schema::RowsReferringToNothing(m_conn);
    return result;
}

qint64 CompanyCreator::write(const Options& o, const QString& userId, const QString& shopId) {
    // Everything of the company, or nothing.
    db::Transaction transaction(m_conn);
    {
        // A compId of 0 takes one more than the highest number: companies 1 and 4 give 5, and an
        // empty table gives 1.
        qint64 compId = o.compId;
        if (compId == 0)
            compId = Query(m_conn, QStringLiteral("SELECT coalesce(max(CompID), 0) + 1 FROM Company"))
                         .scalar()
                         .toLongLong();
        // A given number and a computed one are checked alike; a taken number refuses the whole
        // company.
        require(!Query(m_conn, QStringLiteral("SELECT 1 FROM Company WHERE CompID = :C"))
                     .bind("C", compId)
                     .scalar()
                     .isValid(),
                QStringLiteral("企业号 %1 已存在。").arg(compId));

        // One server time stamps every row of the company.
        const QDateTime now = m_conn.serverNow();
        // Without a company name, the shop's name is used.
        const QString companyName =
            o.companyName.trimmed().isEmpty() ? o.shopName.trimmed() : o.companyName.trimmed();
        Query(m_conn, QStringLiteral(R"(INSERT INTO Company (CompID, CompName, Updater, UpdateTime)
            VALUES (:C, :Name, :User, :Now))"))
            .bind("C", compId)
            .bind("Name", companyName)
            .bind("User", o.userName.trimmed())
            .bind("Now", now)
            .exec();

        const qint64 depotId =
            AddShopWithDepot(m_conn, compId, shopId, o.shopName.trimmed(), o.userName.trimmed(), now);

        Query(m_conn, QStringLiteral(
                          R"(INSERT INTO SystemParam (CompID, BusinessType, SupperStockOut, IntegralType,
                                  GenIntegral, ConIntegral, ActivatedNewCar, SalerRequired, VNPrefix,
                                  PrintTitle, PrintFoot, LogoPath, Requisitioned)
                              VALUES (:C, '项目为主', 'N', '充值', 1, 10, 'N', 'N', '苏A', '', '', '', 'N'))"))
            .bind("C", compId)
            .exec();

        // Only the salted form of the password is stored.
        Query(m_conn, QStringLiteral(
                          R"(INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_SYSUSER,
                                  PERSON_RZBM, PERSON_ZJM, PERSON_CREATORID, PERSON_CREATOR,
                                  PERSON_CREATETIME, PERSON_PASSWORD, PERSON_TY, PERSON_ISMANAGER)
                              VALUES (:C, :ID, :Name, 'Y', :Dept, :Spell, :ID, :Name, :Now, :Digest, 'N',
                                  'Y'))"))
            .bind("C", compId)
            .bind("ID", userId)
            .bind("Name", o.userName.trimmed())
            .bind("Dept", shopId)
            .bind("Spell", MakeSpellCode(o.userName.trimmed()).toUpper())
            .bind("Now", now)
            .bind("Digest", PasswordHash::Make(o.password))
            .exec();
        // The administrator's rights are copied from the rows of company 0, user '0', with every
        // permission 'Y'; when no such rows exist, none are inserted.
        Query(m_conn, QStringLiteral(R"(INSERT INTO UserRight (CompID, UserID, MDID, MDName, FatherMDID, Sort,
                      CanUse, CanInsert, CanEdit, CanDelete, CanExport, CanPrint)
                  SELECT :C, :ID, MDID, MDName, FatherMDID, Sort, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'
                  FROM UserRight
                  WHERE CompID = 0 AND UserID = '0')"))
            .bind("C", compId)
            .bind("ID", userId)
            .exec();
        Query(m_conn,
              QStringLiteral(
                  R"(INSERT INTO UserParam (CompID, UserID, CanWXBind, CanSeeDept, CanSeeCost, CanStopCard,
                          CanEraseCard, CanTransferCard, CanShareCar, CanCheckOut, CanRPayMent,
                          CanRCheckOut)
                      VALUES (:C, :ID, 'Y', '', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N'))"))
            .bind("C", compId)
            .bind("ID", userId)
            .exec();
        if (o.demoData)
            AddDemoData(m_conn, compId, shopId, depotId, o.userName.trimmed());
        // Old roles are completed before the new role is made, so the new role, which gets its
        // settings directly, is not among the completed ones.
        if (m_conn.engine() == db::Engine::PostgreSQL) {
            completeRoleLimits();
            createRole(compId, o);
        }
        // The new company's first postings are planned with statistics that count its rows.
        m_conn.analyze({QStringLiteral("Company"), QStringLiteral("NewID"), QStringLiteral("Depot"),
                        QStringLiteral("Dept"), QStringLiteral("SystemParam"), QStringLiteral("PERSON"),
                        QStringLiteral("UserRight"), QStringLiteral("UserParam")});
        // Nothing of the company is kept until this commit; an error thrown before it leaves the
        // transaction uncommitted.
        transaction.commit();
        return compId;
    }
}
