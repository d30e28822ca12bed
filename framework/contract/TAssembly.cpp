/*
 * Keeps the program's own descriptor, created by the first GetAssembly and held for the process.
 * It also keeps a list of the module libraries' descriptors, which each TModuleAssembly joins when
 * built and leaves when destroyed.
 */
#include "TAssembly.h"

#include <algorithm>
#include <utility>

void TAssembly::SetID(const QString& id) {
    ID = id.toUpper();
}

TAssemblyModule& TAssembly::AddModule(int id, int parentId, const QString& caption, QChar kind,
                                      TFormClass formClass) {
    auto entry = std::make_unique<TAssemblyModule>();
    entry->ID = id;
    entry->ParentID = parentId;
    entry->Caption = caption;
    entry->Kind = kind;
    entry->FormClass = formClass;
    Modules.push_back(std::move(entry));
    // Each entry has its own heap block, so the returned reference stays valid when later
    // additions grow Modules.
    return *Modules.back();
}

TAssemblyModule* TAssembly::FindModule(int id) const {
    for (const auto& m : Modules)
        if (m->ID == id)
            return m.get();
    return nullptr;
}

void TAssembly::ClearFormInstance(int id) {
    if (TAssemblyModule* m = FindModule(id))
        m->Form.clear();
}

namespace {

// Lives as long as the program; the shell never frees it.
std::unique_ptr<TAssembly>& instance() {
    static std::unique_ptr<TAssembly> assembly;
    return assembly;
}

// The module libraries' descriptors; never freed, as a library's descriptor may go after it.
std::vector<TAssembly*>& modules() {
    // Allocated and never deleted, so a descriptor destroyed during process exit still finds the
    // list to leave.
    static auto* list = new std::vector<TAssembly*>;
    return *list;
}

} // namespace

TModuleAssembly::TModuleAssembly() {
    modules().push_back(this);
}

TModuleAssembly::~TModuleAssembly() {
    std::erase(modules(), this);
}

extern "C" TAssembly* GetAssembly() {
    if (!instance())
        instance() = std::make_unique<TAssembly>();
    return instance().get();
}

TAssembly* FindAssembly() {
    return instance().get();
}

std::vector<TAssembly*> ModuleAssemblies() {
    return modules();
}
