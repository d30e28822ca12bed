/*
 * Builds and drives the reminder popup: a top-level, frameless, always-on-top tool window with a
 * blue title bar, a list panel and a two-part footer. Refresh asks the ReminderStore for the
 * unread groups and rebuilds one row per group, each holding the kind, a clickable count and an
 * ignore label. The window is the event filter for the footer labels and for the row labels, so
 * every click arrives in eventFilter. eventFilter maps the clicked label back to its row index and
 * calls ClickCount, ClickIgnore, IgnoreAll or RemindLater. Those methods update the store and then
 * remove the row or close the window.
 */
#include "TfrmWarning.h"

#include "ModuleUtils.h"
#include "ReminderStore.h"
#include "TSkinImage.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Dynamic property on each row that holds the group's MsgType as a QVariant; the click handlers
// read it back and pass it unchanged to MarkGroupRead.
const char kRowKindProperty[] = "vtMsgType";

QLabel* rowLabel(QWidget* row, const char* name) {
    return row->findChild<QLabel*>(QLatin1String(name));
}

// Hover look of the two footer labels: light grey behind the text while the pointer is over it,
// white otherwise; eventFilter switches between the two on Enter and Leave.
QString footerStyle(bool hovered) {
    return hovered ? QStringLiteral("QLabel { background: rgb(242,242,242); color: rgb(78,78,78); }")
                   : QStringLiteral("QLabel { background: white; color: rgb(78,78,78); }");
}

} // namespace

TfrmWarning::TfrmWarning(std::unique_ptr<ReminderStore> store, std::function<void(int)> opener)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      store_(std::move(store)), opener_(std::move(opener)) {
    setObjectName(QStringLiteral("frmWarning"));
    setCursor(Qt::PointingHandCursor);
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* title = new QWidget(this);
    title->setObjectName(QStringLiteral("pnlTitle"));
    title->setFixedHeight(kTitleHeight);
    title->setStyleSheet(QStringLiteral("#pnlTitle { background: rgb(5,149,214); }"));
    auto* titleText = new QLabel(QStringLiteral("预警提醒(新消息)"), title);
    titleText->setObjectName(QStringLiteral("lblTitle"));
    titleText->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    imgClose = new TSkinImage(title);
    imgClose->setObjectName(QStringLiteral("imgClose"));
    imgClose->setFixedSize(20, 20);
    LoadSkinImage(imgClose, QStringLiteral("dialog_close2"), TSkinImage::Glyph::Close);
    // The close glyph only closes the window; nothing is marked read.
    connect(imgClose, &TSkinImage::clicked, this, &QWidget::close);
    auto* titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(10, 0, 6, 0);
    titleLayout->addWidget(titleText);
    titleLayout->addStretch();
    titleLayout->addWidget(imgClose);
    layout->addWidget(title);

    pnlList = new QWidget(this);
    pnlList->setObjectName(QStringLiteral("pnlList"));
    listLayout_ = new QVBoxLayout(pnlList);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(0);
    lblEmpty = new QLabel(QStringLiteral("没有发现新提醒消息！"), pnlList);
    lblEmpty->setObjectName(QStringLiteral("lblEmpty"));
    lblEmpty->setAlignment(Qt::AlignCenter);
    lblEmpty->setStyleSheet(QStringLiteral("color: rgb(125,125,125);"));
    listLayout_->addWidget(lblEmpty);
    // The stretch stays last in the list layout, and Refresh inserts rows just before it, so rows
    // gather at the top of the panel, below the empty text, instead of spreading out.
    listLayout_->addStretch();
    layout->addWidget(pnlList, 1);

    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("pnlFooter"));
    footer->setFixedHeight(kFooterHeight);
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->setSpacing(1);
    lblIgnoreAll = new QLabel(QStringLiteral("忽略所有消息"), footer);
    lblIgnoreAll->setObjectName(QStringLiteral("lblIgnoreAll"));
    lblLater = new QLabel(QStringLiteral("稍后提醒（5分钟）"), footer);
    lblLater->setObjectName(QStringLiteral("lblLater"));
    for (QLabel* half : {lblIgnoreAll, lblLater}) {
        half->setAlignment(Qt::AlignCenter);
        half->setStyleSheet(footerStyle(false));
        // The window filters its own footer labels, so their hover and clicks are handled in
        // eventFilter.
        half->installEventFilter(this);
        footerLayout->addWidget(half, 1);
    }
    layout->addWidget(footer);
}

TfrmWarning::~TfrmWarning() = default;

bool TfrmWarning::EmptyTextShown() const {
    // Uses isHidden rather than isVisible, so the answer reflects Refresh's choice even while the
    // window itself is not shown.
    return !lblEmpty->isHidden();
}

void TfrmWarning::PlaceBottomRight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // Uses the full screen geometry, not the available area, with fixed gaps of 5 pixels on the
    // right and 32 below: a 1920x1080 screen and the default 360x215 window give the position
    // (1555, 833). Without a primary screen the window stays where it is.
    move(area.width() - width() - 5, area.height() - height() - 32);
}

void TfrmWarning::Refresh() {
    // These rows are deleted at once; a row removed by a click has already left rows_ and goes by
    // deleteLater, so it is never deleted twice.
    for (QWidget* row : rows_)
        delete row;
    rows_.clear();
    const std::vector<ReminderStore::Group> groups = store_->UnreadGroups();
    for (const ReminderStore::Group& group : groups) {
        auto* row = new QWidget(pnlList);
        // Names count from 1 (pnlRow1, pnlRow2, …) and feed the ID selector of the stylesheet
        // below.
        row->setObjectName(QStringLiteral("pnlRow%1").arg(rows_.size() + 1));
        row->setFixedHeight(kRowHeight);
        // A plain QWidget paints a stylesheet background only with WA_StyledBackground, and the ID
        // selector keeps the blue on the row itself rather than on its labels.
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(
            QStringLiteral("QWidget#%1 { background: rgb(26,162,202); }").arg(row->objectName()));
        row->setProperty(kRowKindProperty, group.MsgType);
        auto* kind = new QLabel(group.MsgType.toString(), row);
        kind->setObjectName(QStringLiteral("lblKind"));
        kind->setStyleSheet(QStringLiteral("color: white;"));
        kind->move(24, 5);
        auto* count = new QLabel(QStringLiteral("%1条").arg(group.Count), row);
        count->setObjectName(QStringLiteral("lblCount"));
        count->setStyleSheet(
            QStringLiteral("color: rgb(255,255,102); font-weight: bold; text-decoration: underline;"));
        count->setCursor(Qt::PointingHandCursor);
        // MDID is the number handed to opener_ when the count is clicked.
        count->setProperty("MDID", group.MDID);
        count->move(263, 5);
        count->installEventFilter(this);
        auto* ignore = new QLabel(QStringLiteral("忽略"), row);
        ignore->setObjectName(QStringLiteral("lblIgnore"));
        ignore->setStyleSheet(QStringLiteral("color: white;"));
        ignore->move(304, 5);
        ignore->installEventFilter(this);
        // Inserted at count() - 1, before the trailing stretch, so the rows follow the store's
        // order.
        listLayout_->insertWidget(listLayout_->count() - 1, row);
        rows_.push_back(row);
    }
    const int rows = int(rows_.size());
    // Up to five rows fit in the fixed 215-pixel window; beyond that the height grows with the
    // rows, so seven rows give 30 + 30 + 26 × 7 = 242.
    resize(kWidth, rows > 5 ? kTitleHeight + kFooterHeight + kRowHeight * rows : kHeight);
    lblEmpty->setVisible(rows == 0);
    PlaceBottomRight();
}

void TfrmWarning::MarkRead(const QString& msgType) {
    store_->MarkRead(msgType);
}

void TfrmWarning::RemoveRow(QWidget* row) {
    const auto it = std::find(rows_.begin(), rows_.end(), row);
    if (it == rows_.end())
        return;
    rows_.erase(it);
    // Hidden at once so that the layout closes the gap before the deferred deletion.
    row->hide();
    // The clicked label belongs to the row, so the row goes once the click is handled.
    row->deleteLater();
}

void TfrmWarning::ClickCount(int index) {
    // at() throws for an index outside the current rows, so callers other than eventFilter must
    // pass a valid row.
    QWidget* row = rows_.at(size_t(index));
    const int mdid = rowLabel(row, "lblCount")->property("MDID").toInt();
    const QVariant kind = row->property(kRowKindProperty);
    // The function is opened first, then the whole group is marked read and its row goes; with an
    // empty opener the group is still marked and the row removed.
    if (opener_)
        opener_(mdid);
    store_->MarkGroupRead(kind);
    RemoveRow(row);
}

void TfrmWarning::ClickIgnore(int index) {
    QWidget* row = rows_.at(size_t(index));
    store_->MarkGroupRead(row->property(kRowKindProperty));
    RemoveRow(row);
}

void TfrmWarning::IgnoreAll() {
    // An empty kind stands for all kinds, so every unread reminder is marked read before the
    // window closes.
    MarkRead(QString());
    close();
}

void TfrmWarning::RemindLater() {
    // Only closes the window; nothing is marked read here.
    close();
}

bool TfrmWarning::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    // For the footer labels, hover changes the background, and a release of any mouse button acts
    // and is consumed; all other events go on to the base class.
    if (label == lblIgnoreAll || label == lblLater) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
            label->setStyleSheet(footerStyle(event->type() == QEvent::Enter));
        if (event->type() == QEvent::MouseButtonRelease) {
            if (label == lblIgnoreAll)
                IgnoreAll();
            else
                RemindLater();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    // Row labels react only to a left-button release, and the label's parent must still be in
    // rows_, which ignores clicks on a row that was removed but not yet deleted.
    if (label && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const auto it = std::find(rows_.begin(), rows_.end(), label->parentWidget());
        if (it != rows_.end()) {
            const int index = int(it - rows_.begin());
            // Only lblCount and lblIgnore get this filter installed, so any other name here is the
            // ignore label.
            if (label->objectName() == QLatin1String("lblCount"))
                ClickCount(index);
            else
                ClickIgnore(index);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_TfrmWarning.cpp"
