#pragma once

#include <QString>
#include <memory>
#include <vector>

class QLibrary;
class TAssembly;

namespace db {
class Connection;
}

// What the shell knows after login about the installation and the user: the module libraries of
// table Assembly with their descriptors, the functions of table module and the user's rows of
// UserRight. It decides whether a function may be opened and answers the two right questions.
// Filled once; the libraries stay loaded until the program ends.
class ModuleRegistry {
public:
    struct AssemblyEntry {
        QString AssemblyID;
        QString AssemblyName;
        TAssembly* Descriptor = nullptr; // none when the file or its GetAssembly is missing
    };
    struct ModuleEntry {
        double ModuleID = 0;
        QString ModuleName;
        QString AssemblyID;
        QString Disabled; // 'Y' = refused
        QString ICON;
    };
    struct RightEntry {
        double MDID = 0;
        QString CanUse;
        QString CanInsert;
        QString CanEdit;
        QString CanDelete;
        QString CanExport;
        QString CanPrint;
    };
    // The descriptor a function opens with, or the refusal shown instead.
    struct Resolution {
        TAssembly* Descriptor = nullptr;
        QString Refusal;
    };

    static constexpr char kNoFunction[] = "该业务功能不存在，或已经被停用，无法打开该功能！";
    static constexpr char kNoAssemblyRow[] = "业务部件不存在，无法打开该功能，请与软件供应商联系！";
    static constexpr char kNotLoaded[] = "业务部件不存在，无法打开该功能！";

    ModuleRegistry();
    ~ModuleRegistry();
    ModuleRegistry(const ModuleRegistry&) = delete;
    ModuleRegistry& operator=(const ModuleRegistry&) = delete;

    // Every row of Assembly, in query order; loads each library found in the Assembly folder of
    // programFolder and keeps what its GetAssembly returns. Missing files or exports are silent.
    void LoadAssemblies(db::Connection& connection, const QString& programFolder);
    void LoadModules(db::Connection& connection);
    void LoadUserRights(db::Connection& connection, qint64 compId, const QString& userId);
    // Writes the session into the program's descriptor, which the modules read, and into every
    // loaded one.
    void SetAssemblySession(db::Connection* connection, qint64 compId, const QString& userId,
                            const QString& userName, const QString& resourceInstance);

    const ModuleEntry* FindModule(double moduleId) const;
    // Compared upper-cased.
    const AssemblyEntry* FindAssembly(const QString& assemblyId) const;
    const RightEntry* FindRight(double moduleId) const;

    // CanUse of the function's right, "N" without one.
    QString ModuleRight(double moduleId) const;
    // The rights JSON of the function; all "Y" without a right row.
    QString ModuleOperateRight(double moduleId) const;
    // The three refusals in the order the shell checks them.
    Resolution Resolve(int moduleId) const;

    const std::vector<AssemblyEntry>& Assemblies() const { return assemblies_; }
    const std::vector<ModuleEntry>& Modules() const { return modules_; }
    const std::vector<RightEntry>& Rights() const { return rights_; }

private:
    std::vector<AssemblyEntry> assemblies_;
    std::vector<ModuleEntry> modules_;
    std::vector<RightEntry> rights_;
    std::vector<std::unique_ptr<QLibrary>> libraries_;
};
