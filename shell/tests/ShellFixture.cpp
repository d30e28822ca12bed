/*
 * Builds a main window over a freshly seeded database. A program folder shared by the whole
 * process holds the two module libraries, a link to the image folder and a Config.ini. Each test
 * gets its own database on the engine GetParam names, seeded with assembly, module and user-right
 * rows, and a message answerer that records every box instead of showing it. SetUp must run before
 * Login, which creates the window, points it at the folder, opens its connection and runs the
 * after-login step. TearDown destroys the window before it restores the previous answerer and
 * drops the database.
 */
#include "ShellFixture.h"

#include "AssemblyUtils.h"
#include "Query.h"
#include "SkinLibrary.h"
#include "TAssembly.h"
#include "TSysTab.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>

namespace {

// The target is removed first because QFile::copy does not overwrite an existing file, so the
// result reports only the copy itself.
bool copyFile(const QString& from, const QString& to) {
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

// The function-local statics keep the folder alive until the process exits and fill it only once.
// Each call returns the same path ending in a slash, so callers can append relative names.
QString ShellFixture::ProgramFolder() {
    static QTemporaryDir folder;
    static bool ready = false;
    if (!ready) {
        // The flag is set first; the copies and the file writes that follow happen only on the
        // first call in the process.
        ready = true;
        QDir root(folder.path());
        root.mkpath(QStringLiteral("Assembly"));
        // Linux names are case sensitive: the file is spelled unlike the row that names it.
        EXPECT_TRUE(copyFile(QStringLiteral(VT_SHELL_TEST_MODULE),
                             root.filePath(QStringLiteral("Assembly/shelltest.ass"))));
        EXPECT_TRUE(copyFile(QStringLiteral(VT_SHELL_NOEXPORT_MODULE),
                             root.filePath(QStringLiteral("Assembly/NoExport.ass"))));
        // The image folder from the build directory is linked rather than copied, so all of it
        // appears under the program folder as png.
        EXPECT_TRUE(QFile::link(QStringLiteral(VT_TEST_BIN_DIR "png"), root.filePath(QStringLiteral("png"))));
        QFile config(root.filePath(QStringLiteral("Config.ini")));
        EXPECT_TRUE(config.open(QIODevice::WriteOnly));
        // The lines end in CRLF, and the file is closed when config goes out of scope.
        config.write("[System]\r\nCurVersion=6.10\r\n");
    }
    return folder.path() + QLatin1Char('/');
}

// isManager is passed through as a string such as "N". Every other field is fixed: user CLERK of
// company kCompID, department 01, depot 5.
LoginSession ShellFixture::Session(const QString& isManager) {
    LoginSession s;
    s.compId = kCompID;
    s.userId = QStringLiteral("CLERK");
    s.userName = QStringLiteral("职员");
    s.isManager = isManager;
    s.deptId = QStringLiteral("01");
    s.deptName = QStringLiteral("总店");
    s.depotId = QStringLiteral("5");
    s.depotName = QStringLiteral("主仓库");
    s.localTime = QDateTime::currentDateTime();
    s.serverTime = s.localTime.addSecs(-3600); // the server's clock is an hour behind
    return s;
}

void ShellFixture::SetUp() {
    // The resource instance is set before the database and window exist.
    SetResourceInstance(
        skin::SkinLibrary::OpenBundle(skin::SkinLibrary::BundlePath(QStringLiteral(VT_TEST_BIN_DIR))));
    // Each test runs once per instantiated engine, and the schema exists before any row is
    // inserted.
    database = std::make_unique<testsupport::TestDatabase>(GetParam(), kCompID);
    database->applySchema();
    // Module rows spell the assembly id in three letter cases, name an assembly with no row
    // (NOROW) and use the NOEXPORT and MISSING assemblies; 92099 is disabled. CLERK's rights
    // include a NULL delete right and a row for function 0, and there is also a row for another
    // user and one for another company.
    const char* const statements[] = {
        "INSERT INTO Assembly (Assembly_Id, Assembly_MC) VALUES ('SHELLTEST', '外壳测试')",
        "INSERT INTO Assembly (Assembly_Id, Assembly_MC) VALUES ('NOEXPORT', '无导出')",
        "INSERT INTO Assembly (Assembly_Id, Assembly_MC) VALUES ('MISSING', '无文件')",
        "INSERT INTO module (MODULE_ASSEMBLYID, MODULE_ID, MODULE_MC, MODULE_TYPE) VALUES "
        "('shelltest', 92001, '探针一', 'F'), ('ShellTest', 92002, '探针二', 'F'), ('SHELLTEST', 92003, "
        "'探针三', 'F'), "
        "('SHELLTEST', 92004, '对话框', 'D'), ('SHELLTEST', 92005, '窗口式对话框', 'D'), "
        "('SHELLTEST', 92010, '无窗口', 'F'), "
        "('NOROW', 92050, '无部件', 'F'), ('NOEXPORT', 93001, '无导出', 'F'), ('MISSING', 94001, '无文件', "
        "'F')",
        "INSERT INTO module (MODULE_ASSEMBLYID, MODULE_ID, MODULE_MC, MODULE_TYPE, Disabled) VALUES "
        "('SHELLTEST', 92099, '停用', 'F', 'Y')",
        "UPDATE module SET MODULE_ASSEMBLYID = 'SHELLTEST' WHERE MODULE_ID IN (10007, 20020)",
        "INSERT INTO UserRight (CompID, UserID, MDID, CanUse, CanInsert, CanEdit, CanDelete, CanExport, "
        "CanPrint) VALUES "
        "(1000, 'CLERK', 92001, 'Y', 'Y', 'N', NULL, 'N', 'Y'), "
        "(1000, 'CLERK', 92099, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'), "
        "(1000, 'CLERK', 20020, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'), (1000, 'CLERK', 10007, 'Y', 'Y', 'Y', 'Y', "
        "'Y', 'Y'), "
        "(1000, 'CLERK', 0, 'Y', 'N', 'N', 'N', 'N', 'N'), "
        "(1000, 'OTHER', 92002, 'Y', 'N', 'N', 'N', 'N', 'N'), "
        "(2000, 'CLERK', 92003, 'Y', 'N', 'N', 'N', 'N', 'N')",
    };
    // Run uses the admin connection because the rows span two companies.
    for (const char* sql : statements)
        Run(QString::fromUtf8(sql));
    // The old answerer is kept so TearDown can restore it. The lambda appends each request to
    // boxes and returns true.
    previousAnswerer = SetMessageAnswerer([this](const MessageRequest& r) {
        boxes.push_back(r);
        return true;
    });
}

void ShellFixture::TearDown() {
    // The window is reset before the database because it holds a connection opened on it.
    window.reset();
    SetMessageAnswerer(previousAnswerer);
    database.reset();
}

void ShellFixture::Login(const LoginSession& session) {
    // Any earlier window is replaced. The program folder and the connection must be in place
    // before AfterLogin runs.
    window = std::make_unique<TfrmClientMain>();
    window->SetProgramFolder(ProgramFolder());
    window->SysConnection().open(database->params());
    window->AfterLogin(session);
}

void ShellFixture::Run(const QString& sql) {
    db::Query(database->admin(), sql).exec();
}

// Only the texts are copied; the list is then cleared, so the next call sees just the boxes shown
// after this one.
std::vector<QString> ShellFixture::TakeBoxes() {
    std::vector<QString> texts;
    for (const MessageRequest& r : boxes)
        texts.push_back(r.text);
    boxes.clear();
    return texts;
}

void ShellFixture::Flush() {
    // processEvents alone does not run deleteLater deletions posted at this loop level, so those
    // are sent explicitly first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Returns the Form of the first module with that id found in any assembly that has a descriptor.
// That Form may itself be null when the function has no open window.
QWidget* ShellFixture::OpenForm(int moduleId) const {
    for (const ModuleRegistry::AssemblyEntry& a : window->Registry().Assemblies())
        if (a.Descriptor)
            if (TAssemblyModule* m = a.Descriptor->FindModule(moduleId))
                return m->Form;
    return nullptr;
}
