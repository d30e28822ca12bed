// What the module registers with the shell, and every registered window opening offscreen.
#include "BasisModuleFixture.h"

namespace {

using BasisRegistrationTest = BasisModuleFixture;

// One expected function entry, giving its ID, its parent ID, its kind letter and its caption.
struct Entry {
    int id;
    int parent;
    QChar kind;
    const char* caption;
};

// The entries are listed in the order the module must register them. 30013 and 30014 hang under
// 90000 rather than under the group 30000.
const std::vector<Entry> kTable = {
    {30000, 0, QLatin1Char('C'), "基础资料"},
    {30001, 30000, QLatin1Char('F'), "数据字典"},
    {30002, 30000, QLatin1Char('D'), "数据字典维护"},
    {30003, 30000, QLatin1Char('F'), "车型档案"},
    {30004, 30000, QLatin1Char('F'), "销售项目"},
    {30005, 30000, QLatin1Char('F'), "施工项目"},
    {30006, 30000, QLatin1Char('F'), "维修记录"},
    {30007, 30000, QLatin1Char('F'), "统计分析"},
    {30008, 30000, QLatin1Char('F'), "供应商维护"},
    {30009, 30000, QLatin1Char('F'), "商品信息"},
    {30010, 30000, QLatin1Char('F'), "仓库"},
    {30011, 30000, QLatin1Char('F'), "员工档案管理"},
    {30012, 30000, QLatin1Char('F'), "材料号维护"},
    {30013, 90000, QLatin1Char('F'), "微信回复设置"},
    {30014, 90000, QLatin1Char('F'), "微信模板消息设置"},
};

TEST_P(BasisRegistrationTest, RegistersTheFunctionTableInOrder) {
    EXPECT_EQ(module->ID, QStringLiteral("BASIS"));
    EXPECT_EQ(module->Caption, QStringLiteral("基础资料"));
    // The size is asserted first so the indexed loop cannot run past the end of Modules.
    ASSERT_EQ(module->Modules.size(), kTable.size());
    for (size_t i = 0; i < kTable.size(); ++i) {
        const TAssemblyModule& m = *module->Modules[i];
        EXPECT_EQ(m.ID, kTable[i].id);
        EXPECT_EQ(m.ParentID, kTable[i].parent) << m.ID;
        EXPECT_EQ(m.Kind, kTable[i].kind) << m.ID;
        EXPECT_EQ(m.Caption, QString::fromUtf8(kTable[i].caption)) << m.ID;
    }
}

TEST_P(BasisRegistrationTest, GroupAndListedOnlyEntriesOpenNothing) {
    // The group entry and three 'F' entries have no form class, so opening any of them returns
    // null.
    for (const int id : {30000, 30006, 30007, 30010}) {
        ASSERT_NE(module->FindModule(id), nullptr);
        EXPECT_EQ(module->FindModule(id)->FormClass, nullptr) << id;
        EXPECT_EQ(open(id), nullptr) << id;
    }
}

TEST_P(BasisRegistrationTest, EveryRegisteredWindowOpensOffscreen) {
    for (const Entry& e : kTable) {
        TAssemblyModule* entry = module->FindModule(e.id);
        // Entries without a form class are skipped here because the previous test already covers
        // them.
        if (!entry->FormClass)
            continue;
        boxes.clear();
        // 30002 needs a DictSort parameter, while every other window gets an empty JSON object.
        QWidget* w =
            open(e.id, e.id == 30002 ? QStringLiteral(R"({"DictSort":"产地"})") : QStringLiteral("{}"));
        ASSERT_NE(w, nullptr) << e.id;
        // Events are processed first so the window has been shown before its visibility is
        // checked.
        QApplication::processEvents();
        EXPECT_TRUE(w->isVisible()) << e.id;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(e.caption)) << e.id; // the table's caption wins
        // No message box may appear while a window opens. On failure the last box's text is
        // printed.
        EXPECT_TRUE(boxes.empty()) << e.id << ": " << lastBox().toStdString();
        w->close();
        // Events are processed after each close so the final check finds the closed form cleared.
        QApplication::processEvents();
    }
    // Closed windows are gone and their entries cleared.
    EXPECT_TRUE(module->FindModule(30001)->Form.isNull());
}

// Each test runs once for each engine that testsupport::engines() returns.
INSTANTIATE_TEST_SUITE_P(Engines, BasisRegistrationTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
