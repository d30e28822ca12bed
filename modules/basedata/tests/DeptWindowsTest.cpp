// The shop combo and the dialog that adds shops.
#include "BasisDataFixture.h"
#include "DBEdit.h"
#include "DataFillers.h"
#include "TdlgDept_Edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

using DeptTest = BasisDataFixture;

TEST_P(DeptTest, ComboListsTheCompanysDepartmentsInUse) {
    // Company 7 has two departments in use, one with NULL Disabled and one with N, plus a disabled
    // one. Company 8 has another.
    run(QStringLiteral("INSERT INTO Dept (CompID, DeptID, DeptName, Disabled) VALUES (7, '0002', '乙', 'N'), "
                       "(7, '0001', '甲', NULL), (7, '0003', '停', 'Y'), (8, '0004', '别家', 'N')"));
    QComboBox combo;
    FillDeptDBCombo(&combo, conn(), kComp);
    // An empty first item, then 甲 (0001) before 乙 (0002), the reverse of insertion order. Each
    // item's data holds the DeptID, and the disabled and other-company rows are left out.
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QString());
    EXPECT_EQ(combo.itemText(1), QStringLiteral("甲"));
    EXPECT_EQ(combo.itemData(2).toString(), QStringLiteral("0002"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DeptTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace

namespace {

using NewDeptDialogTest = BasisDataFixture;

void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->setText(text);
    // setText alone does not emit textEdited, so the signal is emitted by hand for the dialog's
    // handlers.
    emit edit->textEdited(text);
    edit->clearFocus();
}

TEST_P(NewDeptDialogTest, AddsNumberedShopsOneAfterAnotherWithTheirDepots) {
    // An existing shop 0009 with its depot 100 sets the base for automatic numbering.
    run(QStringLiteral("INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (7, 100, '老店')"));
    run(QStringLiteral(
        "INSERT INTO Dept (CompID, DeptID, DeptName, DepotID) VALUES (7, '0009', '老店', 100)"));
    ShowNewDeptDialog([&](TdlgDept_Edit& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("新增门店"));
        EXPECT_TRUE(dialog.chkContinue->isChecked());
        dialog.btnAutoNumber->click();
        // Auto numbering takes the number after the highest existing one, here 0009 + 1 = 0010.
        EXPECT_EQ(dialog.edtDeptID->text(), QStringLiteral("0010"));
        typeInto(dialog.edtDeptName, QStringLiteral("新店"));
        dialog.PickPerson = [] { return QString(); }; // nothing picked: unchanged
        dialog.btnSelectManager->click();
        EXPECT_TRUE(dialog.edtManager->text().isEmpty());
        dialog.PickPerson = [] {
            return QStringLiteral(R"({"Records":[{"PERSON_ID":"E1","PERSON_NAME":"王五"}]})");
        };
        dialog.btnSelectManager->click();
        EXPECT_EQ(dialog.edtManager->text(), QStringLiteral("王五"));
        // With continue checked, the save keeps the dialog open and clears the fields for the next
        // shop.
        dialog.btnSaveClick();
        EXPECT_TRUE(dialog.edtDeptID->text().isEmpty()); // the next new shop
        dialog.btnAutoNumber->click();
        typeInto(dialog.edtDeptName, QStringLiteral("又一店"));
        // With continue unchecked, the second save accepts and closes the dialog.
        dialog.chkContinue->setChecked(false);
        dialog.btnSaveClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    // The two new shops join the old one, and each of them gets its own depot: three rows in each
    // table.
    EXPECT_EQ(count(QStringLiteral("Dept"), QStringLiteral("CompID = 7")), 3);
    EXPECT_EQ(count(QStringLiteral("Depot"), QStringLiteral("CompID = 7")), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Manager FROM Dept WHERE DeptID = '0010'")).toString(),
              QStringLiteral("王五"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DeptName FROM Dept WHERE DeptID = '0011'")).toString(),
              QStringLiteral("又一店"));
    EXPECT_TRUE(boxes.empty()) << lastBox().toStdString();
}

TEST_P(NewDeptDialogTest, ExitDropsTheUnsavedShop) {
    ShowNewDeptDialog([&](TdlgDept_Edit& dialog) {
        typeInto(dialog.edtDeptID, QStringLiteral("0001"));
        typeInto(dialog.edtDeptName, QStringLiteral("未保存"));
        // Exit rejects the dialog and writes neither a shop nor a depot.
        dialog.btnExitClick();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    });
    EXPECT_EQ(count(QStringLiteral("Dept")), 0);
    EXPECT_EQ(count(QStringLiteral("Depot")), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, NewDeptDialogTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
