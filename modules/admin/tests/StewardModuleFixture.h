#pragma once

// The module library loaded as the shell loads it, logged in as company 7 (its own role on
// PostgreSQL) on a fresh database with the whole schema; windows are opened through the registered factories,
// offscreen. The data modules of the test program's own copy share the same session.
#include "AssemblyUtils.h"
#include "Connection.h"
#include "IModuleForm.h"
#include "MessageBoxes.h"
#include "Query.h"
#include "StewardFakeShell.h"
#include "TAssembly.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QLibrary>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class StewardModuleFixture : public ::testing::TestWithParam<db::Engine> {
protected:
    static constexpr int kComp = 7;

    void SetUp() override {
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), kComp);
        database->applySchema();
        library = std::make_unique<QLibrary>(QStringLiteral(VT_STEWARD_MODULE));
        ASSERT_TRUE(library->load()) << library->errorString().toStdString();
        auto getAssembly = reinterpret_cast<TAssembly* (*)()>(library->resolve("GetAssembly"));
        ASSERT_TRUE(getAssembly);
        module = getAssembly();
        for (TAssembly* a : {module, GetAssembly()}) {
            a->Connection = &database->conn();
            a->CompID = kComp;
            a->UserID = QStringLiteral("U1");
            a->UserName = QStringLiteral("张三");
        }
        previousAnswerer = SetMessageAnswerer([this](const MessageRequest& r) {
            boxes.push_back(r);
            return answer;
        });
        shell.values.insert(QStringLiteral("CURDATETIME"),
                            QDateTime::currentDateTime().toString(QLatin1String(kShellDateTimeFormat)));
        shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("Y"));
        SetShellWindow(&shell);
        run("INSERT INTO Dept (CompID, DeptID, DeptName, ParentID, IsShop, IsLast, Disabled) VALUES "
            "(7, 'D01', '总店', '', 'Y', 'Y', 'N'), (7, 'D02', '二店', '', 'Y', 'Y', 'N'), "
            "(8, 'D01', '别家店', '', 'Y', 'Y', 'N')");
    }
    void TearDown() override {
        if (form)
            delete form.data();
        QApplication::processEvents();
        SetMessageAnswerer(previousAnswerer);
        for (TAssembly* a : {module, GetAssembly()})
            if (a)
                a->Connection = nullptr;
        SetShellWindow(nullptr);
    }

    // Opens a function the way the shell does; none for an entry without a window.
    QWidget* open(int id, const QString& params = QStringLiteral("{}"),
                  const QString& rights = QStringLiteral(
                      R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})")) {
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
        if (auto* moduleForm = qobject_cast<IModuleForm*>(form.data())) {
            moduleForm->SetRightsAndParams(rights, params);
            moduleForm->Initialise();
        }
        if (entry->Kind != QLatin1Char('D'))
            form->show();
        return form.data();
    }
    // Opens a window of the test program's own copy of the module, as the shell opens it.
    template <class T>
    T* openOwn(int id, const QString& params = QStringLiteral("{}"),
               const QString& rights = QStringLiteral(
                   R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})")) {
        if (form)
            delete form.data();
        auto* w = new T(&shell);
        form = w;
        w->setProperty("Tag", id);
        w->SetRightsAndParams(rights, params);
        w->Initialise();
        w->show();
        return w;
    }
    // Rows set up and checked through the schema owner, which sees every company's rows; the code
    // under test runs as the company (database->conn()).
    void run(const QString& sql) { db::Query(database->admin(), sql).exec(); }
    QVariant value(const QString& sql) { return db::Query(database->admin(), sql).scalar(); }
    int count(const QString& table, const QString& where = QStringLiteral("1=1")) {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
    }
    QString lastBox() const { return boxes.empty() ? QString() : boxes.back().text; }

    std::unique_ptr<testsupport::TestDatabase> database;
    std::unique_ptr<QLibrary> library;
    MessageAnswerer previousAnswerer;
    TAssembly* module = nullptr;
    StewardFakeShell shell;
    QPointer<QWidget> form;
    std::vector<MessageRequest> boxes;
    bool answer = true;
};
