#pragma once

// The base-data module as the shell loads it (ModuleFixture): every window, its dictionary dialog
// too, is shown; the test's own rows go through the company's connection.
#include "BasisFakeShell.h"
#include "ModuleFixture.h"

class BasisModuleFixture : public testsupport::ModuleFixture<BasisFakeShell> {
protected:
    BasisModuleFixture() : ModuleFixture({.file = VT_BASIS_MODULE}) {}
};
