#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace db {
class Connection;
}

// The rights (UserRight) and switches (UserParam) of one user as the rights dialog reads and
// writes them. Every statement is limited to the company and the user and binds its values.
namespace UserRightUtils {

// The six flags of a function in the rights tree's order: 查看, 新增, 修改, 删除, 导出, 打印.
inline const std::array<const char*, 6> kRightColumns = {"CanUse",    "CanInsert", "CanEdit",
                                                         "CanDelete", "CanExport", "CanPrint"};
inline const std::array<const char*, 6> kRightCaptions = {"查看", "新增", "修改", "删除", "导出", "打印"};

// One UserRight row (a group when FatherMDID is 0).
struct TRightRow {
    qint64 MDID = 0;
    QString MDName;
    qint64 FatherMDID = 0;
    std::array<QString, 6> Flags; // 'Y'/'N' in kRightColumns order
};

// The nine on/off switches (UserParam, codes 10001 and 10003-10010) and the visible shops (10002).
struct TUserSwitches {
    static const std::array<const char*, 9>& Columns();
    static const std::array<const char*, 9>& Captions();
    std::array<bool, 9> On{};
    QString SeeDeptIDs; // comma list of DeptIDs
    bool HasRow = false;
};

// A system user who is not a manager, as the dialog lists them.
struct TUserInfo {
    QString PERSON_ID;
    QString PERSON_NAME;
    bool IsManager = false;
};

std::vector<TUserInfo> LoadUsers(db::Connection& conn, int compId);
// The user's rows ordered by Sort; null flags read as 'N'.
std::vector<TRightRow> LoadRights(db::Connection& conn, int compId, const QString& userId);
TUserSwitches LoadSwitches(db::Connection& conn, int compId, const QString& userId);
// Updates the six flags of each row; runs on the caller's transaction.
void SaveRights(db::Connection& conn, int compId, const QString& userId, const std::vector<TRightRow>& rows);
// Inserts the switch row when the user has none, else updates it; runs on the caller's transaction.
void SaveSwitches(db::Connection& conn, int compId, const QString& userId, const TUserSwitches& switches);
// Saves the rights (when rows is given) and the switches (when switches is given) of the user in
// one transaction of its own (a savepoint inside an open one): both or neither. Database failures
// throw db::Error.
void SaveUserRights(db::Connection& conn, int compId, const QString& userId,
                    const std::vector<TRightRow>* rows, const TUserSwitches* switches);
// The names of the company's shops among the IDs (comma or ';' list), comma-joined.
QString GetDeptNames(db::Connection& conn, int compId, const QString& deptIds);

} // namespace UserRightUtils
