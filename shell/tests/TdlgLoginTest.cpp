/*
 * Drives the login dialog through Qt widget tests: its named controls and texts, the remembered
 * company and user numbers and which field takes focus, Enter moving between fields, balloon hints
 * for bad input and where they sit, and the two ways to cancel. The fixture replaces the
 * message-box answerer with one that records each box's text and answers true, and puts the
 * previous one back in TearDown, so no box waits for a user. Fixture tests log in through a client
 * aimed at a port nothing listens on. The LoginWorld tests seed a SQLite file behind an in-process
 * login peer, so the user check can accept or refuse a login.
 */
#include "TdlgLogin.h"

#include "AssemblyUtils.h"
#include "ConfigIni.h"
#include "Connection.h"
#include "DigestPassword.h"
#include "LoginController.h"
#include "LoginPeer.h"
#include "MessageBoxes.h"
#include "QtPrinters.h"
#include "Query.h"
#include "Schema.h"
#include "SkinLibrary.h"
#include "TBalloonHint.h"
#include "TSkinImage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class TdlgLoginTest : public testing::Test {
protected:
    void SetUp() override {
        // SetMessageAnswerer hands back the answerer it replaces. Keeping it lets TearDown restore
        // it, so this test's recorder does not stay installed for later tests.
        previous = SetMessageAnswerer([this](const MessageRequest& r) {
            boxes << r.text;
            return true;
        });
    }
    void TearDown() override { SetMessageAnswerer(previous); }

    // A missing child is reported by name as a non-fatal failure before the caller uses the
    // pointer, so the failure says which control was absent.
    template <class T> T* child(QWidget& dialog, const char* name) {
        T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Members are built in declaration order. The temporary directory comes first, so the ini path
    // already lies inside it. The client comes before the controller, which is handed the client,
    // the connection and the config.
    QTemporaryDir dir;
    ConfigIni config{dir.filePath("Config.ini")};
    db::Connection connection;
    // ClosedPort names a port with nothing listening, so every login attempt in the fixture tests
    // fails at the server step.
    LoginClient client{QStringLiteral("127.0.0.1"), LoginPeer::ClosedPort()};
    LoginController controller{client, connection, config};
    MessageAnswerer previous;
    QStringList boxes;
};

TEST_F(TdlgLoginTest, ControlsCarryTheirNamesAndTexts) {
    TdlgLogin dialog(controller, config);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("榕岚汽车美容管理系统--登录"));
    EXPECT_EQ(child<QLabel>(dialog, "lblTitle")->text(), QStringLiteral("榕岚汽车服务管理系统"));
    EXPECT_EQ(child<QLabel>(dialog, "lblCompID")->text(), QStringLiteral("企业号："));
    EXPECT_EQ(child<QLabel>(dialog, "lblUserID")->text(), QStringLiteral("工号："));
    EXPECT_EQ(child<QLabel>(dialog, "lblPassword")->text(), QStringLiteral("密码："));
    EXPECT_EQ(child<QLineEdit>(dialog, "edtPassword")->echoMode(), QLineEdit::Password);
    auto* remember = child<QCheckBox>(dialog, "edtRememberUserID");
    EXPECT_EQ(remember->text(), QStringLiteral("记住帐号"));
    EXPECT_TRUE(remember->isChecked());
    EXPECT_EQ(child<QPushButton>(dialog, "btnOK")->text(), QStringLiteral("登录"));
    EXPECT_EQ(child<QPushButton>(dialog, "btnNo")->text(), QStringLiteral("取消"));
    child<TSkinImage>(dialog, "btnClose");
    child<TSkinImage>(dialog, "btnMin");
    // Tip is the dialog's balloon hint. The later tests read its Control, text and geometry.
    EXPECT_EQ(dialog.Tip()->objectName(), "tip");
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(TdlgLoginTest, RememberedLoginFillsTheFieldsAndFocusesTheFirstEmptyOne) {
    struct Case {
        const char* compId;
        const char* userId;
        const char* focused;
    };
    // Focus goes to the first empty field of company, user and password. With {"", "admin"}, for
    // example, the company field is focused even though the user field is filled. A null compId
    // skips SetLogin, so the first case starts with no remembered login. Its expected texts come
    // from fromLatin1(nullptr), which is an empty string.
    const Case cases[] = {{nullptr, nullptr, "edtCompID"},
                          {"1000", "admin", "edtPassword"},
                          {"1000", "", "edtUserID"},
                          {"", "admin", "edtCompID"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focused);
        // The config outlives each iteration, so each case overwrites the login the previous case
        // remembered.
        if (c.compId)
            config.SetLogin(QString::fromLatin1(c.compId), QString::fromLatin1(c.userId));
        TdlgLogin dialog(controller, config);
        EXPECT_EQ(child<QLineEdit>(dialog, "edtCompID")->text(), QString::fromLatin1(c.compId));
        EXPECT_EQ(child<QLineEdit>(dialog, "edtUserID")->text(), QString::fromLatin1(c.userId));
        EXPECT_EQ(child<QLineEdit>(dialog, "edtPassword")->text(), "");
        dialog.show();
        EXPECT_EQ(dialog.focusWidget(), child<QLineEdit>(dialog, c.focused));
    }
}

TEST_F(TdlgLoginTest, EnterMovesOnAndInThePasswordLogsIn) {
    TdlgLogin dialog(controller, config);
    dialog.show();
    // Key clicks only move focus in an exposed, active window. The assert stops the test if the
    // window never appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    auto* comp = child<QLineEdit>(dialog, "edtCompID");
    auto* user = child<QLineEdit>(dialog, "edtUserID");
    auto* password = child<QLineEdit>(dialog, "edtPassword");
    comp->setFocus();
    QTest::keyClicks(comp, "1000");
    QTest::keyClick(comp, Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), user);
    QTest::keyClick(user, Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), password);
    // Enter in the company and user fields only moves focus; no login was attempted, so no box was
    // recorded.
    EXPECT_TRUE(boxes.isEmpty());
    QTest::keyClick(password, Qt::Key_Return);
    // The server is unreachable: a warning box, and the dialog stays open.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("服务器无法连接，请及时与客服人员联系！")});
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(TdlgLoginTest, LettersInTheCompanyNumberShowABalloonThatTypingHides) {
    TdlgLogin dialog(controller, config);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* comp = child<QLineEdit>(dialog, "edtCompID");
    comp->setText("10A");
    // Letters are rejected before the server is contacted. No box is recorded, although the closed
    // port would otherwise produce the unreachable-server warning.
    child<QPushButton>(dialog, "btnOK")->click();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(dialog.Tip()->Control(), comp);
    EXPECT_EQ(dialog.Tip()->text(), QStringLiteral("企业号不合法，请检查后重新输入！"));
    // Any edit of the field the balloon points at hides it, and Control becomes null.
    QTest::keyClick(comp, Qt::Key_Backspace);
    EXPECT_EQ(dialog.Tip()->Control(), nullptr);
}

TEST_F(TdlgLoginTest, ImagesComeFromTheSkinLibrary) {
    // The test is skipped when no skin bundle lies beside the test program. This keeps runs
    // without the bundle from failing.
    const QString skin = skin::SkinLibrary::OpenBundle(skin::SkinLibrary::BundlePath(GetAppPath()));
    if (skin.isEmpty())
        GTEST_SKIP() << "no skin bundle beside the test program";
    // The resource instance is set only around the constructor and cleared right after. HasSkin
    // still holding afterwards shows that the images took their skins while the dialog was built.
    SetResourceInstance(skin);
    config.SetLogin("1000", "admin");
    TdlgLogin dialog(controller, config);
    SetResourceInstance(QString());
    for (const char* name : {"btnMin", "imgCompID", "imgUserID", "imgPassword"})
        EXPECT_TRUE(child<TSkinImage>(dialog, name)->HasSkin()) << name;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The remembered account leaves the password to type: its icon is the centred one.
    EXPECT_TRUE(child<TSkinImage>(dialog, "imgPassword")->Centered());
    EXPECT_FALSE(child<TSkinImage>(dialog, "imgUserID")->Centered());
    EXPECT_FALSE(child<TSkinImage>(dialog, "imgCompID")->Centered());
    child<QPushButton>(dialog, "btnOK")->click(); // no password, no server: a warning box
    // The grabbed picture is written to the temporary directory for inspection; nothing checks it.
    dialog.grab().save(QDir::temp().filePath(QStringLiteral("vt_login_dialog.png")));
}

TEST_F(TdlgLoginTest, CancelAndTheCloseImageEndWithCancel) {
    TdlgLogin dialog(controller, config);
    dialog.show();
    // 取消 and the close image both end the dialog as Rejected. The dialog is shown again in between
    // so that the second path is checked on its own.
    child<QPushButton>(dialog, "btnNo")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    dialog.show();
    QTest::mouseClick(child<TSkinImage>(dialog, "btnClose"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

// A login server and a database with one user of company 1000: ADMIN, password "secret".
struct LoginWorld {
    // seed returns true so it can initialise the member seeded. Because that member is declared
    // after file and before peer, the database exists before the peer reads it. The stored
    // password is the digest of the upper-case ID followed by the password, here "ADMINsecret".
    static bool seed(const QString& file) {
        db::ConnectionParams p;
        p.database = file;
        db::Connection setup;
        setup.open(p);
        schema::apply(setup);
        db::Query q(setup,
                    "INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_SYSUSER, PERSON_PASSWORD) "
                    "VALUES (1000, 'ADMIN', '管理员', 'Y', :P)");
        q.bind("P", DigestPassword("ADMINsecret")).exec();
        return true;
    }
    // The server knows one company, "1000", whose entries point the QSQLITE driver at the seeded
    // file.
    static LoginServerConfig serverFor(const QString& file) {
        LoginServerConfig server;
        LoginServerConfig::Company company;
        company.entries = {{"DRIVER", "QSQLITE"}, {"DATABASENAME", file}};
        server.companies.insert("1000", company);
        return server;
    }

    // Declaration order carries the dependencies: dir, then file, then seeded, peer and client,
    // then config and connection, and last the controller that refers to them.
    QTemporaryDir dir;
    QString file = dir.filePath("vt.db");
    bool seeded = seed(file);
    LoginPeer peer{serverFor(file)};
    LoginClient client = peer.Client();
    ConfigIni config{dir.filePath("Config.ini")};
    db::Connection connection;
    LoginController controller{client, connection, config};
};

// The login dialog of a LoginWorld, shown.
struct ShownLogin {
    // world is declared before dialog, so the controller and config the dialog receives already
    // exist. exposed keeps the result of the wait so each test can assert on it.
    ShownLogin() {
        dialog.show();
        exposed = QTest::qWaitForWindowExposed(&dialog);
    }
    LoginWorld world;
    TdlgLogin dialog{world.controller, world.config};
    bool exposed = false;
};

// The names of the dialog's visible inputs, other than the one it points at, that the balloon lies
// over by more than their edge (edge pixels of an input's border it may touch).
QStringList InputsUnderTheBalloon(const TdlgLogin& dialog, const QWidget* pointedAt, int edge) {
    QStringList covered;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w);
        // The input's rectangle is taken in screen coordinates and shrunk by edge on every side.
        // With edge 2, for example, an 80x30 input at (100,200) becomes 76x26 at (102,202), so a
        // balloon touching its outer two pixels is not counted.
        const QRect rect = QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).adjusted(edge, edge, -edge, -edge);
        if (input && w != pointedAt && w->isVisible() && rect.intersects(dialog.Tip()->geometry()))
            covered << w->objectName();
    }
    return covered;
}

// A wrong password keeps the dialog open with the balloon at the user field. The right one ends it
// Accepted, the session carries the seeded name, and the remembered user ID is "admin" as typed
// rather than upper-cased.
TEST(TdlgLoginFlow, SuccessfulLoginEndsWithOk) {
    LoginWorld world;
    LoginController& controller = world.controller;
    ConfigIni& config = world.config;
    TdlgLogin dialog(controller, config);
    dialog.show();
    dialog.findChild<QLineEdit*>("edtCompID")->setText("1000");
    dialog.findChild<QLineEdit*>("edtUserID")->setText("admin");
    auto* password = dialog.findChild<QLineEdit*>("edtPassword");
    password->setText("wrong");
    dialog.findChild<QPushButton*>("btnOK")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Tip()->Control(), dialog.findChild<QLineEdit*>("edtUserID"));
    EXPECT_EQ(dialog.Tip()->text(), QStringLiteral("用户名或密码错误,请核实！"));
    password->setText("secret");
    dialog.findChild<QPushButton*>("btnOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(controller.Session().userName, QStringLiteral("管理员"));
    EXPECT_EQ(config.LoginUserID(), "admin");
}

// A balloon never lies over another input of the dialog, so a click meant for 密码 reaches it;
// the next click or key anywhere closes it.
TEST(TdlgLoginFlow, BalloonsCoverNoInputAndCloseOnTheNextClickOrKey) {
    ShownLogin shown;
    ASSERT_TRUE(shown.exposed);
    TdlgLogin& dialog = shown.dialog;
    auto* comp = dialog.findChild<QLineEdit*>("edtCompID");
    auto* user = dialog.findChild<QLineEdit*>("edtUserID");
    auto* password = dialog.findChild<QLineEdit*>("edtPassword");
    auto* ok = dialog.findChild<QPushButton*>("btnOK");
    struct Case {
        const char* name;
        QString compId;
        QString password;
        QLineEdit* field;
    };
    const Case cases[] = {{"letters in the company number", "10A", "", comp},
                          {"wrong password", "1000", "wrong", user}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same three fields are refilled for each case, so the second case does not depend on
        // what the first one left.
        comp->setText(c.compId);
        user->setText("admin");
        password->setText(c.password);
        ok->click();
        ASSERT_EQ(dialog.Tip()->Control(), c.field);
        EXPECT_EQ(InputsUnderTheBalloon(dialog, c.field, 0), QStringList());
    }

    // Pending events run before the click, so the balloon is fully shown before the click that
    // should close it.
    QCoreApplication::processEvents();
    QTest::mouseClick(password, Qt::LeftButton);
    EXPECT_EQ(dialog.Tip()->Control(), nullptr) << "a click closes it";
    // The click that closes the balloon leaves the user field's text as it was.
    EXPECT_EQ(user->text(), "admin");

    ok->click();
    ASSERT_EQ(dialog.Tip()->Control(), user);
    QCoreApplication::processEvents();
    // End only moves the cursor, so the balloon closes because of the key itself and not because
    // of any edit.
    QTest::keyClick(user, Qt::Key_End);
    EXPECT_EQ(dialog.Tip()->Control(), nullptr) << "a key closes it";
    EXPECT_FALSE(dialog.Tip()->isVisible());
}

// The balloon of a database that cannot be opened (its cause and details lines under its words)
// points at 登录 from its very first show, whole on the screen, over no other input, and every later
// show puts it at the same place.
TEST(TdlgLoginFlow, TheBalloonAtTheLoginButtonSitsBesideItFromItsFirstShow) {
    ShownLogin shown;
    ASSERT_TRUE(shown.exposed);
    TdlgLogin& dialog = shown.dialog;
    auto* ok = dialog.findChild<QPushButton*>("btnOK");
    const QRect button(ok->mapToGlobal(QPoint(0, 0)), ok->size());
    const QRect screen = ok->screen()->availableGeometry();
    // A three-line cause: the balloon's words, a reason and a long detail line. It is long enough
    // that the balloon's width and its fit on the screen are both tested.
    const QString kCause = QStringLiteral(
        "数据库无法连接，请与管理员联系!\n无法连接数据库【127.0.0."
        "1】：数据库服务器拒绝了登录（用户、密码或访问权限不"
        "符），请与管理员联系！\n详细信息：connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  "
        "password authentication failed for user \"vt_conn_clicks_public_1000\"");
    QRect first;
    for (int show = 1; show <= 3; ++show) {
        SCOPED_TRACE(show);
        dialog.Tip()->ShowAt(ok, kCause);
        QCoreApplication::processEvents();
        const QRect hint = dialog.Tip()->geometry();
        EXPECT_TRUE(screen.contains(hint))
            << hint.x() << "," << hint.y() << " " << hint.width() << "x" << hint.height();
        // Growing the balloon by two pixels on each side lets it count as beside the button when
        // up to a two-pixel gap lies between them.
        EXPECT_TRUE(hint.adjusted(-2, -2, 2, 2).intersects(button)) << "beside the button";
        // The shown width must be at least the size hint, so the text is never cut off.
        EXPECT_GE(hint.width(), dialog.Tip()->sizeHint().width()) << "not cut off";
        // Below 登录 it may touch the lower edge of 取消 beside it.
        EXPECT_EQ(InputsUnderTheBalloon(dialog, ok, 2), QStringList());
        if (show == 1)
            first = hint;
        // The first show records the geometry, and every later show must match it exactly.
        EXPECT_EQ(hint, first);
        // The balloon is hidden after each round, so each pass through ShowAt is a fresh show.
        dialog.Tip()->HideHint();
    }
}

} // namespace
