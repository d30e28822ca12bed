#pragma once

// A module library loaded as the shell loads it, logged in as company 7 (its own role on
// PostgreSQL) on a fresh database with the whole schema; windows are opened through the registered
// factories, offscreen. Header only: the test programs that use it link the framework through their
// module.
#include "AssemblyUtils.h"
#include "Connection.h"
#include "IModuleForm.h"
#include "MessageBoxes.h"
#include "Query.h"
#include "TAssembly.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QDateTime>
#include <QLibrary>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace testsupport {

// What sets one module's test program apart.
struct ModuleUnderTest {
    const char* file = nullptr; // the module library
    // A modal dialog's entry ('D') is shown like a window; otherwise it is only created.
    bool dialogsShown = true;
    // Every window of the module takes rights and parameters (IModuleForm); otherwise a plain
    // widget is accepted.
    bool onlyModuleForms = true;
    // The test's own rows are set up and checked through the schema owner, which sees every
    // company's rows; otherwise through the company's connection, the one the code under test uses.
    bool rowsAsOwner = false;
};

// Shell: the test program's stand-in for the main window (values by upper-case name, a record of
// what it was asked to open).
template <class Shell> class ModuleFixture : public ::testing::TestWithParam<db::Engine> {
protected:
    static constexpr int kComp = 7;

    explicit ModuleFixture(ModuleUnderTest under) : under_(under) {}

    void SetUp() override {
        database = std::make_unique<TestDatabase>(GetParam(), kComp);
        database->applySchema();
        library = std::make_unique<QLibrary>(QString::fromUtf8(under_.file));
        ASSERT_TRUE(library->load()) << library->errorString().toStdString();
        auto getAssembly = reinterpret_cast<TAssembly* (*)()>(library->resolve("GetAssembly"));
        ASSERT_TRUE(getAssembly);
        module = getAssembly();
        logIn(module);
        previousAnswerer = SetMessageAnswerer([this](const MessageRequest& r) {
            boxes.push_back(r);
            return answer;
        });
        shell.values.insert(QStringLiteral("CURDATETIME"),
                            QDateTime::currentDateTime().toString(QLatin1String(kShellDateTimeFormat)));
        shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("Y"));
        SetShellWindow(&shell);
    }
    void TearDown() override {
        if (form)
            delete form.data();
        QApplication::processEvents();
        SetMessageAnswerer(previousAnswerer);
        if (module)
            module->Connection = nullptr;
        GetAssembly()->Connection = nullptr;
        SetShellWindow(nullptr);
    }

    // Gives a module's descriptor the test's session (its connection, company and user) as the shell
    // does after login, and the program's descriptor, which the module's windows read.
    void logIn(TAssembly* a) {
        for (TAssembly* d : {a, GetAssembly()}) {
            d->Connection = &database->conn();
            d->CompID = kComp;
            d->UserID = QStringLiteral("U1");
            d->UserName = QStringLiteral("张三");
        }
    }

    static QString allRights() {
        return QStringLiteral(
            R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})");
    }

    // Opens a function the way the shell does; none for an entry without a window.
    QWidget* open(int id, const QString& params = QStringLiteral("{}"), const QString& rights = allRights()) {
        TAssemblyModule* entry = module->FindModule(id);
        EXPECT_NE(entry, nullptr) << id;
        if (!entry || !entry->FormClass)
            return nullptr;
        if (form)
            delete form.data();
        form = entry->FormClass(&shell);
        entry->Form = form.data();
        form->setProperty("Tag", id);
        form->setWindowTitle(entry->Caption);
        auto* moduleForm = qobject_cast<IModuleForm*>(form.data());
        if (under_.onlyModuleForms) {
            EXPECT_NE(moduleForm, nullptr) << id;
        }
        if (moduleForm) {
            moduleForm->SetRightsAndParams(rights, params);
            moduleForm->Initialise();
        }
        if (under_.dialogsShown || entry->Kind != QLatin1Char('D'))
            form->show();
        return form.data();
    }
    template <class T = QWidget> T* child(const char* name) {
        T* w = form ? form->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    db::Connection& rowsConnection() { return under_.rowsAsOwner ? database->admin() : database->conn(); }
    void run(const QString& sql) { db::Query(rowsConnection(), sql).exec(); }
    QVariant value(const QString& sql) { return db::Query(rowsConnection(), sql).scalar(); }
    int count(const QString& table, const QString& where = QStringLiteral("1=1")) {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
    }
    QString lastBox() const { return boxes.empty() ? QString() : boxes.back().text; }

    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<QLibrary> library;
    MessageAnswerer previousAnswerer;
    TAssembly* module = nullptr;
    Shell shell;
    QPointer<QWidget> form;
    std::vector<MessageRequest> boxes;
    bool answer = true;

private:
    ModuleUnderTest under_;
};

} // namespace testsupport
