// The windows of sales items, work items, suppliers, vehicle types and material numbers, created
// offscreen as the shell creates them and driven through their own buttons, trees and grids.
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DataSetModel.h"
#include "IModuleForm.h"
#include "ItemDataFixture.h"
#include "ModelessCardList.h"
#include "TdmlMaterial_D.h"
#include "TdmlService_D.h"
#include "TdmlSupplier_D.h"
#include "TdmlVehicleType_D.h"
#include "TdmlWorkService_D.h"
#include "TfrmBaseCardEdit.h"
#include "TfrmInventory.h"
#include "TfrmMaterial.h"
#include "TfrmService.h"
#include "TfrmSupplier.h"
#include "TfrmVehicleType.h"
#include "TfrmWorkService.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <functional>

namespace {

// Grants every right the windows check, so no button is refused for lack of rights; passed with
// empty params to each window before it initialises.
const QString kItemWindowsRights =
    QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})");

// Builds on ItemDataFixture, whose addDict, exec, scalar, boxes, lastBox and answer the tests use;
// it keeps one window at a time in form and finds its parts by object name.
class ItemWindowsTest : public ItemDataFixture {
protected:
    void TearDown() override {
        // The window is destroyed first, before the base fixture's teardown runs.
        form.reset();
        ItemDataFixture::TearDown();
    }
    // Creates, hands over rights, initialises and shows a window as the shell does.
    template <class T> T* open() {
        auto* window = new T(nullptr);
        form.reset(window);
        // A window that is no IModuleForm fails the test here.
        auto* moduleForm = qobject_cast<IModuleForm*>(window);
        EXPECT_NE(moduleForm, nullptr);
        moduleForm->SetRightsAndParams(kItemWindowsRights, QStringLiteral("{}"));
        moduleForm->Initialise();
        window->show();
        return window;
    }
    template <class W = QWidget> W* child(QWidget* parent, const char* name) {
        // Looks up a descendant by object name; a missing one is recorded as a failure naming it
        // and comes back null.
        W* w = parent->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(QWidget* parent, const char* name) { child<QPushButton>(parent, name)->click(); }
    // Always the tree of the window now held in form.
    QTreeWidget* tree() { return child<QTreeWidget>(form.get(), "tvTree"); }
    void selectNode(const QString& caption) {
        // Searches captions exactly through all levels and makes the first match current, which
        // the windows take as choosing that class.
        const auto found = tree()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << caption.toStdString();
        tree()->setCurrentItem(found.first());
    }
    // Replaces the text of an edit as a user types it.
    void type(QWidget* parent, const char* name, const QString& text) {
        auto* edit = child<QLineEdit>(parent, name);
        edit->setFocus();
        edit->selectAll();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(edit, &erase);
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }
    // Sends Return to the edit, the key the windows react to for finishing a name or running a
    // search.
    void pressEnter(QWidget* parent, const char* name) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(child<QLineEdit>(parent, name), &enter);
    }
    grid::DBGrid* gridOf(QWidget* window) { return child<grid::DBGrid>(window, "grdEdit"); }

    // Owns the window under test; resetting it deletes the window.
    std::unique_ptr<QWidget> form;
};

// Each window must list only company 7's rows: company 8's sales item and the type C client are
// left out, while vehicle types count 2 because the public row of company 0 is listed with company
// 7's own.
TEST_P(ItemWindowsTest, EveryWindowOpensOffscreenWithItsTreeAndRows) {
    addDict(QStringLiteral("销售项目类别"), QStringLiteral("洗车"));
    addDict(QStringLiteral("施工项目类别"), QStringLiteral("机修"));
    addDict(QStringLiteral("车型品牌"), QStringLiteral("大众"));
    addDict(QStringLiteral("商品分类"), QStringLiteral("滤清器"));
    exec(QStringLiteral("INSERT INTO Service (CompID, ServiceID, ServiceName, ServiceType) VALUES "
                        "(7, 'XM1', '精洗', '洗车'), (8, 'XM2', '别家', '洗车')"));
    exec(QStringLiteral("INSERT INTO WorkService (CompID, ServiceID, ServiceName, ServiceType) VALUES "
                        "(7, 'SG1', '换油', '机修')"));
    exec(QStringLiteral("INSERT INTO Client (CompID, ClientID, ClientType, ClientNumber, ClientName) VALUES "
                        "(7, 1, 'S', 'GF1', '汽配'), (7, 2, 'C', 'KH1', '客户')"));
    exec(QStringLiteral(
        "INSERT INTO VehicleType (CompID, VehicleTypeID, VehicleBrand, VehicleStyle, IsPublic) "
        "VALUES (7, 1, '大众', '朗逸', 'N'), (0, 2, '大众', '帕萨特', 'Y')"));
    exec(
        QStringLiteral("INSERT INTO Inventory (CompID, InvCode, InvName, InvClass) VALUES (7, 'CH1', '滤芯', "
                       "'滤清器')"));
    exec(QStringLiteral(
        "INSERT INTO Material (CompID, MaterialID, InvCode, UseTimes) VALUES (7, 'M1', 'CH1', 3)"));
    // rows is the record count expected in the grid's data set.
    struct Case {
        const char* window;
        std::function<QWidget*()> open;
        QString root;     // empty: no tree
        QString newClass; // the tree's add button
        int rows;
    };
    const std::vector<Case> cases{
        {"TfrmService", [this] { return open<TfrmService>(); }, QStringLiteral("所有销售项目类别"),
         QStringLiteral("新增项目类别"), 1},
        {"TfrmWorkService", [this] { return open<TfrmWorkService>(); }, QStringLiteral("所有施工项目类别"),
         QStringLiteral("新增项目类别"), 1},
        {"TfrmSupplier", [this] { return open<TfrmSupplier>(); }, QString(), QString(), 1},
        {"TfrmVehicleType", [this] { return open<TfrmVehicleType>(); }, QStringLiteral("所有车型品牌"),
         QStringLiteral("新增车型品牌"), 2},
        {"TfrmMaterial", [this] { return open<TfrmMaterial>(); }, QStringLiteral("所有商品分类"), QString(),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* window = c.open();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(gridOf(window)->dataSet()->recordCount(), c.rows);
        if (!c.root.isEmpty()) {
            // Each tree has its root caption on top, with the single dictionary entry of its sort
            // as the only child.
            ASSERT_GE(tree()->topLevelItemCount(), 1);
            EXPECT_EQ(tree()->topLevelItem(0)->text(0), c.root);
            EXPECT_EQ(tree()->topLevelItem(0)->childCount(), 1);
        }
        if (!c.newClass.isEmpty()) {
            EXPECT_EQ(child<QPushButton>(window, "btnNewClass")->text(), c.newClass);
        }
        // Deleting the window before the next case keeps tree() and child() pointed at the one
        // opened next.
        form.reset();
    }
}

TEST_P(ItemWindowsTest, ASalesItemIsAddedUnderTheSelectedClassThroughItsCard) {
    addDict(QStringLiteral("销售项目类别"), QStringLiteral("洗车"));
    // The class 旧类 is added disabled and already has an item of its own.
    addDict(QStringLiteral("销售项目类别"), QStringLiteral("旧类"), QStringLiteral("Y"));
    exec(QStringLiteral("INSERT INTO Service (CompID, ServiceID, ServiceName, ServiceType) VALUES "
                        "(7, 'XM9', '抛光', '旧类')"));
    // ModelessCardList gives the list a card editor, reached through CardEdit.
    auto* window = open<ModelessCardList<TfrmService>>();
    TfrmBaseCardEdit* card = window->CardEdit;
    ASSERT_NE(card, nullptr);
    // Costs are hidden from a user who is no manager and may not see them.
    EXPECT_FALSE(gridOf(window)->columns()->find(QStringLiteral("ServiceCost"))->isVisible());

    // With no class chosen, New is refused with a message and no card opens.
    click(window, "btnNew");
    EXPECT_EQ(lastBox(), QStringLiteral("必须先在左边树中选择销售项目类别，然后才可以新增销售项目！"));
    EXPECT_FALSE(card->isVisible());
    // A disabled class still lists its items, but New stays refused and the data set stays out of
    // edit mode.
    selectNode(QStringLiteral("旧类"));
    EXPECT_EQ(window->dml->qryClientData->recordCount(), 1); // its items stay listed
    click(window, "btnNew");
    EXPECT_EQ(lastBox(), QStringLiteral("【旧类】项目类别已经停用，不允许新增记录！"));
    EXPECT_FALSE(window->dml->qryClientData->isEditing());

    // Cleared so the checks below see only the messages of this part.
    boxes.clear();
    selectNode(QStringLiteral("洗车"));
    EXPECT_EQ(window->dml->qryClientData->recordCount(), 0);
    click(window, "btnNew");
    ASSERT_TRUE(card->isVisible());
    EXPECT_TRUE(boxes.empty()) << lastBox().toStdString();
    EXPECT_FALSE(child<QLabel>(card, "lblServiceCost")->isVisible());
    // The card takes its class from the chosen node and does not let it be changed.
    EXPECT_EQ(child<QLineEdit>(card, "edtServiceType")->text(), QStringLiteral("洗车"));
    EXPECT_TRUE(child<QLineEdit>(card, "edtServiceType")->isReadOnly());
    type(card, "edtServiceName", QStringLiteral("精洗"));
    pressEnter(card, "edtServiceName"); // the name is written, and its spell code made, as the typing ends
    // The percent sign follows the bonus kind.
    auto* bonusType = child<QComboBox>(card, "cboBonusType");
    // Switching between 比例 and 金额 shows and hides the percent label; index 0 puts the combo back
    // before saving.
    bonusType->setCurrentText(QStringLiteral("比例"));
    EXPECT_TRUE(child<QLabel>(card, "lblPercent")->isVisible());
    bonusType->setCurrentText(QStringLiteral("金额"));
    EXPECT_FALSE(child<QLabel>(card, "lblPercent")->isVisible());
    bonusType->setCurrentIndex(0);
    // The first number drawn is XM000001 despite the directly inserted XM9, and the spell code JX
    // was made from the name when Enter ended the typing.
    click(card, "btnAutoNumber");
    EXPECT_EQ(child<QLineEdit>(card, "edtServiceID")->text(), QStringLiteral("XM000001"));
    EXPECT_EQ(child<QLineEdit>(card, "edtSpellCode")->text(), QStringLiteral("JX"));
    // Save stores the class taken from the tree node.
    click(card, "btnSave");
    EXPECT_TRUE(boxes.empty()) << lastBox().toStdString();
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT ServiceType FROM Service WHERE CompID = 7 AND ServiceID = 'XM000001'"))
            .toString(),
        QStringLiteral("洗车"));
    // Browsing: numbering is off.
    EXPECT_FALSE(child<QPushButton>(card, "btnAutoNumber")->isEnabled());
}

// The goods code typed key by key into a new goods card is the bar code an empty bar code takes:
// the whole code, never its first letter.
TEST_P(ItemWindowsTest, AGoodsCodeTypedKeyByKeyIsTheBarCodeOfANewGoods) {
    addDict(QStringLiteral("商品分类"), QStringLiteral("滤清器"));
    struct Case {
        const char* code;
        const char* barCode; // typed first into the bar code box; empty: left empty
        const char* stored;
    };
    // Both cases leave the bar code box empty; stored is what the bar code column must hold.
    const Case cases[] = {{"G004", "", "G004"}, {"CH000123", "", "CH000123"}};
    auto* window = open<ModelessCardList<TfrmInventory>>();
    TfrmBaseCardEdit* card = window->CardEdit;
    selectNode(QStringLiteral("滤清器"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        click(window, "btnNew");
        ASSERT_TRUE(card->isVisible());
        // The clerk's keys go to the card, and leaving a box is seen.
        card->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(card));
        // An empty barCode leaves the bar code box untouched.
        if (*c.barCode)
            type(card, "edtInvBarCode", QString::fromLatin1(c.barCode));
        type(card, "edtInvCode", QString::fromLatin1(c.code));
        type(card, "edtInvName", QStringLiteral("机滤"));
        click(card, "btnSave");
        EXPECT_TRUE(boxes.empty()) << lastBox().toStdString();
        boxes.clear();
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT InvBarCode FROM Inventory WHERE CompID = 7 AND InvCode = '%1'")
                       .arg(QString::fromLatin1(c.code)))
                .toString(),
            QString::fromLatin1(c.stored));
        // The card is hidden so the next case begins with New as the first did.
        card->hide();
    }
}

// The goods' prices are money: the list (进价, 零售价, 最低限价) and the card show them in the one
// money format, and a third decimal typed into one (最低限价 1.234) stops 保存 in words, nothing of
// it stored, so that no price is shown otherwise than it is stored.
TEST_P(ItemWindowsTest, GoodsPricesAreShownAsMoneyAndHeldToTheCent) {
    // All six prices hold 12345.6, which must read as 12,345.60 with grouping and two decimals.
    exec(QStringLiteral("INSERT INTO Inventory (CompID, InvCode, InvName, Stockprice, SellPrice, SellPrice1, "
                        "SellPrice2, SellPrice3, MinSellPrice, Disabled) VALUES "
                        "(7, 'G1', '机油', 12345.6, 12345.6, 12345.6, 12345.6, 12345.6, 12345.6, 'N')"));
    auto* window = open<ModelessCardList<TfrmInventory>>();
    TfrmBaseCardEdit* card = window->CardEdit;
    ASSERT_NE(card, nullptr);
    grid::DBGrid* grid = gridOf(window);
    const struct {
        const char* field;
        const char* edit;
    } prices[] = {{"Stockprice", "edtStockprice"}, {"SellPrice", "edtSellPrice"},
                  {"SellPrice1", "edtSellPrice1"}, {"SellPrice2", "edtSellPrice2"},
                  {"SellPrice3", "edtSellPrice3"}, {"MinSellPrice", "edtMinSellPrice"}};
    // Edit opens the card on the only row.
    click(window, "btnEdit");
    ASSERT_TRUE(card->isVisible()) << lastBox().toStdString();
    for (const auto& p : prices) {
        SCOPED_TRACE(p.field);
        // Prices the grid has no column for are checked in the card only.
        if (const int column = grid->columns()->indexOf(QLatin1String(p.field)); column >= 0)
            EXPECT_EQ(grid->view()->model()->index(0, column).data().toString(), QStringLiteral("12,345.60"));
        EXPECT_EQ(child<QLineEdit>(card, p.edit)->text(), QStringLiteral("12,345.60"));
    }

    // Reads the stored minimum price afresh on each call.
    const auto stored = [&] {
        return scalar(QStringLiteral("SELECT MinSellPrice FROM Inventory WHERE InvCode = 'G1'")).toDouble();
    };
    // 1.234 has a third decimal, so Save must stop with a message and write nothing.
    type(card, "edtMinSellPrice", QStringLiteral("1.234"));
    boxes.clear();
    click(card, "btnSave");
    EXPECT_EQ(lastBox(), QStringLiteral("【最低限价】最多两位小数"));
    EXPECT_EQ(stored(), 12345.6) << "nothing of the refused price stored";
    // 1.23 is then accepted and shown back exactly as typed.
    type(card, "edtMinSellPrice", QStringLiteral("1.23"));
    boxes.clear();
    click(card, "btnSave");
    EXPECT_TRUE(boxes.empty()) << lastBox().toStdString();
    EXPECT_EQ(stored(), 1.23);
    EXPECT_EQ(child<QLineEdit>(card, "edtMinSellPrice")->text(), QStringLiteral("1.23"));
}

TEST_P(ItemWindowsTest, AWorkItemCardNumbersFromItsOwnCounter) {
    addDict(QStringLiteral("施工项目类别"), QStringLiteral("机修"));
    addDict(QStringLiteral("施工项目薪金类别"), QStringLiteral("一级"));
    // 停用级 is added disabled, so the wage combo offers only an empty choice and 一级.
    addDict(QStringLiteral("施工项目薪金类别"), QStringLiteral("停用级"), QStringLiteral("Y"));
    auto* window = open<ModelessCardList<TfrmWorkService>>();
    TfrmBaseCardEdit* card = window->CardEdit;
    selectNode(QStringLiteral("机修"));
    click(window, "btnNew");
    ASSERT_TRUE(card->isVisible());
    auto* wage = child<QComboBox>(card, "cboWageService");
    QStringList items;
    for (int i = 0; i < wage->count(); ++i)
        items << wage->itemText(i);
    EXPECT_EQ(items, (QStringList{QString(), QStringLiteral("一级")}));
    type(card, "edtServiceName", QStringLiteral("换机油"));
    // The work item draws SG000001 from its own counter.
    click(card, "btnAutoNumber");
    click(card, "btnSave");
    EXPECT_TRUE(boxes.empty()) << lastBox().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT ServiceName FROM WorkService WHERE CompID = 7 AND ServiceID = "
                                    "'SG000001'"))
                  .toString(),
              QStringLiteral("换机油"));
}

TEST_P(ItemWindowsTest, PublicVehicleTypesAreRefusedAndTheTreeWaitsDuringAnEdit) {
    addDict(QStringLiteral("车型品牌"), QStringLiteral("大众"));
    // Vehicle type 102 belongs to company 0 and is public; 101 is company 7's own.
    exec(QStringLiteral(
        "INSERT INTO VehicleType (CompID, VehicleTypeID, VehicleBrand, VehicleStyle, IsPublic) "
        "VALUES (7, 101, '大众', '朗逸', 'N'), (0, 102, '大众', '帕萨特', 'Y')"));
    auto* window = open<TfrmVehicleType>();
    db::ClientDataSet* ds = window->dml->qryClientData;
    // Locating 102 makes it the current row the buttons act on.
    ASSERT_TRUE(ds->locate(QStringLiteral("VehicleTypeID"), 102));
    click(window, "btnDelete");
    ASSERT_EQ(boxes.size(), 1u); // refused before the delete question
    EXPECT_EQ(boxes[0].text, QStringLiteral("公用车型不允许删除！"));
    click(window, "btnEdit");
    EXPECT_EQ(lastBox(), QStringLiteral("公用车型不允许编辑！"));
    EXPECT_FALSE(ds->isEditing());
    // Both rows remain after the refusals.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VehicleType")).toInt(), 2);

    // The brand list of the grid holds the brands in use.
    EXPECT_EQ(gridOf(window)->columns()->find(QStringLiteral("VehicleBrand"))->pickList(),
              QStringList{QStringLiteral("大众")});

    boxes.clear();
    // With a brand chosen New starts an insert, and the tree panel stays disabled until Cancel, so
    // the chosen brand cannot change under the open record.
    selectNode(QStringLiteral("大众"));
    auto* treePanel = child<QWidget>(window, "pnlTree");
    click(window, "btnNew");
    EXPECT_TRUE(boxes.empty()) << lastBox().toStdString();
    EXPECT_TRUE(ds->isEditing());
    EXPECT_FALSE(treePanel->isEnabled());
    click(window, "btnCancel");
    EXPECT_TRUE(treePanel->isEnabled());

    // The search box: Enter runs the query; quotes and percent signs are plain text.
    type(window, "edtSearch", QStringLiteral("帕萨"));
    // Only 帕萨特 contains the typed text, so one row.
    pressEnter(window, "edtSearch");
    EXPECT_EQ(ds->recordCount(), 1);
    type(window, "edtSearch", QStringLiteral("%' OR '1'='1"));
    pressEnter(window, "edtSearch");
    // No vehicle style contains that text, so no rows.
    EXPECT_EQ(ds->recordCount(), 0);
}

TEST_P(ItemWindowsTest, TheSupplierLinkColumnDisablesAndEnablesAfterTheQuestion) {
    exec(QStringLiteral(
        "INSERT INTO Client (CompID, ClientID, ClientType, ClientNumber, ClientName, Disabled) "
        "VALUES (7, 1, 'S', 'GF1', '华东汽配', 'N')"));
    auto* window = open<TfrmSupplier>();
    grid::DBGrid* grid = gridOf(window);
    // The link column is the grid's last, marked by kLinkColumnTag; its pick text maps N to 停用 and
    // Y to 启用.
    const int linkColumn = grid->columns()->count() - 1;
    EXPECT_EQ(grid->columns()->at(linkColumn)->tag(), TfrmSupplier::kLinkColumnTag);
    EXPECT_EQ(grid->columns()->at(linkColumn)->pickText(QStringLiteral("N")), QStringLiteral("停用"));
    EXPECT_EQ(grid->columns()->at(linkColumn)->pickText(QStringLiteral("Y")), QStringLiteral("启用"));
    // Emits clicked on the view holding the link column, as a click on the first row's cell would.
    auto clickLink = [&] {
        QTableView* view = grid->viewForColumn(linkColumn);
        emit view->clicked(grid->model()->index(0, linkColumn));
    };
    // Matches only a disabled row that also has its DisabledTime stamped.
    const QString disabled = QStringLiteral(
        "SELECT Disabled FROM Client WHERE CompID = 7 AND ClientID = 1 AND DisabledTime IS NOT NULL");

    // With answer false the question is asked and nothing is stored, so the query finds no row.
    answer = false;
    clickLink();
    EXPECT_EQ(lastBox(), QStringLiteral("是否停用供应商【华东汽配】？"));
    EXPECT_FALSE(scalar(disabled).isValid());
    answer = true;
    // Yes disables the supplier and stamps DisabledTime; the next click asks the re-enable
    // question and clears both.
    clickLink();
    EXPECT_EQ(scalar(disabled).toString(), QStringLiteral("Y"));
    clickLink();
    EXPECT_EQ(lastBox(), QStringLiteral("是否重新启用供应商【华东汽配】？"));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM Client WHERE Disabled = 'N' AND DisabledTime IS NULL"))
            .toInt(),
        1);
}

TEST_P(ItemWindowsTest, TheMaterialGoodsButtonTakesThePickersChoice) {
    exec(QStringLiteral(
        "INSERT INTO Inventory (CompID, InvCode, InvName, InvClass, UseTimes, Disabled) VALUES "
        "(7, 'CH1', '滤芯', '滤清器', 4, 'N')"));
    auto* window = open<TfrmMaterial>();
    int picks = 0;
    // Takes the place of the goods picker and returns one record as JSON; UseTimes comes as the
    // text "4" and lands as the number 4.
    window->PickGoods = [&picks] {
        ++picks;
        return QStringLiteral(R"({"Records":[{"InvCode":"CH1","InvName":"滤芯","InvClass":"滤清器",)"
                              R"("InvStd":"","InvStyle":"","UseTimes":"4"}]})");
    };
    // Browsing: the button does nothing.
    click(window, "btnInvCode");
    // The picker is not called while browsing.
    EXPECT_EQ(picks, 0);
    click(window, "btnNew");
    db::ClientDataSet* ds = window->dml->qryClientData;
    ASSERT_TRUE(ds->isEditing());
    // In edit mode the button calls the picker once and copies the picked goods into the record.
    click(window, "btnInvCode");
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(ds->value(QStringLiteral("InvName")).toString(), QStringLiteral("滤芯"));
    EXPECT_DOUBLE_EQ(ds->value(QStringLiteral("UseTimes")).toDouble(), 4);
    ds->setValue(QStringLiteral("MaterialID"), QStringLiteral("M-001"));
    click(window, "btnSave");
    EXPECT_TRUE(boxes.empty()) << lastBox().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT InvCode FROM Material WHERE CompID = 7 AND MaterialID = 'M-001'"))
                  .toString(),
              QStringLiteral("CH1"));
}

// Runs every ItemWindowsTest case once for each engine testsupport::engines() returns.
INSTANTIATE_TEST_SUITE_P(Engines, ItemWindowsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
