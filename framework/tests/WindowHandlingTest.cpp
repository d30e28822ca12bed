#include "ClientDataSet.h"
#include "DBGrid.h"
#include "MessageRecorder.h"
#include "ModuleUtils.h"
#include "TdmlBaseDataModule.h"
#include "TfrmBaseBDOEdit.h"
#include "TfrmBaseDialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

using db::FieldType;

namespace {

const QString kHandlingAllRights =
    QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})");

std::unique_ptr<db::ClientDataSet> oneRowDataSet(const QString& name) {
    auto ds = std::make_unique<db::ClientDataSet>();
    ds->setObjectName(name);
    ds->setFieldDefs({{.name = "ID", .type = FieldType::Integer, .inKey = true},
                      {.name = "Name", .type = FieldType::String, .size = 20}});
    ds->createDataSet();
    ds->append();
    ds->setValue(QStringLiteral("ID"), 1);
    ds->setValue(QStringLiteral("Name"), QStringLiteral("N1"));
    ds->post();
    ds->mergeChangeLog();
    return ds;
}

bool showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// --- keys a control uses

// Where the focus is when the key comes.
enum class Focus {
    OpenList,     // the drop-down list of a header combo box is open
    CellEditor,   // a new line's cell editor is open
    EditedLine,   // the line grid has the focus while its new line is being edited, nothing entered
    EnteredLine,  // the same, with a quantity entered on the line (the cell editor closed by Enter)
    EditBox,      // a header edit box, after a value was typed into the record
    UntouchedBox, // the same, with nothing typed
};

const char* const kRecordQuestion = "数据正在编辑状态，您确定放弃正在编辑的内容吗？";
const char* const kLineQuestion = "明细行正在编辑，您确定放弃本行录入的内容吗？";

struct KeyCase {
    const char* name;
    Focus focus;
    Qt::Key key;
    bool answer; // to the question whether to throw the edit away
    // after the key:
    bool listOpen;
    bool recordEditing;
    db::DataSetState line; // the new line's state (Browse: dropped; the record's 取消 leaves the lines
                           // to the data module)
    const char* asked;     // the question asked, none when null
};

// A bill editor on a header and its lines, shown and active, editing its record; among the
// header's controls a drop-down list and an edit box.
class ControlKeysTest : public ::testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override {
        header = oneRowDataSet(QStringLiteral("qryClientData"));
        lines = oneRowDataSet(QStringLiteral("qryClientDetail"));
        lineSource = new db::DataSource(&editor, lines.get());
        auto* dm = new TdmlBaseDataModule(&editor);
        dm->dsData->setDataSet(header.get());
        editor.SetDataModule(dm);
        editor.SetRightsAndParams(kHandlingAllRights, QString());
        editor.Initialise();
        editor.SetDetailSource(lineSource);
        auto* content = editor.findChild<QWidget*>(QStringLiteral("pnlContent"));
        combo = new QComboBox(content);
        combo->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
        edit = new QLineEdit(content);
        static_cast<QBoxLayout*>(content->layout())->addWidget(combo);
        static_cast<QBoxLayout*>(content->layout())->addWidget(edit);
        editor.resize(800, 600);
        ASSERT_TRUE(showActive(editor));
        editor.btnEditClick();
        ASSERT_TRUE(header->isEditing());
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        editor.SetDataModule(nullptr);
    }

    MessageRecorder recorder;
    TfrmBaseBDOEdit editor;
    std::unique_ptr<db::ClientDataSet> header;
    std::unique_ptr<db::ClientDataSet> lines;
    db::DataSource* lineSource = nullptr;
    QComboBox* combo = nullptr;
    QLineEdit* edit = nullptr;
};

TEST_P(ControlKeysTest, AKeyAControlUsesNeverReachesTheWindowsButtons) {
    const KeyCase& c = GetParam();
    auto* grid = editor.findChild<grid::DBGrid*>(QStringLiteral("grdDetail"));
    editor.findChild<QPushButton*>(QStringLiteral("btnNewRow"))->click();
    ASSERT_EQ(lines->state(), db::DataSetState::Insert);
    ASSERT_TRUE(grid->isEditorOpen());
    switch (c.focus) {
    case Focus::OpenList:
        combo->setFocus();
        combo->showPopup();
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        break;
    case Focus::CellEditor:
        break;
    case Focus::EditedLine:
        grid->view()->setFocus();
        ASSERT_FALSE(grid->isEditorOpen());
        break;
    case Focus::EnteredLine:
        QApplication::focusWidget()->setProperty("text", QStringLiteral("2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_FALSE(grid->isEditorOpen());
        ASSERT_TRUE(grid->view()->hasFocus());
        ASSERT_TRUE(lines->modified()) << "the line holds what was entered";
        break;
    case Focus::EditBox:
        header->setValue(QStringLiteral("Name"), QStringLiteral("N2"));
        edit->setFocus();
        break;
    case Focus::UntouchedBox:
        edit->setFocus();
        break;
    }
    QApplication::processEvents();
    recorder.defaultAnswer = c.answer;
    QWidget* focus = QApplication::focusWidget();
    if (c.focus == Focus::OpenList)
        focus = combo->view();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, c.key);
    QApplication::processEvents();

    EXPECT_EQ(QApplication::activePopupWidget() != nullptr, c.listOpen);
    EXPECT_EQ(header->isEditing(), c.recordEditing);
    EXPECT_EQ(editor.EditMode, c.recordEditing ? TfrmBaseToolbar::emEdit : TfrmBaseToolbar::emBrowse);
    EXPECT_EQ(lines->state(), c.line);
    EXPECT_EQ(lines->recordCount(), c.line == db::DataSetState::Insert ? 2 : 1);
    if (c.asked) {
        ASSERT_EQ(recorder.size(), 1u);
        EXPECT_EQ(recorder[0].kind, MessageKind::Question);
        EXPECT_EQ(recorder[0].text, QString::fromUtf8(c.asked));
    } else {
        EXPECT_TRUE(recorder.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlKeysTest,
    ::testing::Values(KeyCase{"EscClosesTheOpenListOnly", Focus::OpenList, Qt::Key_Escape, true, false, true,
                              db::DataSetState::Insert, nullptr},
                      KeyCase{"F9InAnOpenListSavesNothing", Focus::OpenList, Qt::Key_F9, true, true, true,
                              db::DataSetState::Insert, nullptr},
                      KeyCase{"EscClosesTheCellEditorOnly", Focus::CellEditor, Qt::Key_Escape, true, false,
                              true, db::DataSetState::Insert, nullptr},
                      KeyCase{"EscDropsALineWithNothingEnteredOnly", Focus::EditedLine, Qt::Key_Escape, true,
                              false, true, db::DataSetState::Browse, nullptr},
                      KeyCase{"EscOnAnEnteredLineAsksAndNoKeepsTheLine", Focus::EnteredLine, Qt::Key_Escape,
                              false, false, true, db::DataSetState::Insert, kLineQuestion},
                      KeyCase{"EscOnAnEnteredLineAsksAndYesDropsTheLineOnly", Focus::EnteredLine,
                              Qt::Key_Escape, true, false, true, db::DataSetState::Browse, kLineQuestion},
                      KeyCase{"EscInAnEditBoxAsksAndNoKeepsTheRecord", Focus::EditBox, Qt::Key_Escape, false,
                              false, true, db::DataSetState::Insert, kRecordQuestion},
                      KeyCase{"EscInAnEditBoxAsksAndYesCancelsIt", Focus::EditBox, Qt::Key_Escape, true,
                              false, false, db::DataSetState::Insert, kRecordQuestion},
                      KeyCase{"EscWithNothingTypedCancelsUnasked", Focus::UntouchedBox, Qt::Key_Escape, false,
                              false, false, db::DataSetState::Insert, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the window a dialog stays above

// What the clerk opens from a modal editor.
enum class Opened { Dialog, Editor };
enum class Owner { None, MainWindow, Editor };

struct OwnerCase {
    const char* name;
    Opened opened;
    Owner owner;
};

class DialogOwnerTest : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(DialogOwnerTest, AWindowOpenedFromAModalEditorStaysAboveIt) {
    const OwnerCase& c = GetParam();
    QWidget main;
    main.setGeometry(0, 0, 1000, 700);
    ASSERT_TRUE(showActive(main));
    TfrmBaseCardEdit editor(&main);
    editor.setWindowModality(Qt::ApplicationModal);
    ASSERT_TRUE(showActive(editor));

    QWidget* owner = c.owner == Owner::MainWindow ? &main : c.owner == Owner::Editor ? &editor : nullptr;
    std::unique_ptr<QWidget> opened;
    switch (c.opened) {
    case Opened::Dialog:
        opened = std::make_unique<TfrmBaseDialog>(owner);
        break;
    case Opened::Editor:
        opened = std::make_unique<TfrmBaseCardEdit>(owner);
        break;
    }
    opened->setWindowModality(Qt::ApplicationModal);
    ASSERT_TRUE(showActive(*opened));
    ASSERT_NE(opened->windowHandle(), nullptr);
    // A window manager keeps only a dialog above the window it is transient for.
    EXPECT_EQ(opened->windowType(), Qt::Dialog);
    EXPECT_EQ(opened->windowHandle()->transientParent(), editor.windowHandle());

    // A picker opened from it in turn stays above it, and closing the picker leaves it above the
    // editor.
    {
        TfrmBaseDialog picker;
        picker.setWindowModality(Qt::ApplicationModal);
        ASSERT_TRUE(showActive(picker));
        EXPECT_EQ(picker.windowHandle()->transientParent(), opened->windowHandle());
    }
    EXPECT_EQ(opened->windowHandle()->transientParent(), editor.windowHandle());
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogOwnerTest,
                         ::testing::Values(OwnerCase{"DialogWithoutOwner", Opened::Dialog, Owner::None},
                                           OwnerCase{"DialogOfTheMainWindow", Opened::Dialog,
                                                     Owner::MainWindow},
                                           OwnerCase{"DialogOfTheEditor", Opened::Dialog, Owner::Editor},
                                           OwnerCase{"EditorWithoutOwner", Opened::Editor, Owner::None}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DialogOwnerTest, AWindowShownAgainFromItsOwnDialogMakesNoCircle) {
    TfrmBaseCardEdit editor;
    ASSERT_TRUE(showActive(editor));
    TfrmBaseDialog dialog;
    ASSERT_TRUE(showActive(dialog));
    ASSERT_EQ(dialog.windowHandle()->transientParent(), editor.windowHandle());
    editor.hide();
    ASSERT_TRUE(showActive(dialog));
    editor.show(); // the dialog is the active window now
    EXPECT_NE(editor.windowHandle()->transientParent(), dialog.windowHandle());
}

// --- under a real window manager (run with QT_QPA_PLATFORM=xcb on a display with one, e.g. Xvfb and
// openbox; skipped elsewhere)

// Whether a window manager frames the windows of this display.
bool WindowManagerRuns() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    QWidget probe;
    probe.resize(200, 100);
    probe.show();
    return QTest::qWaitForWindowExposed(&probe) &&
           QTest::qWaitFor([&] { return !probe.windowHandle()->frameMargins().isNull(); }, 2000);
}

// The colour the screen shows at a point.
QColor ScreenColour(QPoint at) {
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

TEST(WindowManagerTest, AStayOnTopWindowOpenedOnATimerComesAboveAScreenSizedBorderlessWindow) {
    if (!WindowManagerRuns())
        GTEST_SKIP() << "no window manager on an X display";
    // A borderless window as large as the screen: a window manager may hold it for a full-screen
    // one, above every window that is not its own.
    QWidget main(nullptr, Qt::Window | Qt::FramelessWindowHint);
    main.setStyleSheet(QStringLiteral("background: rgb(5,149,214);"));
    main.setGeometry(QGuiApplication::primaryScreen()->geometry());
    ASSERT_TRUE(showActive(main));
    QWidget call(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    call.setStyleSheet(QStringLiteral("background: rgb(200,30,30);"));
    call.setGeometry(500, 200, 300, 300);
    // As a ringing telephone opens it: on no click of the clerk's.
    QTimer::singleShot(50, &main, [&] { BringToFront(&call, &main); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return call.isVisible(); }, 1000));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&call, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScreenColour(QPoint(650, 350)) == QColor(200, 30, 30); }, 3000))
        << "the screen shows " << ScreenColour(QPoint(650, 350)).name().toStdString();
}

// --- the caption drag of editors

void sendCaptionMouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(to->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
}

TEST(CardEditorDragTest, TheCaptionMovesTheEditorOnlyWhileTheButtonIsHeld) {
    TfrmBaseCardEdit editor;
    editor.setGeometry(100, 100, 720, 520);
    ASSERT_TRUE(showActive(editor));
    auto* caption = editor.findChild<QWidget*>(QStringLiteral("pnlCaption"));
    ASSERT_NE(caption, nullptr);
    const QPoint start = editor.pos();

    // A tap: press and release at once, then the pointer moves on without the button.
    sendCaptionMouse(caption, QEvent::MouseButtonPress, {200, 15}, Qt::LeftButton, Qt::LeftButton);
    sendCaptionMouse(caption, QEvent::MouseButtonRelease, {200, 15}, Qt::LeftButton, Qt::NoButton);
    sendCaptionMouse(caption, QEvent::MouseMove, {320, 25}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(editor.pos(), start) << "a tap leaves the editor where it is";

    sendCaptionMouse(caption, QEvent::MouseButtonPress, {200, 15}, Qt::LeftButton, Qt::LeftButton);
    sendCaptionMouse(caption, QEvent::MouseMove, {240, 35}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(editor.pos(), start + QPoint(40, 20)) << "the editor follows while the button is held";
    const QPoint moved = editor.pos();
    sendCaptionMouse(caption, QEvent::MouseButtonRelease, {240, 35}, Qt::LeftButton, Qt::NoButton);
    sendCaptionMouse(caption, QEvent::MouseMove, {300, 60}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(editor.pos(), moved) << "the release ends the move";
}

} // namespace
