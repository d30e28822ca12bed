/*
 * Lists the installed modules and, through a second provider and dataset, the functions of the
 * current module row, reloading them on every scroll of the module list. Installing a file runs
 * its checks in order. The file must exist and lie directly in the canonical Assembly folder with
 * an .ass suffix and a plain base name. It must load as a library exporting GetAssembly, whose
 * descriptor ID equals that base name and is not yet in Assembly. Only after all of these pass
 * does InstallAssembly write the three tables inside one transaction.
 */
#include "TdmlAssemblyManager_D.h"

#include "FieldDefs.h"
#include "InsertRow.h"
#include "Query.h"
#include "TAssembly.h"
#include "Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

using namespace fielddefs;

QVector<db::FieldDef> AssemblyFields() {
    return {
        key(text("Assembly_Id", 20, "部件号", true)),
        text("Assembly_MC", 30, "部件名称"),
        text("Assembly_Version", 8, "部件版本"),
        dateTime("Assembly_Time", "部件时间"),
        text("Assembly_TY", 1, "停用"),
        dateTime("Assembly_TYSJ", "停用时间"),
        text("Assembly_CreatorId", 10, "创建人工号"),
        text("Assembly_Creator", 30, "创建人"),
        dateTime("Assembly_CreatTime", "创建时间"),
    };
}

QVector<db::FieldDef> ModuleFields() {
    return {
        text("MODULE_ASSEMBLYID", 20, "部件号"),
        key(def("MODULE_ID", db::FieldType::Integer, "模块号", true)),
        text("MODULE_MC", 30, "模块名称"),
        integer("MODULE_PID", "父模块号"),
        text("MODULE_TYPE", 1, "模块类型"),
    };
}

QString AssemblySql() {
    return QStringLiteral("SELECT ") + SelectList(AssemblyFields()) + QStringLiteral(" FROM Assembly");
}

// LoadModules binds :AssemblyID before each open of the function list.
QString ModuleSql() {
    return QStringLiteral("SELECT ") + SelectList(ModuleFields()) +
           QStringLiteral(" FROM module WHERE MODULE_ASSEMBLYID = :AssemblyID ORDER BY MODULE_ID");
}

} // namespace

TdmlAssemblyManager_D::TdmlAssemblyManager_D(QObject* owner)
    : TdmlBaseDBExp(owner), ModuleProvider(&connTool, QStringLiteral("ModuleProvider")),
      qryClientModule(new db::ClientDataSet(this)) {
    setObjectName(QStringLiteral("dmlAssemblyManager_D"));
    DataSetProvider.setUpdateTable(QStringLiteral("Assembly"));
    qryClientData->setFieldDefs(AssemblyFields());
    qryData().setSql(AssemblySql());
    qryClientModule->setObjectName(QStringLiteral("qryClientModule"));
    qryClientModule->setProvider(&ModuleProvider);
    qryClientModule->setFieldDefs(ModuleFields());
    ModuleProvider.query().setSql(ModuleSql());
    // Every scroll of the module list reloads the function list for the new current row; a closed
    // or empty list passes an empty ID instead of reading a value.
    qryClientData->afterScroll = [this](db::ClientDataSet& ds) {
        LoadModules(ds.active() && !ds.isEmpty() ? ds.value(QStringLiteral("Assembly_Id")).toString()
                                                 : QString());
    };
}

TdmlAssemblyManager_D::~TdmlAssemblyManager_D() {
    // The dataset is deleted here, while the member ModuleProvider it points to still exists; left
    // to its QObject parent it would be destroyed only in the base destructor, after that provider
    // is already gone.
    delete qryClientModule;
}

void TdmlAssemblyManager_D::SetConnection(db::Connection* connection) {
    TdmlBaseDBExp::SetConnection(connection);
    // A null connection falls back to connTool, so the provider always has a connection object.
    ModuleProvider.setConnection(connection ? connection : &connTool);
}

void TdmlAssemblyManager_D::Query() {
    qryClientData->close();
    qryData().setSql(AssemblySql());
    qryClientData->open();
    // The functions of the first row are loaded straight after opening, with an empty ID when no
    // module is installed.
    LoadModules(qryClientData->isEmpty() ? QString()
                                         : qryClientData->value(QStringLiteral("Assembly_Id")).toString());
}

void TdmlAssemblyManager_D::LoadModules(const QString& assemblyId) {
    // Closing comes first so the old function list disappears even when there is no connection to
    // load a new one.
    qryClientModule->close();
    if (!Connection)
        return;
    ModuleProvider.query().setSql(ModuleSql());
    ModuleProvider.query().bind(QStringLiteral("AssemblyID"), assemblyId);
    qryClientModule->open();
}

// Accepts only ASCII letters, ASCII digits and '_'; the extra c.unicode() < 128 test rejects
// digits of other scripts that isDigit accepts. "Sales_01" passes, while "" and "a.b" fail.
bool TdmlAssemblyManager_D::IsPlainName(const QString& id) {
    if (id.isEmpty())
        return false;
    for (const QChar c : id)
        if (!(c.isDigit() && c.unicode() < 128) && !(c >= QLatin1Char('a') && c <= QLatin1Char('z')) &&
            !(c >= QLatin1Char('A') && c <= QLatin1Char('Z')) && c != QLatin1Char('_'))
            return false;
    return true;
}

bool TdmlAssemblyManager_D::IsAssemblyInstalled(const QString& assemblyId) {
    db::Query q(*Connection, QStringLiteral("SELECT COUNT(*) FROM Assembly WHERE Assembly_Id = :ID"));
    q.bind(QStringLiteral("ID"), assemblyId);
    return q.scalar().toInt() > 0;
}

QString TdmlAssemblyManager_D::InstallFile(const QString& fileName, const QString& assemblyFolder) {
    const QFileInfo file(fileName);
    if (fileName.isEmpty() || !file.exists() || !file.isFile())
        return QStringLiteral("待安装的部件文件不存在，请重新选择部件文件！");
    // Only a module file of the program's own Assembly folder, named by a plain module ID.
    const QString folder = QFileInfo(assemblyFolder).canonicalFilePath();
    // Both sides are canonical, so a path through '..' or a symbolic link resolves to its real
    // folder before the comparison, and a folder that does not exist gives an empty path that
    // refuses every file. completeBaseName drops only the last suffix: "Sales.ass" gives "Sales",
    // "a.b.ass" gives "a.b", which fails IsPlainName.
    if (folder.isEmpty() || file.canonicalPath() != folder ||
        file.suffix().compare(QLatin1String("ass"), Qt::CaseInsensitive) != 0 ||
        !IsPlainName(file.completeBaseName()))
        return QStringLiteral("只能安装程序Assembly文件夹中的部件文件（*.ass）：%1").arg(file.fileName());
    // The library stays loaded until the program ends, as the shell keeps the modules it loads.
    QLibrary library(file.canonicalFilePath());
    if (!library.load())
        return QStringLiteral("无法加载部件文件：%1").arg(file.fileName());
    // The export is called as a function without arguments returning a TAssembly pointer; when the
    // symbol is missing, resolve gives null.
    auto getAssembly = reinterpret_cast<TAssembly* (*)()>(library.resolve("GetAssembly"));
    if (!getAssembly)
        return QStringLiteral("部件文件%1不是有效的部件，无法安装！").arg(file.fileName());
    const TAssembly* assembly = getAssembly();
    // The descriptor's own ID must also be plain and match the file name ignoring case, so
    // "sales.ass" carrying ID "Sales" is accepted, while a file renamed after another ID is
    // refused.
    if (!assembly || !IsPlainName(assembly->ID) ||
        assembly->ID.compare(file.completeBaseName(), Qt::CaseInsensitive) != 0)
        return QStringLiteral("部件文件%1不是有效的部件，无法安装！").arg(file.fileName());
    // A module that is already installed is refused, so only a new ID reaches the writing step.
    if (IsAssemblyInstalled(assembly->ID))
        return QStringLiteral("部件%1不可以重新安装！如需升级，请先选中部件再进行升级操作！")
            .arg(assembly->ID);
    // With a transaction already open on the connection, nothing is written, and the empty message
    // means nothing is shown.
    if (Connection->inTransaction())
        return {};
    try {
        // Only db::Error is turned into a message, with its text after the fixed prefix.
        InstallAssembly(*assembly);
    } catch (const db::Error& e) {
        return QStringLiteral("部件安装过程中出现错误，错误原因：%1").arg(e.text());
    }
    return QStringLiteral("部件:%1安装完成！").arg(assembly->ID);
}

void TdmlAssemblyManager_D::InstallAssembly(const TAssembly& assembly) {
    db::Connection& conn = *Connection;
    const QDateTime now = QDateTime::currentDateTime();
    // The transaction is committed only after all three writes below; an exception from any of
    // them leaves this scope uncommitted.
    db::Transaction transaction(conn);
    // Every new module gets version 6.0, the flag "N" and the system creator, and all its time
    // columns share the single now value.
    InsertRow("Assembly", {{"Assembly_Id", assembly.ID},
                           {"Assembly_MC", assembly.Caption},
                           {"Assembly_Version", QStringLiteral("6.0")},
                           {"Assembly_Time", now},
                           {"Assembly_TY", QStringLiteral("N")},
                           {"Assembly_TYSJ", now},
                           {"Assembly_CreatorId", QString::fromUtf8(kCreatorId)},
                           {"Assembly_Creator", QString::fromUtf8(kCreator)},
                           {"Assembly_CreatTime", now}})
        .exec(conn);
    for (const auto& m : assembly.Modules)
        InsertRow("module", {{"MODULE_ASSEMBLYID", assembly.ID},
                             {"MODULE_ID", m->ID},
                             {"MODULE_MC", m->Caption},
                             {"MODULE_PID", m->ParentID},
                             {"MODULE_TYPE", QString(m->Kind)}})
            .exec(conn);
    // The company's copies of the modules just written.
    db::Query copy(conn, QStringLiteral(R"(INSERT INTO CMODULE (CMODULE_ASSEMBLYID, CMODULE_ID, CMODULE_MC,
                           CMODULE_CMC, CMODULE_PID, CMODULE_TY, CMODULE_TYPE, CMODULE_PARAM,
                           CMODULE_CREATORID, CMODULE_CREATOR, CMODULE_CREATETIME)
                       SELECT MODULE_ASSEMBLYID, MODULE_ID, MODULE_MC, '', MODULE_PID, 'N', MODULE_TYPE, '',
                           :CreatorId, :Creator, :Now
                       FROM module
                       WHERE MODULE_ASSEMBLYID = :AID)"));
    // The INSERT … SELECT reads the module rows inserted above in the same transaction, so the
    // copy holds exactly this module's functions, with an empty company caption and parameter and
    // the flag 'N'.
    copy.bind(QStringLiteral("CreatorId"), QString::fromUtf8(kCreatorId))
        .bind(QStringLiteral("Creator"), QString::fromUtf8(kCreator))
        .bind(QStringLiteral("Now"), now)
        .bind(QStringLiteral("AID"), assembly.ID)
        .exec();
    transaction.commit();
}

#include "moc_TdmlAssemblyManager_D.cpp"
