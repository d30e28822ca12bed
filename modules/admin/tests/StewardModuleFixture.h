#pragma once

// The administration module as the shell loads it (ModuleFixture). Its dialogs are created, not
// shown; the console is a plain widget; the test's own rows go through the schema owner. The data
// modules of the test program's own copy share the same session, and the company has two shops
// and another company one.
#include "ModuleFixture.h"
#include "StewardFakeShell.h"

class StewardModuleFixture : public testsupport::ModuleFixture<StewardFakeShell> {
protected:
    StewardModuleFixture()
        : ModuleFixture({.file = VT_STEWARD_MODULE,
                         .dialogsShown = false,
                         .onlyModuleForms = false,
                         .rowsAsOwner = true}) {}

    void SetUp() override {
        ModuleFixture::SetUp();
        if (HasFatalFailure())
            return;
        logIn(GetAssembly());
        run("INSERT INTO Dept (CompID, DeptID, DeptName, ParentID, IsShop, IsLast, Disabled) VALUES "
            "(7, 'D01', '总店', '', 'Y', 'Y', 'N'), (7, 'D02', '二店', '', 'Y', 'Y', 'N'), "
            "(8, 'D01', '别家店', '', 'Y', 'Y', 'N')");
    }
    void TearDown() override {
        ModuleFixture::TearDown();
        if (TAssembly* own = GetAssembly())
            own->Connection = nullptr;
    }

    // Opens a window of the test program's own copy of the module, as the shell opens it.
    template <class T>
    T* openOwn(int id, const QString& params = QStringLiteral("{}"), const QString& rights = allRights()) {
        if (form)
            delete form.data();
        auto* w = new T(&shell);
        form = w;
        w->setProperty("Tag", id);
        w->SetRightsAndParams(rights, params);
        w->Initialise();
        w->show();
        return w;
    }
};
