/*
 * Checks the message-box routines in two modes. With an answerer set, they hand a MessageRequest
 * to it and return its answer. With none, they open the real modal box, which a test drives from a
 * polling timer because the routine blocks until the box closes. The other tests exercise the
 * dialog base classes directly: the corner mask, maximise and restore, centring on the shell
 * window, caption colours and the IModuleForm calls. AnswererFixture calls
 * TMessageDialogs::Install before each test and clears the answerer afterwards, so no answerer
 * carries over between tests.
 */
#include "AssemblyUtils.h"
#include "FakeClientShell.h"
#include "MessageBoxes.h"
#include "TMessageDialogs.h"
#include "TSkinImage.h"
#include "TfrmBaseDialog.h"
#include "TfrmBaseDialog2.h"
#include "TfrmInfoBox.h"
#include "TfrmWaringBox.h"
#include "TfrmYesNoBox.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Acts on the modal box as soon as it is shown (the routines block in their own event loop).
void WhenModalShown(std::function<void(QWidget*)> act) {
    // The timer has no parent and is freed by deleteLater after it acts. It polls every 5 ms
    // because the call that opens the box returns only once the box is closed.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        // Ticks are ignored until a modal exists and is visible, so the checks see the box fully
        // laid out.
        if (!modal || !modal->isVisible())
            return;
        // The timer is stopped before act runs because act closes the box, and a later tick must
        // not act on some other modal.
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

// Window states change when the platform reports them; let it catch up.
bool SettlesTo(const QWidget& w, bool maximised) {
    // Runs up to 200 rounds of at most 5 ms each, stopping as soon as the state matches; the
    // caller still checks the returned value.
    for (int i = 0; i < 200 && w.isMaximized() != maximised; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return w.isMaximized() == maximised;
}

class AnswererFixture : public ::testing::Test {
protected:
    // Without an answerer the requests reach the dialogs, as in the program.
    void SetUp() override { TMessageDialogs::Install(); }
    // Clearing the answerer with an empty function sends the next test's requests to the dialogs
    // again.
    void TearDown() override { SetMessageAnswerer({}); }
};

TEST_F(AnswererFixture, RoutinesPassTitleTextAndAnswerThroughTheSeam) {
    std::vector<MessageRequest> seen;
    bool answer = false;
    // The answerer is called once per routine, in order. Because it reads answer by reference, the
    // second yes/no call returns true.
    SetMessageAnswerer([&](const MessageRequest& r) {
        seen.push_back(r);
        return answer;
    });
    ShowInfoBox(QStringLiteral("保存成功！"));
    ShowWarningBox(QStringLiteral("保存失败！"));
    EXPECT_FALSE(ShowYesNoBox(QStringLiteral("确定删除吗？")));
    answer = true;
    EXPECT_TRUE(ShowYesNoBox(QStringLiteral("确定删除吗？")));

    // The info and warning routines also reach the answerer, even though their result is ignored.
    ASSERT_EQ(seen.size(), 4u);
    const std::vector<std::pair<MessageKind, QString>> expected{
        {MessageKind::Information, QStringLiteral("提示信息")},
        {MessageKind::Warning, QStringLiteral("警告")},
        {MessageKind::Question, QStringLiteral("询问")},
        {MessageKind::Question, QStringLiteral("询问")}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].kind, expected[i].first) << i;
        EXPECT_EQ(seen[i].title, expected[i].second) << i;
    }
    EXPECT_EQ(seen[0].text, QStringLiteral("保存成功！"));
    EXPECT_EQ(seen[1].text, QStringLiteral("保存失败！"));
    EXPECT_EQ(seen[2].text, QStringLiteral("确定删除吗？"));
}

// How a test ends the real box.
enum class Answer { ClickOK, ClickNo, PressEnter, PressEscape, ClickClose };

// One row per box kind and way of ending it. closeMargin is the pixel gap between the close
// image's right edge and the caption panel's right edge, and result is what the routine must
// return.
struct RealBoxCase {
    const char* name;
    MessageKind kind;
    const char* className;
    QString title;
    QString okText;
    bool hasNo;
    bool closeVisible;
    TSkinImage::Glyph icon;
    int closeMargin;
    Answer answer;
    bool result;
};

class RealBoxTest : public AnswererFixture, public ::testing::WithParamInterface<RealBoxCase> {};

TEST_P(RealBoxTest, ShowsTheBoxAndReturnsTheAnswer) {
    const RealBoxCase& c = GetParam();
    // Removes any answerer so the routine opens the real dialog.
    SetMessageAnswerer({});
    const QString text = QStringLiteral("第一行\n第二行");
    bool checked = false;
    // The checks run inside the box's own event loop, and checked proves the callback ran before
    // the routine returned.
    WhenModalShown([&](QWidget* modal) {
        checked = true;
        EXPECT_STREQ(modal->metaObject()->className(), c.className);
        EXPECT_EQ(modal->windowTitle(), c.title);
        EXPECT_EQ(modal->findChild<QLabel*>(QStringLiteral("lblCaption"))->text(), c.title);
        EXPECT_EQ(modal->findChild<QPlainTextEdit*>(QStringLiteral("memMessage"))->toPlainText(), text);
        EXPECT_TRUE(modal->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(modal->parentWidget(), nullptr);
        auto* ok = modal->findChild<QPushButton*>(QStringLiteral("btnOK"));
        EXPECT_EQ(ok->text(), c.okText);
        EXPECT_TRUE(ok->isDefault());
        auto* no = modal->findChild<QPushButton*>(QStringLiteral("btnNo"));
        EXPECT_EQ(no != nullptr, c.hasNo);
        if (no) {
            EXPECT_EQ(no->text(), QStringLiteral("否"));
        }
        auto* icon = modal->findChild<TSkinImage*>(QStringLiteral("imgIcon"));
        EXPECT_EQ(icon->FallbackGlyph(), c.icon);
        auto* close = modal->findChild<TSkinImage*>(QStringLiteral("btnClose"));
        auto* caption = modal->findChild<QFrame*>(QStringLiteral("pnlCaption"));
        EXPECT_EQ(close->isVisible(), c.closeVisible);
        // right() is inclusive, so right() + 1 is the first column past the image. With a margin
        // of 6 on a 400-wide caption, the image ends at column 393.
        EXPECT_EQ(caption->width() - (close->geometry().right() + 1), c.closeMargin);
        // Boxes have square corners.
        EXPECT_TRUE(modal->mask().isEmpty());

        switch (c.answer) {
        case Answer::ClickOK:
            ok->click();
            break;
        case Answer::ClickNo:
            no->click();
            break;
        case Answer::PressEnter:
        case Answer::PressEscape: {
            // The key goes straight to the box. The table expects true for Return and false for
            // Escape on the yes/no box.
            QKeyEvent key(QEvent::KeyPress, c.answer == Answer::PressEnter ? Qt::Key_Return : Qt::Key_Escape,
                          Qt::NoModifier);
            QApplication::sendEvent(modal, &key);
            break;
        }
        case Answer::ClickClose:
            // The close image is not a push button, so its clicked signal is emitted directly.
            emit close->clicked();
            break;
        }
    });

    // Only the yes/no routine returns a value. The others leave result at true, which is what
    // their rows expect.
    bool result = true;
    switch (c.kind) {
    case MessageKind::Information:
        ShowInfoBox(text);
        break;
    case MessageKind::Warning:
        ShowWarningBox(text);
        break;
    case MessageKind::Question:
        result = ShowYesNoBox(text);
        break;
    }
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, c.result);
    // No modal may remain, or the next test's timer could act on a stale box.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

using G = TSkinImage::Glyph;
// The warning box uses the Error glyph and a margin of 5, and only the question box hides the
// close image. Each row's name field becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    Boxes, RealBoxTest,
    ::testing::Values(RealBoxCase{"InfoOK", MessageKind::Information, "TfrmInfoBox", "提示信息", "确 定",
                                  false, true, G::Info, 6, Answer::ClickOK, true},
                      RealBoxCase{"InfoEnter", MessageKind::Information, "TfrmInfoBox", "提示信息", "确 定",
                                  false, true, G::Info, 6, Answer::PressEnter, true},
                      RealBoxCase{"InfoClose", MessageKind::Information, "TfrmInfoBox", "提示信息", "确 定",
                                  false, true, G::Info, 6, Answer::ClickClose, true},
                      RealBoxCase{"WarningOK", MessageKind::Warning, "TfrmWaringBox", "警告", "确 定", false,
                                  true, G::Error, 5, Answer::ClickOK, true},
                      RealBoxCase{"QuestionYes", MessageKind::Question, "TfrmYesNoBox", "询问", "是", true,
                                  false, G::Ask, 6, Answer::ClickOK, true},
                      RealBoxCase{"QuestionEnter", MessageKind::Question, "TfrmYesNoBox", "询问", "是", true,
                                  false, G::Ask, 6, Answer::PressEnter, true},
                      RealBoxCase{"QuestionNo", MessageKind::Question, "TfrmYesNoBox", "询问", "是", true,
                                  false, G::Ask, 6, Answer::ClickNo, false},
                      RealBoxCase{"QuestionEscape", MessageKind::Question, "TfrmYesNoBox", "询问", "是", true,
                                  false, G::Ask, 6, Answer::PressEscape, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TfrmYesNoBoxTest, ModalResultsOfTheButtons) {
    struct Case {
        const char* button;
        int result;
    };
    // The box is shown without exec, so the result can be read straight after the click.
    for (const Case& c : {Case{"btnOK", QDialog::Accepted}, Case{"btnNo", TfrmYesNoBox::ResultNo}}) {
        TfrmYesNoBox box;
        box.show();
        box.findChild<QPushButton*>(QLatin1String(c.button))->click();
        EXPECT_EQ(box.result(), c.result) << c.button;
        EXPECT_FALSE(box.isVisible());
    }
}

TEST(TfrmBaseDialogTest, RoundedRegionCutsThreePixelsAtEachTopCorner) {
    const QSize size(100, 50);
    // For a 100x50 window that is not maximised: (0,0), (1,0) and (0,1) lie outside and (1,1) and
    // (2,0) inside, mirrored at x 99. The bottom corners stay square.
    const QRegion region = TfrmBaseDialog::RoundedRegion(size, false);
    struct Case {
        QPoint p;
        bool inside;
    };
    const std::vector<Case> cases{{{0, 0}, false},  {{1, 0}, false}, {{0, 1}, false},  {{1, 1}, true},
                                  {{2, 0}, true},   {{0, 2}, true},  {{98, 0}, false}, {{99, 0}, false},
                                  {{99, 1}, false}, {{97, 0}, true}, {{98, 1}, true},  {{99, 2}, true},
                                  {{0, 49}, true},  {{99, 49}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(region.contains(c.p), c.inside) << c.p.x() << "," << c.p.y();
    // A maximised window gets the whole rectangle as its region.
    EXPECT_EQ(TfrmBaseDialog::RoundedRegion(size, true), QRegion(0, 0, 100, 50));
}

TEST(TfrmBaseDialogTest, MaximisedDialogLosesItsNotchesAndRestoringBringsThemBack) {
    TfrmBaseDialog dialog;
    EXPECT_TRUE(dialog.RoundRegion);
    dialog.show();
    // RoundRegion is on by default, so showing the dialog applies the notched mask.
    EXPECT_FALSE(dialog.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(dialog.mask().contains(QPoint(2, 0)));

    dialog.showMaximized();
    ASSERT_TRUE(SettlesTo(dialog, true));
    EXPECT_TRUE(dialog.mask().contains(QPoint(0, 0)));
    // Maximising fills the screen's available geometry, not its full area.
    EXPECT_EQ(dialog.geometry(), dialog.screen()->availableGeometry());

    dialog.showNormal();
    ASSERT_TRUE(SettlesTo(dialog, false));
    EXPECT_FALSE(dialog.mask().contains(QPoint(0, 0)));
    // After restoring, both top corners are cut again.
    EXPECT_FALSE(dialog.mask().contains(QPoint(dialog.width() - 1, 0)));
}

TEST(TfrmBaseDialogTest, MaximiseButtonTogglesAndCaptionFollowsTheTitle) {
    TfrmBaseDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("弹出对话框模板基类"));
    dialog.setWindowTitle(QStringLiteral("选择客户"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblCaption"))->text(), QStringLiteral("选择客户"));
    auto* max = dialog.findChild<TSkinImage*>(QStringLiteral("btnMax"));
    auto* close = dialog.findChild<TSkinImage*>(QStringLiteral("btnClose"));
    dialog.show();
    // The maximise image starts hidden; once shown, it sits flush against the left of the close
    // image.
    EXPECT_FALSE(max->isVisible());
    max->show();
    EXPECT_EQ(max->geometry().right() + 1, close->x());
    emit max->clicked();
    EXPECT_TRUE(SettlesTo(dialog, true));
    emit max->clicked();
    EXPECT_TRUE(SettlesTo(dialog, false));
    emit close->clicked();
    EXPECT_FALSE(dialog.isVisible());
    // Closing through the image rejects the dialog.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(TfrmBaseDialogTest, CentresOnTheMainWindow) {
    FakeClientShell shell;
    shell.setGeometry(100, 80, 900, 700);
    shell.show();
    // The shell is set only while the dialog is shown, since centring happens at show. A 300x200
    // dialog would land at (100 + 300, 80 + 250) = (400, 330).
    SetShellWindow(&shell);
    TfrmBaseDialog dialog;
    dialog.show();
    SetShellWindow(nullptr);
    EXPECT_EQ(dialog.pos(), QPoint(100 + (900 - dialog.width()) / 2, 80 + (700 - dialog.height()) / 2));
}

TEST(TfrmBaseDialogTest, ImageButtonsCentreWhileTheMouseIsOver) {
    TfrmBaseDialog dialog;
    auto* close = dialog.findChild<TSkinImage*>(QStringLiteral("btnClose"));
    EXPECT_EQ(close->ImageName(), QStringLiteral("dialog_close_edit"));
    // Centring follows the hover signals and is off at rest.
    EXPECT_FALSE(close->Centered());
    emit close->mouseEntered();
    EXPECT_TRUE(close->Centered());
    emit close->mouseLeft();
    EXPECT_FALSE(close->Centered());
}

class DialogMessageTest : public AnswererFixture {
protected:
    void SetUp() override {
        // Each request is recorded and accepted, so no dialog blocks the test.
        SetMessageAnswerer([this](const MessageRequest& r) {
            shown.push_back(r);
            return true;
        });
    }
    std::vector<MessageRequest> shown;
};

TEST_F(DialogMessageTest, DialogTakesRightsParamsAndFieldErrorsThroughTheInterface) {
    TfrmBaseDialog dialog;
    IModuleForm* form = qobject_cast<IModuleForm*>(&dialog);
    ASSERT_NE(form, nullptr);
    form->SetRightsAndParams(QStringLiteral(R"({"CanEdit":"Y"})"), QStringLiteral(R"({"名称":"甲"})"));
    EXPECT_EQ(dialog.Rights, QStringLiteral(R"({"CanEdit":"Y"})"));
    EXPECT_EQ(dialog.Params, QStringLiteral(R"({"名称":"甲"})"));
    form->SetParams(QStringLiteral("{}"));
    EXPECT_EQ(dialog.Params, QStringLiteral("{}"));

    struct Case {
        quint8 kind;
        QString text;
        bool shows;
    };
    // Only the row with kind 3, valid JSON and a non-empty f shows m in an info box. An empty f,
    // text that is not JSON, kind 0 and kind 2 show nothing.
    const std::vector<Case> cases{
        {3, QStringLiteral(R"({"f":"qryClientData.Name","m":"名称不能为空！"})"), true},
        {3, QStringLiteral(R"({"f":"","m":"名称不能为空！"})"), false},
        {3, QStringLiteral("not json"), false},
        {0, QStringLiteral(R"({"f":"qryClientData.Name","m":"x"})"), false},
        {2, QStringLiteral("GridReadOnly"), false}};
    for (const Case& c : cases) {
        shown.clear();
        form->ShowMessage(c.kind, c.text);
        ASSERT_EQ(shown.size(), c.shows ? 1u : 0u) << c.text.toStdString();
        if (c.shows) {
            EXPECT_EQ(shown[0].title, QStringLiteral("提示信息"));
            EXPECT_EQ(shown[0].text, QStringLiteral("名称不能为空！"));
        }
    }
}

} // namespace

namespace {

TEST(TfrmBaseDialog2Test, ColourSchemesSetCaptionTextAndCloseImage) {
    struct Case {
        int scheme;
        QColor caption;
        QColor text;
        QString closeImage;
        QSize closeSize;
    };
    const std::vector<Case> cases{
        {0, QColor(0xDC, 0xDC, 0xDC), QColor(0x2A, 0x2C, 0x0A), "dialog_close1", {28, 26}},
        {1, QColor(0x00, 0xA5, 0xFA), QColor(Qt::white), "dialog_close2", {28, 20}}};
    for (const Case& c : cases) {
        TfrmBaseDialog2 dialog;
        // The scheme is overwritten before show, so the colours come from the value set here.
        EXPECT_TRUE(dialog.CaptionScheme == 0 || dialog.CaptionScheme == 1);
        EXPECT_FALSE(dialog.RoundRegion);
        dialog.CaptionScheme = c.scheme;
        dialog.show();
        EXPECT_EQ(dialog.CaptionColor(), c.caption) << c.scheme;
        EXPECT_EQ(dialog.CaptionTextColor(), c.text) << c.scheme;
        auto* close = dialog.findChild<TSkinImage*>(QStringLiteral("btnClose"));
        EXPECT_EQ(close->ImageName(), c.closeImage);
        EXPECT_EQ(close->size(), c.closeSize);
        auto* caption = dialog.findChild<QFrame*>(QStringLiteral("pnlCaption"));
        EXPECT_EQ(caption->height(), 40);
        // The close image is centred in the 40-pixel caption: (40 - 26) / 2 = 7 for scheme 0 and
        // (40 - 20) / 2 = 10 for scheme 1.
        EXPECT_EQ(close->y(), (40 - c.closeSize.height()) / 2);
        EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->text(), QStringLiteral("确认"));
        // This dialog names its second button btnNO, unlike the btnNo of the yes/no box.
        EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("btnNO"))->text(), QStringLiteral("放弃"));
    }
}

} // namespace
