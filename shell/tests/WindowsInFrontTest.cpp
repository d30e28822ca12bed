// The windows the shell opens for the clerk come to the front with the focus, kept above the main
// window by the window manager: the help button's and a ringing telephone's call window, and the
// reminders. The call window takes the clerk's clicks while a modal editor is open.
#include "ShellFixture.h"
#include "SimulatedPhoneBox.h"
#include "TSkinImage.h"
#include "TdlgCustomerCall.h"
#include "TfrmBaseCardEdit.h"
#include "TfrmWarning.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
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

// A click as the window system delivers it, where Qt drops what a modal window blocks.
void ClickThroughTheWindow(QWidget* control) {
    QWidget* top = control->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      control->mapTo(top, control->rect().center()));
}

struct ModalCase {
    const char* name;
    bool ringsFirst;    // the call rings before the editor opens
    bool boxOverEditor; // a message box opens over the editor and goes before the click
};

TEST_P(WindowsInFrontTest, TheCallWindowTakesClicksWhileAModalEditorIsOpen) {
    Login();
    window->show();
    const ModalCase cases[] = {
        {"the call rings, then the editor opens", true, false},
        {"the editor opens, then the call rings", false, false},
        {"a box over the editor went", false, true},
    };
    for (const ModalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A window behind the editor, which the editor keeps blocking.
        QPushButton behind(QStringLiteral("behind"));
        int behindClicks = 0;
        QObject::connect(&behind, &QPushButton::clicked, [&] { ++behindClicks; });
        behind.show();
        TdlgCustomerCall* call = nullptr;
        if (c.ringsFirst)
            call = window->IncomingCall(QStringLiteral("13800138000"));
        TfrmBaseCardEdit editor;
        editor.setWindowModality(Qt::ApplicationModal); // as the editors show themselves
        editor.show();
        if (!c.ringsFirst)
            call = window->IncomingCall(QStringLiteral("13800138000"));
        if (c.boxOverEditor) {
            auto* box = new QDialog(&editor);
            box->setWindowModality(Qt::ApplicationModal);
            box->show();
            box->hide();
            delete box;
            Flush();
        }
        ClickThroughTheWindow(&behind);
        EXPECT_EQ(behindClicks, 0) << "the editor no longer blocks the windows behind it";
        auto* hangUp = call->findChild<QLabel*>(QStringLiteral("imgGD"));
        ASSERT_NE(hangUp, nullptr);
        ClickThroughTheWindow(hangUp);
        Flush();
        EXPECT_EQ(Shown<TdlgCustomerCall>(), nullptr) << "挂断 did nothing";
        if (TdlgCustomerCall* left = Shown<TdlgCustomerCall>())
            delete left;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, WindowsInFrontTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
