#pragma once

// The administration module with every other module built, each loaded as the shell loads it and
// logged in with the test's session, as the home console sees them.
#include "StewardModuleFixture.h"

#include <QLibrary>
#include <memory>
#include <vector>

class AllModulesFixture : public StewardModuleFixture {
protected:
    void SetUp() override {
        StewardModuleFixture::SetUp();
        if (HasFatalFailure())
            return;
        shell.assemblies = {module};
        for (const QString& file :
             QStringLiteral(VT_MODULE_FILES).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            auto library = std::make_unique<QLibrary>(file);
            ASSERT_TRUE(library->load()) << file.toStdString();
            auto* assembly = reinterpret_cast<TAssembly* (*)()>(library->resolve("GetAssembly"))();
            if (assembly == module)
                continue;
            logIn(assembly);
            others.push_back(assembly);
            libraries.push_back(std::move(library));
            shell.assemblies.push_back(assembly);
        }
    }
    void TearDown() override {
        // None when the engine is not configured and SetUp skipped the test.
        for (TAssembly* a : others)
            a->Connection = nullptr;
        StewardModuleFixture::TearDown();
    }
    const TAssemblyModule* FindAnywhere(int id) const {
        if (const TAssemblyModule* entry = module->FindModule(id))
            return entry;
        for (TAssembly* a : others)
            if (const TAssemblyModule* entry = a->FindModule(id))
                return entry;
        return nullptr;
    }
    // The module under test first, then the others in the order they were loaded.
    std::vector<TAssembly*> All() const {
        std::vector<TAssembly*> all{module};
        all.insert(all.end(), others.begin(), others.end());
        return all;
    }

    std::vector<std::unique_ptr<QLibrary>> libraries;
    std::vector<TAssembly*> others;
};
