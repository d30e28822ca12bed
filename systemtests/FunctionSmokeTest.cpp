// Every function that every module of the build registers, opened from the main window as the program
// opens it (a tab, or a modal window that is then closed) and closed again, after the manager of a
// company made as create_company makes one has logged in through the login dialog and the login
// server: no message box and no warning on the console, on both engines.
#include "AssemblyUtils.h"
#include "CompanyCreator.h"
#include "ConfigIni.h"
#include "DictLinks.h"
#include "LoginController.h"
#include "LoginPeer.h"
#include "MessageBoxes.h"
#include "ModuleRegistry.h"
#include "Query.h"
#include "SkinLibrary.h"
#include "TAssembly.h"
#include "TSysTab.h"
#include "TdlgLogin.h"
#include "TestDatabase.h"
#include "TfrmClientMain.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace {

constexpr qint64 kCompID = 1000;

// Functions that open on a new record ask before they close unsaved; every other box is a fault.
QStringList ExpectedBoxes(int functionId) {
    if (functionId == 30002)
        return {QStringLiteral("数据正在编辑状态，您确定放弃正在编辑的内容吗？")};
    return {};
}

// What the windows that open a function hand it, for functions that only other windows open.
QString ParamsOf(int functionId) {
    switch (functionId) {
    case 30002: // a dictionary's entries, from a window's dictionary link
        return DictFunctionParams(QStringLiteral("车型品牌"));
    default:
        return {}; // as the home console opens it
    }
}

// Warnings and errors Qt or a window writes to the console while the test runs.
QStringList g_console;
QtMessageHandler g_previousHandler = nullptr;

void recordConsole(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // The offscreen platform cannot size native windows; that says nothing of our windows.
    const bool platformNoise = text.contains(QLatin1String("propagateSizeHints")) ||
                               text.contains(QLatin1String("window masks")) ||
                               text.contains(QLatin1String("XDG_RUNTIME_DIR"));
    if (type != QtDebugMsg && type != QtInfoMsg && !platformNoise)
        g_console << text;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

class FunctionSmokeTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QDir root(folder.path());
        for (const char* name : {"Assembly", "png", "report"})
            ASSERT_TRUE(QFile::link(QStringLiteral(VT_TEST_BIN_DIR) + QLatin1String(name),
                                    root.filePath(QLatin1String(name))));
        SetResourceInstance(
            skin::SkinLibrary::OpenBundle(skin::SkinLibrary::BundlePath(QStringLiteral(VT_TEST_BIN_DIR))));
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), kCompID);
        previousAnswerer = SetMessageAnswerer([this](const MessageRequest& r) {
            boxes << r.text;
            return true;
        });
        g_console.clear();
        g_previousHandler = qInstallMessageHandler(recordConsole);
    }
    void TearDown() override {
        window.reset();
        qInstallMessageHandler(g_previousHandler);
        SetMessageAnswerer(previousAnswerer);
        database.reset();
    }

    // A company as create_company makes it, its connection handed out by the login server, and its
    // manager logged in through the login dialog.
    void Login() {
        CompanyCreator::Options o;
        o.compId = kCompID;
        o.companyName = QStringLiteral("演示汽车服务");
        o.password = CompanyCreator::generatePassword();
        o.rolePassword = CompanyCreator::generatePassword();
        o.demoData = true; // the windows open on rows, as a newcomer's first run does
        ASSERT_EQ(CompanyCreator(database->admin()).create(o), kCompID);
        db::ConnectionParams company = database->adminParams();
        if (company.engine == db::Engine::PostgreSQL) {
            company.user = CompanyCreator::defaultRoleName(company.database, company.schema, kCompID);
            company.password = o.rolePassword;
        }
        LoginServerConfig server;
        ASSERT_TRUE(server.AddCompany(QStringLiteral("%1=%2").arg(kCompID).arg(company.toString())));
        LoginPeer peer(server);
        const LoginClient client = peer.Client();
        ConfigIni config(folder.filePath(QStringLiteral("Config.ini")));
        window = std::make_unique<TfrmClientMain>();
        window->SetProgramFolder(folder.path() + QLatin1Char('/'));
        LoginController controller(client, window->SysConnection(), config);
        TdlgLogin dialog(controller, config);
        dialog.show();
        dialog.findChild<QLineEdit*>(QStringLiteral("edtCompID"))->setText(QString::number(kCompID));
        dialog.findChild<QLineEdit*>(QStringLiteral("edtUserID"))->setText(QStringLiteral("ADMIN"));
        dialog.findChild<QLineEdit*>(QStringLiteral("edtPassword"))->setText(o.password);
        dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << boxes.join(QLatin1Char('\n')).toStdString();
        window->AfterLogin(controller.Session());
    }

    static void Flush() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    QTemporaryDir folder;
    std::unique_ptr<testsupport::TestDatabase> database;
    std::unique_ptr<TfrmClientMain> window;
    QStringList boxes;
    MessageAnswerer previousAnswerer;
};

TEST_P(FunctionSmokeTest, EveryRegisteredFunctionOpensAndClosesQuietly) {
    ASSERT_NO_FATAL_FAILURE(Login());
    Flush();
    ASSERT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(g_console.isEmpty()) << g_console.join(QLatin1Char('\n')).toStdString();

    // A modal window is closed as soon as it shows; the ones that opened are counted.
    QStringList modals;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modals << modal->windowTitle();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    });
    closer.start();

    int loaded = 0, opened = 0;
    for (const ModuleRegistry::AssemblyEntry& a : window->Registry().Assemblies()) {
        if (!a.Descriptor)
            continue;
        ++loaded;
        for (const auto& m : a.Descriptor->Modules) {
            if (!m->FormClass || m->ID == TfrmClientMain::kHomeConsole)
                continue;
            const QString what = QStringLiteral("%1 %2 (%3)").arg(m->ID).arg(m->Caption, a.Descriptor->ID);
            OpenFunctionWithRight(m->ID, ParamsOf(m->ID));
            Flush();
            ++opened;
            if (QWidget* form = m->Form; form && form->isWindow()) {
                form->close(); // a modal window that is no dialog
                Flush();
            } else if (form) {
                TSysTab* tabs = window->Tabs();
                const int index = tabs->IndexOfForm(form);
                EXPECT_GE(index, 0) << what.toStdString() << ": a window without its tab";
                if (index >= 0) {
                    EXPECT_TRUE(tabs->CloseTab(index)) << what.toStdString() << ": refuses to close";
                }
                Flush();
            }
            EXPECT_EQ(boxes, ExpectedBoxes(m->ID))
                << what.toStdString() << ": " << boxes.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(g_console.isEmpty())
                << what.toStdString() << ": " << g_console.join(QLatin1Char('\n')).toStdString();
            boxes.clear();
            g_console.clear();
        }
    }
    closer.stop();
    EXPECT_GE(loaded, 7) << "the modules of the build did not load";
    EXPECT_GT(opened, 0);
    std::cout << "opened " << opened << " functions of " << loaded << " modules; " << modals.size()
              << " modal windows closed" << std::endl;
    EXPECT_EQ(window->Tabs()->Tabs().size(), 1u) << "only the home console stays";
}

INSTANTIATE_TEST_SUITE_P(Engines, FunctionSmokeTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
