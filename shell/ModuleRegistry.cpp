/*
 * Loads the module catalogue into three lists (assemblies, modules and the user's rights) and
 * answers lookups from them by linear search. LoadAssemblies loads each assembly's shared library
 * and takes its descriptor from the exported GetAssembly function. SetAssemblySession then writes
 * the session into those descriptors, and Resolve needs both assemblies and modules loaded.
 */
#include "ModuleRegistry.h"

#include "AssemblyFileLocator.h"
#include "Query.h"
#include "TAssembly.h"

#include <QLibrary>

namespace {

using GetAssemblyFunction = TAssembly* (*)();

// A NULL flag column counts as "N"; any other value is kept exactly as stored.
QString flag(const QVariant& value) {
    return value.isNull() ? QStringLiteral("N") : value.toString();
}

} // namespace

ModuleRegistry::ModuleRegistry() = default;

// QLibrary's destructor leaves the library loaded, as the descriptors must outlive the registry.
ModuleRegistry::~ModuleRegistry() = default;

void ModuleRegistry::LoadAssemblies(db::Connection& connection, const QString& programFolder) {
    db::Query q(connection, QStringLiteral("SELECT AssemblyID, AssemblyName FROM Assembly"));
    q.exec();
    while (q.next()) {
        // Every row gives an entry, even when no file is found, the load fails or GetAssembly is
        // not exported. Descriptor then stays null, and Resolve refuses the module as not loaded.
        AssemblyEntry entry;
        entry.AssemblyID = q.value(0).toString();
        entry.AssemblyName = q.value(1).toString();
        const QString file = AssemblyFileLocator::Find(programFolder, entry.AssemblyID);
        if (!file.isEmpty()) {
            auto library = std::make_unique<QLibrary>(file);
            if (library->load()) {
                if (auto getAssembly = reinterpret_cast<GetAssemblyFunction>(library->resolve("GetAssembly")))
                    entry.Descriptor = getAssembly();
                // The library is kept whenever the load succeeded, whether or not the symbol
                // resolved.
                libraries_.push_back(std::move(library));
            }
        }
        assemblies_.push_back(entry);
    }
}

void ModuleRegistry::LoadModules(db::Connection& connection) {
    db::Query q(connection,
                QStringLiteral("SELECT ModuleID, ModuleName, AssemblyID, Disabled, ICON FROM module"));
    q.exec();
    while (q.next()) {
        ModuleEntry entry;
        // ModuleID is stored as a double, and FindModule compares it exactly with the requested
        // id.
        entry.ModuleID = q.value(0).toDouble();
        entry.ModuleName = q.value(1).toString();
        entry.AssemblyID = q.value(2).toString();
        entry.Disabled = q.value(3).toString();
        entry.ICON = q.value(4).toString();
        modules_.push_back(entry);
    }
}

void ModuleRegistry::LoadUserRights(db::Connection& connection, qint64 compId, const QString& userId) {
    db::Query q(connection, QStringLiteral(
                                R"(SELECT MDID, CanUse, CanInsert, CanEdit, CanDelete, CanExport, CanPrint
                        FROM UserRight
                        WHERE CompID = :CompID AND UserID = :UserID
                        ORDER BY MDID)"));
    // Only this user's rows in this company are read. They are ordered by MDID, so FindRight
    // returns the first of equal MDIDs.
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("UserID"), userId);
    q.exec();
    while (q.next()) {
        RightEntry entry;
        entry.MDID = q.value(0).toDouble();
        entry.CanUse = flag(q.value(1));
        entry.CanInsert = flag(q.value(2));
        entry.CanEdit = flag(q.value(3));
        entry.CanDelete = flag(q.value(4));
        entry.CanExport = flag(q.value(5));
        entry.CanPrint = flag(q.value(6));
        rights_.push_back(entry);
    }
}

void ModuleRegistry::SetAssemblySession(db::Connection* connection, qint64 compId, const QString& userId,
                                        const QString& userName, const QString& resourceInstance) {
    // The descriptor returned by GetAssembly() comes first, then every assembly descriptor that
    // loaded. Each one gets the same session values and the same connection pointer.
    std::vector<TAssembly*> descriptors{GetAssembly()};
    for (const AssemblyEntry& entry : assemblies_)
        if (entry.Descriptor)
            descriptors.push_back(entry.Descriptor);
    for (TAssembly* d : descriptors) {
        d->CompID = static_cast<int>(compId);
        d->UserID = userId;
        d->UserName = userName;
        d->ResourceInstance = resourceInstance;
        d->Connection = connection;
    }
}

const ModuleRegistry::ModuleEntry* ModuleRegistry::FindModule(double moduleId) const {
    for (const ModuleEntry& entry : modules_)
        if (entry.ModuleID == moduleId)
            return &entry;
    return nullptr;
}

const ModuleRegistry::AssemblyEntry* ModuleRegistry::FindAssembly(const QString& assemblyId) const {
    // Ids match without regard to case: "abc" finds an entry stored as "ABC".
    const QString wanted = assemblyId.toUpper();
    for (const AssemblyEntry& entry : assemblies_)
        if (entry.AssemblyID.toUpper() == wanted)
            return &entry;
    return nullptr;
}

const ModuleRegistry::RightEntry* ModuleRegistry::FindRight(double moduleId) const {
    for (const RightEntry& entry : rights_)
        if (entry.MDID == moduleId)
            return &entry;
    return nullptr;
}

QString ModuleRegistry::ModuleRight(double moduleId) const {
    const RightEntry* right = FindRight(moduleId);
    return right ? right->CanUse : QStringLiteral("N");
}

QString ModuleRegistry::ModuleOperateRight(double moduleId) const {
    const RightEntry* right = FindRight(moduleId);
    // Without a rights row every operation is "Y", whereas ModuleRight gives "N" in the same case.
    if (!right)
        return QStringLiteral(
            R"({"CanEdit":"Y","CanInsert":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})");
    // With CanEdit "Y", CanInsert "N" and the rest "Y", the text is
    // {"CanEdit":"Y","CanInsert":"N","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"}.
    return QStringLiteral(
               R"({"CanEdit":"%1","CanInsert":"%2","CanDelete":"%3","CanPrint":"%4","CanExport":"%5"})")
        .arg(right->CanEdit, right->CanInsert, right->CanDelete, right->CanPrint, right->CanExport);
}

// The int id converts to double for FindModule. The checks run in order (missing or disabled
// module, missing Assembly row, descriptor not loaded), and the first failure sets Refusal and
// returns before Descriptor is set.
ModuleRegistry::Resolution ModuleRegistry::Resolve(int moduleId) const {
    Resolution result;
    const ModuleEntry* module = FindModule(moduleId);
    // Only exactly "Y" disables a module; any other value, including empty text, leaves it
    // enabled.
    if (!module || module->Disabled == QLatin1String("Y")) {
        result.Refusal = QString::fromUtf8(kNoFunction);
        return result;
    }
    const AssemblyEntry* assembly = FindAssembly(module->AssemblyID);
    if (!assembly) {
        result.Refusal = QString::fromUtf8(kNoAssemblyRow);
        return result;
    }
    if (!assembly->Descriptor) {
        result.Refusal = QString::fromUtf8(kNotLoaded);
        return result;
    }
    result.Descriptor = assembly->Descriptor;
    return result;
}
