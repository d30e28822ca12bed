/*
 * Builds a frameless card editor on the toolbar form: a 30-pixel caption bar that drags the
 * window, shows the title with the edit mode and recolours on activation; prior/next buttons after
 * the standard toolbar groups; and an edit panel stacking header, content, extra context, footer
 * and footer toolbar. The content holds a centred module caption, a grid layout for fields and an
 * optional round stamp in its top right; ShowStamp reserves margin for it once, fits its font and
 * places it. PlaceCaptionItems positions the close button, caption text and stamp by hand on each
 * relevant resize. ShowModal spins an event loop until the window hides, and the editor remembers
 * whether it was shown for a new document so cancelling can close it.
 */
#include "TfrmBaseCardEdit.h"

#include "AssemblyUtils.h"
#include "FormStyle.h"
#include "ModuleUtils.h"
#include "TSkinImage.h"
#include "TWindowDrag.h"
#include "TWindowPlacement.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Caption colours for an active and an inactive window and for the caption's frame, each passed
// through PlatformColor.
constexpr int kCaptionActive = 10501376;
constexpr int kCaptionInactive = 12086848;
constexpr int kCaptionFrame = 6710886;

// With color -1 the panel gets no style sheet; otherwise the selector is the object name, so the
// background applies to the panel alone and not to its child widgets.
QFrame* makeCardPanel(const QString& name, QWidget* parent, int color = -1) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    if (color >= 0)
        panel->setStyleSheet(
            QStringLiteral("#%1 { background: %2; }").arg(name, PlatformColor(color).name()));
    return panel;
}

// The stamp picture: a red double ring; its text keeps inside the inner ring.
constexpr int kStampSide = 96;
// The inner ring is 76 pixels across, leaving kStampTextRoom = 66 pixels for the stamp's word.
constexpr int kStampInnerRing = 76;
constexpr int kStampTextRoom = kStampInnerRing - 10;

// The outer ring spans 4 to 92 with a 3-pixel pen; the inner ring starts at (96 - 76) / 2 = 10 and
// spans 10 to 86.
QPixmap stampPicture() {
    QPixmap pixmap(kStampSide, kStampSide);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::red, 3));
    p.drawEllipse(QRectF(4, 4, 88, 88));
    p.setPen(QPen(Qt::red, 1));
    const qreal inner = (kStampSide - kStampInnerRing) / 2.0;
    p.drawEllipse(QRectF(inner, inner, kStampInnerRing, kStampInnerRing));
    return pixmap;
}

} // namespace

TfrmBaseCardEdit::TfrmBaseCardEdit(QWidget* owner) : TfrmBaseToolbar(owner) {
    setObjectName(QStringLiteral("frmBaseCardEdit"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("卡片式编辑页模板"));
    // Closing only hides the editor and keeps the object, which ShowModal's visibility loop relies
    // on.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(720, 520);

    pnlCaption = makeCardPanel(QStringLiteral("pnlCaption"), this);
    pnlCaption->setFixedHeight(30);
    pnlCaption->installEventFilter(this);
    // The caption moves the editor while the button is held, never when it is embedded in another window.
    new TWindowDrag(pnlCaption, [this] { return isWindow() && !isMaximized(); });
    lblCaption = new QLabel(pnlCaption);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    lblCaption->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // Presses pass through the label to pnlCaption, so the whole bar drags the window.
    lblCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    btnClose = new TSkinImage(pnlCaption);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setFixedSize(28, 20);
    btnClose->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    LoadSkinImage(btnClose, QStringLiteral("dialog_close_Edit"), TSkinImage::Glyph::Close);
    // Hovering sets the close button's SetCentered flag, and leaving clears it.
    connect(btnClose, &TSkinImage::mouseEntered, btnClose, [this] { btnClose->SetCentered(true); });
    connect(btnClose, &TSkinImage::mouseLeft, btnClose, [this] { btnClose->SetCentered(false); });
    connect(btnClose, &TSkinImage::clicked, this, [this] { btnCloseClick(); });
    // Index 0 puts the caption bar above everything the toolbar form already laid out.
    MainLayout->insertWidget(0, pnlCaption);
    // Starts in the inactive colour; changeEvent switches it as activation changes.
    SetCaptionColor(kCaptionInactive);

    btnPrior = MakeButton(QStringLiteral("btnPrior"), QStringLiteral("上一条"));
    btnNext = MakeButton(QStringLiteral("btnNext"), QStringLiteral("下一条"));
    pnlBtnPrior = AddButtonPanel(QStringLiteral("pnlBtnPrior"), {btnPrior, btnNext});
    // The group follows the standard buttons, before the stretch at the end of the toolbar.
    auto* bar = static_cast<QHBoxLayout*>(pnlToolbar->layout());
    // Removing and reinserting moves the group from where AddButtonPanel put it to just after
    // pnlBtnQuery.
    bar->removeWidget(pnlBtnPrior);
    bar->insertWidget(bar->indexOf(pnlBtnQuery) + 1, pnlBtnPrior);
    connect(btnPrior, &QPushButton::clicked, this, [this] { Guarded([this] { btnPriorClick(); }); });
    connect(btnNext, &QPushButton::clicked, this, [this] { Guarded([this] { btnNextClick(); }); });

    pnlClient = makeCardPanel(QStringLiteral("pnlClient"), this, 0xFFFFFF);
    pnlEdit = makeCardPanel(QStringLiteral("pnlEdit"), pnlClient);
    auto* clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(pnlEdit);

    pnlHeader = makeCardPanel(QStringLiteral("pnlHeader"), pnlEdit, 16513782);
    pnlHeader->setFixedHeight(38);
    btnLinkModule = new QPushButton(QStringLiteral("相关功能"), pnlHeader);
    btnLinkModule->setObjectName(QStringLiteral("btnLinkModule"));
    btnLinkModule->setFocusPolicy(Qt::NoFocus);
    btnLinkModule->setMenu(mnuLinkModule);
    auto* headerLayout = new QHBoxLayout(pnlHeader);
    headerLayout->setContentsMargins(8, 4, 14, 4);
    headerLayout->addStretch(1);
    headerLayout->addWidget(btnLinkModule);

    pnlContent = makeCardPanel(QStringLiteral("pnlContent"), pnlEdit, 16710908);
    pnlContent->installEventFilter(this);
    lblModuleCaption = new QLabel(pnlContent);
    lblModuleCaption->setObjectName(QStringLiteral("lblModuleCaption"));
    lblModuleCaption->setFont(QFont(QStringLiteral("微软雅黑"), 16, QFont::Bold));
    lblModuleCaption->setAlignment(Qt::AlignCenter);
    auto* contentLayout = new QVBoxLayout(pnlContent);
    contentLayout->setContentsMargins(16, 8, 16, 8);
    contentLayout->addWidget(lblModuleCaption);
    // Fields placed in ContentLayout sit under the module caption, and the stretch after it takes
    // any extra height.
    ContentLayout = new QGridLayout;
    ContentLayout->setHorizontalSpacing(8);
    contentLayout->addLayout(ContentLayout);
    contentLayout->addStretch(1);
    // The stamp image and its word are in no layout: PlaceCaptionItems moves them over the
    // content's top right, and they ignore the mouse so fields beneath still get clicks.
    imgStamp = new QLabel(pnlContent);
    imgStamp->setObjectName(QStringLiteral("imgStamp"));
    imgStamp->setPixmap(stampPicture());
    imgStamp->setFixedSize(kStampSide, kStampSide);
    imgStamp->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblStamp = new QLabel(QStringLiteral("审核"), pnlContent);
    lblStamp->setObjectName(QStringLiteral("lblStamp"));
    lblStamp->setFont(StampFont(QStringLiteral("审核")));
    lblStamp->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
    lblStamp->setAlignment(Qt::AlignCenter);
    lblStamp->setFixedSize(kStampSide, kStampSide);
    lblStamp->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The stamp stays hidden until ShowStamp.
    HideStamp();

    pnlContextEx = makeCardPanel(QStringLiteral("pnlContextEx"), pnlEdit);
    pnlFooter = makeCardPanel(QStringLiteral("pnlFooter"), pnlEdit);
    pnlFooterToolBar = makeCardPanel(QStringLiteral("pnlFooterToolBar"), pnlEdit);
    auto* editLayout = new QVBoxLayout(pnlEdit);
    editLayout->setContentsMargins(0, 0, 0, 0);
    editLayout->setSpacing(0);
    editLayout->addWidget(pnlHeader);
    editLayout->addWidget(pnlContent, 1);
    editLayout->addWidget(pnlContextEx);
    editLayout->addWidget(pnlFooter);
    editLayout->addWidget(pnlFooterToolBar);
    MainLayout->addWidget(pnlClient, 1);

    AddDocumentCommand(btnPrint, [this] { return CanPrint; });
    AddDocumentCommand(btnPreview, [this] { return CanPrint; });
    // Sets the prior/next and other buttons for the data link's state at start.
    UpdateButtons(NavLink);
}

void TfrmBaseCardEdit::SetCaptionColor(int platformColor) {
    captionColor_ = PlatformColor(platformColor);
    pnlCaption->setStyleSheet(QStringLiteral("#pnlCaption { background: %1; border: 1px solid %2; }")
                                  .arg(captionColor_.name(), PlatformColor(kCaptionFrame).name()));
}

void TfrmBaseCardEdit::UpdateCaption() {
    // The text reads as the window title followed by the mode name in brackets; the check skips
    // calls made before the caption label exists.
    if (lblCaption)
        lblCaption->setText(QStringLiteral("%1(%2)").arg(windowTitle(), EditModeName(EditMode)));
}

void TfrmBaseCardEdit::ApplyRights() {
    TfrmBaseToolbar::ApplyRights();
    if (!pnlClient)
        return; // still being created
    // In emBrowse the whole client panel goes read-only; the caption is refreshed because the mode
    // it shows may have changed.
    SetPanelReadOnly(pnlClient, EditMode == emBrowse);
    UpdateCaption();
}

void TfrmBaseCardEdit::UpdateButtons(TNavDataLink* link) {
    TfrmBaseToolbar::UpdateButtons(link);
    if (!btnPrior)
        return;
    // Prior and next are enabled by their masks in ButtonState; ApplyRights then runs on every
    // button update, so each navigation or state change also refreshes the read-only state and
    // caption.
    EnableByMask(btnPrior, ButtonState(), maskPrior);
    EnableByMask(btnNext, ButtonState(), maskNext);
    ApplyRights();
}

void TfrmBaseCardEdit::ReserveStampRoom() {
    // The flag reserves the room once, though both a descendant's constructor and every ShowStamp
    // call come here. With a 16-pixel right margin and the 96-pixel stamp the margin becomes 16 +
    // 96 + 8 = 120.
    if (stampRoom_)
        return;
    stampRoom_ = true;
    const QMargins margins = pnlContent->layout()->contentsMargins();
    pnlContent->layout()->setContentsMargins(margins.left(), margins.top(),
                                             margins.right() + imgStamp->width() + 8, margins.bottom());
}

QFont TfrmBaseCardEdit::StampFont(const QString& text) {
    // 20 points (27 pixels on a 96-dpi screen), smaller for a word too wide for the inner ring.
    QFont font(QStringLiteral("隶书"));
    // Tries pixel sizes from 27 down to 9 and keeps the first whose width fits the 66-pixel room;
    // if none fits, the loop ends with 9 pixels set.
    for (int pixels = 27; pixels > 8; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(text) <= kStampTextRoom)
            break;
    }
    return font;
}

void TfrmBaseCardEdit::ShowStamp(const QString& text) {
    // Room is reserved before showing, so the content's fields do not sit under the stamp.
    ReserveStampRoom();
    lblStamp->setFont(StampFont(text));
    lblStamp->setText(text);
    imgStamp->show();
    lblStamp->show();
    // Placing after showing puts the stamp at the content's current right edge and above the
    // fields.
    PlaceCaptionItems();
}

void TfrmBaseCardEdit::HideStamp() {
    imgStamp->hide();
    lblStamp->hide();
}

void TfrmBaseCardEdit::FocusFirstEdit() {
    // Nothing takes focus while browsing; the header is tried before the content, and hidden
    // panels are skipped.
    if (EditMode == emBrowse)
        return;
    if (!pnlHeader->isHidden())
        FocusFirstEditControl(pnlHeader);
    else if (!pnlContent->isHidden())
        FocusFirstEditControl(pnlContent);
}

void TfrmBaseCardEdit::ShowModal() {
    // The loop blocks in processEvents until events arrive and ends once the editor is hidden, as
    // close does; since the editor is not deleted on close, isVisible stays callable.
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    while (isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

void TfrmBaseCardEdit::btnNewClick() {
    TfrmBaseToolbar::btnNewClick();
    FocusFirstEdit();
}

void TfrmBaseCardEdit::btnCopyClick() {
    TfrmBaseToolbar::btnCopyClick();
    FocusFirstEdit();
}

void TfrmBaseCardEdit::btnSaveClick() {
    TfrmBaseToolbar::btnSaveClick(); // a failed save ends here (db::Abort)
    openedForNew_ = false;           // the document now exists: the editor shows it
}

void TfrmBaseCardEdit::btnCancelClick() {
    // The mode is read before the base cancel runs, which may change it.
    const bool newDocument = EditMode == emNew || EditMode == emCopy;
    TfrmBaseToolbar::btnCancelClick(); // the data set goes back to the row it was on before 新增
    // An editor shown for a new or copied document has no document to go back to, so it closes
    // unless CancelAgreed returns true.
    if (newDocument && openedForNew_ && !CancelAgreed())
        close();
}

void TfrmBaseCardEdit::btnPriorClick() {
    DoAction(naPrior);
    UpdateButtons(NavLink); // staying on the first row sets BOF without a move to report it
}

void TfrmBaseCardEdit::btnNextClick() {
    DoAction(naNext);
    UpdateButtons(NavLink);
}

void TfrmBaseCardEdit::btnCloseClick() {
    close();
}

void TfrmBaseCardEdit::showEvent(QShowEvent* event) {
    // Spontaneous shows come from the window system, such as restoring a minimised window; only
    // the application's own show records whether the editor opened for a new document.
    if (!event->spontaneous())
        openedForNew_ = EditMode == emNew || EditMode == emCopy;
    TfrmBaseToolbar::showEvent(event);
    FocusFirstEdit();
    if (QWidget* main = GetShellWindow()) {
        const QRect g = main->frameGeometry();
        // Centres on the shell window's frame: a 1000 by 800 frame at (100, 50) puts a 720 by 520
        // editor at (240, 190); KeepOnScreen then runs.
        move(g.left() + (g.width() - width()) / 2, g.top() + (g.height() - height()) / 2);
    }
    TWindowPlacement::KeepOnScreen(this);
}

void TfrmBaseCardEdit::resizeEvent(QResizeEvent* event) {
    TfrmBaseToolbar::resizeEvent(event);
    // The rounded window shape depends on the size, so it is rebuilt on each resize.
    SetRoundedRegion(this);
    PlaceCaptionItems();
}

void TfrmBaseCardEdit::PlaceCaptionItems() {
    const int h = pnlCaption->height();
    // The close button sits 8 pixels from the right and centred in height: in the 30-pixel bar a
    // 20-pixel button is at y 5.
    btnClose->move(pnlCaption->width() - 8 - btnClose->width(), (h - btnClose->height()) / 2);
    // The caption text runs from x 8 to 8 pixels before the close button; qMax keeps the width
    // from going negative in a narrow bar.
    lblCaption->setGeometry(8, 0, qMax(0, btnClose->x() - 8), h);
    // The stamp sits 24 pixels from the content's right and 8 from its top; raising puts the ring
    // and its word above the content's other children.
    imgStamp->move(pnlContent->width() - imgStamp->width() - 24, 8);
    lblStamp->move(imgStamp->pos());
    imgStamp->raise();
    lblStamp->raise();
}

void TfrmBaseCardEdit::changeEvent(QEvent* event) {
    TfrmBaseToolbar::changeEvent(event);
    // Activation recolours the caption, a title change rewrites it, and a change of window state,
    // such as maximising, rebuilds the rounded shape.
    if (event->type() == QEvent::ActivationChange)
        SetCaptionColor(isActiveWindow() ? kCaptionActive : kCaptionInactive);
    else if (event->type() == QEvent::WindowTitleChange)
        UpdateCaption();
    else if (event->type() == QEvent::WindowStateChange)
        SetRoundedRegion(this);
}

bool TfrmBaseCardEdit::eventFilter(QObject* watched, QEvent* event) {
    // A caption resize re-places the close button and the title text.
    if (watched == pnlCaption && event->type() == QEvent::Resize)
        PlaceCaptionItems();
    // The stamp keeps to the content's right edge as the content is laid out and resized.
    if (watched == pnlContent && event->type() == QEvent::Resize)
        PlaceCaptionItems();
    return TfrmBaseToolbar::eventFilter(watched, event);
}

#include "moc_TfrmBaseCardEdit.cpp"
