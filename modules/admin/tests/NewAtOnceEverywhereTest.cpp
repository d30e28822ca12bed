// A list opens ready for a new row: in every registered list window that shows 新增, to a user who
// may add, 新增 can be pressed at once, before any 查找.
#include "EveryWindowFixture.h"

namespace {

using NewAtOnceEverywhereTest = EveryWindowFixture;

TEST_P(NewAtOnceEverywhereTest, NewIsOfferedBeforeAnySearch) {
    QStringList offered;
    const QStringList faults = CheckEveryWindow(DockArea(), {}, [&](QWidget& window, const QSize&) {
        QStringList found;
        if (!window.inherits("TfrmBaseGrid"))
            return found;
        // The window's own 新增: a card editor it holds hidden has one of the same name.
        for (QPushButton* b : window.findChildren<QPushButton*>(QStringLiteral("btnNew"))) {
            if (!b->isVisibleTo(&window))
                continue;
            if (b->isEnabled())
                offered << window.windowTitle();
            else
                found << window.windowTitle() + QStringLiteral(": 新增 greyed until 查找");
        }
        return found;
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
    for (const char* list : {"车辆登记", "客户会员登记"})
        EXPECT_TRUE(offered.contains(QString::fromUtf8(list))) << list;
}

INSTANTIATE_TEST_SUITE_P(Engines, NewAtOnceEverywhereTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
