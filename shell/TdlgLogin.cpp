/*
 * Builds the login dialog inside the base dialog's caption and client panels. It adds a minimise
 * button beside the close button, three icon rows for company number, staff number and password, a
 * remember-account box, and login and cancel buttons. Enter moves from field to field and submits
 * from the password. btnOKClick hands the four values to the LoginController and, depending on the
 * outcome, accepts, shows a balloon at a named control, or shows a warning box. Typing, a press on
 * the caption, or the dialog losing activation hides the balloon, and eventFilter centres a
 * field's icon while that field has focus.
 */
#include "TdlgLogin.h"

#include "ConfigIni.h"
#include "LoginController.h"
#include "MessageBoxes.h"
#include "ModuleUtils.h"
#include "TBalloonHint.h"
#include "TSkinImage.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Flat rounded button style from three colours written as #rrggbb, used for the normal, hovered
// and pressed states.
QString panelButtonStyle(const QColor& normal, const QColor& hover, const QColor& pressed) {
    return QStringLiteral(
               "QPushButton { color: white; border: none; border-radius: 3px; background-color: %1; }"
               "QPushButton:hover { background-color: %2; }"
               "QPushButton:pressed { background-color: %3; }")
        .arg(normal.name(), hover.name(), pressed.name());
}

} // namespace

TdlgLogin::TdlgLogin(LoginController& controller, const ConfigIni& config, QWidget* owner)
    : TfrmBaseDialog(owner), controller_(controller) {
    setObjectName(QStringLiteral("dlgLogin"));
    setWindowTitle(QStringLiteral("榕岚汽车美容管理系统--登录"));
    setFont(QFont(QStringLiteral("微软雅黑"), 10));
    SetBodyColor(QColor(245, 248, 253));
    resize(420, 340);
    // Fixing the size to the one just set keeps the dialog at 420x340.
    setFixedSize(size());

    btnMin = new TSkinImage(pnlCaption);
    btnMin->setObjectName(QStringLiteral("btnMin"));
    // Matching btnClose's size lets placeMinimiseButton set it flush against the close button's
    // left edge.
    btnMin->setFixedSize(btnClose->size());
    btnMin->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    LoadSkinImage(btnMin, QStringLiteral("dialog_Min_Edit"), TSkinImage::Glyph::None);
    // Without a skin image the button falls back to a centred dash, so it stays visible and
    // clickable.
    if (!btnMin->HasSkin()) {
        btnMin->setText(QStringLiteral("—"));
        btnMin->setAlignment(Qt::AlignCenter);
    }
    connect(btnMin, &TSkinImage::clicked, this, &QWidget::showMinimized);

    auto* title = new QLabel(QStringLiteral("榕岚汽车服务管理系统"), pnlClient);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = font();
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: #1f4e8c;"));
    title->setAlignment(Qt::AlignCenter);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(12);
    // Builds one grid row of icon, caption and box, and derives the other object names from the
    // box's name, e.g. "edtCompID" gives "imgCompID" and "lblCompID". The icon comes back through
    // the reference parameter and the box as the return value.
    const auto addField = [&](int row, const QString& name, const QString& caption, const QString& image,
                              TSkinImage*& icon) {
        icon = new TSkinImage(pnlClient);
        icon->setObjectName(QStringLiteral("img") + name.mid(3));
        icon->setFixedSize(24, 24);
        LoadSkinImage(icon, image, TSkinImage::Glyph::None);
        auto* label = new QLabel(caption, pnlClient);
        label->setObjectName(QStringLiteral("lbl") + name.mid(3));
        auto* edit = new QLineEdit(pnlClient);
        edit->setObjectName(name);
        edit->setMinimumHeight(28);
        // The filter lets eventFilter centre this row's icon while the box has focus.
        edit->installEventFilter(this);
        // Any typing hides a balloon left from a failed login; tip is created further down the
        // constructor, before any typing is possible.
        connect(edit, &QLineEdit::textEdited, this, [this] { tip->HideHint(); });
        fields->addWidget(icon, row, 0);
        fields->addWidget(label, row, 1);
        fields->addWidget(edit, row, 2);
        label->setBuddy(edit);
        return edit;
    };
    edtCompID = addField(0, QStringLiteral("edtCompID"), QStringLiteral("企业号："), QStringLiteral("CompID"),
                         imgCompID);
    edtUserID = addField(1, QStringLiteral("edtUserID"), QStringLiteral("工号："), QStringLiteral("UserID2"),
                         imgUserID);
    edtPassword = addField(2, QStringLiteral("edtPassword"), QStringLiteral("密码："), QStringLiteral("pwd2"),
                           imgPassword);
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    edtRememberUserID = new QCheckBox(QStringLiteral("记住帐号"), pnlClient);
    edtRememberUserID->setObjectName(QStringLiteral("edtRememberUserID"));
    edtRememberUserID->setChecked(true);
    fields->addWidget(edtRememberUserID, 3, 2);

    btnOK = new QPushButton(QStringLiteral("登录"), pnlClient);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setStyleSheet(panelButtonStyle(QColor(11, 186, 15), QColor(10, 163, 12), QColor(9, 153, 12)));
    btnNo = new QPushButton(QStringLiteral("取消"), pnlClient);
    btnNo->setObjectName(QStringLiteral("btnNo"));
    btnNo->setStyleSheet(panelButtonStyle(QColor(255, 180, 0), QColor(255, 180, 0), QColor(228, 161, 1)));
    for (QPushButton* b : {btnOK, btnNo}) {
        // Enter belongs to the fields, not to a default button.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setFixedSize(110, 34);
        b->setCursor(Qt::PointingHandCursor);
    }
    connect(btnOK, &QPushButton::clicked, this, &TdlgLogin::btnOKClick);
    connect(btnNo, &QPushButton::clicked, this, &TdlgLogin::btnNoClick);
    // Enter moves from company number to staff number to password, and on the password submits
    // just like the login button.
    connect(edtCompID, &QLineEdit::returnPressed, edtUserID, [this] { edtUserID->setFocus(); });
    connect(edtUserID, &QLineEdit::returnPressed, edtPassword, [this] { edtPassword->setFocus(); });
    connect(edtPassword, &QLineEdit::returnPressed, this, &TdlgLogin::btnOKClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addSpacing(24);
    buttons->addWidget(btnNo);
    buttons->addStretch();

    auto* body = new QVBoxLayout(pnlClient);
    body->setContentsMargins(40, 18, 48, 22);
    body->addWidget(title);
    body->addSpacing(14);
    body->addLayout(fields);
    body->addStretch();
    body->addLayout(buttons);

    tip = new TBalloonHint(this);

    // Only the company and staff numbers come from the configuration. The password always starts
    // empty, which the focus rule in showEvent relies on.
    edtCompID->setText(config.LoginCompID());
    edtUserID->setText(config.LoginUserID());
    setTabOrder(edtCompID, edtUserID);
    setTabOrder(edtUserID, edtPassword);
    setTabOrder(edtPassword, edtRememberUserID);
    setTabOrder(edtRememberUserID, btnOK);
    setTabOrder(btnOK, btnNo);
}

// The login runs synchronously under a wait cursor. The old balloon is cleared first, so only the
// new outcome's hint can show.
void TdlgLogin::btnOKClick() {
    tip->HideHint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const LoginOutcome outcome = controller_.Login(edtCompID->text(), edtUserID->text(), edtPassword->text(),
                                                   edtRememberUserID->isChecked());
    QApplication::restoreOverrideCursor();
    switch (outcome.kind) {
    case LoginOutcome::Kind::Ok:
        accept();
        break;
    case LoginOutcome::Kind::Balloon:
        // outcome.field is an object name such as "edtPassword"; ShowBalloon looks it up.
        ShowBalloon(outcome.field, outcome.text);
        break;
    case LoginOutcome::Kind::Warning:
        ShowWarningBox(outcome.text);
        break;
    }
}

void TdlgLogin::btnNoClick() {
    reject();
}

// An unknown name points the balloon at the dialog itself. A found control also takes the focus,
// unless it is the login button.
void TdlgLogin::ShowBalloon(const QString& field, const QString& text) {
    QWidget* control = findChild<QWidget*>(field);
    tip->ShowAt(control ? control : static_cast<QWidget*>(this), text);
    if (control && control != btnOK)
        control->setFocus();
}

// Puts the minimise button just left of the close button at the same height. It is called on show
// and on every caption resize to keep it beside btnClose.
void TdlgLogin::placeMinimiseButton() {
    btnMin->move(btnClose->x() - btnMin->width(), btnClose->y());
}

void TdlgLogin::showEvent(QShowEvent* event) {
    TfrmBaseDialog::showEvent(event);
    placeMinimiseButton();
    // The focus starts in the first box left to fill: with a remembered account, the password.
    for (QLineEdit* edit : {edtCompID, edtUserID, edtPassword})
        if (edit->text().isEmpty() || edit == edtPassword) {
            edit->setFocus();
            break;
        }
}

void TdlgLogin::changeEvent(QEvent* event) {
    TfrmBaseDialog::changeEvent(event);
    // Hides the balloon when the dialog stops being the active window. tip is tested because it
    // stays null until late in the constructor.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && tip)
        tip->HideHint();
}

bool TdlgLogin::eventFilter(QObject* watched, QEvent* event) {
    // Caption events still reach the base dialog's filter. A press also hides the balloon, and
    // after a resize the minimise button is repositioned once the base has handled it.
    if (watched == pnlCaption) {
        if (event->type() == QEvent::MouseButtonPress)
            tip->HideHint();
        const bool handled = TfrmBaseDialog::eventFilter(watched, event);
        if (event->type() == QEvent::Resize)
            placeMinimiseButton();
        return handled;
    }
    // Picks the icon of the watched box: focus-in centres it and focus-out undoes that. The event
    // is never consumed here.
    if (auto* icon = watched == edtCompID     ? imgCompID
                     : watched == edtUserID   ? imgUserID
                     : watched == edtPassword ? imgPassword
                                              : nullptr) {
        if (event->type() == QEvent::FocusIn)
            icon->SetCentered(true);
        else if (event->type() == QEvent::FocusOut)
            icon->SetCentered(false);
    }
    return TfrmBaseDialog::eventFilter(watched, event);
}

#include "moc_TdlgLogin.cpp"
