#pragma once

#include "TAssemblyModule.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

namespace db {
class Connection;
}

// A module's descriptor: what the module registers at start-up and what the shell writes into it
// after login. Every module library holds its own instance (TModuleAssembly, made by
// VT_MODULE_STARTUP); the program holds one more, GetAssembly's.
class TAssembly {
public:
    TAssembly() = default;
    TAssembly(const TAssembly&) = delete;
    TAssembly& operator=(const TAssembly&) = delete;

    // Stores the module ID upper-cased.
    void SetID(const QString& id);
    TAssemblyModule& AddModule(int id, int parentId, const QString& caption, QChar kind,
                               TFormClass formClass = nullptr);
    // Clears the open instance of the first entry with this ID only.
    void ClearFormInstance(int id);
    // First entry with this ID, or none.
    TAssemblyModule* FindModule(int id) const;

    QString ID;
    QString Caption;
    std::vector<std::unique_ptr<TAssemblyModule>> Modules; // in registration order

    // Written by the shell once after login; module code only reads them.
    db::Connection* Connection = nullptr; // not owned
    int CompID = 0;
    QString UserID;
    QString UserName;
    QString ResourceInstance; // folder (or resource prefix) of the skin images
};

// A module library's own descriptor, known to the program's framework while the library is loaded.
class TModuleAssembly : public TAssembly {
public:
    TModuleAssembly();
    ~TModuleAssembly();
};

#define VT_ASSEMBLY_EXPORT Q_DECL_EXPORT

// The program's descriptor, created empty on first use. The framework is one shared library in the
// running program, so the session the shell writes after login (connection, company, user, skin
// folder) is read by every module through this one descriptor (AssemblyUtils.h); the shell writes the
// same into each module's descriptor too. A module library exports its own GetAssembly instead.
extern "C" VT_ASSEMBLY_EXPORT TAssembly* GetAssembly();
// The program's descriptor when it has been created, else none; never creates it.
TAssembly* FindAssembly();
// The descriptors of the module libraries loaded, in loading order.
std::vector<TAssembly*> ModuleAssemblies();

// Runs a module's registration function when its library is loaded, into the library's own
// descriptor, which the library exports as GetAssembly:
//   static void Register(TAssembly& a) { a.SetID("Patron"); ... }
//   VT_MODULE_STARTUP(Register)
// The descriptor is reached through a function of the library's own: a call of GetAssembly inside
// the library would find the program's first.
#define VT_MODULE_STARTUP(registerFunction)                                                                  \
    namespace {                                                                                              \
    TAssembly& vtModuleAssembly_() {                                                                         \
        static TModuleAssembly assembly;                                                                     \
        return assembly;                                                                                     \
    }                                                                                                        \
    const bool vtModuleStartup_ = (registerFunction(vtModuleAssembly_()), true);                             \
    }                                                                                                        \
    extern "C" VT_ASSEMBLY_EXPORT TAssembly* GetAssembly() {                                                 \
        return &vtModuleAssembly_();                                                                         \
    }
