#pragma once

#include "Connection.h"
#include "LoginSession.h"
#include "MessageBoxes.h"
#include "TestDatabase.h"
#include "TfrmClientMain.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A logged-in main window over a fresh database on one engine. The installation has the test
// module (as "shelltest.ass" for the row 'SHELLTEST'), a library without GetAssembly ('NOEXPORT'),
// a row without a file ('MISSING'), and functions that exercise every refusal. The user CLERK of
// company 1000 is no manager and has rights rows for some functions.
class ShellFixture : public ::testing::TestWithParam<db::Engine> {
protected:
    static constexpr qint64 kCompID = 1000;
    static constexpr qint64 kOtherCompID = 2000;

    void SetUp() override;
    void TearDown() override;

    // The program folder shared by the tests of the process: Assembly/, png/ and Config.ini.
    static QString ProgramFolder();
    static LoginSession Session(const QString& isManager = QStringLiteral("N"));

    // Creates the window and runs the after-login step.
    void Login(const LoginSession& session = Session());
    // Runs a statement as the schema owner: fixtures write rows of several companies.
    void Run(const QString& sql);
    // Texts of the boxes shown since the last call, then forgets them.
    std::vector<QString> TakeBoxes();
    // Runs posted events, deferred deletions included.
    static void Flush();
    // The open window of a function, or none.
    QWidget* OpenForm(int moduleId) const;

    std::unique_ptr<testsupport::TestDatabase> database;
    std::unique_ptr<TfrmClientMain> window;
    std::vector<MessageRequest> boxes;
    MessageAnswerer previousAnswerer;
};
