/*
 * Reads and writes one user's function rights (UserRight) and switch row (UserParam) within one
 * company, plus a lookup of shop names. Each load runs one bound query and turns a trimmed 'Y'
 * into true or "Y" and anything else into false or "N". SaveRights and SaveSwitches issue bound
 * UPDATE or INSERT statements but open no transaction of their own. SaveUserRights runs either or
 * both of them inside one db::Transaction and commits only after both return. The order of
 * TUserSwitches::Columns() fixes the meaning of On[i], the SELECT column list and the
 * UPDATE/INSERT binds at the same time.
 */
#include "UserRightUtils.h"

#include "Connection.h"
#include "InsertRow.h"
#include "Query.h"
#include "TextUtils.h"
#include "Transaction.h"

namespace UserRightUtils {

const std::array<const char*, 9>& TUserSwitches::Columns() {
    // The position in this array is the index into On[] and into Captions(). LoadSwitches reads
    // the value at that same index and expects CanSeeDept right after these columns, at index 9.
    // Adding a switch means changing both array sizes and the loop bound 9 in LoadSwitches
    // together.
    static const std::array<const char*, 9> columns = {"CanWXBind",    "CanSeeCost",      "CanStopCard",
                                                       "CanEraseCard", "CanTransferCard", "CanShareCar",
                                                       "CanCheckOut",  "CanRPayMent",     "CanRCheckOut"};
    return columns;
}

// Captions()[i] labels Columns()[i], so the two arrays must keep the same length and order.
const std::array<const char*, 9>& TUserSwitches::Captions() {
    static const std::array<const char*, 9> captions = {
        "是否允许绑定微信",   "是否允许查看商品、项目成本", "是否允许挂失停用会员卡", "是否允许作废会员卡",
        "是否允许转让会员卡", "是否允许设置会员卡共享车辆", "是否允许审核",           "是否允许退款",
        "是否允许反审"};
    return captions;
}

std::vector<TUserInfo> LoadUsers(db::Connection& conn, int compId) {
    // Managers are filtered out in SQL, and COALESCE makes a NULL PERSON_ISMANAGER count as not a
    // manager.
    db::Query q(conn, QStringLiteral(R"(SELECT PERSON_ID, PERSON_NAME, PERSON_ISMANAGER
        FROM PERSON
        WHERE CompID = :CompID AND PERSON_SYSUSER = 'Y' AND COALESCE(PERSON_ISMANAGER, 'N') <> 'Y'
        ORDER BY PERSON_ID)"));
    q.bind(QStringLiteral("CompID"), compId).exec();
    std::vector<TUserInfo> users;
    // Values are trimmed so that padding does not end up in the IDs and names, or spoil the
    // comparison with "Y".
    while (q.next())
        users.push_back({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                         q.value(2).toString().trimmed() == QLatin1String("Y")});
    return users;
}

std::vector<TRightRow> LoadRights(db::Connection& conn, int compId, const QString& userId) {
    db::Query q(conn,
                QStringLiteral(R"(SELECT MDID, MDName, FatherMDID, CanUse, CanInsert, CanEdit, CanDelete,
                        CanExport, CanPrint
                    FROM UserRight
                    WHERE CompID = :CompID AND UserID = :UserID
                    ORDER BY Sort, MDID)"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("UserID"), userId).exec();
    std::vector<TRightRow> rows;
    while (q.next()) {
        TRightRow row;
        row.MDID = q.value(0).toLongLong();
        row.MDName = q.value(1).toString();
        row.FatherMDID = q.value(2).toLongLong();
        // Result columns 3 to 8 fill Flags[0] to Flags[5] in kRightColumns order. Only a value
        // that trims to exactly "Y" becomes "Y". NULL, "N" or a lower-case "y" all become "N", so
        // Flags only ever holds "Y" or "N".
        for (int i = 0; i < 6; ++i)
            row.Flags[size_t(i)] = q.value(3 + i).toString().trimmed() == QLatin1String("Y")
                                       ? QStringLiteral("Y")
                                       : QStringLiteral("N");
        rows.push_back(row);
    }
    return rows;
}

TUserSwitches LoadSwitches(db::Connection& conn, int compId, const QString& userId) {
    QStringList columns;
    for (const char* c : TUserSwitches::Columns())
        columns << QLatin1String(c);
    // %1 expands to the nine names joined as "CanWXBind, CanSeeCost, …, CanRCheckOut", which puts
    // CanSeeDept at result index 9. The names come from the fixed array, and the values are still
    // bound.
    db::Query q(conn, QStringLiteral(R"(SELECT %1, CanSeeDept
        FROM UserParam
        WHERE CompID = :CompID AND UserID = :UserID)")
                          .arg(columns.join(QStringLiteral(", "))));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("UserID"), userId).exec();
    TUserSwitches s;
    // With no row the caller gets the defaults: HasRow false, every switch off and SeeDeptIDs
    // empty.
    if (!q.next())
        return s;
    s.HasRow = true;
    for (int i = 0; i < 9; ++i)
        s.On[size_t(i)] = q.value(i).toString().trimmed() == QLatin1String("Y");
    s.SeeDeptIDs = q.value(9).toString().trimmed();
    return s;
}

void SaveRights(db::Connection& conn, int compId, const QString& userId, const std::vector<TRightRow>& rows) {
    // The statement is prepared once and rebound for each row. A row whose MDID has no match
    // updates nothing, and no row is inserted.
    db::Query q(conn, QStringLiteral(R"(UPDATE UserRight SET CanUse = :CanUse, CanInsert = :CanInsert,
            CanEdit = :CanEdit, CanDelete = :CanDelete, CanExport = :CanExport, CanPrint = :CanPrint
        WHERE CompID = :CompID AND UserID = :UserID AND MDID = :MDID)"));
    for (const TRightRow& row : rows) {
        // The kRightColumns names equal the placeholders above, so Flags[i] lands in its own
        // column.
        for (int i = 0; i < 6; ++i)
            q.bind(QLatin1String(kRightColumns[size_t(i)]), row.Flags[size_t(i)]);
        q.bind(QStringLiteral("CompID"), compId)
            .bind(QStringLiteral("UserID"), userId)
            .bind(QStringLiteral("MDID"), row.MDID)
            .exec();
    }
}

void SaveSwitches(db::Connection& conn, int compId, const QString& userId, const TUserSwitches& switches) {
    const auto yn = [&switches](size_t i) {
        return switches.On[i] ? QStringLiteral("Y") : QStringLiteral("N");
    };
    db::Query exists(
        conn, QStringLiteral("SELECT COUNT(*) FROM UserParam WHERE CompID = :CompID AND UserID = :UserID"));
    exists.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("UserID"), userId);
    // The count decides between insert and update. In SaveUserRights, both the check and the write
    // run inside the same transaction.
    if (exists.scalar().toInt() == 0) {
        InsertRow row("UserParam", {{"CompID", compId}, {"UserID", userId}});
        for (size_t i = 0; i < TUserSwitches::Columns().size(); ++i)
            row.add(TUserSwitches::Columns()[i], yn(i));
        row.add("CanSeeDept", switches.SeeDeptIDs).exec(conn);
        return;
    }
    QStringList sets;
    for (const char* c : TUserSwitches::Columns())
        sets << QStringLiteral("%1 = :%1").arg(QLatin1String(c));
    sets << QStringLiteral("CanSeeDept = :CanSeeDept");
    db::Query q(conn, QStringLiteral("UPDATE UserParam SET %1 WHERE CompID = :CompID AND UserID = :UserID")
                          .arg(sets.join(QStringLiteral(", "))));
    for (size_t i = 0; i < TUserSwitches::Columns().size(); ++i)
        q.bind(QLatin1String(TUserSwitches::Columns()[i]), yn(i));
    q.bind(QStringLiteral("CanSeeDept"), switches.SeeDeptIDs)
        .bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("UserID"), userId)
        .exec();
}

void SaveUserRights(db::Connection& conn, int compId, const QString& userId,
                    const std::vector<TRightRow>* rows, const TUserSwitches* switches) {
    // If either save throws, commit() is never reached, so neither part is kept. With both
    // pointers null, an empty transaction is committed.
    db::Transaction transaction(conn);
    if (rows)
        SaveRights(conn, compId, userId, *rows);
    if (switches)
        SaveSwitches(conn, compId, userId, *switches);
    transaction.commit();
}

QString GetDeptNames(db::Connection& conn, int compId, const QString& deptIds) {
    QString ids = deptIds;
    // ';' is turned into ',' so that "D01;D02, D03" splits into D01, D02 and D03, each trimmed.
    // Empty pieces are skipped, so an empty list gives "". IDs not found in the company are
    // dropped, names keep the input order, and a repeated ID repeats its name.
    ids.replace(QLatin1Char(';'), QLatin1Char(','));
    QStringList names;
    db::Query q(conn,
                QStringLiteral("SELECT DeptName FROM Dept WHERE CompID = :CompID AND DeptID = :DeptID"));
    for (const QString& id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("DeptID"), id.trimmed()).exec();
        if (q.next())
            names << q.value(0).toString().trimmed();
    }
    return names.join(QLatin1Char(','));
}

} // namespace UserRightUtils
