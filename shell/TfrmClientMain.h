#pragma once

#include "Connection.h"
#include "IClientShell.h"
#include "LoginSession.h"
#include "ModuleRegistry.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QTimer;
class TAssembly;
class TSkinImage;
class TSysTab;
class TdlgCustomerCall;
class TfrmWarning;

namespace phonebox {
class PhoneBoxDriver;
}

// The program's main window and the host of the whole system: it owns the database connection,
// the logged-in session, the loaded modules and the user's rights, docks function windows as tabs,
// and offers modules the shell's interface. Its frame is borderless: a caption area with tiles, a
// title bar with the tabs, a side bar of shortcuts, the client panel and a status bar.
class TfrmClientMain : public QWidget, public IClientShell {
    Q_OBJECT
    Q_INTERFACES(IClientShell)
public:
    static constexpr int kHomeConsole = 10007;
    static constexpr int kReminderInterval = 60000;
    static constexpr int kCaptionHeight = 90;
    static constexpr int kTitleHeight = 27;
    static constexpr int kSidebarWidth = 52;
    static constexpr int kStatusHeight = 25;

    explicit TfrmClientMain(QWidget* parent = nullptr);
    ~TfrmClientMain() override;

    db::Connection& SysConnection() { return sysConnection_; }
    // The folder holding Assembly/ and png/; the program's folder unless set.
    void SetProgramFolder(const QString& folder);
    // The version this program was built as.
    static QString ProgramVersion();
    // The telephone box whose calls this window answers (not owned).
    void SetPhoneBox(phonebox::PhoneBoxDriver* driver);

    bool ConnectDatabase(const QString& parameters);
    // The after-login set-up: modules, session, rights, the home console and the reminder timer.
    void AfterLogin(const LoginSession& session);
    void LoadAssemblies();
    void LoadModules();
    void LoadUserRights();
    void SetAssemblySession();

    // IClientShell
    void OpenModule(int moduleId, const QString& param) override;
    void AddFormTab(QWidget* form, double moduleId) override;
    QWidget* GetMainForm() override { return this; }
    void ActivateTab(QWidget* form, double moduleId) override;
    QByteArray GetResourceStream(const QString& library, const QString& name, const QString& type) override;
    QString GetValue(const QString& name, const QString& param) override;

    // Creates the function's window, or hands new parameters to the open one.
    void OpenModuleForm(TAssembly* assembly, int moduleId, const QString& rights, const QString& param);
    // Errors that no window handled go to the program's rule (DatabaseFailures).
    void HandleError(const db::Error& error);
    // The same for an error known by its text only.
    void HandleException(const QString& message);
    // Runs fn; an error it raises goes to HandleError.
    void Guarded(const std::function<void()>& fn);

    // Reminders: the timer step and the reminder button.
    void RefreshMessageCount();
    // The timer's step, which nobody asked for: it waits while a job holds the connection in a
    // transaction, and its failure goes to the log (a lost connection is opened again), never to a box.
    void RefreshInBackground();
    void ShowWarningWindow();
    TfrmWarning* WarningWindow() const { return warning_.get(); }
    QTimer* ReminderTimer() const { return reminderTimer_; }

    // Caller ID: binds the box when it is there (done at the first show) and shows each call.
    void ConnectPhoneBox();
    TdlgCustomerCall* IncomingCall(const QString& number);

    void ToggleSidebar();
    void ToggleMaximised();
    void OpenSystemMenu();

    const ModuleRegistry& Registry() const { return registry_; }
    const LoginSession& Session() const { return session_; }
    TSysTab* Tabs() const { return tabs_; }
    QWidget* ClientPanel() const { return pnlClient; }
    QString PhoneState() const;
    QString SearchPlaceholder() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The status bar's "版本：": CurVersion of Config.ini, or the program's own version.
    void ShowVersion();
    // The work area for a maximised window that no window manager sized.
    void SizeUnmanagedMaximised();
    void BuildCaption();
    void BuildTitle();
    void BuildSidebar();
    void BuildStatusBar();
    void PlaceCaptionRight();
    TSkinImage* MakeImage(QWidget* parent, const char* name, const char* image, const QSize& size);
    void SearchEnter();
    void SearchLeave();

    db::Connection sysConnection_;
    QString programFolder_;
    LoginSession session_;
    ModuleRegistry registry_;
    phonebox::PhoneBoxDriver* phoneBox_ = nullptr;
    bool phoneChecked_ = false;
    std::unique_ptr<TfrmWarning> warning_;
    QTimer* reminderTimer_ = nullptr;
    TSysTab* tabs_ = nullptr;
    QGridLayout* clientLayout_ = nullptr;

    QWidget* pnlCaption = nullptr;
    TSkinImage* imgtopleft = nullptr;
    TSkinImage* imgSysLogo = nullptr;
    QLabel* lblCurUser = nullptr;
    QLabel* lblLogin = nullptr;
    TSkinImage* btnReLogin = nullptr;
    TSkinImage* btnMainControl = nullptr;
    TSkinImage* btnBusinessReport = nullptr;
    TSkinImage* btnWarning = nullptr;
    TSkinImage* btnLockSystem = nullptr;
    TSkinImage* btnPassword = nullptr;
    TSkinImage* btnSysOption = nullptr;
    TSkinImage* imgMsgCount = nullptr;
    QLabel* lblMsgCount = nullptr;
    TSkinImage* btnSysHelp = nullptr;
    TSkinImage* btnSysMin = nullptr;
    TSkinImage* btnSysMax = nullptr;
    TSkinImage* btnSysClose = nullptr;
    TSkinImage* imgSearchBak = nullptr;
    QLineEdit* edtSearch = nullptr;
    QLineEdit* edtHidden = nullptr;
    TSkinImage* btnSearch = nullptr;
    QWidget* pnlTitle = nullptr;
    QWidget* btnSidebar = nullptr;
    QLabel* imgSidebarArrow = nullptr;
    QWidget* pnlSidebar = nullptr;
    TSkinImage* imgSideBack = nullptr;
    TSkinImage* imgLogo = nullptr;
    std::vector<TSkinImage*> shortcuts_;
    QWidget* pnlClient = nullptr;
    QWidget* pnlStatubar = nullptr;
    QLabel* pnlVersion = nullptr;
    QLabel* pnlCurUser = nullptr;
    QLabel* pnlPhoneState = nullptr;
};
