/*
 * Builds and runs the program's main borderless window: a caption with action tiles and window
 * buttons, a title strip with the tab bar and sidebar switch, a shortcut sidebar, a client area
 * where module forms dock, and a status bar. Nothing opens before AfterLogin, which loads
 * assemblies, modules and user rights through registry_ on sysConnection_, opens the home console
 * and starts the reminder timer. User actions run inside Guarded, so database failures are
 * reported rather than propagated. The window moves and resizes itself through TWindowDrag,
 * FrameGeometry hit tests and startSystemResize, while its event filter routes clicks, hovers and
 * resizes of the child panels.
 */
#include "TfrmClientMain.h"

#include "AssemblyUtils.h"
#include "BackgroundJob.h"
#include "ConfigIni.h"
#include "DatabaseFailures.h"
#include "DateBox.h"
#include "DbError.h"
#include "DisplaySettings.h"
#include "FrameGeometry.h"
#include "IModuleForm.h"
#include "LoginController.h"
#include "MessageBoxes.h"
#include "ModuleUtils.h"
#include "PhoneBoxDriver.h"
#include "ReminderStore.h"
#include "ShellValues.h"
#include "SkinLibrary.h"
#include "TAssembly.h"
#include "TSkinImage.h"
#include "TSysTab.h"
#include "TWindowDrag.h"
#include "TdlgCustomerCall.h"
#include "TdlgSysMenus.h"
#include "TfrmWarning.h"

#include <QDialog>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Fills the window, so it shows behind the caption and in the 1-pixel margin around the panels.
const QColor kWindowColour(5, 149, 214);
const QColor kFrameBlue(4, 122, 193);
const QColor kFrameGrey(181, 188, 196);
// Grey text marks the search placeholder; SearchEnter tests the text itself, not this colour.
const QColor kPlaceholderColour(180, 180, 180);
const char kPlaceholder[] = "请输入商品名、客户名称或拼音简码";
const char kHideSidebar[] = "隐藏常用功能收藏栏";
const char kShowSidebar[] = "显示常用功能收藏栏";
const char kPhoneConnected[] = "语音电话已正常连接！";
const char kPhoneFailed[] = "语音电话连接异常！";
const char kNotOpenYet[] = "该功能暂未开放，请稍后再试...";
// Caption tiles start at x = 194, each 68 wide and 74 apart, so the six land at 194, 268, 342,
// 416, 490 and 564.
constexpr int kTileLeft = 194;
constexpr int kTilePitch = 74;
constexpr int kTileSize = 68;
// The add-shortcut function, opened through OpenModule rather than OpenFunctionWithRight.
constexpr int kAddShortcutFunction = 10016;

struct Shortcut {
    const char* name;
    int tag;
    const char* hint;
    const char* image;
};
// Each tag is the function number its sidebar icon opens; the icons stack from y = 10 in steps of
// 50.
const Shortcut kShortcuts[] = {{"btnMenu", 40001, "消费结算", "btn_SettleBill"},
                               {"btnSide2", 40002, "会员卡结算", "shuaka_xiao"},
                               {"btnSide3", 20003, "客户信息", "huiyuan_xiao"},
                               {"btnSide4", 20002, "会员发卡", "btn_VipCard"},
                               {"btnSide5", 50003, "采购入库", "caigouruku_xiao"}};

// Hovering centres a picture in its frame; leaving puts it back at the top-left corner.
void centreOnHover(TSkinImage* image) {
    // The image is also the connections' context, so they end when it is destroyed.
    QObject::connect(image, &TSkinImage::mouseEntered, image, [image] { image->SetCentered(true); });
    QObject::connect(image, &TSkinImage::mouseLeft, image, [image] { image->SetCentered(false); });
}

// The pressed look is a darker gradient, set while the mouse button is held down on the switch.
QString sidebarSwitchStyle(bool pressed) {
    return pressed ? QStringLiteral("#btnSidebar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                    "stop:0 rgb(3,104,160), stop:1 rgb(2,86,134)); }")
                   : QStringLiteral("#btnSidebar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                    "stop:0 rgb(6,140,201), stop:1 rgb(4,122,193)); }");
}

} // namespace

// programFolder_ has Config.ini appended to it directly, so it is expected to end with a path
// separator.
TfrmClientMain::TfrmClientMain(QWidget* parent) : QWidget(parent), programFolder_(GetAppPath()) {
    setObjectName(QStringLiteral("frmClientMain"));
    setWindowTitle(DisplaySettings::ApplicationTitle());
    // With no system frame, the window paints its own border, moves by its caption and resizes
    // through its own hit tests.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinMaxButtonsHint);
    setMinimumSize(FrameGeometry::MinimumSize());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kWindowColour);
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    // The 1-pixel margin leaves the outer pixels free for the frame lines that paintEvent draws.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    // The Build methods create the panels that are added below, so they must run first.
    BuildCaption();
    BuildTitle();
    layout->addWidget(pnlCaption);
    layout->addWidget(pnlTitle);
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    BuildSidebar();
    body->addWidget(pnlSidebar);
    pnlClient = new QWidget(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    pnlClient->setAutoFillBackground(true);
    QPalette clientPal = pnlClient->palette();
    clientPal.setColor(QPalette::Window, Qt::white);
    pnlClient->setPalette(clientPal);
    clientLayout_ = new QGridLayout(pnlClient);
    clientLayout_->setContentsMargins(0, 0, 0, 0);
    body->addWidget(pnlClient, 1);
    layout->addLayout(body, 1);
    BuildStatusBar();
    layout->addWidget(pnlStatubar);

    // Needs pnlVersion, which BuildStatusBar has just created.
    ShowVersion();

    // The tab bar lives in the title strip but switches between the forms docked in pnlClient.
    tabs_ = new TSysTab(pnlTitle);
    tabs_->SetDockPanel(pnlClient);

    reminderTimer_ = new QTimer(this);
    reminderTimer_->setObjectName(QStringLiteral("tmrMessage"));
    // The timer is not started here; AfterLogin starts it once a session exists.
    connect(reminderTimer_, &QTimer::timeout, this, &TfrmClientMain::RefreshInBackground);

    // Starts maximised; where no window manager sizes it, SizeUnmanagedMaximised does after the
    // first expose.
    setWindowState(Qt::WindowMaximized);
    SetShellWindow(this);
    // Empty date boxes of every module open their calendars on the server's date.
    dbctrls::DateBox::SetTodaySource(&GetServerToday);
}

TfrmClientMain::~TfrmClientMain() {
    // Stopping the timer first keeps a reminder refresh from running while the connection is being
    // shut down.
    reminderTimer_->stop();
    // Module windows go before the connection they use: the docked ones, then any other window
    // this one owns.
    for (QWidget* form : pnlClient->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete form;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isWindow())
            delete child;
    // The warning window holds a ReminderStore on sysConnection_, so it goes before the connection
    // closes.
    warning_.reset();
    sysConnection_.close();
}

// Creates a named skin image of a fixed size with no glyph; the caption, sidebar and window
// buttons are all made this way.
TSkinImage* TfrmClientMain::MakeImage(QWidget* parent, const char* name, const char* image,
                                      const QSize& size) {
    auto* img = new TSkinImage(parent);
    img->setObjectName(QLatin1String(name));
    img->resize(size);
    LoadSkinImage(img, QLatin1String(image), TSkinImage::Glyph::None);
    return img;
}

void TfrmClientMain::BuildCaption() {
    pnlCaption = new QWidget(this);
    pnlCaption->setObjectName(QStringLiteral("pnlCaption"));
    pnlCaption->setFixedHeight(kCaptionHeight);
    // The filter handles caption resizes, which lay out the right-hand controls, and
    // double-clicks, which toggle maximising.
    pnlCaption->installEventFilter(this);

    imgtopleft = MakeImage(pnlCaption, "imgtopleft", "topleft", {176, kCaptionHeight});
    imgtopleft->installEventFilter(this);
    // A press on the caption (or on a label of it that leaves the press to it) moves the window.
    auto* drag = new TWindowDrag(pnlCaption, [this] { return !isMaximized(); });
    drag->AddHandle(imgtopleft);
    imgSysLogo = MakeImage(pnlCaption, "imgSysLogo", "logobak", {54, 54});
    LoadSkinImage(imgSysLogo, QStringLiteral("syslogo"), TSkinImage::Glyph::None);
    // Scaled so the logo fills its 54 × 54 box.
    imgSysLogo->setScaledContents(true);
    imgSysLogo->move(12, 18);
    imgSysLogo->setCursor(Qt::PointingHandCursor);
    imgSysLogo->installEventFilter(this);
    lblCurUser = new QLabel(pnlCaption);
    lblCurUser->setObjectName(QStringLiteral("lblCurUser"));
    lblCurUser->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    lblCurUser->setGeometry(74, 22, 100, 18);
    // The button picture and lblLogin share the same 64 × 22 rectangle at (72, 48); hovering the
    // label centres the picture through the event filter.
    btnReLogin = MakeImage(pnlCaption, "btnReLogin", "ReLogin", {64, 22});
    btnReLogin->move(72, 48);
    centreOnHover(btnReLogin);
    lblLogin = new QLabel(QStringLiteral("切换用户"), pnlCaption);
    lblLogin->setObjectName(QStringLiteral("lblLogin"));
    lblLogin->setStyleSheet(QStringLiteral("color: white;"));
    lblLogin->setAlignment(Qt::AlignCenter);
    lblLogin->setGeometry(72, 48, 64, 22);
    lblLogin->setCursor(Qt::PointingHandCursor);
    lblLogin->installEventFilter(this);

    struct Tile {
        TSkinImage** field;
        const char* name;
        const char* image;
        std::function<void()> action;
    };
    // The loop stores each tile into its member through field, and a click on the tile runs its
    // action under Guarded.
    const Tile tiles[] = {
        {&btnMainControl, "btnMainControl", "MainControl",
         [] { OpenFunctionWithRight(kHomeConsole, QString()); }},
        {&btnBusinessReport, "btnBusinessReport", "BusinessReport",
         [] { OpenFunctionWithRight(20014, QString()); }},
        {&btnWarning, "btnWarning", "Warning", [this] { ShowWarningWindow(); }},
        {&btnLockSystem, "btnLockSystem", "LockSystem", [] { ShowInfoBox(QString::fromUtf8(kNotOpenYet)); }},
        {&btnPassword, "btnPassword", "Password", [] { OpenFunctionWithRight(10010, QString()); }},
        {&btnSysOption, "btnSysOption", "SysOption", [] { OpenFunctionWithRight(10015, QString()); }},
    };
    int left = kTileLeft;
    for (const Tile& tile : tiles) {
        TSkinImage* img = MakeImage(pnlCaption, tile.name, tile.image, {kTileSize, kTileSize});
        img->move(left, 11);
        img->setCursor(Qt::PointingHandCursor);
        centreOnHover(img);
        // The action is copied into the connection because tiles is a local array that is gone
        // once this method returns.
        connect(img, &TSkinImage::clicked, this, [this, action = tile.action] { Guarded(action); });
        *tile.field = img;
        left += kTilePitch;
    }
    imgMsgCount = MakeImage(pnlCaption, "imgMsgCount", "message_count", {20, 20});
    // The unread badge sits at the warning tile's top-right corner: 342 + 68 − 20 = 390 across, 6
    // down.
    imgMsgCount->move(btnWarning->x() + kTileSize - 20, 6);
    imgMsgCount->SetCentered(true);
    lblMsgCount = new QLabel(pnlCaption);
    lblMsgCount->setObjectName(QStringLiteral("lblMsgCount"));
    lblMsgCount->setStyleSheet(QStringLiteral("color: white; font-size: 10px; font-weight: bold;"));
    // Both stay hidden until RefreshMessageCount finds at least one unread reminder.
    imgMsgCount->hide();
    lblMsgCount->hide();

    btnSysHelp = MakeImage(pnlCaption, "btnSysHelp", "SysHelp", {30, 26});
    btnSysMin = MakeImage(pnlCaption, "btnSysMin", "SysMin", {30, 26});
    btnSysMax = MakeImage(pnlCaption, "btnSysMax", "SysMax", {30, 26});
    btnSysClose = MakeImage(pnlCaption, "btnSysClose", "SysClose", {30, 26});
    for (TSkinImage* b : {btnSysHelp, btnSysMin, btnSysMax, btnSysClose})
        centreOnHover(b);
    // The help button opens the customer-call window with no number.
    connect(btnSysHelp, &TSkinImage::clicked, this, [this] { Guarded([this] { IncomingCall(QString()); }); });
    connect(btnSysMin, &TSkinImage::clicked, this, &QWidget::showMinimized);
    connect(btnSysMax, &TSkinImage::clicked, this, &TfrmClientMain::ToggleMaximised);
    connect(btnSysClose, &TSkinImage::clicked, this, &QWidget::close);
    btnSysMin->setToolTip(QStringLiteral("最小化"));
    btnSysMax->setToolTip(QStringLiteral("最大化"));
    btnSysClose->setToolTip(QStringLiteral("关闭"));

    imgSearchBak = MakeImage(pnlCaption, "imgSearchBak", "search_bak", {240, 28});
    edtSearch = new QLineEdit(pnlCaption);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setFrame(false);
    edtSearch->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    edtSearch->installEventFilter(this);
    // Only a click enters the search box, so the placeholder stays until the user wants it.
    edtSearch->setFocusPolicy(Qt::ClickFocus);
    // Called once so that the box starts out showing the grey placeholder.
    SearchLeave();
    btnSearch = MakeImage(pnlCaption, "btnSearch", "SysSearch", {24, 24});
    centreOnHover(btnSearch);
    // A zero-size edit that changeEvent gives the focus to, which takes it out of the search box.
    edtHidden = new QLineEdit(pnlCaption);
    edtHidden->setObjectName(QStringLiteral("edtHidden"));
    edtHidden->setGeometry(0, 0, 0, 0);
    edtHidden->setFocusPolicy(Qt::NoFocus);
}

// Lays the controls out right to left from the caption's width: at 1000 pixels, the close,
// maximise, minimise and help buttons sit at 970, 940, 910 and 880, the search box starts at 750
// and its button is at 962.
void TfrmClientMain::PlaceCaptionRight() {
    const int w = pnlCaption->width();
    int x = w - 30;
    for (TSkinImage* b : {btnSysClose, btnSysMax, btnSysMin, btnSysHelp}) {
        b->move(x, 0);
        x -= 30;
    }
    const int searchLeft = w - 250;
    imgSearchBak->move(searchLeft, 46);
    edtSearch->setGeometry(searchLeft + 8, 50, 200, 20);
    btnSearch->move(searchLeft + 212, 48);
}

void TfrmClientMain::BuildTitle() {
    pnlTitle = new QWidget(this);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    pnlTitle->setFixedHeight(kTitleHeight);
    pnlTitle->setAutoFillBackground(true);
    QPalette pal = pnlTitle->palette();
    pal.setColor(QPalette::Window, kWindowColour);
    pnlTitle->setPalette(pal);

    // A plain widget that acts as a button through the event filter; WA_StyledBackground lets its
    // style-sheet gradient paint.
    btnSidebar = new QWidget(pnlTitle);
    btnSidebar->setObjectName(QStringLiteral("btnSidebar"));
    btnSidebar->setAttribute(Qt::WA_StyledBackground);
    btnSidebar->setGeometry(0, 0, kSidebarWidth, kTitleHeight);
    btnSidebar->setStyleSheet(sidebarSwitchStyle(false));
    btnSidebar->setToolTip(QString::fromUtf8(kHideSidebar));
    btnSidebar->setCursor(Qt::PointingHandCursor);
    btnSidebar->installEventFilter(this);
    imgSidebarArrow = new QLabel(btnSidebar);
    imgSidebarArrow->setObjectName(QStringLiteral("imgSidebarArrow"));
    imgSidebarArrow->setPixmap(LoadSkinPixmap(QStringLiteral("hide_sidebar")));
    // Centres the 16 × 16 arrow in the switch.
    imgSidebarArrow->setGeometry((kSidebarWidth - 16) / 2, (kTitleHeight - 16) / 2, 16, 16);
    // Presses pass through the arrow to btnSidebar, whose filter handles them.
    imgSidebarArrow->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TfrmClientMain::BuildSidebar() {
    pnlSidebar = new QWidget(this);
    pnlSidebar->setObjectName(QStringLiteral("pnlSidebar"));
    pnlSidebar->setFixedWidth(kSidebarWidth);
    pnlSidebar->setAttribute(Qt::WA_StyledBackground);
    pnlSidebar->setStyleSheet(QStringLiteral("#pnlSidebar { background: rgb(235,241,247); }"));
    // A single shared highlight: it moves behind whichever shortcut the mouse enters, 4 pixels
    // above it, and hides again on leave.
    imgSideBack = MakeImage(pnlSidebar, "imgSideBack", "btn_ButtonBack", {40, 40});
    imgSideBack->hide();
    int top = 10;
    for (const Shortcut& s : kShortcuts) {
        TSkinImage* img = MakeImage(pnlSidebar, s.name, s.image, {40, 40});
        img->setProperty("Tag", s.tag);
        img->setToolTip(QString::fromUtf8(s.hint));
        img->setCursor(Qt::PointingHandCursor);
        img->move(6, top);
        connect(img, &TSkinImage::mouseEntered, this, [this, img] {
            imgSideBack->move(img->x(), img->y() - 4);
            imgSideBack->show();
            imgSideBack->stackUnder(img);
        });
        connect(img, &TSkinImage::mouseLeft, imgSideBack, &QWidget::hide);
        connect(img, &TSkinImage::clicked, this,
                [this, tag = s.tag] { Guarded([tag] { OpenFunctionWithRight(tag, QString()); }); });
        shortcuts_.push_back(img);
        top += 50;
    }
    // The add button follows the five shortcuts, at y = 260.
    TSkinImage* add = MakeImage(pnlSidebar, "btnFavModule", "AddModule", {40, 40});
    add->setToolTip(QStringLiteral("新增快捷方式..."));
    add->setCursor(Qt::PointingHandCursor);
    add->move(6, top);
    centreOnHover(add);
    connect(add, &TSkinImage::clicked, this,
            [this] { Guarded([this] { OpenModule(kAddShortcutFunction, QString()); }); });
    shortcuts_.push_back(add);
    imgLogo = MakeImage(pnlSidebar, "imgLogo", "logo", {44, 44});
    // Through the event filter, the sidebar's resize events keep imgLogo at its bottom.
    pnlSidebar->installEventFilter(this);
}

void TfrmClientMain::BuildStatusBar() {
    pnlStatubar = new QWidget(this);
    pnlStatubar->setObjectName(QStringLiteral("pnlStatubar"));
    pnlStatubar->setFixedHeight(kStatusHeight);
    pnlStatubar->setAttribute(Qt::WA_StyledBackground);
    pnlStatubar->setStyleSheet(QStringLiteral("#pnlStatubar { background: rgb(240,243,247); }"));
    // The event filter checks presses on the status bar for the bottom resize grip.
    pnlStatubar->installEventFilter(this);
    auto* layout = new QHBoxLayout(pnlStatubar);
    layout->setContentsMargins(6, 0, 12, 0);
    pnlVersion = new QLabel(pnlStatubar);
    pnlVersion->setObjectName(QStringLiteral("pnlVersion"));
    pnlVersion->setMinimumWidth(160);
    pnlCurUser = new QLabel(pnlStatubar);
    pnlCurUser->setObjectName(QStringLiteral("pnlCurUser"));
    pnlCurUser->setMinimumWidth(200);
    pnlPhoneState = new QLabel(pnlStatubar);
    pnlPhoneState->setObjectName(QStringLiteral("pnlPhoneState"));
    pnlPhoneState->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pnlPhoneState->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(pnlVersion);
    layout->addWidget(pnlCurUser);
    // The phone state takes the remaining width, with its text against the right edge.
    layout->addWidget(pnlPhoneState, 1);
}

void TfrmClientMain::SetProgramFolder(const QString& folder) {
    programFolder_ = folder;
    // The version shown depends on the folder's Config.ini, so it is read again.
    ShowVersion();
}

QString TfrmClientMain::ProgramVersion() {
    return QStringLiteral(VT_PROGRAM_VERSION);
}

void TfrmClientMain::ShowVersion() {
    // The installed version that the updater keeps in Config.ini; the program's own without one.
    const QString installed = ConfigIni(programFolder_ + QStringLiteral("Config.ini")).CurVersion();
    // An empty CurVersion falls back to the version built into the program.
    pnlVersion->setText(QStringLiteral("版本：") + (installed.isEmpty() ? ProgramVersion() : installed));
}

void TfrmClientMain::SetPhoneBox(phonebox::PhoneBoxDriver* driver) {
    // Signals from a replaced driver are cut, so only the current driver can open call windows; a
    // null driver leaves none connected.
    if (phoneBox_)
        disconnect(phoneBox_, nullptr, this, nullptr);
    phoneBox_ = driver;
    if (phoneBox_)
        connect(phoneBox_, &phonebox::PhoneBoxDriver::IncomingCall, this,
                [this](const QString& number) { Guarded([this, number] { IncomingCall(number); }); });
}

bool TfrmClientMain::ConnectDatabase(const QString& parameters) {
    return LoginController::ConnectDatabase(sysConnection_, parameters);
}

void TfrmClientMain::LoadAssemblies() {
    registry_.LoadAssemblies(sysConnection_, programFolder_);
}

void TfrmClientMain::LoadModules() {
    registry_.LoadModules(sysConnection_);
}

void TfrmClientMain::LoadUserRights() {
    registry_.LoadUserRights(sysConnection_, session_.compId, session_.userId);
}

void TfrmClientMain::SetAssemblySession() {
    registry_.SetAssemblySession(&sysConnection_, session_.compId, session_.userId, session_.userName,
                                 GetResourceInstance());
}

// Runs the post-login loading in order: assemblies, then modules, then the session handed to the
// assemblies, then rights. A failure inside that block is reported and skips its remaining steps.
// The home console still opens and the reminder timer still starts, because each is guarded
// separately.
void TfrmClientMain::AfterLogin(const LoginSession& session) {
    session_ = session;
    Guarded([this] {
        LoadAssemblies();
        LoadModules();
        SetAssemblySession();
        pnlCurUser->setText(QStringLiteral(" 当前用户:") + session_.userName);
        lblCurUser->setText(session_.userName);
        LoadUserRights();
    });
    Guarded([] { OpenFunctionWithRight(kHomeConsole, QString()); });
    reminderTimer_->start(kReminderInterval);
}

void TfrmClientMain::OpenModule(int moduleId, const QString& param) {
    Guarded([&] {
        // Resolution carries either the assembly that serves the module or the text explaining why
        // it is refused.
        const ModuleRegistry::Resolution found = registry_.Resolve(moduleId);
        if (!found.Descriptor) {
            ShowWarningBox(found.Refusal);
            return;
        }
        // The user's operation rights for this module, passed to the form together with its
        // parameters.
        const QString rights = GetValue(QStringLiteral("ModuleOperateRight"), QString::number(moduleId));
        OpenModuleForm(found.Descriptor, moduleId, rights, param);
    });
}

void TfrmClientMain::OpenModuleForm(TAssembly* assembly, int moduleId, const QString& rights,
                                    const QString& param) {
    // Takes the first module of the assembly with this ID and a form factory; when there is none,
    // nothing opens.
    TAssemblyModule* entry = nullptr;
    for (const auto& m : assembly->Modules)
        if (m->ID == moduleId && m->FormClass) {
            entry = m.get();
            break;
        }
    if (!entry)
        return;
    // An already open form is reused: it gets the new parameters and its tab is brought forward,
    // instead of a second copy being built.
    if (entry->Form) {
        if (auto* open = qobject_cast<IModuleForm*>(entry->Form.data()))
            open->SetParams(param);
        ActivateTab(entry->Form, moduleId);
        return;
    }
    QPointer<QWidget> form;
    try {
        // The form is recorded in entry before it is initialised, so the catch below can clear it
        // if any later step throws.
        form = entry->FormClass(this);
        entry->Form = form;
        form->setProperty("Tag", moduleId);
        form->setWindowTitle(entry->Caption);
        if (auto* moduleForm = qobject_cast<IModuleForm*>(form.data())) {
            moduleForm->SetRightsAndParams(rights, param);
            moduleForm->Initialise();
        }
        // Kind 'D' opens the form as a dialog; any other kind docks it as a tab.
        if (entry->Kind == QLatin1Char('D')) {
            if (auto* dialog = qobject_cast<QDialog*>(form.data())) {
                // A QDialog runs modally here and is deleted once exec returns, so each opening
                // builds a new one.
                dialog->exec();
            } else {
                // A dialog to the window manager too, so that it stays above the window it was
                // opened from.
                form->setWindowFlag(Qt::Dialog);
                form->setWindowModality(Qt::ApplicationModal);
                // show returns at once, while the window blocks the rest of the program until it
                // closes and then deletes itself.
                form->setAttribute(Qt::WA_DeleteOnClose);
                form->show();
                return;
            }
            entry->Form = nullptr;
            delete form.data();
        } else {
            AddFormTab(form, moduleId);
        }
    } catch (...) {
        // A window that failed half-way is dropped, so the function can be opened again.
        entry->Form = nullptr;
        delete form.data();
        // Rethrown so that the Guarded caller reports the error.
        throw;
    }
}

// The module id argument is unused; the tab takes the id from the form's Tag property.
void TfrmClientMain::AddFormTab(QWidget* form, double /*moduleId*/) {
    if (!form)
        return;
    // Painting is held while the form is reparented and added, and a single repaint follows.
    pnlClient->setUpdatesEnabled(false);
    // Qt::Widget turns the form from a top-level window into a child of the client area.
    form->setParent(pnlClient, Qt::Widget);
    // Every docked form goes into the same grid cell, one over another.
    clientLayout_->addWidget(form, 0, 0);
    tabs_->AddTab(form->windowTitle(), form->property("Tag").toInt(), form);
    pnlClient->setUpdatesEnabled(true);
    pnlClient->update();
}

void TfrmClientMain::ActivateTab(QWidget* form, double /*moduleId*/) {
    tabs_->ActivateForm(form);
}

QByteArray TfrmClientMain::GetResourceStream(const QString& /*library*/, const QString& name,
                                             const QString& /*type*/) {
    // Only name is used; an unknown name or an unreadable file gives an empty array.
    const QString path = skin::SkinLibrary::FindFile(GetResourceInstance(), name);
    if (path.isEmpty())
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString TfrmClientMain::GetValue(const QString& name, const QString& param) {
    // Values are resolved from the session, the registry and the current local time.
    return ShellValues::GetValue(session_, registry_, name, param, QDateTime::currentDateTime());
}

void TfrmClientMain::HandleException(const QString& message) {
    ReportDatabaseErrorText(message, &sysConnection_);
}

void TfrmClientMain::HandleError(const db::Error& error) {
    ReportDatabaseError(error, &sysConnection_);
}

void TfrmClientMain::RefreshInBackground() {
    // Runs on each reminder-timer tick, with the job doing the count against sysConnection_.
    BackgroundJob(QStringLiteral("The reminders' count"), [this] {
        RefreshMessageCount();
    }).RunTurn(&sysConnection_);
}

// Runs fn and reports failures instead of letting them out: db::Abort is dropped silently,
// db::Error goes to HandleError, and any other std::exception is wrapped into a db::Error first.
// Catch clauses are tried in order, so the database types must stay above std::exception.
// Exceptions of any other type still propagate.
void TfrmClientMain::Guarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const db::Abort&) {
    } catch (const db::Error& e) {
        HandleError(e);
    } catch (const std::exception& e) {
        HandleError(db::Error(QString::fromUtf8(e.what())));
    }
}

void TfrmClientMain::RefreshMessageCount() {
    const int count = ReminderStore(sysConnection_, session_.compId).CountUnread();
    // A count of zero or less hides the badge and clears its label.
    if (count < 1) {
        imgMsgCount->hide();
        lblMsgCount->hide();
        lblMsgCount->clear();
        return;
    }
    lblMsgCount->setText(QString::number(count));
    lblMsgCount->adjustSize();
    // Centres the count over the badge: with the badge 20 × 20 at (390, 6) and a 14 × 12 label,
    // the label goes to (393, 10).
    lblMsgCount->move(imgMsgCount->x() + (imgMsgCount->width() - lblMsgCount->width()) / 2,
                      imgMsgCount->y() + (imgMsgCount->height() - lblMsgCount->height()) / 2);
    imgMsgCount->show();
    lblMsgCount->show();
    // Raised so that the number draws over the badge picture.
    lblMsgCount->raise();
}

void TfrmClientMain::ShowWarningWindow() {
    // Created once, on first use, and kept for later openings. Its store reads the reminders of
    // the session's company, and choosing a reminder opens its function under Guarded.
    if (!warning_)
        warning_ = std::make_unique<TfrmWarning>(
            std::make_unique<ReminderStore>(sysConnection_, session_.compId),
            [this](int mdid) { Guarded([mdid] { OpenFunctionWithRight(mdid, QString()); }); });
    warning_->PlaceBottomRight();
    warning_->Refresh();
    // Opening the window counts as seeing the reminders, so the badge stays hidden until the next
    // refresh finds unread ones.
    imgMsgCount->hide();
    lblMsgCount->hide();
    lblMsgCount->clear();
    BringToFront(warning_.get(), this);
}

QString TfrmClientMain::PhoneState() const {
    return pnlPhoneState->text();
}

void TfrmClientMain::ConnectPhoneBox() {
    // Without a driver, or when no phone box is detected, only the failure text is shown.
    if (phoneBox_ && phoneBox_->DetectPhoneBox()) {
        phoneBox_->UnBindWindow();
        phoneBox_->InitDll();
        phoneBox_->BindWindow(this);
        pnlPhoneState->setText(QString::fromUtf8(kPhoneConnected));
    } else {
        pnlPhoneState->setText(QString::fromUtf8(kPhoneFailed));
    }
}

TdlgCustomerCall* TfrmClientMain::IncomingCall(const QString& number) {
    // Each call gets a new call window, on the session's company and the current phone driver.
    auto* call = new TdlgCustomerCall(&sysConnection_, session_.compId, phoneBox_, programFolder_);
    call->SetPhone(number);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Puts the window at the screen's right edge, above the bottom of the work area less the
        // status-label height. With a 1920-wide screen, a work area ending at y = 1039, a 400 ×
        // 300 window and a 20-pixel label, it goes to (1520, 719).
        call->move(screen->geometry().width() - call->width(),
                   area.bottom() + 1 - call->height() - pnlPhoneState->height() - 1);
    }
    // A call rings whatever the clerk is doing: its window comes to the front with the focus.
    BringToFront(call, this);
    return call;
}

void TfrmClientMain::ToggleSidebar() {
    // Flips visibility first, then takes the tooltip for the next click from the new state.
    pnlSidebar->setVisible(pnlSidebar->isHidden());
    btnSidebar->setToolTip(QString::fromUtf8(pnlSidebar->isHidden() ? kShowSidebar : kHideSidebar));
}

void TfrmClientMain::ToggleMaximised() {
    // FrameGeometry's minimum size is applied again before each change of state.
    setMinimumSize(FrameGeometry::MinimumSize());
    if (!isMaximized()) {
        showMaximized();
        return;
    }
    showNormal();
    if (const QScreen* s = screen())
        setGeometry(FrameGeometry::RestoredPlace(geometry(), s->geometry()));
}

void TfrmClientMain::OpenSystemMenu() {
    // Each click opens a new menu, which deletes itself when it closes.
    auto* menu = new TdlgSysMenus(this);
    const QPoint corner = imgSysLogo->mapToGlobal(QPoint(0, imgSysLogo->height()));
    // The menu drops 5 pixels below the logo's bottom-left corner, 1 pixel to its left.
    menu->move(corner + QPoint(-1, 5));
    menu->show();
}

QString TfrmClientMain::SearchPlaceholder() const {
    return QString::fromUtf8(kPlaceholder);
}

void TfrmClientMain::SearchEnter() {
    // Entering clears only the placeholder and brings back the normal text colour; any real text
    // is kept.
    if (edtSearch->text().trimmed() == SearchPlaceholder()) {
        edtSearch->clear();
        QPalette pal = edtSearch->palette();
        pal.setColor(QPalette::Text, palette().color(QPalette::WindowText));
        edtSearch->setPalette(pal);
    }
}

void TfrmClientMain::SearchLeave() {
    // The placeholder comes back only when the box was left empty.
    if (edtSearch->text().isEmpty()) {
        edtSearch->setText(SearchPlaceholder());
        QPalette pal = edtSearch->palette();
        pal.setColor(QPalette::Text, kPlaceholderColour);
        edtSearch->setPalette(pal);
    }
}

bool TfrmClientMain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The first expose of the native window, whose filter showEvent installed; the filter is
    // removed so that the sizing runs only once.
    if (watched == windowHandle() && type == QEvent::Expose && windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        SizeUnmanagedMaximised();
    }
    if (watched == edtSearch) {
        if (type == QEvent::FocusIn)
            SearchEnter();
        else if (type == QEvent::FocusOut)
            SearchLeave();
    } else if (watched == btnSidebar) {
        // Press and release shift the arrow by one pixel for a pressed look; the sidebar toggles
        // only when the release lands inside the switch.
        if (type == QEvent::MouseButtonPress) {
            btnSidebar->setStyleSheet(sidebarSwitchStyle(true));
            imgSidebarArrow->move(imgSidebarArrow->pos() + QPoint(1, 1));
        } else if (type == QEvent::MouseButtonRelease) {
            btnSidebar->setStyleSheet(sidebarSwitchStyle(false));
            imgSidebarArrow->move(imgSidebarArrow->pos() - QPoint(1, 1));
            if (btnSidebar->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                ToggleSidebar();
        }
    } else if (watched == lblLogin) {
        if (type == QEvent::Enter)
            btnReLogin->SetCentered(true);
        else if (type == QEvent::Leave)
            btnReLogin->SetCentered(false);
    } else if (watched == imgSysLogo) {
        // A left press on the logo opens the system menu and is consumed.
        if (type == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            OpenSystemMenu();
            return true;
        }
    } else if (watched == pnlCaption || watched == imgtopleft) {
        // Only the caption's own resizes move its right-hand controls; double-clicks on the
        // caption or on imgtopleft toggle maximising.
        if (type == QEvent::Resize && watched == pnlCaption)
            PlaceCaptionRight();
        if (type == QEvent::MouseButtonDblClick) {
            ToggleMaximised();
            return true;
        }
    } else if (watched == pnlSidebar) {
        // Keeps the logo centred at the bottom of the sidebar, 8 pixels above its lower edge.
        if (type == QEvent::Resize)
            imgLogo->move((kSidebarWidth - imgLogo->width()) / 2,
                          pnlSidebar->height() - imgLogo->height() - 8);
    } else if (watched == pnlStatubar) {
        // The bottom-right grip lies over the status bar.
        if (type == QEvent::MouseButtonPress && !isMaximized() && windowHandle()) {
            // The press is mapped into window coordinates so that FrameGeometry tests it against
            // the whole window size.
            const QPoint p = pnlStatubar->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint());
            const FrameGeometry::Zone zone = FrameGeometry::HitTest(p, size());
            if (zone != FrameGeometry::Zone::None) {
                windowHandle()->startSystemResize(FrameGeometry::Edges(zone));
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmClientMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The phone-box check and the expose filter are set up on the first show only.
    if (!phoneChecked_) {
        phoneChecked_ = true;
        ConnectPhoneBox();
        if (QWindow* handle = windowHandle())
            handle->installEventFilter(this);
    }
}

void TfrmClientMain::SizeUnmanagedMaximised() {
    // A window manager sizes a maximised window before it maps it; without one nobody does, and
    // the window takes the work area itself. Sizing it under a window manager would end its
    // maximised state there, and a borderless window as large as the screen counts as a full-screen
    // one, above every window the program opens.
    if ((windowState() & Qt::WindowMaximized) && screen() && geometry() != screen()->availableGeometry())
        setGeometry(screen()->availableGeometry());
}

// Draws the 1-pixel frame in the margin: blue along the top, down the right edge to the bottom of
// the title strip, and up the left edge from the status bar; grey for the rest of the right edge,
// the bottom and the lower left edge.
void TfrmClientMain::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter p(this);
    const int w = width();
    const int h = height();
    const int titleBottom = kCaptionHeight + kTitleHeight + 1;
    const int statusTop = h - kStatusHeight - 1;
    p.setPen(kFrameBlue);
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(w - 1, 0, w - 1, titleBottom);
    p.drawLine(0, statusTop, 0, 0);
    p.setPen(kFrameGrey);
    p.drawLine(w - 1, titleBottom, w - 1, h - 1);
    p.drawLine(w - 1, h - 1, 0, h - 1);
    p.drawLine(0, h - 1, 0, statusTop);
}

void TfrmClientMain::mousePressEvent(QMouseEvent* event) {
    // Presses that no child takes reach here; one in a FrameGeometry edge zone starts a system
    // resize.
    if (!isMaximized() && event->button() == Qt::LeftButton && windowHandle()) {
        const FrameGeometry::Zone zone = FrameGeometry::HitTest(event->position().toPoint(), size());
        if (zone != FrameGeometry::Zone::None) {
            windowHandle()->startSystemResize(FrameGeometry::Edges(zone));
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void TfrmClientMain::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double-click in the top 25 pixels of the window toggles maximising.
    if (event->position().y() < 25) {
        ToggleMaximised();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void TfrmClientMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Reactivation applies the minimum size again and, if the search box still has the focus,
    // gives the focus to edtHidden so that the search box's focus-out restores the placeholder.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        setMinimumSize(FrameGeometry::MinimumSize());
        // Leaving the search box must take effect when the window is clicked back to the front.
        if (edtSearch->hasFocus())
            edtHidden->setFocus();
    }
}

#include "moc_TfrmClientMain.cpp"
