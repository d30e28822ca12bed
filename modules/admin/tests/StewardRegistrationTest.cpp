// What the module registers with the shell, and every registered window opening offscreen.
#include "StewardModuleFixture.h"

namespace {

using StewardRegistrationTest = StewardModuleFixture;

// One expected registration: the function id, its kind letter, its caption, and whether a window
// factory is registered for it.
struct Entry {
    int id;
    QChar kind;
    const char* caption;
    bool window;
};

// Kept in registration order, because the test compares index by index; 10011 comes before 10010
// here. Entries whose window is false have no FormClass, and the window test skips them.
const std::vector<Entry> kTable = {
    {10000, QLatin1Char('C'), "系统", false},         {10001, QLatin1Char('F'), "用户管理", true},
    {10002, QLatin1Char('F'), "门店管理", true},      {10003, QLatin1Char('F'), "用户组管理", false},
    {10004, QLatin1Char('F'), "岗位设置", false},     {10005, QLatin1Char('F'), "部件管理", true},
    {10006, QLatin1Char('D'), "菜单配置工具", true},  {10007, QLatin1Char('F'), "主控台", true},
    {10008, QLatin1Char('D'), "系统参数配置", false}, {10009, QLatin1Char('F'), "快捷助手配置", false},
    {10011, QLatin1Char('F'), "内部公告", true},      {10010, QLatin1Char('D'), "密码修改", true},
    {10013, QLatin1Char('F'), "系统锁定", true},      {10015, QLatin1Char('F'), "系统设置", true},
};

// Checks the module's ID and caption, then each registered entry against the kTable row at the
// same index. The first entry is the root, with ParentID 0, and every later entry has parent
// 10000. The count of seeded module rows for STEWARD must equal the table's size.
TEST_P(StewardRegistrationTest, RegistersTheFunctionTableInOrder) {
    EXPECT_EQ(module->ID, QStringLiteral("STEWARD"));
    EXPECT_EQ(module->Caption, QStringLiteral("系统"));
    ASSERT_EQ(module->Modules.size(), kTable.size());
    for (size_t i = 0; i < kTable.size(); ++i) {
        const TAssemblyModule& m = *module->Modules[i];
        EXPECT_EQ(m.ID, kTable[i].id);
        EXPECT_EQ(m.ParentID, i == 0 ? 0 : 10000) << m.ID;
        EXPECT_EQ(m.Kind, kTable[i].kind) << m.ID;
        EXPECT_EQ(m.Caption, QString::fromUtf8(kTable[i].caption)) << m.ID;
        EXPECT_EQ(m.FormClass != nullptr, kTable[i].window) << m.ID;
    }
    // The installed rows of the seed match what the library registers.
    EXPECT_EQ(count(QStringLiteral("module"), QStringLiteral("MODULE_ASSEMBLYID = 'STEWARD'")),
              int(kTable.size()));
}

// For each entry with a window, opens it through the shell, shows it and lets events run. It then
// checks that the window is visible, carries its caption as title and raised no message box.
TEST_P(StewardRegistrationTest, EveryRegisteredWindowOpensOffscreen) {
    for (const Entry& e : kTable) {
        if (!e.window)
            continue;
        // boxes is cleared for each window, so a message raised while opening is reported against
        // that id.
        boxes.clear();
        QWidget* w = open(e.id);
        ASSERT_NE(w, nullptr) << e.id;
        w->show();
        QApplication::processEvents();
        EXPECT_TRUE(w->isVisible()) << e.id;
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(e.caption)) << e.id;
        EXPECT_TRUE(boxes.empty()) << e.id << ": " << lastBox().toStdString();
        // Screenshots are saved only on the SQLite run.
        if (GetParam() == db::Engine::SQLite)
            w->grab().save(QStringLiteral("/tmp/steward-%1.png").arg(e.id));
        w->close();
        QApplication::processEvents();
    }
}

// Opening function 10013 must give a window that fills its own background with red.
TEST_P(StewardRegistrationTest, TheLockWindowIsAPlainRedPage) {
    QWidget* w = open(10013);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_TRUE(w->autoFillBackground());
}

INSTANTIATE_TEST_SUITE_P(Engines, StewardRegistrationTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
