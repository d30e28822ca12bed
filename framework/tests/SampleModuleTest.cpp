// The whole path of a module window, as the shell drives it: load the module library, create the
// window through its registered factory, hand over rights, initialise, then edit through the
// window's own buttons and controls, on every engine.
#include "AssemblyUtils.h"
#include "Connection.h"
#include "FakeClientShell.h"
#include "IModuleForm.h"
#include "MessageBoxes.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "TAssembly.h"
#include "TdmlSampleItem.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Runs one statement of the test's own set-up.
const QString kRights =
    QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})");

class SampleModuleTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), 7);
        testsupport::execSql(database->conn(), TdmlSampleItem::CreateTableSql());
        testsupport::execSql(
            database->conn(),
            QStringLiteral("INSERT INTO SampleItem (CompID, ItemID, ItemName, Kind, Active, Price) VALUES "
                           "(7, 'I001', '扳手', 'B', 'N', 12.5)"));
        testsupport::execSql(
            database->conn(),
            QStringLiteral("INSERT INTO SampleItem (CompID, ItemID, ItemName) VALUES (8, 'X001', '别家的')"));

        library = std::make_unique<QLibrary>(QStringLiteral(VT_SAMPLE_MODULE));
        ASSERT_TRUE(library->load()) << library->errorString().toStdString();
        auto getAssembly = reinterpret_cast<TAssembly* (*)()>(library->resolve("GetAssembly"));
        ASSERT_TRUE(getAssembly);
        module = getAssembly();
        // The session as the shell writes it after login: into the module's descriptor and into the
        // program's, which the module's windows read.
        for (TAssembly* d : {module, GetAssembly()}) {
            d->Connection = &database->conn();
            d->CompID = 7;
            d->UserID = QStringLiteral("U1");
            d->UserName = QStringLiteral("张三");
        }
        shell.values.insert(QStringLiteral("CURDATETIME"),
                            QDateTime::currentDateTime().toString(QLatin1String(kShellDateTimeFormat)));
        SetShellWindow(&shell);
    }
    void TearDown() override {
        form.reset();
        if (module)
            module->Connection = nullptr;
        GetAssembly()->Connection = nullptr;
        SetShellWindow(nullptr);
    }

    // Opens a function the way the shell does.
    QWidget* open(int id, const QString& caption) {
        TAssemblyModule* entry = module->FindModule(id);
        EXPECT_NE(entry, nullptr);
        form.reset(entry->FormClass(&shell));
        entry->Form = form.get();
        form->setProperty("Tag", id);
        form->setWindowTitle(caption);
        auto* moduleForm = qobject_cast<IModuleForm*>(form.get());
        EXPECT_NE(moduleForm, nullptr);
        moduleForm->SetRightsAndParams(kRights, QStringLiteral("{}"));
        moduleForm->Initialise();
        form->show();
        return form.get();
    }
    template <class T = QWidget> T* child(const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* name) { child<QPushButton>(name)->click(); }
    bool enabled(const char* name) { return child<QPushButton>(name)->isEnabled(); }
    // Replaces the text of an edit as a user would type it.
    void type(const char* name, const QString& text) {
        auto* edit = child<QLineEdit>(name);
        edit->setFocus();
        edit->selectAll();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(edit, &erase);
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }
    QString text(const char* name) { return child<QLineEdit>(name)->text(); }
    QString column(const QString& itemId, const QString& col) {
        db::Query q(database->conn(),
                    QStringLiteral("SELECT %1 FROM SampleItem WHERE CompID = 7 AND ItemID = :ID").arg(col));
        q.bind(QStringLiteral("ID"), itemId);
        return q.scalar().toString();
    }
    int rows() {
        db::Query q(database->conn(), QStringLiteral("SELECT COUNT(*) FROM SampleItem WHERE CompID = 7"));
        return q.scalar().toInt();
    }
    QString lastBox() const { return boxes.empty() ? QString() : boxes.back().text; }

    std::unique_ptr<testsupport::TestDatabase> database;
    std::unique_ptr<QLibrary> library;
    TAssembly* module = nullptr;
    FakeClientShell shell;
    std::unique_ptr<QWidget> form;
    // The program's seam answers the library's boxes too: the answerer is one for the process.
    MessageRecorder boxes;
};

TEST_P(SampleModuleTest, NewEditCopyCancelDeleteThroughTheWindow) {
    open(91001, QStringLiteral("样例项目"));
    EXPECT_EQ(text("edtItemID"), QStringLiteral("I001")); // the other company's row is not loaded
    EXPECT_EQ(child<QComboBox>("cboKind")->currentText(), QStringLiteral("乙类"));
    EXPECT_FALSE(child<QCheckBox>("chkActive")->isChecked());
    EXPECT_EQ(text("edtPrice"), QStringLiteral("12.50"));
    EXPECT_TRUE(enabled("btnEdit"));
    EXPECT_FALSE(enabled("btnSave"));

    // New: defaults of the data module, saved with the stamps.
    click("btnNew");
    EXPECT_TRUE(enabled("btnSave"));
    EXPECT_FALSE(enabled("btnPrint"));
    EXPECT_EQ(child<QComboBox>("cboKind")->currentText(), QStringLiteral("甲类"));
    EXPECT_TRUE(child<QCheckBox>("chkActive")->isChecked());
    type("edtItemID", QStringLiteral("I002"));
    type("edtItemName", QStringLiteral("螺丝刀"));
    click("btnSave");
    EXPECT_TRUE(boxes.empty()) << lastBox().toStdString();
    EXPECT_FALSE(enabled("btnSave"));
    EXPECT_TRUE(enabled("btnPrint"));
    EXPECT_EQ(column(QStringLiteral("I002"), QStringLiteral("ItemName")), QStringLiteral("螺丝刀"));
    EXPECT_EQ(column(QStringLiteral("I002"), QStringLiteral("Creator")), QStringLiteral("张三"));
    EXPECT_EQ(column(QStringLiteral("I002"), QStringLiteral("Active")), QStringLiteral("Y"));
    EXPECT_EQ(child<QLabel>("lblUpdater")->text(), QStringLiteral("张三"));

    // A required field left empty: the message shows once and its control has the focus.
    click("btnNew");
    type("edtItemID", QStringLiteral("I003"));
    child<QLineEdit>("edtItemID")->setFocus();
    click("btnSave");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MessageKind::Information);
    EXPECT_EQ(boxes[0].text, QStringLiteral("记录无法保存，字段【名称】不可以为空！"));
    ASSERT_NE(form->focusWidget(), nullptr);
    EXPECT_EQ(form->focusWidget()->objectName(), QStringLiteral("edtItemName"));
    EXPECT_TRUE(enabled("btnSave")); // still editing
    type("edtItemName", QStringLiteral("钳子"));
    click("btnSave");
    EXPECT_EQ(rows(), 3);

    // Edit.
    click("btnEdit");
    type("edtItemName", QStringLiteral("大钳子"));
    click("btnSave");
    EXPECT_EQ(column(QStringLiteral("I003"), QStringLiteral("ItemName")), QStringLiteral("大钳子"));
    EXPECT_EQ(column(QStringLiteral("I003"), QStringLiteral("Updater")), QStringLiteral("张三"));

    // Copy restores every value, the key too, so the database refuses it as a duplicate; a new key
    // then saves it.
    boxes.clear();
    click("btnCopy");
    EXPECT_EQ(text("edtItemID"), QStringLiteral("I003"));
    EXPECT_EQ(text("edtItemName"), QStringLiteral("大钳子"));
    click("btnSave");
    ASSERT_EQ(boxes.size(), 1u);
    // The data module reports it from the apply's reconciliation ("该系统中…") or from the failed
    // apply itself ("系统中…"); either way exactly once.
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("系统中已存在相同关键字的记录，记录无法保存！")))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(enabled("btnSave"));
    type("edtItemID", QStringLiteral("I004"));
    click("btnSave");
    EXPECT_FALSE(enabled("btnSave"));
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(column(QStringLiteral("I004"), QStringLiteral("ItemName")), QStringLiteral("大钳子"));

    // Cancel brings the old value back and writes nothing.
    click("btnEdit");
    type("edtItemName", QStringLiteral("作废"));
    click("btnCancel");
    EXPECT_EQ(text("edtItemName"), QStringLiteral("大钳子"));
    EXPECT_EQ(column(QStringLiteral("I004"), QStringLiteral("ItemName")), QStringLiteral("大钳子"));
    EXPECT_FALSE(enabled("btnSave"));

    if (GetParam() == db::Engine::SQLite)
        form->grab().save(QStringLiteral("/tmp/sample-window.png"));

    // Delete asks; no keeps the row, yes deletes it.
    boxes.clear();
    boxes.defaultAnswer = false;
    click("btnDelete");
    EXPECT_EQ(rows(), 4);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MessageKind::Question);
    boxes.defaultAnswer = true;
    const QString current = text("edtItemID");
    click("btnDelete");
    EXPECT_EQ(rows(), 3);
    EXPECT_TRUE(column(current, QStringLiteral("ItemID")).isEmpty());
}

TEST_P(SampleModuleTest, DestroyedWindowClearsItsFunctionsOpenInstance) {
    open(91001, QStringLiteral("样例项目"));
    TAssemblyModule* entry = module->FindModule(91001);
    EXPECT_EQ(entry->Form, form.get());
    form.reset();
    EXPECT_TRUE(entry->Form.isNull());
}

TEST_P(SampleModuleTest, CardEditorShowsModeReadOnlyBrowsingAndNavigates) {
    testsupport::execSql(
        database->conn(),
        QStringLiteral("INSERT INTO SampleItem (CompID, ItemID, ItemName) VALUES (7, 'I002', '螺丝刀')"));
    QWidget* editor = open(91002, QStringLiteral("样例项目编辑"));
    EXPECT_EQ(child<QLabel>("lblCaption")->text(), QStringLiteral("样例项目编辑(浏览)"));
    EXPECT_TRUE(child<QLineEdit>("edtItemName")->isReadOnly());
    EXPECT_EQ(child<QPushButton>("btnPrior")->text(), QStringLiteral("上一条"));
    EXPECT_FALSE(enabled("btnPrior"));
    EXPECT_TRUE(enabled("btnNext"));
    click("btnNext");
    EXPECT_EQ(text("edtItemID"), QStringLiteral("I002"));
    click("btnNext"); // stays on the last row, which is now known as the end
    EXPECT_FALSE(enabled("btnNext"));
    EXPECT_TRUE(enabled("btnPrior"));

    click("btnNew");
    EXPECT_EQ(child<QLabel>("lblCaption")->text(), QStringLiteral("样例项目编辑(新增)"));
    EXPECT_FALSE(child<QLineEdit>("edtItemName")->isReadOnly());
    ASSERT_NE(editor->focusWidget(), nullptr);
    EXPECT_EQ(editor->focusWidget()->objectName(), QStringLiteral("edtItemID"));
    EXPECT_FALSE(enabled("btnPrior"));
    EXPECT_FALSE(enabled("btnNext"));
    if (GetParam() == db::Engine::SQLite)
        editor->grab().save(QStringLiteral("/tmp/sample-editor.png"));

    // Closing while editing asks; yes cancels and only hides the editor.
    editor->close();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("数据正在编辑状态，您确定放弃正在编辑的内容吗？"));
    EXPECT_TRUE(editor->isHidden());
    EXPECT_EQ(module->FindModule(91002)->Form, editor);
    EXPECT_EQ(child<QLabel>("lblCaption")->text(), QStringLiteral("样例项目编辑(浏览)"));
    EXPECT_EQ(rows(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, SampleModuleTest, ::testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
