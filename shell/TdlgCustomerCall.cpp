/*
 * Shows one incoming call in a small always-on-top tool window that deletes itself when closed. It
 * holds a title animated every 300 ms, the caller's number, and answer, hang-up and history
 * images; this widget's eventFilter catches left-button releases on those images. Answering lifts
 * the phone box line at once. Through a BackgroundJob that waits for a free connection, it then
 * opens the call-back function with the number as JSON and closes the window. Hanging up lifts the
 * line and drops it a second later. The history link widens the window from 300 to 850 pixels to
 * reveal a bills grid, filled by the same kind of waiting job.
 */
#include "TdlgCustomerCall.h"

#include "AssemblyUtils.h"
#include "BackgroundJob.h"
#include "CallerHistory.h"
#include "ModuleUtils.h"
#include "PhoneBoxDriver.h"
#include "TWindowDrag.h"

#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

const char kTitle[] = "客户来电";
const char kAnswerFailed[] = "来电客户的回访窗口没有打开，请稍后再试！";
const char kHistoryFailed[] = "来电客户的历史消费记录读取失败，请稍后再试！";

// Resolves the name under the png subfolder of folder, e.g. "/app" and "bg.png" give
// "/app/png/bg.png". A missing or unreadable file throws instead of returning an empty pixmap.
QPixmap picture(const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(QStringLiteral("png/") + name);
    QPixmap pixmap(path);
    if (pixmap.isNull())
        throw std::runtime_error(QStringLiteral("图片文件【%1】不存在或无法读取！").arg(path).toStdString());
    return pixmap;
}

// White while the pointer is over the history link, grey otherwise; eventFilter swaps it on Enter
// and Leave.
QString hisStyle(bool hovered) {
    return QStringLiteral("QLabel { color: %1; text-decoration: underline; }")
        .arg(hovered ? QStringLiteral("white") : QStringLiteral("rgb(125,125,125)"));
}

} // namespace

TdlgCustomerCall::TdlgCustomerCall(db::Connection* connection, qint64 compId,
                                   phonebox::PhoneBoxDriver* driver, const QString& pictureFolder)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      connection_(connection), compId_(compId), driver_(driver) {
    setObjectName(QStringLiteral("dlgCustomerCall"));
    // Because of this attribute, close() in Answer and HangUp also deletes the window, so nothing
    // may use its members after those closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(kTitle));
    // A clerk writing a bill answers or hangs up without closing the editor first.
    KeepReachableOverModals(this);
    // All four pictures load before any child widget is created, so a missing file throws out of
    // the constructor before any label exists.
    const QPixmap bg = picture(pictureFolder, QStringLiteral("bg.png"));
    const QPixmap answer = picture(pictureFolder, QStringLiteral("jt.png"));
    const QPixmap hangUp = picture(pictureFolder, QStringLiteral("gd.png"));
    const QPixmap ringing = picture(pictureFolder, QStringLiteral("dh2.png"));

    imgBG = new QLabel(this);
    imgBG->setObjectName(QStringLiteral("imgBG"));
    imgBG->setPixmap(bg);
    imgBG->setGeometry(0, 0, kNarrowWidth, kHeight);
    // The drag predicate refuses while the window is maximized.
    new TWindowDrag(imgBG, [this] { return !isMaximized(); });
    lblLD = new QLabel(QString::fromUtf8(kTitle), this);
    lblLD->setObjectName(QStringLiteral("lblLD"));
    lblLD->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: bold;"));
    lblLD->setGeometry(20, 20, 260, 30);
    imgLD = new QLabel(this);
    imgLD->setObjectName(QStringLiteral("imgLD"));
    imgLD->setPixmap(ringing);
    // Centred horizontally: (300 - 96) / 2 = 102.
    imgLD->setGeometry((kNarrowWidth - 96) / 2, 90, 96, 96);
    imgLD->hide();
    lblPhone = new QLabel(this);
    lblPhone->setObjectName(QStringLiteral("lblPhone"));
    lblPhone->setAlignment(Qt::AlignCenter);
    lblPhone->setStyleSheet(QStringLiteral("color: white; font-size: 22px; font-weight: bold;"));
    lblPhone->setGeometry(0, 220, kNarrowWidth, 40);
    imgPhone = new QLabel(this);
    imgPhone->setObjectName(QStringLiteral("imgPhone"));
    imgPhone->setPixmap(answer);
    // The two 72-pixel buttons sit 50 pixels in from each side of the 300-pixel window (50..122
    // and 178..250). Clicks on them, and on the history link, arrive through this window's
    // eventFilter.
    imgPhone->setGeometry(50, 330, 72, 72);
    imgPhone->setCursor(Qt::PointingHandCursor);
    imgPhone->installEventFilter(this);
    imgGD = new QLabel(this);
    imgGD->setObjectName(QStringLiteral("imgGD"));
    imgGD->setPixmap(hangUp);
    imgGD->setGeometry(178, 330, 72, 72);
    imgGD->setCursor(Qt::PointingHandCursor);
    imgGD->installEventFilter(this);
    lblHis = new QLabel(QStringLiteral("历史消费记录"), this);
    lblHis->setObjectName(QStringLiteral("lblHis"));
    lblHis->setAlignment(Qt::AlignCenter);
    lblHis->setStyleSheet(hisStyle(false));
    lblHis->setGeometry(0, 470, kNarrowWidth, 24);
    lblHis->setCursor(Qt::PointingHandCursor);
    lblHis->installEventFilter(this);

    pnlHistory = new QWidget(this);
    pnlHistory->setObjectName(QStringLiteral("pnlHistory"));
    // The panel starts at x = 300, outside the narrow window. It is seen only once ShowHistory
    // widens the window to 850, which gives it 550 pixels.
    pnlHistory->setGeometry(kNarrowWidth, 0, kWideWidth - kNarrowWidth, kHeight);
    pnlHistory->setAutoFillBackground(true);
    auto* historyLayout = new QVBoxLayout(pnlHistory);
    auto* heading = new QLabel(QStringLiteral("历史到店记录"), pnlHistory);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    historyLayout->addWidget(heading);
    // Ten columns, in the same order as LoadHistory fills each bill's cells.
    grdHistory = new QTableWidget(0, 10, pnlHistory);
    grdHistory->setObjectName(QStringLiteral("grdHistory"));
    grdHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdHistory->setHorizontalHeaderLabels(
        {QStringLiteral("结算单号"), QStringLiteral("消费日期"), QStringLiteral("消费门店"),
         QStringLiteral("销售员"), QStringLiteral("卡号"), QStringLiteral("卡类型"), QStringLiteral("卡名称"),
         QStringLiteral("客户姓名"), QStringLiteral("消费金额"), QStringLiteral("消费明细")});
    grdHistory->horizontalHeader()->setStretchLastSection(true);
    historyLayout->addWidget(grdHistory);

    // Only the width changes later; the height stays at 532.
    setFixedHeight(kHeight);
    resize(kNarrowWidth, kHeight);
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(300);
    connect(Timer, &QTimer::timeout, this, &TdlgCustomerCall::TimerTick);
    Timer->start();
}

void TdlgCustomerCall::SetPhone(const QString& number) {
    lblPhone->setText(number);
}

QString TdlgCustomerCall::Phone() const {
    return lblPhone->text();
}

QString TdlgCustomerCall::Title() const {
    return lblLD->text();
}

// One compact line, e.g. "123" gives {"MobilePhone":"123"}.
QString TdlgCustomerCall::AnswerParams(const QString& number) {
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("MobilePhone"), number}}).toJson(QJsonDocument::Compact));
}

// Cycles the title through four states, one per 300 ms tick: plain, one dot, two dots, three dots.
// Adding a fourth dot makes the text equal to the title plus "....", which resets it to plain.
void TdlgCustomerCall::TimerTick() {
    const QString title = QString::fromUtf8(kTitle);
    QString text = lblLD->text() + QLatin1Char('.');
    if (text == title + QStringLiteral("...."))
        text = title;
    lblLD->setText(text);
}

void TdlgCustomerCall::Answer() {
    // The line is lifted immediately, before the job that may wait for the connection.
    if (driver_)
        driver_->OffHookCtrl(0);
    // The call-back visits read the database as they open: while a job holds the connection in a
    // transaction they open, and this window closes, as soon as it is free.
    BackgroundJob(
        QStringLiteral("Opening the call-back visits"),
        [this] {
            // Uses the number shown in the window, so SetPhone must have been called. The window
            // closes, and is deleted, only after the function has opened.
            OpenFunctionWithRight(kAnswerFunction, AnswerParams(Phone()));
            close();
        },
        QString::fromUtf8(kAnswerFailed))
        .RunWhenFree(connection_, this);
}

void TdlgCustomerCall::HangUp() {
    if (driver_) {
        driver_->OffHookCtrl(0);
        // The box needs a second between lifting and hanging up.
        QTimer::singleShot(1000, driver_, [driver = driver_] { driver->HangUpCtrl(0); });
    }
    close();
}

void TdlgCustomerCall::ShowHistory() {
    // The fixed width of 850 reveals the history panel. The window is then centred on the primary
    // screen, e.g. a 1920x1080 screen at 0,0 puts it at (535, 274).
    setFixedWidth(kWideWidth);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - kWideWidth) / 2, area.y() + (area.height() - kHeight) / 2);
    }
    // Clearing first stops a second click from showing old rows while the job waits. Without a
    // connection the window still widens, but the grid stays empty.
    grdHistory->setRowCount(0);
    if (!connection_)
        return;
    // The window stays reachable over the boxes of a job that may hold the connection in a
    // transaction: the bills come once it is free.
    BackgroundJob(
        QStringLiteral("The caller's paid bills"), [this] { LoadHistory(); },
        QString::fromUtf8(kHistoryFailed))
        .RunWhenFree(connection_, this);
}

// Reads the bills for this company and the displayed number, then rebuilds the grid with one row
// per bill.
void TdlgCustomerCall::LoadHistory() {
    const std::vector<CallerHistory::Bill> bills = CallerHistory::Load(*connection_, compId_, Phone());
    grdHistory->setRowCount(int(bills.size()));
    for (int r = 0; r < int(bills.size()); ++r) {
        const CallerHistory::Bill& b = bills[size_t(r)];
        // Cells follow the header order; the amount has two decimals, e.g. 128.5 shows as
        // "128.50".
        const QStringList cells = {b.BillNumber,
                                   b.BillDate.toString(QStringLiteral("yyyy-MM-dd")),
                                   b.DeptName,
                                   b.PersonName,
                                   b.CardNumber,
                                   b.CardType,
                                   b.CardName,
                                   b.ClientName,
                                   QString::number(b.TotalMoney, 'f', 2),
                                   b.Details};
        for (int c = 0; c < cells.size(); ++c)
            grdHistory->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Bill and card numbers, dates and names read whole; the details take the rest of the width.
    for (int c = 0; c + 1 < grdHistory->columnCount(); ++c)
        grdHistory->resizeColumnToContents(c);
}

// Hovering only restyles the history link and the event is passed on. A left-button release on the
// answer image, the hang-up image or the link runs its action and is consumed; everything else
// goes to QWidget.
bool TdlgCustomerCall::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblHis && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        lblHis->setStyleSheet(hisStyle(event->type() == QEvent::Enter));
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == imgPhone) {
            Answer();
            return true;
        }
        if (watched == imgGD) {
            HangUp();
            return true;
        }
        if (watched == lblHis) {
            ShowHistory();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_TdlgCustomerCall.cpp"
