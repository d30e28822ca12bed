/*
 * Builds a borderless dialog out of a caption frame and a client frame stacked in one vertical
 * layout. The caption is styled by hand: its colours, the close and maximise images, and a title
 * label that follows windowTitle. The caption's resize events, seen through the event filter,
 * place the buttons again. Size and state changes redo the window mask, and each show applies the
 * caption scheme, then the mask, centring and bringing to front. OK/cancel dialogs build their
 * body with MakeButtonBar, then AddButtonBar, then SetContent, in that order. Field-error messages
 * from a data module reach HandleFieldError.
 */
#include "TfrmBaseDialog.h"

#include "AssemblyUtils.h"
#include "BillPrinting.h"
#include "FormStyle.h"
#include "MessageBoxes.h"
#include "ModuleUtils.h"
#include "RuleOutcomes.h"
#include "TSkinImage.h"
#include "TWindowDrag.h"
#include "TWindowPlacement.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kCaptionButtonWidth = 28;
constexpr int kCaptionButtonHeight = 20;

} // namespace

TfrmBaseDialog::TfrmBaseDialog(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmBaseDialog"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    resize(532, 265);

    pnlCaption = new QFrame(this);
    pnlCaption->setObjectName(QStringLiteral("pnlCaption"));
    pnlCaption->setFixedHeight(30);
    // The filter lets eventFilter re-place the caption buttons whenever the bar is resized.
    pnlCaption->installEventFilter(this);
    // Dragging by the caption works only while the dialog is not maximised; the predicate is
    // checked by TWindowDrag.
    new TWindowDrag(pnlCaption, [this] { return !isMaximized(); });

    lblCaption = new QLabel(QStringLiteral("功能名称"), pnlCaption);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    // Mouse presses pass through the label to pnlCaption, so the drag also starts on the title
    // text.
    lblCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblCaption->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    btnClose = new TSkinImage(pnlCaption);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setFixedSize(kCaptionButtonWidth, kCaptionButtonHeight);
    btnClose->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    btnMax = new TSkinImage(pnlCaption);
    btnMax->setObjectName(QStringLiteral("btnMax"));
    btnMax->setFixedSize(kCaptionButtonWidth, kCaptionButtonHeight);
    btnMax->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // The maximise button is hidden here. PlaceCaptionButtons still places it and lays out the
    // title up to its x, so the title stops short of the close button even while it is hidden.
    btnMax->hide();
    LoadSkinImage(btnClose, QStringLiteral("dialog_close_edit"), TSkinImage::Glyph::Close);
    LoadSkinImage(btnMax, QStringLiteral("dialog_max_edit"), TSkinImage::Glyph::Maximise);
    // On hover each image switches to SetCentered(true), and back to false when the mouse leaves.
    for (TSkinImage* image : {btnClose, btnMax}) {
        connect(image, &TSkinImage::mouseEntered, image, [image] { image->SetCentered(true); });
        connect(image, &TSkinImage::mouseLeft, image, [image] { image->SetCentered(false); });
    }
    connect(btnClose, &TSkinImage::clicked, this, &TfrmBaseDialog::btnCloseClick);
    connect(btnMax, &TSkinImage::clicked, this, &TfrmBaseDialog::btnMaxClick);

    pnlClient = new QFrame(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlCaption);
    layout->addWidget(pnlClient, 1);

    SetCaptionColors(PlatformColor(13206532), PlatformColor(13404420), PlatformColor(6710886));
    // The title change reaches changeEvent, which copies it into lblCaption.
    setWindowTitle(QStringLiteral("弹出对话框模板基类"));
}

void TfrmBaseDialog::SetRightsAndParams(const QString& rights, const QString& params) {
    Rights = rights;
    Params = params;
}

void TfrmBaseDialog::ShowMessage(quint8 kind, const QString& text) {
    if (!ShowRefusalNotice(kind, text))
        HandleFieldError(kind, text);
}

void TfrmBaseDialog::SetParams(const QString& params) {
    Params = params;
}

void TfrmBaseDialog::HandleFieldError(quint8 kind, const QString& text) {
    // Only kind 3 is handled. The text must be a JSON object whose "f" is non-empty once turned
    // into a string. For example, {"f":"Qty","m":"Too many"} shows "Too many", while {"m":"Too
    // many"} or text that is not JSON shows nothing.
    if (kind != 3)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject error = doc.object();
    if (error.value(QLatin1String("f")).toVariant().toString().isEmpty())
        return;
    ShowInfoBox(error.value(QLatin1String("m")).toVariant().toString());
}

QRegion TfrmBaseDialog::RoundedRegion(const QSize& size, bool maximised) {
    const int w = size.width();
    QRegion region(0, 0, w, size.height());
    if (maximised)
        return region;
    // These are three pixels at each top corner. For a width of 532 the top-right ones are
    // (530,0), (531,0) and (531,1).
    for (const QPoint& p :
         {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(w - 2, 0), QPoint(w - 1, 0), QPoint(w - 1, 1)})
        region -= QRegion(p.x(), p.y(), 1, 1);
    return region;
}

void TfrmBaseDialog::SetCaptionColors(const QColor& top, const QColor& bottom, const QColor& frame) {
    captionTop_ = top;
    captionBottom_ = bottom;
    frame_ = frame;
    applyFrameStyle();
}

void TfrmBaseDialog::ApplyCaptionScheme(int scheme) {
    struct Scheme {
        int caption;
        int text;
        const char* closeImage;
        int closeHeight;
    };
    static constexpr Scheme kSchemes[] = {{14474460, 666666, "dialog_close1", 26},
                                          {16426240, 16777215, "dialog_close2", 20}};
    // Any value other than 0 picks the second scheme. For example, 5 behaves like 1.
    const Scheme& s = kSchemes[scheme == 0 ? 0 : 1];
    const QColor caption = PlatformColor(s.caption);
    // All three colours are the same, so the bar has no gradient and its frame blends into it.
    SetCaptionColors(caption, caption, caption);
    captionText_ = PlatformColor(s.text);
    lblCaption->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(captionText_.name()));
    // The close button takes the label's style sheet, so its text colour matches the scheme.
    btnClose->setStyleSheet(lblCaption->styleSheet());
    btnClose->setFixedSize(28, s.closeHeight);
    LoadSkinImage(btnClose, QLatin1String(s.closeImage), TSkinImage::Glyph::Close);
    // The close button's height may have changed, so the buttons and the title are placed again.
    PlaceCaptionButtons();
}

void TfrmBaseDialog::ChooseCaptionScheme() {
    // bounded(2) yields 0 or 1. The value is stored so that showEvent applies the same scheme on
    // each show.
    CaptionScheme = int(QRandomGenerator::global()->bounded(2));
    ApplyCaptionScheme(CaptionScheme);
}

void TfrmBaseDialog::applyFrameStyle() {
    pnlCaption->setStyleSheet(
        QStringLiteral(
            "#pnlCaption { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);"
            " border: 1px solid %3; border-bottom: none; }")
            .arg(captionTop_.name(), captionBottom_.name(), frame_.name()));
    // Until SetBodyColor is called, body_ is invalid and the body uses palette(base). The caption
    // has no bottom border and the client has no top border, so together they make one outline.
    pnlClient->setStyleSheet(
        QStringLiteral("#pnlClient { background: %1; border: 1px solid %2; border-top: none; }")
            .arg(body_.isValid() ? body_.name() : QStringLiteral("palette(base)"), frame_.name()));
}

void TfrmBaseDialog::SetBodyColor(const QColor& color) {
    body_ = color;
    applyFrameStyle();
}

void TfrmBaseDialog::SetCaptionHeight(int height) {
    pnlCaption->setFixedHeight(height);
    PlaceCaptionButtons();
}

void TfrmBaseDialog::SetCloseButtonMargin(int margin) {
    closeMargin_ = margin;
    PlaceCaptionButtons();
}

void TfrmBaseDialog::PlaceCaptionButtons() {
    const int h = pnlCaption->height();
    // For a caption 532 wide and 30 high, a margin of 6 and a close button of 28 x 20, the close
    // button goes to (498,5). btnMax then sits at x 470 and the title spans x 8 to 470, 462 wide.
    // qMax stops a very narrow caption from giving the title a negative width.
    btnClose->move(pnlCaption->width() - closeMargin_ - btnClose->width(), (h - btnClose->height()) / 2);
    btnMax->move(btnClose->x() - btnMax->width(), (h - btnMax->height()) / 2);
    lblCaption->setGeometry(8, 0, qMax(0, btnMax->x() - 8), h);
}

QFrame* TfrmBaseDialog::MakeButtonBar(QPushButton*& ok, const QString& okText, QPushButton*& no,
                                      const QString& noText) {
    auto* bar = new QFrame(pnlClient);
    bar->setObjectName(QStringLiteral("pnlButtons"));
    bar->setFixedHeight(57);
    bar->setStyleSheet(
        QStringLiteral("#pnlButtons { border-top: 1px solid %1; }").arg(PlatformColor(16382457).name()));
    auto makeButton = [bar](const QString& text, const QString& name, const QString& style) {
        auto* button = new QPushButton(text, bar);
        button->setObjectName(name);
        button->setFixedSize(116, 36);
        button->setCursor(Qt::PointingHandCursor);
        QFont f(QStringLiteral("微软雅黑"));
        f.setBold(true);
        button->setFont(f);
        button->setStyleSheet(style);
        return button;
    };
    ok = makeButton(okText, QStringLiteral("btnOK"), FlatButtonStyle(1030667, 828170, 825609));
    no = makeButton(noText, QStringLiteral("btnNO"), FlatButtonStyle(46335, 46335, 106980));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(12, 10, 20, 10);
    buttons->setSpacing(12);
    // The stretch comes before both buttons, so they sit at the bar's right edge, OK first.
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(no);
    return bar;
}

void TfrmBaseDialog::AddButtonBar(QFrame* bar) {
    // This creates pnlClient's layout, which SetContent later reads back and casts. So
    // AddButtonBar must run first, and only once.
    auto* body = new QVBoxLayout(pnlClient);
    body->setContentsMargins(1, 0, 1, 1);
    body->setSpacing(0);
    // The stretch at index 0 keeps the bar at the bottom whatever the body's height.
    body->addStretch(1);
    body->addWidget(bar);
}

void TfrmBaseDialog::SetContent(QLayout* content, int stretch) {
    content->setContentsMargins(24, 16, 24, 8);
    auto* body = static_cast<QVBoxLayout*>(pnlClient->layout());
    // Content that stretches takes the room the spacer above the buttons held.
    if (stretch > 0 && body->count() > 0 && body->itemAt(0)->spacerItem())
        delete body->takeAt(0);
    // Content is always inserted at index 0, above anything added earlier. With stretch 0 the
    // spacer stays between the content and the bar. The first call with a stretch above 0 removes
    // that spacer; after that there is nothing left at index 0 to remove.
    body->insertLayout(0, content, stretch);
}

void TfrmBaseDialog::applyRegion() {
    // The mask is set only while RoundRegion is on; turning it off clears any mask set earlier.
    if (RoundRegion)
        setMask(RoundedRegion(size(), isMaximized()));
    else
        clearMask();
}

void TfrmBaseDialog::centreOnMainWindow() {
    if (isMaximized())
        return;
    if (const QWidget* main = GetShellWindow(); main && main != this) {
        const QRect m = main->frameGeometry();
        // For example, a main window at (100,50) of 1000 x 700 and a dialog of 532 x 265 put the
        // dialog at (334,267). The dialog itself is never used as the reference.
        move(m.left() + (m.width() - width()) / 2, m.top() + (m.height() - height()) / 2);
        return;
    }
    // Without a shell window, the dialog is centred in the free area of its own screen, or of the
    // primary screen when it has none yet.
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}

void TfrmBaseDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog is complete, in its colours and at its place, before it asks to come to the front:
    // a window manager may show it, active, at once.
    if (CaptionScheme >= 0)
        ApplyCaptionScheme(CaptionScheme);
    applyRegion();
    centreOnMainWindow();
    // KeepOnScreen runs after centring, so it works on the final position.
    TWindowPlacement::KeepOnScreen(this);
    BringToFront(this);
}

void TfrmBaseDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The top-right corner pixels depend on the width, so each resize rebuilds the mask.
    applyRegion();
}

void TfrmBaseDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange && lblCaption) {
        lblCaption->setText(windowTitle());
    } else if (event->type() == QEvent::WindowStateChange && pnlCaption) {
        // A borderless window may otherwise cover the task bar when maximised.
        if (isMaximized())
            if (const QScreen* s = screen(); s && geometry() != s->availableGeometry())
                setGeometry(s->availableGeometry());
        // While maximised, RoundedRegion returns the whole rectangle, so the corners are filled
        // in.
        applyRegion();
    }
}

bool TfrmBaseDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pnlCaption && event->type() == QEvent::Resize)
        PlaceCaptionButtons();
    // The event is passed on, not consumed, so the caption still gets its own resize handling.
    return QDialog::eventFilter(watched, event);
}

void TfrmBaseDialog::btnCloseClick() {
    close();
}

void TfrmBaseDialog::btnMaxClick() {
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

// ShowReport may be empty, and it is passed on as it is.
void TfrmBaseDialog::PresentReport(report::ReportEngine& engine) {
    ::PresentReport(engine, this, ShowReport);
}

#include "moc_TfrmBaseDialog.cpp"
