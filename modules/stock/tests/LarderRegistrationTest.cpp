// What the module Larder registers with the shell, loaded the way the shell loads it.
#include "TAssembly.h"

#include <QLibrary>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One expected function row: its numeric ID and its caption as UTF-8 bytes, turned into a QString
// only when compared.
struct Entry {
    int id;
    const char* caption;
};

// The expected functions in registration order, IDs 70001 to 70016; Modules must hold a group
// entry followed by exactly these.
const std::vector<Entry> kTable = {
    {70001, "登记期初库存"}, {70002, "其它入库"},     {70003, "其它出库"},     {70004, "库存调拨"},
    {70005, "库存调价"},     {70006, "商品价格分析"}, {70007, "库存状况"},     {70008, "费用管理"},
    {70009, "其它支出"},     {70010, "其它收入"},     {70011, "库存盘点"},     {70012, "库存台帐"},
    {70013, "内部领料"},     {70014, "库存货龄"},     {70015, "呆滞物料分析"}, {70016, "内部领料分析"},
};

TEST(LarderRegistration, RegistersTheFunctionTableInOrder) {
    QLibrary library(QStringLiteral(VT_LARDER_MODULE));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    // GetAssembly is looked up by its unmangled name and called as a function returning
    // TAssembly*; a failed resolve stops the test before the call.
    auto getAssembly = reinterpret_cast<TAssembly* (*)()>(library.resolve("GetAssembly"));
    ASSERT_TRUE(getAssembly);
    TAssembly* module = getAssembly();
    EXPECT_EQ(module->ID, QStringLiteral("LARDER"));
    EXPECT_EQ(module->Caption, QStringLiteral("库存"));
    // ASSERT rather than EXPECT, because the loop below reads Modules[i + 1] for every table row
    // and a shorter list would be read past its end.
    ASSERT_EQ(module->Modules.size(), kTable.size() + 1);
    // Entry 0 is the group node, kind 'C', at the root with ParentID 0.
    const TAssemblyModule& group = *module->Modules[0];
    EXPECT_EQ(group.ID, 70000);
    EXPECT_EQ(group.ParentID, 0);
    EXPECT_EQ(group.Kind, QLatin1Char('C'));
    EXPECT_EQ(group.Caption, QStringLiteral("库存"));
    for (size_t i = 0; i < kTable.size(); ++i) {
        // Offset by one to skip the group entry.
        const TAssemblyModule& m = *module->Modules[i + 1];
        EXPECT_TRUE(m.FormClass != nullptr)
            << m.ID
            << ": the stock bill, money bill and requisition lists and the reports have their windows";
        EXPECT_EQ(m.ID, kTable[i].id);
        EXPECT_EQ(m.ParentID, 70000) << m.ID;
        EXPECT_EQ(m.Kind, QLatin1Char('F')) << m.ID;
        EXPECT_EQ(m.Caption, QString::fromUtf8(kTable[i].caption)) << m.ID;
    }
}

} // namespace
