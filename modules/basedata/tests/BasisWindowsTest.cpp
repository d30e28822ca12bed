// The dictionary window, the entry dialog and the goods list, driven through their own controls.
// They are built from this binary's copy of the module, so tests can reach the grid's classes.
#include "AssemblyUtils.h"
#include "BasisDataFixture.h"
#include "BasisFakeShell.h"
#include "BasisUtils.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "IModuleForm.h"
#include "QueryDialogCaptions.h"
#include "TExcelImport.h"
#include "TdlgDict_Edit.h"
#include "TfrmDict.h"
#include "TfrmEmployees.h"
#include "TfrmInventory.h"
#include "TfrmInventory_Edit.h"
#include "TfrmMaterial.h"
#include "TfrmService.h"
#include "TfrmSupplier.h"
#include "TfrmVehicleType.h"
#include "TfrmWeChatHF.h"
#include "TfrmWeChatMsgSet.h"
#include "TfrmWorkService.h"
#include "Workbook.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Each window test runs on the fixture's database once per engine, with a fake shell registered as
// the shell window. The one form under test is held in a QPointer, so the helpers and TearDown see
// a null pointer once a dialog has deleted itself.
class BasisWindowsTest : public BasisDataFixture {
protected:
    // Fills the shell values the forms read before registering the shell, so any form created
    // later finds them. USERISMANAGER is Y by default, which keeps manager-only columns visible
    // unless a test overrides it.
    void SetUp() override {
        BasisDataFixture::SetUp();
        shell.values.insert(QStringLiteral("CURDATETIME"),
                            QDateTime::currentDateTime().toString(QLatin1String(kShellDateTimeFormat)));
        shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("Y"));
        SetShellWindow(&shell);
    }
    void TearDown() override {
        // Deletes the form only if it still exists. A dialog that closed and deleted itself has
        // already nulled the QPointer, so it is not deleted twice. The shell is unregistered
        // before the fixture tears down its data.
        if (form)
            delete form.data();
        SetShellWindow(nullptr);
        BasisDataFixture::TearDown();
    }
    // Creates and opens a window as the shell does.
    QWidget* open(int id, const QString& params = QStringLiteral("{}")) {
        // Only one form lives at a time. Opening again deletes the previous form, so child lookups
        // never reach controls of an earlier window.
        if (form)
            delete form.data();
        // Every action is granted, so which buttons show depends only on the form's own logic and
        // on the params.
        const QString rights = QStringLiteral(
            R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})");
        QString caption;
        // The id chooses the class: 30001 is the dictionary list, 30002 is the entry dialog, and
        // any other id is the goods list. For example, open(30009) builds a TfrmInventory titled
        // 商品信息.
        switch (id) {
        case 30001:
            form = new TfrmDict(&shell);
            caption = QStringLiteral("数据字典");
            break;
        case 30002:
            form = new TdlgDict_Edit(&shell);
            caption = QStringLiteral("数据字典维护");
            break;
        default:
            form = new TfrmInventory(&shell);
            caption = QStringLiteral("商品信息");
            break;
        }
        form->setProperty("Tag", id);
        // This title is only the default. Initialise can replace it, as the entry dialog does with
        // ModuleCaption, while a dialog opened without that parameter keeps 数据字典维护.
        form->setWindowTitle(caption);
        // All three classes built above are driven through IModuleForm: rights and params first,
        // then Initialise, then show.
        auto* moduleForm = qobject_cast<IModuleForm*>(form.data());
        moduleForm->SetRightsAndParams(rights, params);
        moduleForm->Initialise();
        form->show();
        return form.data();
    }
    template <class T = QWidget> T* child(const char* name) {
        // Looks up a named descendant of the current form. A missing control records a non-fatal
        // failure that names it and returns null.
        T* w = form ? form->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void run(const QString& sql) { BasisDataFixture::run(sql); }
    void select(const QString& caption) {
        auto* tree = child<QTreeWidget>("tvTree");
        // Matches the caption exactly at any depth. Making the node current is what makes the form
        // refilter its grid.
        const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << caption.toStdString();
        tree->setCurrentItem(found.first());
    }
    // Counts rows through the view's model, so the count reflects the rows the grid shows after
    // filtering.
    int gridRows() { return child<grid::DBGrid>("grdEdit")->view()->model()->rowCount(); }
    QString cell(int row, const QString& field) {
        auto* grid = child<grid::DBGrid>("grdEdit");
        // Maps the field name to its column through the grid's column list and reads the display
        // text of that cell.
        const int column = grid->columns()->indexOf(field);
        return grid->view()->model()->index(row, column).data().toString();
    }
    void typeInto(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->setText(text);
        // setText alone does not emit textEdited, so the signal is emitted by hand for forms that
        // listen to it. Focus is taken and released around the edit so handlers that act on focus
        // loss also run.
        emit edit->textEdited(text);
        edit->clearFocus();
    }

    // Records the windows opened through it in opened, as pairs of window id and parameter text,
    // and serves the values inserted in SetUp.
    BasisFakeShell shell;
    QPointer<QWidget> form;
};

TEST_P(BasisWindowsTest, DictionaryWindowListsSortsAndLocksTheTreeWhileEditing) {
    // The company 8 row must never reach the grid. Only company 7's two entries are expected,
    // across both sorts.
    run(QStringLiteral("INSERT INTO Dict (CompID, DictID, SortName, DictContent) VALUES "
                       "(7, 1, '产地', '德国'), (7, 2, '计量单位', '个'), (8, 3, '产地', '别家')"));
    open(30001);
    auto* tree = child<QTreeWidget>("tvTree");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("所有字典类别"));
    EXPECT_GT(tree->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(gridRows(), 2); // the company's entries of every sort, loaded on opening
    EXPECT_FALSE(child<QPushButton>("btnNewClass")->isVisible());

    // No sort on the root.
    child<QPushButton>("btnNew")->click();
    EXPECT_EQ(lastBox(), QStringLiteral("请先在左边树中选择具体字典类别，然后再新增!"));

    // Selecting a sort narrows the grid to that sort's entries.
    select(QStringLiteral("产地"));
    EXPECT_EQ(gridRows(), 1);
    EXPECT_EQ(cell(0, QStringLiteral("DictContent")), QStringLiteral("德国"));
    // The tree panel is disabled while a record is being added or edited, so the sort cannot
    // change mid-edit. New and Edit each lock it, and Cancel unlocks it.
    auto* panel = child<QWidget>("pnlTree");
    EXPECT_TRUE(panel->isEnabled());
    child<QPushButton>("btnNew")->click();
    EXPECT_FALSE(panel->isEnabled());
    child<QPushButton>("btnCancel")->click();
    EXPECT_TRUE(panel->isEnabled());
    child<QPushButton>("btnEdit")->click();
    EXPECT_FALSE(panel->isEnabled());
    child<QPushButton>("btnCancel")->click();
    EXPECT_TRUE(panel->isEnabled());
}

TEST_P(BasisWindowsTest, DictionaryGridSavesWhatTheOpenCellEditorHolds) {
    open(30001);
    select(QStringLiteral("产地"));
    auto* grid = child<grid::DBGrid>("grdEdit");
    // Typed into the cell and saved at once, by F9 and by the button; neither takes the focus from
    // the cell editor. Each save starts the next entry with its editor open.
    const std::pair<const char*, const char*> saves[] = {{"德国", "F9"}, {"日本", "button"}, {"法国", "F9"}};
    // New is clicked only once. Each save in the loop must start the next entry by itself.
    child<QPushButton>("btnNew")->click();
    for (const auto& [content, how] : saves) {
        SCOPED_TRACE(how);
        // The open editor; those given back are hidden until they are deleted.
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : grid->view()->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_TRUE(editor);
        // The text is only placed in the editor and is not committed. The save, by either path,
        // has to pick it up from the open editor.
        editor->setText(QString::fromUtf8(content));
        if (QLatin1String(how) == QLatin1String("F9"))
            child<QAction>("miSave")->trigger();
        else
            child<QPushButton>("btnSave")->click();
        // Exactly one matching row is required, so a save must neither lose the text nor write an
        // earlier entry twice.
        EXPECT_EQ(count(QStringLiteral("Dict"), QStringLiteral("CompID = 7 AND SortName = '产地' AND "
                                                               "DictContent = '%1'")
                                                    .arg(QString::fromUtf8(content))),
                  1);
        EXPECT_TRUE(boxes.empty()) << lastBox().toStdString();
    }
    // Cancel drops the blank entry begun by the last save, which leaves the three saved rows.
    child<QPushButton>("btnCancel")->click();
    EXPECT_TRUE(boxes.empty()) << lastBox().toStdString();
    EXPECT_EQ(gridRows(), 3);
}

TEST_P(BasisWindowsTest, EntryDialogTakesItsCaptionsFromTheParameters) {
    open(30002,
         QStringLiteral(R"({"ModuleCaption":"产地维护","DictSort":"产地","DictContentCaption":"产地名称",)"
                        R"("DictValueCaption":"类型值"})"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("产地维护"));
    // The required content label carries a (*) marker before its colon, and the value label
    // carries only the colon.
    EXPECT_EQ(child<QLabel>("lblDictContent")->text(), QStringLiteral("产地名称(*)："));
    EXPECT_EQ(child<QLabel>("lblDictValue")->text(), QStringLiteral("类型值："));
    EXPECT_EQ(child<QLabel>("lblCaption")->text(), QStringLiteral("产地维护(新增)")); // opened on a new entry
    EXPECT_EQ(child<QLineEdit>("edtSortName")->text(), QStringLiteral("产地"));
    // The sort comes from the parameters, so it cannot be edited. The value field is read-only as
    // well.
    EXPECT_TRUE(child<QLineEdit>("edtSortName")->isReadOnly());
    EXPECT_TRUE(child<QLineEdit>("edtDictValue")->isReadOnly());

    // Without caption parameters the dialog falls back to its default title and labels.
    open(30002, QStringLiteral(R"({"DictSort":"产地"})"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("数据字典维护"));
    EXPECT_EQ(child<QLabel>("lblDictContent")->text(), QStringLiteral("字典内容(*)："));
    EXPECT_EQ(child<QLabel>("lblDictValue")->text(), QStringLiteral("字典值："));
}

TEST_P(BasisWindowsTest, EntryDialogSavesOneEntryAndCloses) {
    run(QStringLiteral(
        "INSERT INTO Dict (CompID, DictID, SortName, DictContent) VALUES (7, 900, '产地', '德国')"));
    open(30002, QStringLiteral(R"({"DictSort":"产地"})"));
    typeInto(child<QLineEdit>("edtDictContent"), QStringLiteral("德国"));
    child<QPushButton>("btnSave")->click();
    // A duplicate is refused with a box and keeps the dialog open in its editing state.
    EXPECT_EQ(lastBox(), QStringLiteral("字典内容【德国】已存在，记录无法保存！"));
    ASSERT_FALSE(form.isNull()); // still open, still editing
    typeInto(child<QLineEdit>("edtDictContent"), QStringLiteral("日本"));
    child<QPushButton>("btnSave")->click();
    // The successful save closes the dialog through a deferred delete. Flushing deferred deletes
    // is what lets the QPointer turn null here.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The only box is still the duplicate warning, so a successful save shows none.
    EXPECT_EQ(boxes.size(), 1u) << lastBox().toStdString();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(count(QStringLiteral("Dict"),
                    QStringLiteral("CompID = 7 AND SortName = '产地' AND DictContent = '日本'")),
              1);
}

TEST_P(BasisWindowsTest, EntryDialogWithoutSortRefusesNew) {
    // Without DictSort the dialog refuses to start a new entry during Initialise and writes
    // nothing.
    open(30002, QStringLiteral("{}"));
    EXPECT_EQ(lastBox(), QStringLiteral("请先在左边树中选择具体字典类别，然后再新增!"));
    EXPECT_EQ(count(QStringLiteral("Dict")), 0);
}

// Opened with or without parameters, the entry dialog shows its toolbar buttons side by side,
// each whole and inside the dialog.
TEST_P(BasisWindowsTest, EntryDialogToolbarButtonsDoNotOverlap) {
    for (const QString& params : {QStringLiteral("{}"), QStringLiteral(R"({"DictSort":"产地"})")}) {
        SCOPED_TRACE(params.toStdString());
        open(30002, params);
        // Processing events lets the layout settle before any geometry is read.
        QApplication::processEvents();
        auto* toolbar = child<QWidget>("pnlToolbar");
        QList<QRect> shown;
        for (QPushButton* b : toolbar->findChildren<QPushButton*>()) {
            if (!b->isVisible())
                continue;
            // Maps each button into the form's coordinates, so buttons in nested panels are
            // compared in one frame.
            const QRect r(b->mapTo(form.data(), QPoint(0, 0)), b->size());
            EXPECT_TRUE(form->rect().contains(r)) << b->objectName().toStdString();
            // A button narrower than its minimum size hint would cut off its caption.
            EXPECT_GE(b->width(), b->minimumSizeHint().width()) << b->objectName().toStdString();
            for (const QRect& other : shown)
                EXPECT_FALSE(other.intersects(r)) << b->objectName().toStdString();
            shown << r;
        }
        // More than two visible buttons are required, so the overlap check really compares pairs.
        EXPECT_GT(shown.size(), 2);
    }
}

TEST_P(BasisWindowsTest, GoodsListFiltersByAClassWithAQuote) {
    // The class 油'品 is written with SQL's doubled quote. When the window builds its own filter
    // from the tree caption, it has to handle that quote.
    run(QStringLiteral("INSERT INTO Dict (CompID, DictID, SortName, DictContent, OrderNum) VALUES "
                       "(7, 1, '商品分类', '油''品', 1), (7, 2, '商品分类', '配件', 2)"));
    run(QStringLiteral("INSERT INTO Inventory (CompID, InvCode, InvName, InvClass, Disabled) VALUES "
                       "(7, 'A1', '机油', '油''品', 'N'), (7, 'A2', '滤芯', '配件', 'N'), (8, 'A3', '机油', "
                       "'油''品', 'N')"));
    open(30009);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("商品信息"));
    // Both company 7 goods are listed on opening, and the company 8 row is left out.
    EXPECT_EQ(gridRows(), 2);
    EXPECT_EQ(child<QPushButton>("btnNewClass")->text(), QStringLiteral("新增商品分类"));
    select(QStringLiteral("油'品"));
    ASSERT_EQ(gridRows(), 1);
    EXPECT_EQ(cell(0, QStringLiteral("InvCode")), QStringLiteral("A1"));
    // Selecting the root node removes the class filter again.
    select(QStringLiteral("所有商品分类"));
    EXPECT_EQ(gridRows(), 2);

    // The class button opens the entry dialog through the shell, with the class texts.
    child<QPushButton>("btnNewClass")->click();
    // The button does not create the dialog itself. It asks the shell to open window 30002 once,
    // with these parameters.
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened[0].first, 30002);
    // The comparison is on the exact text, so the order of the keys in the parameters matters.
    EXPECT_EQ(shell.opened[0].second,
              QStringLiteral(
                  R"({"DictContentCaption":"分类名称","DictSort":"商品分类","DictValueCaption":"分类值",)"
                  R"("ModuleCaption":"商品分类维护"})"));
}

TEST_P(BasisWindowsTest, NewClassesAppearInTheGoodsTreeOnceSaved) {
    open(30009);
    auto* tree = child<QTreeWidget>("tvTree");
    auto hasClass = [tree](const char* caption) {
        return !tree->findItems(QString::fromUtf8(caption), Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
    };
    child<QPushButton>("btnNewClass")->click();
    ASSERT_EQ(shell.opened.size(), 1);
    // The shell has shown the dialog and returned; the class is typed and saved afterwards.
    QPointer<QWidget> dialog = new TdlgDict_Edit(&shell);
    dialog->setProperty("Tag", 30002);
    auto* moduleForm = qobject_cast<IModuleForm*>(dialog.data());
    moduleForm->SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y"})"),
                                   shell.opened[0].second);
    moduleForm->Initialise();
    dialog->show();
    EXPECT_FALSE(hasClass("轮胎"));
    typeInto(dialog->findChild<QLineEdit*>(QStringLiteral("edtDictContent")), QStringLiteral("轮胎"));
    dialog->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    // Flushes the deferred delete of the closed dialog. The tree must show the new class by then.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(hasClass("轮胎"));
    // If the save already deleted the dialog, the QPointer holds null and this delete does
    // nothing.
    delete dialog.data();

    // An import that names a class the company lacks.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("goods.xls"));
    // The sheet has a title row, a header row, and one goods row that names the class 外饰 in its
    // sixth column, which this company lacks.
    xls::Workbook book;
    xls::Worksheet& sheet = book.addSheet(QStringLiteral("Sheet1"));
    sheet.setText(0, 0, QStringLiteral("商品导入"));
    sheet.setText(1, 0, QStringLiteral("编码"));
    sheet.setText(2, 1, QStringLiteral("轮毂盖"));
    sheet.setText(2, 5, QStringLiteral("外饰"));
    book.save(path);
    // ChooseImportFile is a replaceable hook. It is pointed at the temp file so no file dialog
    // opens, then restored right after the click so later tests get the original chooser.
    const auto chooser = ChooseImportFile;
    ChooseImportFile = [path](QWidget*, const QString&) { return path; };
    child<QPushButton>("btnImport")->click();
    ChooseImportFile = chooser;
    // The import adds the missing class and shows it in the tree without any message box.
    EXPECT_TRUE(hasClass("外饰"));
    EXPECT_TRUE(boxes.empty()) << lastBox().toStdString();
}

TEST_P(BasisWindowsTest, GoodsNewNeedsAClass) {
    open(30009);
    // With the root node current and no class chosen, New is refused and no goods row is written.
    child<QPushButton>("btnNew")->click();
    EXPECT_EQ(lastBox(), QStringLiteral("必须先在左边树中选择商品分类，然后才可以新增商品！"));
    EXPECT_EQ(count(QStringLiteral("Inventory")), 0);
}

TEST_P(BasisWindowsTest, GoodsLinkColumnDisablesAndEnablesAfterAsking) {
    run(QStringLiteral(
        "INSERT INTO Inventory (CompID, InvCode, InvName, Disabled) VALUES (7, 'A1', '机油', 'N')"));
    open(30009);
    auto* grid = child<grid::DBGrid>("grdEdit");
    const int last = grid->columns()->count() - 1;
    // The last column is the link column, marked by tag -10. Its text is the action that a click
    // offers.
    EXPECT_EQ(grid->columns()->at(last)->tag(), -10);
    EXPECT_EQ(cell(0, QString()).isEmpty(), true);
    QTableView* view = grid->view();
    const QModelIndex link = view->model()->index(0, last);
    EXPECT_EQ(link.data().toString(), QStringLiteral("停用"));

    // The confirmation is declined, so the goods stay enabled. The box text names the goods.
    answer = false;
    emit view->clicked(link);
    EXPECT_EQ(lastBox(), QStringLiteral("是否停用商品【机油】？"));
    EXPECT_EQ(count(QStringLiteral("Inventory"), QStringLiteral("Disabled = 'N'")), 1);

    // When the confirmation is accepted, Disabled becomes Y with a time stamp, and the link now
    // offers 启用.
    answer = true;
    emit view->clicked(link);
    EXPECT_EQ(
        count(QStringLiteral("Inventory"), QStringLiteral("Disabled = 'Y' AND DisabledTime IS NOT NULL")), 1);
    EXPECT_EQ(view->model()->index(0, last).data().toString(), QStringLiteral("启用"));

    // answer is still true, so re-enabling goes through, and DisabledTime is cleared again.
    emit view->clicked(view->model()->index(0, last));
    EXPECT_EQ(lastBox(), QStringLiteral("是否重新启用商品【机油】？"));
    EXPECT_EQ(count(QStringLiteral("Inventory"), QStringLiteral("Disabled = 'N' AND DisabledTime IS NULL")),
              1);
}

TEST_P(BasisWindowsTest, PurchasePriceFollowsManagerAndCostSwitch) {
    struct Case {
        const char* manager;
        const char* canSeeCost; // none when empty
        bool visible;
    };
    // A manager always sees the purchase price. A non-manager sees it only when a UserParam row
    // for U1 sets CanSeeCost to Y. No row, or N, hides it.
    const std::vector<Case> cases = {{"Y", "", true}, {"N", "", false}, {"N", "N", false}, {"N", "Y", true}};
    for (const Case& c : cases) {
        // UserParam is emptied for each case, so only the current case's row counts.
        run(QStringLiteral("DELETE FROM UserParam"));
        if (*c.canSeeCost)
            run(QStringLiteral("INSERT INTO UserParam (CompID, UserID, CanSeeCost) VALUES (7, 'U1', '%1')")
                    .arg(QLatin1String(c.canSeeCost)));
        shell.values.insert(QStringLiteral("USERISMANAGER"), QString::fromLatin1(c.manager));
        // Reopening rebuilds the form, so visibility is worked out again from this case's manager
        // flag and switch.
        open(30009);
        auto* grid = child<grid::DBGrid>("grdEdit");
        EXPECT_EQ(grid->columns()->find(QStringLiteral("Stockprice"))->isVisible(), c.visible)
            << c.manager << c.canSeeCost;
        auto* card = form->findChild<QWidget*>(QStringLiteral("frmInventory_Edit"));
        ASSERT_NE(card, nullptr);
        auto* price = card->findChild<QWidget*>(QStringLiteral("edtStockprice"));
        ASSERT_NE(price, nullptr);
        // isVisibleTo judges the field relative to the card, whether or not the card itself is on
        // screen.
        EXPECT_EQ(price->isVisibleTo(card), c.visible) << c.manager << c.canSeeCost;
    }
}

TEST_P(BasisWindowsTest, StockButtonsDoNothingOnAnEmptyList) {
    open(30009);
    auto* card = form->findChild<QWidget*>(QStringLiteral("frmInventory_Edit"));
    ASSERT_NE(card, nullptr);
    // Any window opened by the stock buttons would raise this count of top-level widgets.
    const int before = QApplication::topLevelWidgets().size();
    for (const char* name : {"btnStockIn", "btnStockOut", "btnStockLedger"}) {
        auto* button = card->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        button->click();
    }
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
    EXPECT_TRUE(boxes.empty());
}

TEST(InventoryCardTest, VehicleTypesAreAppendedAfterTheOldOnes) {
    const QString picked = QStringLiteral(
        R"({"Records":[{"VehicleStyle":"凯美瑞","VehicleBrand":"丰田"},{"VehicleStyle":"雅阁"}]})");
    // Each picked record's VehicleStyle is appended after the old text with commas, and
    // VehicleBrand is ignored. With empty old text there is no leading comma. With an empty pick
    // the old text is returned as it was.
    EXPECT_EQ(TfrmInventory_Edit::AppendVehicleStyles(QStringLiteral("卡罗拉"), picked),
              QStringLiteral("卡罗拉,凯美瑞,雅阁"));
    EXPECT_EQ(TfrmInventory_Edit::AppendVehicleStyles(QString(), picked), QStringLiteral("凯美瑞,雅阁"));
    EXPECT_EQ(TfrmInventory_Edit::AppendVehicleStyles(QStringLiteral("卡罗拉"), QString()),
              QStringLiteral("卡罗拉"));
}

// The query dialog of every list of the module names each field as the grid does, never by its column.
TEST_P(BasisWindowsTest, QueryDialogsNameEveryFieldAsTheGridShowsIt) {
    // Each entry pairs a window id of the module with a factory that builds that window. The
    // helper checks the whole list against the shell.
    querycaptions::ExpectQueryDialogsWithoutColumnNames(shell, VT_BASIS_MODULE,
                                                        {{30001, &CreateForm<TfrmDict>, nullptr},
                                                         {30003, &CreateForm<TfrmVehicleType>, nullptr},
                                                         {30004, &CreateForm<TfrmService>, nullptr},
                                                         {30005, &CreateForm<TfrmWorkService>, nullptr},
                                                         {30008, &CreateForm<TfrmSupplier>, nullptr},
                                                         {30009, &CreateForm<TfrmInventory>, nullptr},
                                                         {30011, &CreateForm<TfrmEmployees>, "任职岗位"},
                                                         {30012, &CreateForm<TfrmMaterial>, nullptr},
                                                         {30013, &CreateForm<TfrmWeChatHF>, nullptr},
                                                         {30014, &CreateForm<TfrmWeChatMsgSet>, nullptr}});
}

// Every TEST_P runs once for each engine from testsupport::engines(), named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, BasisWindowsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
