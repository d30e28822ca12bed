/*
 * Reads the installed modules from Assembly into the client dataset and, for the current module
 * row, its functions from the module table into a second client dataset that each scroll keeps in
 * step. Installing loads a module file from the program's Assembly folder as a library and asks
 * its exported GetAssembly function for the module description. After checks on the file, the ID
 * and the existing rows, it writes the Assembly row, one module row per function and the CMODULE
 * copies in a single transaction. InstallFile returns the message to show, so the form only
 * displays it.
 */
#include "TdmlAssemblyManager_D.h"

#include "Query.h"
#include "TAssembly.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

// Field definitions of the Assembly client dataset, one per column of kAssemblySql in the same
// order; Assembly_Id is the only entry given the extra arguments.
QVector<db::FieldDef> AssemblyFields() {
    using db::FieldType;
    return {
        {QStringLiteral("Assembly_Id"),
         FieldType::String,
         20,
         true,
         QStringLiteral("部件号"),
         {},
         false,
         true},
        {QStringLiteral("Assembly_MC"), FieldType::String, 30, false, QStringLiteral("部件名称")},
        {QStringLiteral("Assembly_Version"), FieldType::String, 8, false, QStringLiteral("部件版本")},
        {QStringLiteral("Assembly_Time"), FieldType::DateTime, 0, false, QStringLiteral("部件时间")},
        {QStringLiteral("Assembly_TY"), FieldType::String, 1, false, QStringLiteral("停用")},
        {QStringLiteral("Assembly_TYSJ"), FieldType::DateTime, 0, false, QStringLiteral("停用时间")},
        {QStringLiteral("Assembly_CreatorId"), FieldType::String, 10, false, QStringLiteral("创建人工号")},
        {QStringLiteral("Assembly_Creator"), FieldType::String, 30, false, QStringLiteral("创建人")},
        {QStringLiteral("Assembly_CreatTime"), FieldType::DateTime, 0, false, QStringLiteral("创建时间")},
    };
}

// Field definitions of the function dataset, matching kModuleSql column for column; here MODULE_ID
// is the entry with the extra arguments.
QVector<db::FieldDef> ModuleFields() {
    using db::FieldType;
    return {
        {QStringLiteral("MODULE_ASSEMBLYID"), FieldType::String, 20, false, QStringLiteral("部件号")},
        {QStringLiteral("MODULE_ID"), FieldType::Integer, 0, true, QStringLiteral("模块号"), {}, false, true},
        {QStringLiteral("MODULE_MC"), FieldType::String, 30, false, QStringLiteral("模块名称")},
        {QStringLiteral("MODULE_PID"), FieldType::Integer, 0, false, QStringLiteral("父模块号")},
        {QStringLiteral("MODULE_TYPE"), FieldType::String, 1, false, QStringLiteral("模块类型")},
    };
}

const char kAssemblySql[] =
    "SELECT Assembly_Id, Assembly_MC, Assembly_Version, Assembly_Time, Assembly_TY, "
    "Assembly_TYSJ, Assembly_CreatorId, Assembly_Creator, Assembly_CreatTime FROM Assembly";
// The functions of one module, filtered by the AssemblyID parameter that LoadModules binds and
// ordered by MODULE_ID.
const char kModuleSql[] =
    "SELECT MODULE_ASSEMBLYID, MODULE_ID, MODULE_MC, MODULE_PID, MODULE_TYPE FROM module "
    "WHERE MODULE_ASSEMBLYID = :AssemblyID ORDER BY MODULE_ID";

} // namespace

// Wires both datasets: the Assembly rows go through the base provider with Assembly as its update
// table, and the function rows go through ModuleProvider, which starts on connTool until
// SetConnection gives it the real connection.
TdmlAssemblyManager_D::TdmlAssemblyManager_D(QObject* owner)
    : TdmlBaseDBExp(owner), ModuleProvider(&connTool, QStringLiteral("ModuleProvider")),
      qryClientModule(new db::ClientDataSet(this)) {
    setObjectName(QStringLiteral("dmlAssemblyManager_D"));
    DataSetProvider.setUpdateTable(QStringLiteral("Assembly"));
    qryClientData->setFieldDefs(AssemblyFields());
    qryData().setSql(QString::fromUtf8(kAssemblySql));
    qryClientModule->setObjectName(QStringLiteral("qryClientModule"));
    qryClientModule->setProvider(&ModuleProvider);
    qryClientModule->setFieldDefs(ModuleFields());
    ModuleProvider.query().setSql(QString::fromUtf8(kModuleSql));
    // Every move of the Assembly cursor reloads the functions of the new current row; an inactive
    // or empty dataset binds an empty ID rather than skipping the reload, so the function dataset
    // is still closed and reopened.
    qryClientData->afterScroll = [this](db::ClientDataSet& ds) {
        LoadModules(ds.active() && !ds.isEmpty() ? ds.value(QStringLiteral("Assembly_Id")).toString()
                                                 : QString());
    };
}

TdmlAssemblyManager_D::~TdmlAssemblyManager_D() {
    delete qryClientModule;
}

// A null connection falls back to connTool, so ModuleProvider always has a connection object to
// run on.
void TdmlAssemblyManager_D::SetConnection(db::Connection* connection) {
    TdmlBaseDBExp::SetConnection(connection);
    ModuleProvider.setConnection(connection ? connection : &connTool);
}

// Reopens with the SQL reset, then loads the functions of the current row directly; with no rows
// it binds an empty ID.
void TdmlAssemblyManager_D::Query() {
    qryClientData->close();
    qryData().setSql(QString::fromUtf8(kAssemblySql));
    qryClientData->open();
    LoadModules(qryClientData->isEmpty() ? QString()
                                         : qryClientData->value(QStringLiteral("Assembly_Id")).toString());
}

void TdmlAssemblyManager_D::LoadModules(const QString& assemblyId) {
    // Closing first leaves the function grid empty when there is no connection to reload from.
    qryClientModule->close();
    if (!Connection)
        return;
    ModuleProvider.query().setSql(QString::fromUtf8(kModuleSql));
    ModuleProvider.query().bind(QStringLiteral("AssemblyID"), assemblyId);
    qryClientModule->open();
}

// True only for a non-empty ID made of ASCII digits, ASCII letters and underscores: M_01 passes,
// while m-1 and M 1 fail. The digit test is limited to code points below 128 because isDigit also
// accepts digits of other scripts.
bool TdmlAssemblyManager_D::IsPlainName(const QString& id) {
    if (id.isEmpty())
        return false;
    for (const QChar c : id)
        if (!(c.isDigit() && c.unicode() < 128) && !(c >= QLatin1Char('a') && c <= QLatin1Char('z')) &&
            !(c >= QLatin1Char('A') && c <= QLatin1Char('Z')) && c != QLatin1Char('_'))
            return false;
    return true;
}

// Counts every row with this ID, so any existing row, disabled or not, blocks a reinstall.
bool TdmlAssemblyManager_D::IsAssemblyInstalled(const QString& assemblyId) {
    db::Query q(*Connection, QStringLiteral("SELECT COUNT(*) FROM Assembly WHERE Assembly_Id = :ID"));
    q.bind(QStringLiteral("ID"), assemblyId);
    return q.scalar().toInt() > 0;
}

// Returns the message for the user, or an empty string when an open transaction on the connection
// stops it before writing anything.
QString TdmlAssemblyManager_D::InstallFile(const QString& fileName, const QString& assemblyFolder) {
    const QFileInfo file(fileName);
    if (fileName.isEmpty() || !file.exists() || !file.isFile())
        return QStringLiteral("待安装的部件文件不存在，请重新选择部件文件！");
    // Only a module file of the program's own Assembly folder, named by a plain module ID.
    const QString folder = QFileInfo(assemblyFolder).canonicalFilePath();
    // Example: with the folder resolving to /app/Assembly, /app/Assembly/M1.ASS passes because the
    // suffix is compared case-insensitively and the base name is M1. /app/Assembly/sub/M1.ass
    // fails the path test, and /app/Assembly/M1.v2.ass fails because completeBaseName keeps M1.v2
    // and the dot is not plain.
    if (folder.isEmpty() || file.canonicalPath() != folder ||
        file.suffix().compare(QLatin1String("ass"), Qt::CaseInsensitive) != 0 ||
        !IsPlainName(file.completeBaseName()))
        return QStringLiteral("只能安装程序Assembly文件夹中的部件文件（*.ass）：%1").arg(file.fileName());
    // The library stays loaded until the program ends, as the shell keeps the modules it loads.
    QLibrary library(file.canonicalFilePath());
    if (!library.load())
        return QStringLiteral("无法加载部件文件：%1").arg(file.fileName());
    // The exported factory must take no arguments and return a TAssembly pointer; a file without
    // the GetAssembly symbol is refused.
    auto getAssembly = reinterpret_cast<TAssembly* (*)()>(library.resolve("GetAssembly"));
    if (!getAssembly)
        return QStringLiteral("部件文件%1不是有效的部件，无法安装！").arg(file.fileName());
    const TAssembly* assembly = getAssembly();
    // The reported ID must itself be plain and equal the file's base name ignoring case, so M1.ass
    // may report m1 but not M2.
    if (!assembly || !IsPlainName(assembly->ID) ||
        assembly->ID.compare(file.completeBaseName(), Qt::CaseInsensitive) != 0)
        return QStringLiteral("部件文件%1不是有效的部件，无法安装！").arg(file.fileName());
    if (IsAssemblyInstalled(assembly->ID))
        return QStringLiteral("部件%1不可以重新安装！如需升级，请先选中部件再进行升级操作！")
            .arg(assembly->ID);
    // With a transaction already open on the connection it writes nothing and returns the empty
    // string, for which the form shows no box.
    if (Connection->inTransaction())
        return {};
    // Only db::Error becomes a message; any other exception leaves this method.
    try {
        InstallAssembly(*assembly);
    } catch (const db::Error& e) {
        return QStringLiteral("部件安装过程中出现错误，错误原因：%1").arg(e.text());
    }
    return QStringLiteral("部件:%1安装完成！").arg(assembly->ID);
}

// Inserts the Assembly row, one module row per function and their CMODULE copies. Commit is
// reached only when every statement succeeded; an exception skips it and reaches the catch in
// InstallFile.
void TdmlAssemblyManager_D::InstallAssembly(const TAssembly& assembly) {
    db::Connection& conn = *Connection;
    const QDateTime now = QDateTime::currentDateTime();
    db::Transaction transaction(conn);
    db::Query head(conn,
                   QStringLiteral("INSERT INTO Assembly (Assembly_Id, Assembly_MC, Assembly_Version, "
                                  "Assembly_Time, Assembly_TY, Assembly_TYSJ, Assembly_CreatorId, "
                                  "Assembly_Creator, Assembly_CreatTime) VALUES (:ID, :MC, '6.0', :Now, "
                                  "'N', :Now, :CreatorId, :Creator, :Now)"));
    // Assembly_Time, Assembly_TYSJ and Assembly_CreatTime all get the same now; the SQL fixes the
    // version at '6.0' and the disabled flag at 'N'.
    head.bind(QStringLiteral("ID"), assembly.ID)
        .bind(QStringLiteral("MC"), assembly.Caption)
        .bind(QStringLiteral("Now"), now)
        .bind(QStringLiteral("CreatorId"), QString::fromUtf8(kCreatorId))
        .bind(QStringLiteral("Creator"), QString::fromUtf8(kCreator))
        .exec();
    db::Query line(conn, QStringLiteral("INSERT INTO module (MODULE_ASSEMBLYID, MODULE_ID, MODULE_MC, "
                                        "MODULE_PID, MODULE_TYPE) VALUES (:AID, :ID, :MC, :PID, :Kind)"));
    // One prepared statement, rebound and executed once per function the file reports.
    for (const auto& m : assembly.Modules)
        line.bind(QStringLiteral("AID"), assembly.ID)
            .bind(QStringLiteral("ID"), m->ID)
            .bind(QStringLiteral("MC"), m->Caption)
            .bind(QStringLiteral("PID"), m->ParentID)
            .bind(QStringLiteral("Kind"), QString(m->Kind))
            .exec();
    // Copies the module rows just inserted for this ID, which are visible here because they were
    // written on the same connection inside the same transaction; each copy gets an empty CMC and
    // param, TY 'N' and the same creator and time as the head row.
    db::Query copy(conn,
                   QStringLiteral("INSERT INTO CMODULE (CMODULE_ASSEMBLYID, CMODULE_ID, CMODULE_MC, "
                                  "CMODULE_CMC, CMODULE_PID, CMODULE_TY, CMODULE_TYPE, CMODULE_PARAM, "
                                  "CMODULE_CREATORID, CMODULE_CREATOR, CMODULE_CREATETIME) "
                                  "SELECT MODULE_ASSEMBLYID, MODULE_ID, MODULE_MC, '', MODULE_PID, 'N', "
                                  "MODULE_TYPE, '', :CreatorId, :Creator, :Now FROM module "
                                  "WHERE MODULE_ASSEMBLYID = :AID"));
    copy.bind(QStringLiteral("CreatorId"), QString::fromUtf8(kCreatorId))
        .bind(QStringLiteral("Creator"), QString::fromUtf8(kCreator))
        .bind(QStringLiteral("Now"), now)
        .bind(QStringLiteral("AID"), assembly.ID)
        .exec();
    transaction.commit();
}
