// The windows the shell opens for the clerk come to the front with the focus, kept above the main
// window by the window manager: the help button's and a ringing telephone's call window, and the
// reminders.
#include "ShellFixture.h"
#include "SimulatedPhoneBox.h"
#include "TSkinImage.h"
#include "TdlgCustomerCall.h"
#include "TfrmWarning.h"

#include <QApplication>
#include <QWindow>
#include <QtTest/QTest>
#include <functional>

namespace {

class WindowsInFrontTest : public ShellFixture {
protected:
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TdlgCustomerCall*>(w))
                delete w;
        ShellFixture::TearDown();
    }

public:
    // The visible window of that class that is not the main window.
    template <class T> T* Shown() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<T*>(w); found && found->isVisible())
                return found;
        return nullptr;
    }
    void Click(const char* name) {
        auto* image = window->findChild<TSkinImage*>(QLatin1String(name));
        ASSERT_NE(image, nullptr) << name;
        emit image->clicked();
    }
    phonebox::SimulatedPhoneBox box;
};

struct FrontCase {
    const char* name;
    std::function<void(WindowsInFrontTest&)> open;
    std::function<QWidget*(WindowsInFrontTest&)> opened;
};

TEST_P(WindowsInFrontTest, AWindowOpenedForTheClerkStandsAboveTheMainWindowWithTheFocus) {
    Login();
    window->SetPhoneBox(&box);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const FrontCase cases[] = {
        {"help button", [](WindowsInFrontTest& t) { t.Click("btnSysHelp"); },
         [](WindowsInFrontTest& t) -> QWidget* { return t.Shown<TdlgCustomerCall>(); }},
        // A call rings on the telephone box's own time, not on a click of the clerk's.
        {"ringing telephone",
         [](WindowsInFrontTest& t) { emit t.box.IncomingCall(QStringLiteral("13800138000")); },
         [](WindowsInFrontTest& t) -> QWidget* { return t.Shown<TdlgCustomerCall>(); }},
        {"reminders", [](WindowsInFrontTest& t) { t.Click("btnWarning"); },
         [](WindowsInFrontTest& t) -> QWidget* { return t.Shown<TfrmWarning>(); }},
    };
    for (const FrontCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.open(*this);
        QWidget* opened = c.opened(*this);
        ASSERT_NE(opened, nullptr);
        ASSERT_NE(opened->windowHandle(), nullptr);
        EXPECT_EQ(opened->windowHandle()->transientParent(), window->windowHandle());
        EXPECT_TRUE(QTest::qWaitForWindowActive(opened));
        EXPECT_TRUE(opened->windowFlags() & Qt::WindowStaysOnTopHint);
        opened->close();
        Flush();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, WindowsInFrontTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
