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
// after login. Every module library (and the program) holds its own instance.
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

#define VT_ASSEMBLY_EXPORT Q_DECL_EXPORT

// The module's descriptor, created empty on first use. The only export of a module library.
extern "C" VT_ASSEMBLY_EXPORT TAssembly* GetAssembly();
// The descriptor when it has been created, else none; never creates it.
TAssembly* FindAssembly();

// Runs a module's registration function when its library is loaded:
//   static void Register(TAssembly& a) { a.SetID("Patron"); ... }
//   VT_MODULE_STARTUP(Register)
#define VT_MODULE_STARTUP(registerFunction)                                                                  \
    namespace {                                                                                              \
    const bool vtModuleStartup_ = (registerFunction(*GetAssembly()), true);                                  \
    }
