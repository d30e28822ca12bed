/*
 * Exercises the row pickers for goods, vehicle types, vehicles, clients and suppliers, dictionary
 * entries, persons, cards and card items, along with the shop picker and the date prompt, on each
 * database engine. The fixture points the global assembly at the test connection as company 1. It
 * installs a fake client shell whose CURDATETIME is 2024-02-29 10:11:12, and it seeds rows for
 * company 1, for company 2 and shared rows with CompID 0. Tests drive the dialogs through their
 * Query, click and double-click handlers. They read the dataset columns, the JSON ResultText and
 * the message boxes the fixture's MessageRecorder recorded and answered. TearDown puts the
 * assembly's connection and company back.
 */
#include "Pickers.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "Connection.h"
#include "ControlFit.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DataSetModel.h"
#include "DateBox.h"
#include "FakeClientShell.h"
#include "MessageBoxes.h"
#include "MessageRecorder.h"
#include "PickerQueries.h"
#include "PickerResult.h"
#include "Query.h"
#include "TAssembly.h"
#include "TdlgDateTimeSelect.h"
#include "TdlgDeptSelector.h"
#include "TdlgDictSelector.h"
#include "TdlgInventorySelector.h"
#include "TdlgPersonSelector.h"
#include "TdlgSupplierSelector.h"
#include "TdlgVehicleSelector.h"
#include "TdlgVehicleTypeSelector.h"
#include "TdlgVipCardItemSelector.h"
#include "TdlgVipCardSelector.h"
#include "TestDatabase.h"
#include "VipCardItemRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using db::Engine;
using db::Query;

namespace {

// Both helpers look the child up by object name and use it directly, so the dialog must contain a
// widget with that name.
QString captionOf(const QWidget& dlg) {
    return dlg.findChild<QLabel*>("lblCaption")->text();
}
void clickButton(const QWidget& dlg, const char* name) {
    dlg.findChild<QPushButton*>(name)->click();
}

// Company 1 logged in on a test database with goods, clients, vehicles, employees and cards of its
// own and of company 2; every message box is recorded and answered OK.
class PickersTest : public testing::TestWithParam<Engine> {
protected:
    // Each test gets a fresh database. The assembly's current connection and company are saved
    // before being replaced, so TearDown can restore them.
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        TAssembly* a = GetAssembly();
        savedConn = a->Connection;
        savedComp = a->CompID;
        a->Connection = &conn();
        a->CompID = 1;
        shell.values.insert("CURDATETIME", "2024-02-29 10:11:12");
        SetShellWindow(&shell);
        // The goods names hold a double quote, a percent sign and an underscore, and one spec
        // holds an apostrophe, so searches can show that these match as text. CH000003 has a NULL
        // Disabled, CH000005 is disabled, and company 2 reuses code CH000001.
        exec("INSERT INTO Inventory (CompID, InvCode, InvName, InvStd, InvSpellCode, InvClass, Stockprice, "
             "Disabled) "
             "VALUES (1, 'CH000001', '机油 5W-30', '4L', 'JY', '油品', 9.5, 'N'), "
             "(1, 'CH000002', '轮毂 17\"', 'O''Neil', 'LG', '配件', 300, 'N'), "
             "(1, 'CH000003', '玻璃水 50%', '2L', 'BLS', '油品', 12, NULL), "
             "(1, 'CH000004', '玻璃水 500', '2L', 'BLS', '油品', 10, 'N'), "
             "(1, 'CH000005', '旧滤芯 A_B', '', 'JLX', '配件', 5, 'Y'), "
             "(2, 'CH000001', '别家机油 50%', '4L', 'JY', '油品', 1, 'N')");
        // Depot 11 holds 3 of CH000001 at cost 8.25 and a zero row for CH000003. CH000004 is only
        // in depot 12, so depot 11 shows it with amount 0.
        exec("INSERT INTO StockSum (CompID, DepotID, InvCode, Amount, ActualCost) VALUES "
             "(1, 11, 'CH000001', 3, 8.25), (1, 11, 'CH000003', 0, 0), (1, 12, 'CH000004', 7, 9)");
        // Company 1 has two goods classes and two brands, one of them disabled. Company 2 has a
        // brand that no picker may show.
        exec("INSERT INTO Dict (CompID, DictID, SortName, DictContent, Disabled) VALUES "
             "(1, 2, '商品分类', '配件', 'N'), (1, 1, '商品分类', '油品', 'N'), "
             "(1, 3, '车型品牌', '大众', 'N'), (1, 4, '车型品牌', '丰田', 'Y'), (2, 5, '车型品牌', '别家', "
             "'N')");
        // ClientType C marks clients and S suppliers. 李四 is disabled, and company 2 has a client
        // with the same ID, number and phone as 张三.
        exec("INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, SpellCode, ClientType, "
             "MobilePhone, "
             "Disabled, ClientSource, Memo) VALUES "
             "(1, 1, 'KH000001', '张三', 'ZS', 'C', '13800000001', 'N', '老客户', '常客'), "
             "(1, 2, 'KH000002', '李四', 'LS', 'C', '13800000002', 'Y', NULL, NULL), "
             "(1, 3, 'GF000001', '配件供应商', 'PJGYS', 'S', NULL, 'N', NULL, NULL), "
             "(2, 1, 'KH000001', '别家张三', 'BJZS', 'C', '13800000001', 'N', NULL, NULL)");
        // The CompID 0 rows are shared types with IsPublic 'Y'. Company 1's own 朗逸 has the same
        // VehicleTypeID 1 as a shared row.
        exec("INSERT INTO VehicleType (CompID, VehicleTypeID, VehicleBrand, VehicleStyle, SpellCode, "
             "VehicleSort, "
             "MinPrice, MaxPrice, IsPublic) VALUES "
             "(1, 1, '大众', '朗逸', 'LY', '紧凑型', 100000, 150000.5, 'N'), "
             "(0, 1, '大众', '朗逸', 'LY', '公共级别', 1, 2, 'Y'), "
             "(0, 2, '丰田', '卡罗拉', 'KLL', '紧凑型', 110000, 160000, 'Y'), "
             "(2, 1, '别家', '别家车型', 'BJCX', '', 0, 0, 'Y')");
        // ClientID 0 marks a vehicle without an owner. Vehicle 3 is disabled and belongs to 李四.
        exec("INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, SpellCode, ClientID, VehicleBrand, "
             "VehicleStyle, VehicleColor, Disabled, CheckDate) VALUES "
             "(1, 1, '粤B12345', 'YB12345', 1, '大众', '朗逸', '白', 'N', '2024-05-01 00:00:00'), "
             "(1, 2, '粤B67890', 'YB67890', 0, '丰田', '卡罗拉', '黑', 'N', NULL), "
             "(1, 3, '粤B00000', 'YB00000', 2, '', '', '', 'Y', NULL), "
             "(2, 1, '粤B12399', 'YB12399', 1, '', '', '', 'N', NULL)");
        // Disabled is 'N', empty, NULL or 'Y' across the rows. Only 04 is not a shop, and 05's
        // name holds an apostrophe.
        exec("INSERT INTO Dept (CompID, DeptID, DeptName, ParentID, IsLast, IsShop, Disabled) VALUES "
             "(1, '01', '总店', '', 'Y', 'Y', 'N'), (1, '0101', '分店', '', 'Y', 'Y', ''), "
             "(1, '02', '二店', '', 'Y', 'Y', NULL), (1, '03', '停业店', '', 'Y', 'Y', 'Y'), "
             "(1, '04', '行政部', '', 'Y', 'N', 'N'), (1, '05', 'O''Hara店', '', 'Y', 'Y', 'N'), "
             "(2, '06', '别家店', '', 'Y', 'Y', 'N')");
        // P03 has PERSON_TY 'Y' and stays out of the list until departed persons are shown.
        // PERSON_RZBM holds a DeptID, which the picker turns into DeptName.
        exec("INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_ZJM, PERSON_RZBM, PERSON_TY) VALUES "
             "(1, 'P01', '王五', 'WW', '01', 'N'), (1, 'P02', '赵六', 'ZL', '02', NULL), "
             "(1, 'P03', '离职者', 'LZZ', '01', 'Y'), (2, 'P01', '别家人', 'BJR', '06', 'N')");
        exec("INSERT INTO Card (CompID, CardID, CardName, CardType, SCIntegral) VALUES "
             "(1, 'K1', '洗车卡', '项目卡', 'Y'), (1, 'K2', '储值卡', '金额卡', 'N'), "
             "(2, 'K1', '别家卡', '项目卡', 'N')");
        exec("INSERT INTO Service (CompID, ServiceID, ServiceName) VALUES (1, 'XM01', '洗车'), (1, 'XM02', "
             "'打蜡'), "
             "(1, 'XM03', '保养'), (1, 'XM04', '旧项目'), (2, 'XM01', '别家项目')");
        // V003 is not activated. V002 has no owner and a remaining sum of 88.5.
        exec("INSERT INTO VipCard (CompID, CardID, CardNumber, CardName, CardType, ClientID, VehicleID, "
             "Activation, DefineCardID, ConsumeCount, EndDate, RemainTotalSum) VALUES "
             "(1, 1, 'V001', '洗车卡', '项目卡', 1, 1, 'Y', 'K1', 12, '2024-12-31 00:00:00', 0), "
             "(1, 2, 'V002', '储值卡', '金额卡', 0, 2, 'Y', 'K2', 0, NULL, 88.5), "
             "(1, 3, 'V003', '洗车卡', '项目卡', 1, 1, 'N', 'K1', 0, NULL, 0), "
             "(2, 1, 'V001', '别家卡', '项目卡', 1, 1, 'Y', 'K1', 0, NULL, 0)");
        // Card 1 has one item with uses left, one with none, a time item whose EndDate is the day
        // before the shell's date, and one erased item. Company 2's item also points at CardID 1.
        exec("INSERT INTO VipCardItem (CompID, CardItemID, CardID, ServiceID, ServiceName, ConsumeType, "
             "RemainConsumeCount, EndDate, IsErase) VALUES "
             "(1, 1, 1, 'XM01', '洗车', '次数', 3, NULL, 'N'), "
             "(1, 2, 1, 'XM02', ' 打蜡 ', '次数', 0, NULL, 'N'), "
             "(1, 3, 1, 'XM03', '保养', '时间', 0, '2024-02-28 00:00:00', 'N'), "
             "(1, 4, 1, 'XM04', '旧项目', '次数', 5, NULL, 'Y'), "
             "(2, 5, 1, 'XM01', '别家项目', '次数', 5, NULL, 'N')");
    }
    // Restores the globals changed in SetUp. The shell pointer is cleared because shell is a
    // member destroyed with the fixture.
    void TearDown() override {
        SetShellWindow(nullptr);
        GetAssembly()->Connection = savedConn;
        GetAssembly()->CompID = savedComp;
    }
    db::Connection& conn() { return tdb->conn(); }
    // Rows of several companies: written by the owner.
    void exec(const QString& sql) { Query(tdb->admin(), sql).exec(); }
    // Reads one field of every row as text. An inactive dataset, such as one from a picker never
    // queried, gives an empty list instead of failing.
    static QStringList column(const db::ClientDataSet& ds, const QString& field) {
        QStringList out;
        if (!ds.active())
            return out;
        const int f = ds.fieldIndex(field);
        for (int row = 0; row < ds.recordCount(); ++row)
            out << ds.valueAt(row, f).toString();
        return out;
    }
    // Parses a picker's ResultText and returns its Records array. A parse error is reported, but
    // the test goes on with whatever was read.
    static QJsonArray records(const QString& result) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(result.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << result.toStdString();
        return doc.object().value("Records").toArray();
    }
    // An ASSERT inside a void helper returns only from the helper. A failed locate therefore skips
    // the double click while the test itself continues.
    static void choose(TdlgRowSelector& dlg, const QString& field, const QString& value) {
        ASSERT_TRUE(dlg.cdsEdit->locate(field, value, db::LocateOptions{true, false})) << value.toStdString();
        dlg.grdEditDblClick();
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    FakeClientShell shell;
    MessageRecorder shown;
    db::Connection* savedConn = nullptr;
    int savedComp = 0;
};

TEST_P(PickersTest, GoodsSearchTakesQuotesPercentAndUnderscoreLiterally) {
    struct Case {
        const char* search;
        QStringList codes;
    };
    // An empty or blank search lists company 1's four enabled goods. Special characters match
    // literally: '%' finds only the name with a percent sign, '_' finds nothing because only the
    // disabled CH000005 holds one, and the quoted SQL fragment matches no row. Lower-case 5w-30
    // and bls still match, since the box upper-cases its text.
    const std::vector<Case> cases = {
        {"", {"CH000001", "CH000002", "CH000003", "CH000004"}},
        {"17\"", {"CH000002"}},
        {"O'NEIL", {"CH000002"}},
        {"50%", {"CH000003"}},
        {"%", {"CH000003"}},
        {"_", {}},
        {"5w-30", {"CH000001"}},
        {"bls", {"CH000003", "CH000004"}},
        {"' OR '1'='1", {}},
        {"   ", {"CH000001", "CH000002", "CH000003", "CH000004"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        // A new dialog for each case keeps one case's search from carrying into the next.
        TdlgInventorySelector dlg;
        dlg.SetSearchText(QString::fromUtf8(c.search));
        dlg.Query();
        EXPECT_EQ(column(*dlg.cdsEdit, "InvCode"), c.codes);
    }
    TdlgInventorySelector dlg;
    // A fresh dialog shows the prompt text in its search box, and SearchValue does not treat that
    // text as a condition.
    EXPECT_TRUE(dlg.PromptShown());
    EXPECT_EQ(dlg.edtSearch->text(), "请输入商品名称、规格型号、条形码或助记码，然后敲回车");
    EXPECT_TRUE(dlg.SearchValue().isEmpty()) << "the prompt is no search condition";
    dlg.SetAllowDisabled(true);
    dlg.SetSearchText("a_b");
    EXPECT_EQ(dlg.edtSearch->text(), "A_B") << "search boxes force upper case";
    dlg.Query();
    EXPECT_EQ(column(*dlg.cdsEdit, "InvCode"), QStringList{"CH000005"}) << "disabled goods when allowed";
}

TEST_P(PickersTest, GoodsStockTreeAndZeroStockFilters) {
    TdlgInventorySelector dlg;
    // Stock is read for depot 11 only. CH000001 shows 3 at the depot cost 8.25; the others show
    // amount 0 and keep their Stockprice, because their depot cost is 0 or missing.
    dlg.SetShowStock(true, "11", "总店仓库");
    EXPECT_EQ(dlg.lblDepot->text(), "仓库：总店仓库");
    dlg.Query();
    EXPECT_EQ(column(*dlg.cdsEdit, "Amount"), (QStringList{"3", "0", "0", "0"}));
    EXPECT_EQ(column(*dlg.cdsEdit, "StockPrice"), (QStringList{"8.25", "300", "12", "10"}))
        << "the depot's actual cost when not 0";
    // Each click toggles the zero-stock filter and changes the rows. The second click restores all
    // four rows for the tree checks.
    dlg.chkHideZeroStock->click();
    EXPECT_EQ(column(*dlg.cdsEdit, "InvCode"), QStringList{"CH000001"});
    dlg.chkHideZeroStock->click();

    // The class tree: root, then the entries; a node re-queries by its text.
    ASSERT_EQ(dlg.tvClass->topLevelItemCount(), 1);
    QTreeWidgetItem* root = dlg.tvClass->topLevelItem(0);
    EXPECT_EQ(root->text(0), "所有商品分类");
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), "油品");
    // Selecting a node re-queries with its text as the class. Child 1 is 配件, whose only enabled
    // item is CH000002.
    dlg.tvClass->setCurrentItem(root->child(1));
    EXPECT_EQ(column(*dlg.cdsEdit, "InvCode"), (QStringList{"CH000002"}))
        << "配件; disabled goods stay hidden";
    // Selecting the root drops the class condition and brings back all four enabled goods.
    dlg.tvClass->setCurrentItem(root);
    EXPECT_EQ(column(*dlg.cdsEdit, "InvCode").size(), 4);
}

TEST_P(PickersTest, MultipleChoiceKeepsOrderRefusesDuplicatesAndParsesBack) {
    TdlgInventorySelector dlg;
    dlg.SetMultiSelect(true);
    dlg.Query();
    // Choosing CH000003 a second time shows one message, which the recorder answers, and leaves
    // two rows selected.
    choose(dlg, "InvCode", "CH000003");
    choose(dlg, "InvCode", "CH000002");
    choose(dlg, "InvCode", "CH000003");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "该商品已经在“已选商品”列表中，不允许重复选择！");
    EXPECT_EQ(dlg.cdsSelected->recordCount(), 2);
    // In multiple mode a double click only adds to cdsSelected, so the dialog has not been
    // accepted yet.
    EXPECT_TRUE(dlg.isHidden() || !dlg.result()) << "multiple mode stays open after a double click";

    dlg.btnOKClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const QString text = dlg.ResultText;
    // ResultText lists the chosen rows in picking order, CH000003 first, as compact JSON that
    // starts with CompID.
    EXPECT_TRUE(text.startsWith("{\"Records\":[{\"CompID\":\"1\",\"InvCode\":\"CH000003\",\"InvName\":"))
        << text.toStdString();
    EXPECT_FALSE(text.contains(' ') && text.contains("\": ")) << "no blanks between members";
    const QJsonArray rows = records(text);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject().value("InvCode").toString(), "CH000003");
    EXPECT_EQ(rows[1].toObject().value("InvName").toString(), "轮毂 17\"");
    EXPECT_EQ(rows[1].toObject().value("InvStd").toString(), "O'Neil");
    EXPECT_EQ(rows[1].toObject().value("StockPrice").toString(), "300");
    EXPECT_EQ(rows[1].toObject().value("Disabled").toString(), "N");
    // Every value is written as a string: 300 appears as text and a NULL as an empty string. Each
    // record carries 41 keys.
    EXPECT_EQ(rows[0].toObject().value("Disabled").toString(), "") << "null as an empty string";
    EXPECT_EQ(rows[0].toObject().value("BonusPacksType").toString(), "");
    EXPECT_EQ(rows[0].toObject().keys().size(), 41);
    for (const QJsonValue& row : rows)
        for (const QJsonValue& v : row.toObject())
            EXPECT_TRUE(v.isString());

    // A double click on a chosen row removes it.
    TdlgInventorySelector again;
    again.SetMultiSelect(true);
    again.Query();
    choose(again, "InvCode", "CH000001");
    // A double click in the chosen list removes that row. OK with nothing chosen still accepts,
    // but ResultText stays empty rather than holding an empty Records array.
    again.grdSelectedDblClick();
    EXPECT_EQ(again.cdsSelected->recordCount(), 0);
    again.btnOKClick();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_TRUE(again.ResultText.isEmpty()) << "nothing chosen: empty text, closed with OK";
}

TEST_P(PickersTest, SingleChoiceTakesTheFocusedRowAndCancelEmptiesTheResult) {
    TdlgVehicleTypeSelector dlg;
    dlg.Query();
    // The list holds the shared 卡罗拉 and two 朗逸 rows, one shared and one company 1's own, both with
    // VehicleTypeID 1. The locate needs CompID as well to reach the company's own row, whose
    // MaxPrice is 150000.5 and IsPublic 'N'.
    EXPECT_EQ(column(*dlg.cdsEdit, "VehicleStyle"), (QStringList{"卡罗拉", "朗逸", "朗逸"}))
        << "own and public types, never another company's";
    ASSERT_TRUE(dlg.cdsEdit->locate(QStringList{"CompID", "VehicleTypeID"}, QVariantList{1, 1}));
    dlg.btnOKClick();
    const QJsonArray rows = records(dlg.ResultText);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject().value("MaxPrice").toString(), "150000.5");
    EXPECT_EQ(rows[0].toObject().value("IsPublic").toString(), "N");

    TdlgVehicleTypeSelector dbl;
    dbl.Query();
    choose(dbl, "VehicleStyle", "卡罗拉");
    EXPECT_EQ(dbl.result(), QDialog::Accepted) << "a double click in single mode acts as OK";
    EXPECT_EQ(records(dbl.ResultText)[0].toObject().value("VehicleBrand").toString(), "丰田");

    TdlgVehicleTypeSelector cancelled;
    cancelled.Query();
    // Cancel rejects the dialog and leaves ResultText empty.
    cancelled.btnCancel->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_TRUE(cancelled.ResultText.isEmpty());

    TdlgVehicleTypeSelector branded;
    // The brand tree exists before any Query. Child 1 is 丰田 even though its Dict entry is
    // disabled, and selecting it re-queries to the one 丰田 type.
    ASSERT_EQ(branded.tvClass->topLevelItem(0)->text(0), "所有车型品牌");
    branded.tvClass->setCurrentItem(branded.tvClass->topLevelItem(0)->child(1));
    EXPECT_EQ(column(*branded.cdsEdit, "VehicleStyle"), (QStringList{"卡罗拉"})) << "the node 丰田";
}

// The vehicle picker shows a whole mobile number and the card picker a whole card number, however
// narrow their columns were made.
TEST_P(PickersTest, PickersShowWholeMobileAndCardNumbers) {
    TdlgVehicleSelector vehicles;
    TdlgVipCardSelector cards;
    const struct {
        TdlgRowSelector* picker;
        const char* field;
        const char* text;
    } cases[] = {{&vehicles, "MobilePhone", "13800138000"}, {&cards, "CardNumber", "6222021234567890"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // The picker is shown and events are processed so the grid lays out its columns. Only then
        // does ShowsWholeText measure whether the sample text fits the column's width.
        c.picker->show();
        QApplication::processEvents();
        const grid::DBGridColumn* column = c.picker->grdEdit->columns()->find(QString::fromLatin1(c.field));
        ASSERT_NE(column, nullptr);
        EXPECT_TRUE(testsupport::ShowsWholeText(*c.picker->grdEdit->viewForColumn(column->index()),
                                                column->index(), QString::fromLatin1(c.text)))
            << c.field << " is " << column->width() << " wide";
    }
}

TEST_P(PickersTest, VehiclePickerOpensEmptyAndSearchesOwnersAndPhones) {
    TdlgVehicleSelector dlg;
    // With no search text the vehicle picker runs no query, shows its hint and disables the
    // hide-inactive check box.
    dlg.show();
    EXPECT_FALSE(dlg.cdsEdit->active()) << "no query without a search text";
    EXPECT_TRUE(dlg.lblHint->isVisible());
    EXPECT_FALSE(dlg.chkHideInactive->isEnabled());

    struct Case {
        const char* search;
        bool showDisabled;
        QStringList plates;
    };
    // Searches reach the plate, the owner's name, the mobile phone and the lower-case spell code.
    // LS finds the disabled vehicle only when disabled rows are shown, since that is 李四's only
    // vehicle. '%' matches nothing as a literal.
    for (const Case& c : std::vector<Case>{{"粤B", false, {"粤B12345", "粤B67890"}},
                                           {"粤B", true, {"粤B00000", "粤B12345", "粤B67890"}},
                                           {"张三", false, {"粤B12345"}},
                                           {"13800000001", false, {"粤B12345"}},
                                           {"yb678", false, {"粤B67890"}},
                                           {"LS", true, {"粤B00000"}},
                                           {"%", false, {}}}) {
        SCOPED_TRACE(c.search);
        TdlgVehicleSelector v;
        v.SetShowDisabled(c.showDisabled);
        v.SetSearchText(QString::fromUtf8(c.search));
        v.Query();
        EXPECT_EQ(column(*v.cdsEdit, "VehicleNumber"), c.plates);
        // Any message box during these queries is reported as the failure text.
        if (!shown.empty())
            ADD_FAILURE() << shown.back().text.toStdString();
        // The hint is visible exactly when nothing was found. isVisibleTo is used because v itself
        // is never shown.
        EXPECT_EQ(v.lblHint->isVisibleTo(&v), c.plates.isEmpty());
    }

    TdlgVehicleSelector v;
    // 粤B1 matches only 粤B12345, whose row is joined with its owner 张三 and with its vehicle type.
    v.SetSearchText("粤B1");
    v.Query();
    v.btnOKClick();
    const QJsonObject row = records(v.ResultText)[0].toObject();
    EXPECT_EQ(row.value("ClientName").toString(), "张三");
    EXPECT_EQ(row.value("ClientSource").toString(), "老客户");
    EXPECT_EQ(row.value("VehicleSort").toString(), "紧凑型")
        << "the company's own type before the public one";
    EXPECT_EQ(row.value("CheckDate").toString(), "2024-05-01") << "a midnight date-time shows the date only";
    EXPECT_EQ(row.keys().size(), 15);
}

// Money in a picker's list shows as in every other list.
TEST_P(PickersTest, MoneyColumnsShowAsEveryListShowsMoney) {
    // Finds the row whose key field holds keyValue and returns the grid model's display text for
    // the money column, so the check sees the grid's own formatting. When no row matches it
    // returns a marker that fails the comparison.
    const auto shownText = [](const TdlgRowSelector& picker, const char* key, const char* keyValue,
                              const char* money) {
        const db::ClientDataSet& rows = *picker.cdsEdit;
        for (int r = 0; r < rows.recordCount(); ++r)
            if (rows.valueAt(r, rows.fieldIndex(QLatin1String(key))).toString() ==
                QString::fromUtf8(keyValue))
                return picker.grdEdit->model()
                    ->index(r, picker.grdEdit->columns()->indexOf(QLatin1String(money)))
                    .data()
                    .toString();
        return QStringLiteral("(no row)");
    };
    TdlgVehicleSelector vehicles;
    vehicles.SetSearchText("粤B1");
    vehicles.Query();
    TdlgVipCardSelector cards;
    cards.Query();
    const struct {
        const TdlgRowSelector* picker;
        const char* key;
        const char* keyValue;
        const char* money;
        const char* shown;
    } cases[] = {{&vehicles, "VehicleNumber", "粤B12345", "MinPrice", "100,000.00"},
                 {&vehicles, "VehicleNumber", "粤B12345", "MaxPrice", "150,000.50"},
                 {&cards, "CardNumber", "V002", "RemainTotalSum", "88.50"},
                 {&cards, "CardNumber", "V001", "RemainTotalSum", "0.00"}};
    for (const auto& c : cases)
        EXPECT_EQ(shownText(*c.picker, c.key, c.keyValue, c.money), QString::fromUtf8(c.shown))
            << c.keyValue << " " << c.money;
}

TEST_P(PickersTest, EntryOperationRunsTheDialogModally) {
    // SelectVehicles runs its dialog modally, so this check is queued on a zero timer and runs
    // inside the dialog's event loop. The 粤B search lists 粤B12345 and 粤B67890. Taking the last row
    // and double-clicking accepts 粤B67890, whose owner ClientID is 0.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<TdlgVehicleSelector*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->cdsEdit->last();
        dlg->grdEditDblClick();
    });
    const QString result = SelectVehicles("粤B", false, false);
    const QJsonArray rows = records(result);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject().value("VehicleNumber").toString(), "粤B67890");
    EXPECT_EQ(rows[0].toObject().value("ClientID").toString(), "0");

    // The modal dialog is closed through its window instead of a button.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_TRUE(SelectDictItems(true, "商品分类").isEmpty()) << "closing the window chooses nothing";
}

TEST_P(PickersTest, ClientDictPersonAndCardPickersStayInTheCompany) {
    TdlgSupplierSelector clients;
    // Only company 1's clients of type C are listed. Disabled 李四 appears once allowed, and the
    // lower-case spell code ls finds him.
    clients.Query();
    EXPECT_EQ(column(*clients.cdsEdit, "ClientName"), QStringList{"张三"});
    EXPECT_EQ(captionOf(clients), "客户选择器");
    clients.SetAllowDisabled(true);
    clients.Query();
    EXPECT_EQ(column(*clients.cdsEdit, "ClientName"), (QStringList{"张三", "李四"}));
    clients.SetSearchText("ls");
    clients.Query();
    EXPECT_EQ(column(*clients.cdsEdit, "ClientName"), QStringList{"李四"});

    TdlgSupplierSelector suppliers;
    // Supplier mode lists the type S rows and relabels the check box.
    suppliers.SetSupplierMode(true);
    suppliers.Query();
    EXPECT_EQ(column(*suppliers.cdsEdit, "ClientName"), QStringList{"配件供应商"});
    EXPECT_EQ(suppliers.chkHideInactive->text(), "不显示停用供应商");

    TdlgDictSelector dict;
    // SortName limits the list to one dictionary sort, and disabled 丰田 is listed too. ResultText
    // follows the picking order, 丰田 before 大众, with three keys per record.
    dict.SortName = "车型品牌";
    dict.SetMultiSelect(true);
    dict.Query();
    EXPECT_EQ(column(*dict.cdsEdit, "DictContent"), (QStringList{"大众", "丰田"})) << "disabled entries too";
    choose(dict, "DictContent", "丰田");
    choose(dict, "DictContent", "大众");
    dict.btnOKClick();
    EXPECT_EQ(dict.ResultText,
              "{\"Records\":[{\"DictID\":\"4\",\"SortName\":\"车型品牌\",\"DictContent\":\"丰田\"},"
              "{\"DictID\":\"3\",\"SortName\":\"车型品牌\",\"DictContent\":\"大众\"}]}");

    TdlgPersonSelector persons;
    persons.Query();
    EXPECT_EQ(column(*persons.cdsEdit, "PERSON_ID"), (QStringList{"P01", "P02"})) << "departed ones absent";
    EXPECT_EQ(column(*persons.cdsEdit, "DeptName"), (QStringList{"总店", "二店"}));
    // The select-all button is hidden in single mode.
    EXPECT_FALSE(persons.btnSelectAll->isVisibleTo(&persons));
    persons.SetShowDeparted(true);
    persons.SetMultiSelect(true);
    persons.Query();
    // Select all adds every listed person. Pressing it again meets duplicates, ends with the
    // duplicate message and adds nothing.
    persons.btnSelectAllClick();
    EXPECT_EQ(column(*persons.cdsSelected, "PERSON_ID"), (QStringList{"P01", "P02", "P03"}));
    persons.btnSelectAllClick();
    EXPECT_EQ(shown.back().text, "该人员在“已选人员”列表中已存在，不允许重复选择！");
    EXPECT_EQ(persons.cdsSelected->recordCount(), 3);
    persons.btnClearClick();
    EXPECT_EQ(persons.cdsSelected->recordCount(), 0);

    TdlgVipCardSelector cards;
    cards.Query();
    // Only activated cards of company 1 are listed. V002 has no owner, so its ClientName is empty.
    EXPECT_EQ(column(*cards.cdsEdit, "CardNumber"), (QStringList{"V001", "V002"}));
    EXPECT_EQ(column(*cards.cdsEdit, "ClientName"), (QStringList{"张三", ""}));
    // Showing unopened cards adds V003. With OnlyPointCards, V002 drops out; its card definition
    // K2 is the one with SCIntegral 'N'.
    cards.SetShowNotOpened(true);
    cards.OnlyPointCards = true;
    cards.Query();
    EXPECT_EQ(column(*cards.cdsEdit, "CardNumber"), (QStringList{"V001", "V003"}));
    // The text keeps its lower-case b, yet it still matches plate 粤B12345 of both card 1 rows.
    cards.SetSearchText("粤b12");
    EXPECT_EQ(cards.edtSearch->text(), "粤b12") << "the card search keeps its case";
    cards.Query();
    EXPECT_EQ(column(*cards.cdsEdit, "CardNumber"), (QStringList{"V001", "V003"}));
}

TEST_P(PickersTest, CardItemsAreCheckedInOrderOnOK) {
    TdlgVipCardItemSelector dlg;
    // Loads card 1's header labels and its items that are not erased, so XM04 is left out. The XZ
    // mark starts as N on every row.
    dlg.SelectVipCardItems(1);
    EXPECT_EQ(dlg.lblCardNumber->text(), "V001");
    EXPECT_EQ(dlg.lblVehicleNumber->text(), "粤B12345");
    // The consume text joins ConsumeCount 12 with the card's EndDate.
    EXPECT_EQ(dlg.lblConsume->text(), "消费次数:12;最近项目到期:2024-12-31");
    EXPECT_EQ(column(*dlg.cdsItems, "ServiceID"), (QStringList{"XM01", "XM02", "XM03"}));
    EXPECT_EQ(column(*dlg.cdsItems, "XZ"), (QStringList{"N", "N", "N"}));

    dlg.btnOKClick();
    // OK with nothing marked gives an empty Records array.
    EXPECT_EQ(dlg.ResultText, "{\"Records\":[]}") << "nothing marked";

    struct Case {
        int row;
        const char* message;
    };
    // Row 0 has uses left, and the second marked row is refused. OK then shows exactly one refusal
    // message and leaves ResultText empty.
    for (const Case& c :
         std::vector<Case>{{1, "[打蜡]已经没有剩余次数！"}, {2, "[保养]已经超过失效日期！"}}) {
        TdlgVipCardItemSelector d;
        d.SelectVipCardItems(1);
        d.cdsItems->moveTo(0);
        d.grdItemsDblClick();
        d.cdsItems->moveTo(c.row);
        d.grdItemsDblClick();
        // Clearing here means only the messages raised by OK are counted.
        shown.clear();
        d.btnOKClick();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QString::fromUtf8(c.message));
        EXPECT_TRUE(d.ResultText.isEmpty()) << "the dialog stays open";
    }

    TdlgVipCardItemSelector d;
    d.SelectVipCardItems(1);
    // Checking the box adds XM04 at once, with no further SelectVipCardItems call.
    d.chkShowErased->setChecked(true);
    EXPECT_EQ(column(*d.cdsItems, "ServiceID"), (QStringList{"XM01", "XM02", "XM03", "XM04"}));
    d.cdsItems->moveTo(0);
    d.grdItemsDblClick();
    // Three double clicks on row 0 take its mark from N to Y, back to N and to Y again, so the row
    // ends marked.
    d.grdItemsDblClick();
    d.grdItemsDblClick();
    d.btnOKClick();
    const QJsonArray rows = records(d.ResultText);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject().value("XZ").toString(), "Y");
    EXPECT_EQ(rows[0].toObject().value("RemainConsumeCount").toString(), "3");
    EXPECT_EQ(rows[0].toObject().keys().size(), 21);

    TdlgVipCardItemSelector never;
    // OK before any card was loaded gives an empty ResultText, unlike the empty Records array of a
    // loaded card.
    never.btnOKClick();
    EXPECT_TRUE(never.ResultText.isEmpty()) << "items never loaded";

    TdlgVipCardItemSelector money;
    money.SelectVipCardItems(2);
    // An amount card shows its remaining sum, and 无 as its validity because it has no EndDate.
    EXPECT_EQ(money.lblConsume->text(), "剩余金额:88.5;有效期:无");
}

TEST_P(PickersTest, ShopPickerListsTicksAndJoinsShops) {
    // Builds a shop picker with the mode, the allowed IDs as a quoted list and the preselected IDs
    // as a comma list, then loads the shops.
    auto open = [](bool multi, const QString& allowed, const QString& selected) {
        auto dlg = std::make_unique<TdlgDeptSelector>();
        dlg->MultiSelect = multi;
        dlg->AllowedDeptIDs = allowed;
        dlg->SetSelectedDeptIDs(selected);
        dlg->LoadShops();
        return dlg;
    };
    // Lists each shop's ID in panel order, with * after each ticked one.
    auto ids = [](const TdlgDeptSelector& d) {
        QStringList out;
        for (int i = 0; i < d.ShopCount(); ++i)
            out << d.ShopID(i) + (d.IsTicked(i) ? "*" : "");
        return out;
    };
    // With no limit, only company 1's enabled shops are listed. That leaves out 03 (disabled), 04
    // (not a shop) and company 2's 06, and 0101 starts ticked.
    auto all = open(true, "", "0101");
    EXPECT_EQ(ids(*all), (QStringList{"01", "0101*", "02", "05"})) << "enabled shops of the company only";
    EXPECT_EQ(captionOf(*all), "限定门店");
    EXPECT_EQ(all->lblTitle->text(), "请点击选择门店");

    // The allowed list is unquoted item by item. '05' and '02' exist, 'O''Hara' and '99' match no
    // DeptID, and the blank after a comma does no harm. Two clicks on shop 0 untick and retick 02,
    // then the click on shop 1 unticks 05, leaving 02.
    auto limited = open(true, "'05','O''Hara','02', '99'", "02,05");
    EXPECT_EQ(ids(*limited), (QStringList{"02*", "05*"}));
    limited->ClickShop(0);
    limited->ClickShop(0);
    limited->ClickShop(1);
    limited->btnOKClick();
    EXPECT_EQ(limited->SelectedDeptIDs, "02");
    EXPECT_EQ(limited->SelectedDeptNames, "二店");

    auto multi = open(true, "", "");
    // Clicking 05 before 01 still gives 01,05.
    multi->ClickShop(3);
    multi->ClickShop(0);
    multi->btnOKClick();
    EXPECT_EQ(multi->result(), QDialog::Accepted);
    EXPECT_EQ(multi->SelectedDeptIDs, "01,05") << "panel order";
    EXPECT_EQ(multi->SelectedDeptNames, "总店,O'Hara店");

    // In single mode one click drops the two preselected ticks and ticks only 05. btnNO then
    // rejects.
    auto single = open(false, "", "01,02");
    single->ClickShop(3);
    EXPECT_EQ(ids(*single), (QStringList{"01", "0101", "02", "05*"}));
    clickButton(*single, "btnNO");
    EXPECT_EQ(single->result(), QDialog::Rejected);

    // A list that breaks out of its quotes is matched as a single literal ID, so no shop is
    // listed.
    auto injected = open(true, "'01') OR ('1'='1", "");
    EXPECT_EQ(injected->ShopCount(), 0) << "the allowed IDs are bound, never spliced";
    EXPECT_EQ(UnquoteListItems("'01','O''Hara'"), (QStringList{"01", "O'Hara"}));
}

TEST(PickerLayoutTest, ShopPanelsStandInColumnsOfFour) {
    EXPECT_EQ(TdlgDeptSelector::PanelRect(0, 1, 620), QRect(165, 25, 270, 36));
    // Four shops still fit one column 270 wide, and the fourth sits 3 * 46 below the first at y
    // 25.
    EXPECT_EQ(TdlgDeptSelector::PanelRect(3, 4, 620), QRect(165, 25 + 46 * 3, 270, 36));
    // Five shops: two columns of (620 - 20) / 2 = 300; the fifth tops the second column.
    EXPECT_EQ(TdlgDeptSelector::PanelRect(0, 5, 620), QRect(18, 25, 284, 36));
    EXPECT_EQ(TdlgDeptSelector::PanelRect(4, 5, 620), QRect(318, 25, 284, 36));
    // Nine shops make three columns of (620 - 20) / 3 = 200. The ninth starts column three at 18 +
    // 2 * 200 = 418, with width 200 - 16 = 184.
    EXPECT_EQ(TdlgDeptSelector::PanelRect(8, 9, 620), QRect(418, 25, 184, 36));
}

TEST_P(PickersTest, DatePromptRefusesEmptyValues) {
    struct Case {
        bool withTime;
        QDate date;
        QTime time;
        const char* message; // empty: accepted
    };
    // Date mode needs only a date. Time mode needs both a date and a time, and 00:00 counts as
    // set. Each refusal shows its label's message once and keeps the dialog open.
    for (const Case& c : std::vector<Case>{{false, {}, {}, "付款日期不允许为空！"},
                                           {false, QDate(2024, 3, 1), {}, ""},
                                           {true, QDate(2024, 3, 1), {}, "预约施工时间不允许为空！"},
                                           {true, {}, QTime(9, 30), "预约施工时间不允许为空！"},
                                           {true, QDate(2024, 3, 1), QTime(0, 0), ""}}) {
        SCOPED_TRACE(c.message);
        TdlgDateTimeSelect dlg;
        dlg.WithTime = c.withTime;
        dlg.SetDate(c.date);
        dlg.SetTime(c.time);
        dlg.show();
        EXPECT_EQ(captionOf(dlg), c.withTime ? "时间选择器" : "日期选择器");
        EXPECT_EQ(dlg.lblDate->text(), c.withTime ? "预约施工时间：" : "付款日期：");
        EXPECT_EQ(dlg.datTime->isVisible(), c.withTime);
        shown.clear();
        clickButton(dlg, "btnOK");
        if (*c.message) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, QString::fromUtf8(c.message));
            EXPECT_TRUE(dlg.isVisible());
        } else {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            // An accepted date-only prompt returns its date at 00:00.
            EXPECT_EQ(dlg.DateTime(), QDateTime(c.date, c.time.isValid() ? c.time : QTime(0, 0)));
        }
    }
    TdlgDateTimeSelect dlg;
    // Today fills in the shell's CURDATETIME date, 2024-02-29.
    dlg.btnToday->click();
    EXPECT_EQ(dlg.Date(), QDate(2024, 2, 29)) << "the server's date";
    dlg.btnClearDate->click();
    EXPECT_FALSE(dlg.Date().isValid());
}

TEST(PickerResultTest, ValueTextsAndEscapes) {
    using db::FieldType;
    // Floats are printed with limited precision, so 0.1 + 0.2 gives 0.3 rather than its full
    // binary expansion. 1234567.0 gets no decimals or exponent.
    EXPECT_EQ(PickerValueText(FieldType::Float, 0.1 + 0.2), "0.3");
    EXPECT_EQ(PickerValueText(FieldType::Float, 1234567.0), "1234567");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so LargeInt must be printed from
    // the integer itself.
    EXPECT_EQ(PickerValueText(FieldType::LargeInt, qlonglong(9007199254740993)), "9007199254740993");
    // The hour has no leading zero, as in 9:05:07, and a midnight time is left out.
    EXPECT_EQ(PickerValueText(FieldType::DateTime, QDateTime(QDate(2024, 2, 29), QTime(9, 5, 7))),
              "2024-02-29 9:05:07");
    EXPECT_EQ(PickerValueText(FieldType::DateTime, QDateTime(QDate(2024, 2, 29), QTime(0, 0))), "2024-02-29");
    EXPECT_EQ(PickerValueText(FieldType::String, QVariant()), "");
    EXPECT_EQ(JsonStringLiteral(QString("a\"b\\c\n\t") + QChar(1)), "\"a\\\"b\\\\c\\n\\t\\u0001\"");
    const QString back =
        QJsonDocument::fromJson(("[" + JsonStringLiteral(QString("引号\" \\ \r") + QChar(31)) + "]").toUtf8())
            .array()[0]
            .toString();
    EXPECT_EQ(back, QString("引号\" \\ \r") + QChar(31));
}

TEST(PickerResultTest, CardItemRefusals) {
    const QDate today(2024, 2, 29);
    // The name is trimmed inside the brackets. A count item is refused at 0 uses, a time item only
    // once its EndDate is before today, and IsErase Y refuses any item.
    EXPECT_EQ(VipCardItemRefusal(" 洗车 ", "次数", 0, {}, "N", today), "[洗车]已经没有剩余次数！");
    EXPECT_EQ(VipCardItemRefusal("洗车", "次数", 1, {}, "N", today), "");
    EXPECT_EQ(VipCardItemRefusal("保养", "时间", 0, QDate(2024, 2, 28), "N", today),
              "[保养]已经超过失效日期！");
    EXPECT_EQ(VipCardItemRefusal("保养", "时间", 0, today, "N", today), "");
    EXPECT_EQ(VipCardItemRefusal("旧", "次数", 2, {}, "Y", today), "[旧]已经失效！");
    // An end date of 1899-12-30 prints as 无, like a missing date.
    EXPECT_EQ(VipCardConsumeText("项目卡", 3, 0, QDate(1899, 12, 30)), "消费次数:3;最近项目到期:无");
}

// Runs the suite once per engine, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, PickersTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
