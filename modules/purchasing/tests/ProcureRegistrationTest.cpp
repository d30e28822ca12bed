// What the module Procure registers with the shell, loaded the way the shell loads it.
#include "TAssembly.h"

#include <QLibrary>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Loads the module's library from the build-time path VT_PROCURE_MODULE, resolves its exported
// GetAssembly and checks the module's ID, caption and function table. Each entry is an ID, a
// parent ID, a kind, a caption and whether it has a window class, in registration order: one root
// of kind 'C' and eight children of kind 'F', the last six with windows.
TEST(ProcureRegistration, RegistersTheFunctionTableInOrder) {
    QLibrary library(QStringLiteral(VT_PROCURE_MODULE));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    auto getAssembly = reinterpret_cast<TAssembly* (*)()>(library.resolve("GetAssembly"));
    ASSERT_TRUE(getAssembly);
    TAssembly* module = getAssembly();
    EXPECT_EQ(module->ID, QStringLiteral("PROCURE"));
    EXPECT_EQ(module->Caption, QStringLiteral("采购管理"));
    const std::vector<std::tuple<int, int, char, const char*, bool>> table = {
        {50000, 0, 'C', "采购管理", false},        {50001, 50000, 'F', "采购询价", false},
        {50002, 50000, 'F', "采购订单", false},    {50003, 50000, 'F', "采购入库", true},
        {50004, 50000, 'F', "采购退货", true},     {50005, 50000, 'F', "采购付款", true},
        {50006, 50000, 'F', "商品采购明细", true}, {50007, 50000, 'F', "商品采购汇总", true},
        {50008, 50000, 'F', "应付帐款统计", true}};
    // The size is asserted first so the indexed loop cannot read past the module list.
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
