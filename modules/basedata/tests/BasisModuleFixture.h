#pragma once

// The module library loaded as the shell loads it, logged in as company 7 on a fresh database with
// the whole schema; windows are opened through the registered factories, offscreen.
#include "AssemblyUtils.h"
#include "BasisFakeShell.h"
#include "Connection.h"
#include "IModuleForm.h"
#include "MessageBoxes.h"
#include "Query.h"
#include "TAssembly.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QLibrary>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class BasisModuleFixture : public ::testing::TestWithParam<db::Engine> {
protected:
    static constexpr int kComp = 7;

    void SetUp() override {
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), kComp);
        database->applySchema();
        library = std::make_unique<QLibrary>(QStringLiteral(VT_BASIS_MODULE));
        ASSERT_TRUE(library->load()) << library->errorString().toStdString();
        auto getAssembly = reinterpret_cast<TAssembly* (*)()>(library->resolve("GetAssembly"));
        ASSERT_TRUE(getAssembly);
        module = getAssembly();
        module->Connection = &database->conn();
        module->CompID = kComp;
        module->UserID = QStringLiteral("U1");
        module->UserName = QStringLiteral("张三");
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
        auto* moduleForm = qobject_cast<IModuleForm*>(form.data());
        EXPECT_NE(moduleForm, nullptr);
        moduleForm->SetRightsAndParams(rights, params);
        moduleForm->Initialise();
        form->show();
        return form.data();
    }
    template <class T = QWidget> T* child(const char* name) {
        T* w = form ? form->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void run(const QString& sql) { db::Query(database->conn(), sql).exec(); }
    int count(const QString& table, const QString& where = QStringLiteral("1=1")) {
        return db::Query(database->conn(),
                         QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where))
            .scalar()
            .toInt();
    }
    QString lastBox() const { return boxes.empty() ? QString() : boxes.back().text; }

    std::unique_ptr<testsupport::TestDatabase> database;
    std::unique_ptr<QLibrary> library;
    MessageAnswerer previousAnswerer;
    TAssembly* module = nullptr;
    BasisFakeShell shell;
    QPointer<QWidget> form;
    std::vector<MessageRequest> boxes;
    bool answer = true;
};
