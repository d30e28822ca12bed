#pragma once

#include "TdmlBaseDBExp.h"

class TAssembly;

// The installed modules (table Assembly, shared by every company) and the functions of the
// selected one (table module), and the installation of a module file: only a file inside the
// program's Assembly folder whose name is a plain module ID (letters, digits, '_') that its own
// descriptor carries; the module, its functions and the menu copy are written in one transaction.
class TdmlAssemblyManager_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlAssemblyManager_D(QObject* owner = nullptr);
    ~TdmlAssemblyManager_D() override;

    db::Provider ModuleProvider;
    db::ClientDataSet* qryClientModule;

    void SetConnection(db::Connection* connection) override;
    // All installed modules.
    void Query();
    // The functions of the module.
    void LoadModules(const QString& assemblyId);

    // Installs a module file and returns the message to show (empty: nothing to show).
    QString InstallFile(const QString& fileName, const QString& assemblyFolder);
    bool IsAssemblyInstalled(const QString& assemblyId);
    // Writes the module, its functions and their menu copy in one transaction; throws db::Error
    // (nothing written) on failure.
    void InstallAssembly(const TAssembly& assembly);
    static bool IsPlainName(const QString& id);

    static constexpr const char* kCreatorId = "0";
    static constexpr const char* kCreator = "系统";
};
