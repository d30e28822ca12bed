// The condition bar of list and report windows wraps onto further rows instead of pressing its
// controls together, the search box asks for the width of its prompt, and an editor taller than
// its page scrolls. Each is laid out as a clerk's screen shows it and checked for controls drawn
// over each other or cut.
#include "FlowLayout.h"
#include "TSearchEdit.h"
#include "TfrmBaseGridEdit.h"
#include "TfrmBaseReport.h"
#include "WindowLayoutCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The faults, one a line, as the test's failure shows them.
std::string Faults(QWidget& window, const QSize& area) {
    return testsupport::FitFaults(window, area).join(QLatin1Char('\n')).toStdString();
}

// A control that asks for a given width (and may shrink to a smaller one).
class Box : public QWidget {
public:
    Box(int preferred, int minimum) : preferred_(preferred), minimum_(minimum) {}
    QSize sizeHint() const override { return {preferred_, 20}; }
    QSize minimumSizeHint() const override { return {minimum_, 20}; }

private:
    int preferred_;
    int minimum_;
};

struct Item {
    int preferred;
    int minimum;
    int stretch;
};
struct Placement {
    int x;
    int row;
    int width;
};
struct FlowCase {
    const char* what;
    int width;
    std::vector<Item> items;
    bool closingStretch;
    std::vector<Placement> expected;
};

TEST(ConditionBar, ControlsKeepTheirWidthAndWrapWhereARowEnds) {
    // Spacing 6, no margins, rows 20 high and 4 apart.
    const std::vector<FlowCase> cases = {
        {"all on one row",
         400,
         {{100, 50, 0}, {100, 50, 0}, {100, 50, 0}},
         true,
         {{0, 0, 100}, {106, 0, 100}, {212, 0, 100}}},
        {"the third wraps",
         250,
         {{100, 50, 0}, {100, 50, 0}, {100, 50, 0}},
         true,
         {{0, 0, 100}, {106, 0, 100}, {0, 1, 100}}},
        {"each on its own row",
         120,
         {{100, 50, 0}, {110, 50, 0}, {100, 50, 0}},
         false,
         {{0, 0, 100}, {0, 1, 110}, {0, 2, 100}}},
        {"wider than a row: shrinks, not below its minimum",
         80,
         {{100, 60, 0}, {50, 50, 0}},
         false,
         {{0, 0, 80}, {0, 1, 50}}},
        {"its minimum holds", 40, {{100, 60, 0}}, false, {{0, 0, 60}}},
        {"a stretch takes the spare width",
         400,
         {{100, 50, 0}, {100, 50, 1}, {100, 50, 0}},
         false,
         {{0, 0, 100}, {106, 0, 188}, {300, 0, 100}}},
        {"two stretches share it", 400, {{100, 50, 0}, {100, 50, 1}}, true, {{0, 0, 100}, {106, 0, 197}}},
        {"a stretch on the next row",
         250,
         {{100, 50, 0}, {100, 50, 0}, {100, 50, 1}},
         true,
         {{0, 0, 100}, {106, 0, 100}, {0, 1, 175}}},
        {"the closing stretch keeps the row to the left",
         400,
         {{100, 50, 0}, {100, 50, 0}},
         true,
         {{0, 0, 100}, {106, 0, 100}}},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget bar;
        auto* flow = new FlowLayout(&bar);
        flow->setContentsMargins(0, 0, 0, 0);
        flow->setSpacing(6);
        flow->setRowSpacing(4);
        std::vector<Box*> boxes;
        for (const Item& item : c.items) {
            boxes.push_back(new Box(item.preferred, item.minimum));
            flow->insertWidget(-1, boxes.back(), item.stretch);
        }
        if (c.closingStretch)
            flow->addStretch(1);
        flow->setGeometry(QRect(0, 0, c.width, flow->heightForWidth(c.width)));
        int rows = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i]->x(), c.expected[i].x) << i;
            EXPECT_EQ(boxes[i]->y(), c.expected[i].row * 24) << i;
            EXPECT_EQ(boxes[i]->width(), c.expected[i].width) << i;
            rows = std::max(rows, c.expected[i].row + 1);
        }
        EXPECT_EQ(flow->heightForWidth(c.width), rows * 24 - 4) << "the height holds every row";
    }
}

// A report's criteria bar as the sales ledger has it: period, shops, search, an options panel of
// five check boxes and a combo, the run button.
class LedgerLikeReport : public TfrmBaseReport {
public:
    LedgerLikeReport() {
        AddReportPeriod(QStringLiteral("收款日期："));
        AddShopPanel(QStringLiteral("收款门店："));
        AddReportSearch(QStringLiteral("请输入车牌号、卡名称、客户名称或手机号码"));
        AddOptionsPanel();
        for (const char* caption : {"只显示未领料项目", "只显示未完工项目", "只显示金额卡消费",
                                    "只显示积分充值/兑换", "只显示汇总"})
            OptionsLayout->addWidget(new QCheckBox(QString::fromUtf8(caption), pnlCXTJ));
        OptionsLayout->addWidget(new QLabel(QStringLiteral("汇总方式："), pnlCXTJ));
        auto* combo = new QComboBox(pnlCXTJ);
        combo->setObjectName(QStringLiteral("cbxHZFS"));
        combo->addItems({QStringLiteral("按项目汇总"), QStringLiteral("按项目类别汇总"),
                         QStringLiteral("按项目类别和付款方式汇总")});
        OptionsLayout->addWidget(combo);
        AddQueryButton(QStringLiteral("查找(F5)"));
    }
    QWidget* conditionBody() const { return pnlConditionBody; }
    QWidget* grid() const { return pgc; }
};

TEST(ConditionBar, AReportsCriteriaWrapAndNothingIsCutAtAnyWidth) {
    for (const int width : {1366 - 160, 1100, 900, 700}) {
        SCOPED_TRACE(width);
        LedgerLikeReport report;
        report.setWindowTitle(QStringLiteral("销售台帐报表"));
        report.resize(width, 600);
        report.show();
        QApplication::processEvents();
        EXPECT_EQ(Faults(report, QSize(width, 600)), "");
        // The grid starts below the last row of criteria.
        const QWidget* last = report.btnQuery2;
        EXPECT_LE(last->mapTo(&report, QPoint(0, last->height())).y(),
                  report.grid()->mapTo(&report, QPoint()).y());
    }
    LedgerLikeReport wide;
    wide.resize(1900, 600);
    wide.show();
    QApplication::processEvents();
    EXPECT_EQ(wide.btnQuery2->y(), wide.edtCondition->y()) << "with room, the criteria stay on one row";
    LedgerLikeReport narrow;
    narrow.resize(900, 600);
    narrow.show();
    QApplication::processEvents();
    EXPECT_GT(narrow.btnQuery2->mapTo(&narrow, QPoint()).y(),
              narrow.edtCondition->mapTo(&narrow, QPoint()).y());
}

TEST(ConditionBar, TheSearchBoxAsksForTheWidthOfItsPrompt) {
    for (const char* prompt :
         {"车牌号", "请输入结算单号、卡号、车牌号、客户名称或手机号",
          "请输入单号、供应商名称、供应商编码、商品名称、商品编码或规格型号，然后敲回车"}) {
        SCOPED_TRACE(prompt);
        TSearchEdit edit;
        edit.SetPrompt(QString::fromUtf8(prompt));
        const int text = edit.fontMetrics().horizontalAdvance(edit.Prompt());
        EXPECT_GT(edit.minimumSizeHint().width(), text);
        edit.resize(edit.sizeHint());
        edit.setWindowTitle(QStringLiteral("search"));
        EXPECT_EQ(Faults(edit, QSize(1366, 768)), "");
        edit.resize(edit.minimumSizeHint().width() - 20, edit.sizeHint().height());
        EXPECT_FALSE(testsupport::FitFaults(edit, QSize(1366, 768)).isEmpty())
            << "narrower, the prompt is cut";
    }
}

// A list with its editor in the same window whose editor holds more rows than a small page shows.
class TallGridEdit : public TfrmBaseGridEdit {
public:
    TallGridEdit() {
        auto* grid = new QGridLayout(pnlBody);
        for (int row = 0; row < 24; ++row) {
            grid->addWidget(new QLabel(QStringLiteral("字段%1：").arg(row), pnlBody), row, 0);
            auto* edit = new QLineEdit(pnlBody);
            edit->setObjectName(QStringLiteral("edtField%1").arg(row));
            grid->addWidget(edit, row, 1);
        }
        auto* footer = new QVBoxLayout(pnlEditorFooter);
        footer->addWidget(new QLabel(QStringLiteral("制单人：管理员"), pnlEditorFooter));
    }
    void showEditor() { pgc->setCurrentWidget(pagEditor); }
    QScrollArea* scroller() const { return scbEditor; }
};

TEST(ConditionBar, AnEditorTallerThanItsPageScrolls) {
    TallGridEdit window;
    window.setWindowTitle(QStringLiteral("客户预约"));
    window.resize(1200, 560);
    window.show();
    window.showEditor();
    QApplication::processEvents();
    EXPECT_EQ(Faults(window, QSize(1200, 560)), "");
    EXPECT_GT(window.scroller()->verticalScrollBar()->maximum(), 0);
    // Where the page has room, it does not scroll.
    window.resize(1200, 1400);
    QApplication::processEvents();
    EXPECT_EQ(window.scroller()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(Faults(window, QSize(1200, 1400)), "");
}

} // namespace
