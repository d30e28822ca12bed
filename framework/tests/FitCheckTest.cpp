// The check that windows fit the screen finds what a clerk would see cut or covered, and passes a
// window laid out with room for everything.
#include "WindowLayoutCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// One row of the table: what names the case in the failure trace, build fills a fresh window, and
// fault is a fragment that the single reported fault must contain, or null when the window must
// pass with no fault at all.
struct FitCase {
    const char* what;
    // Builds the window's content (the window is 600x400).
    std::function<void(QWidget&)> build;
    // A part of the one fault expected; none for a window without faults.
    const char* fault;
};

// Creates a line edit owned by parent, so it goes away with the test's window, and gives it the
// object name that the fault text uses to identify it.
QLineEdit* NamedEdit(QWidget* parent, const char* name, const QString& text = {}) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// Each case gets a window of its own, so one case's widgets never overlap another's; FitFaults
// measures against a 1366x768 screen.
TEST(FitCheck, FindsCoveredAndCutControlsAndPassesRoomyOnes) {
    const std::vector<FitCase> cases = {
        {"a form with room",
         [](QWidget& w) {
             // A form layout sizes every row from its hints, so this window is the control case
             // that must yield no fault.
             auto* form = new QFormLayout(&w);
             form->addRow(QStringLiteral("入库单号："),
                          NamedEdit(&w, "edtNumber", QStringLiteral("RK-20261216-0001")));
             auto* combo = new QComboBox(&w);
             combo->addItems({QStringLiteral("按项目汇总"), QStringLiteral("按项目类别和付款方式汇总")});
             form->addRow(QStringLiteral("汇总方式："), combo);
             form->addRow(QStringLiteral("备注："), new QPlainTextEdit(&w));
         },
         nullptr},
        {"two check boxes on top of each other",
         [](QWidget& w) {
             auto* a = new QCheckBox(QStringLiteral("只显示未领料项目"), &w);
             a->setObjectName(QStringLiteral("chkA"));
             // chkA spans x 10 to 150 and chkB spans x 60 to 200 on the same row, so 90 pixels
             // overlap and one fault names both.
             a->setGeometry(10, 10, 140, 20);
             auto* b = new QCheckBox(QStringLiteral("只显示汇总"), &w);
             b->setObjectName(QStringLiteral("chkB"));
             b->setGeometry(60, 10, 140, 20);
         },
         "chkA [10,10 140x20] and chkB [60,10 140x20] lie over each other"},
        {"a bill number in a narrow box",
         [](QWidget& w) {
             // 58 pixels cannot show the whole bill number, so the box is reported as cut.
             NamedEdit(&w, "edtStockOrderNumber", QStringLiteral("RK-20261216-0001"))
                 ->setGeometry(10, 10, 58, 24);
         },
         "edtStockOrderNumber [10,10 58x24] is cut"},
        {"an empty box a layout squeezed",
         [](QWidget& w) {
             // The fixed 520-pixel widget leaves the edit less width than it wants, so even an
             // empty box is reported; only its name is checked because the squeezed geometry
             // depends on the layout's margins.
             auto* row = new QHBoxLayout(&w);
             auto* wide = new QWidget(&w);
             wide->setFixedWidth(520);
             row->addWidget(wide);
             row->addWidget(NamedEdit(&w, "edtReference"));
         },
         "edtReference"},
        {"a combo showing its first character",
         [](QWidget& w) {
             auto* combo = new QComboBox(&w);
             combo->setObjectName(QStringLiteral("cbxHZFS"));
             combo->addItem(QStringLiteral("按项目汇总"));
             combo->setGeometry(10, 10, 40, 24);
         },
         "cbxHZFS [10,10 40x24] is cut"},
        {"a box lower than its text",
         [](QWidget& w) { NamedEdit(&w, "edtLow", QStringLiteral("X"))->setGeometry(10, 10, 200, 12); },
         "edtLow [10,10 200x12] is cut"},
        {"a label wider than its box",
         [](QWidget& w) {
             auto* stamp = new QLabel(QStringLiteral("未审核未审核未审核"), &w);
             stamp->setObjectName(QStringLiteral("lblCensor"));
             stamp->setGeometry(10, 10, 30, 30);
         },
         "lblCensor [10,10 30x30] is cut"},
        {"a memo of one line",
         [](QWidget& w) {
             auto* memo = new QPlainTextEdit(&w);
             memo->setObjectName(QStringLiteral("edtMemo"));
             // A memo only 24 pixels high is reported as cut.
             memo->setGeometry(10, 10, 300, 24);
         },
         "edtMemo [10,10 300x24] is cut"},
        {"a row below the window's edge",
         [](QWidget& w) { NamedEdit(&w, "edtLast")->setGeometry(10, 390, 200, 24); },
         "edtLast [10,390 200x24] reaches beyond"},
        {"rows below the edge that a scroll bar reaches",
         [](QWidget& w) {
             // The 900-pixel content puts edtLast at y 860, far below the 400-pixel window, but
             // the vertical scroll bar can reach it, so no fault is expected.
             auto* area = new QScrollArea(&w);
             area->setGeometry(0, 0, 600, 400);
             auto* content = new QWidget;
             content->resize(560, 900);
             NamedEdit(content, "edtLast")->setGeometry(10, 860, 200, 24);
             area->setWidget(content);
         },
         nullptr},
        {"rows below the edge with the scroll bar switched off",
         [](QWidget& w) {
             auto* area = new QScrollArea(&w);
             area->setObjectName(QStringLiteral("scbEditor"));
             area->setGeometry(0, 0, 600, 400);
             // With the bar off the lower rows cannot be reached, so the scroll area itself is
             // reported as holding more than it shows.
             area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             auto* content = new QWidget;
             content->resize(560, 900);
             area->setWidget(content);
         },
         "scbEditor [0,0 600x400] holds"},
        {"a window larger than the screen", [](QWidget& w) { w.setMinimumWidth(1400); },
         "the window is 1400x400"},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setWindowTitle(QStringLiteral("窗口"));
        c.build(window);
        // Resizing after build lets the layouts settle at 600x400; in the last case the minimum
        // width of 1400 wins, which is wider than the 1366 screen.
        window.resize(600, 400);
        window.show();
        // Lets pending layout and show events run, so geometries are final before they are
        // measured.
        QApplication::processEvents();
        const QStringList faults = testsupport::FitFaults(window, QSize(1366, 768));
        if (!c.fault) {
            // Joining the list puts any unexpected fault, in full, into the failure message.
            EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "");
            continue;
        }
        // ASSERT rather than EXPECT, so faults[0] below is only read when exactly one fault
        // exists.
        ASSERT_EQ(faults.size(), 1) << faults.join(QLatin1Char('\n')).toStdString();
        // Each fault starts with the window title and a colon, naming the window a clerk would see
        // it in.
        EXPECT_TRUE(faults[0].startsWith(QStringLiteral("窗口: "))) << faults[0].toStdString();
        EXPECT_TRUE(faults[0].contains(QString::fromUtf8(c.fault))) << faults[0].toStdString();
    }
}

} // namespace
