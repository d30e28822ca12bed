// What the module Retail registers with the shell, loaded the way the shell loads it.
#include "TAssembly.h"

#include <QLibrary>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Loads the built module library the way the shell does and reads its registration through the
// exported GetAssembly.
TEST(RetailRegistration, RegistersTheFunctionTableInOrder) {
    QLibrary library(QStringLiteral(VT_RETAIL_MODULE));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    auto getAssembly = reinterpret_cast<TAssembly* (*)()>(library.resolve("GetAssembly"));
    ASSERT_TRUE(getAssembly);
    TAssembly* module = getAssembly();
    // The ID is checked in capitals, as the loaded library reports it.
    EXPECT_EQ(module->ID, QStringLiteral("RETAIL"));
    EXPECT_EQ(module->Caption, QStringLiteral("销售"));
    // Each row holds the function's ID, parent, kind, caption and whether it has a form factory.
    // Sales orders, 60001, have no window.
    const std::vector<std::tuple<int, int, char, const char*, bool>> table = {
        {60000, 0, 'C', "销售", false},
        {60001, 60000, 'F', "销售订单", false},
        {60002, 60000, 'F', "销售出库", true},
        {60003, 60000, 'F', "销售收款", true}};
    // The size is checked first so that indexing below stays in range. Entries are compared by
    // position, so the order of registration matters.
    ASSERT_EQ(module->Modules.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        const auto& [id, parent, kind, caption, window] = table[i];
        const TAssemblyModule& m = *module->Modules[i];
        EXPECT_EQ(m.ID, id);
        EXPECT_EQ(m.ParentID, parent) << id;
        EXPECT_EQ(m.Kind, QLatin1Char(kind)) << id;
        EXPECT_EQ(m.Caption, QString::fromUtf8(caption)) << id;
        EXPECT_EQ(m.FormClass != nullptr, window) << id;
    }
}

} // namespace
