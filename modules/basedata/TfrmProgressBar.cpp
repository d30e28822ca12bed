/*
 * A single progress window for imports, held in a function-local QPointer and created, updated and
 * freed only through the static functions. ShowProgress creates or reuses the window and resets
 * its caption, range, position and cancel state. SetProgress and StepProgress change the caption
 * and bar and then pump events so the window repaints. The 取消 button sets a flag that the work
 * polls through Cancelled. CloseProgress fills the bar and deletes the window, and the next call
 * creates a new one.
 */
#include "TfrmProgressBar.h"

#include "AssemblyUtils.h"
#include "FormStyle.h"
#include "ModuleUtils.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QPointer<TfrmProgressBar>& instance() {
    // QPointer turns null by itself when the window is destroyed, for example by closing it with
    // delete-on-close, so the functions then see no window.
    static QPointer<TfrmProgressBar> window;
    return window;
}

// Lets the window repaint between the rows of an import, and take a press of 取消 while it shows.
void processEvents() {
    const TfrmProgressBar* w = instance();
    QApplication::processEvents(w && !w->btnCancel->isHidden() ? QEventLoop::AllEvents
                                                               : QEventLoop::ExcludeUserInputEvents);
}

} // namespace

TfrmProgressBar::TfrmProgressBar(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmProgressBar"));
    // Closing the window deletes it; the QPointer above then reads null.
    setAttribute(Qt::WA_DeleteOnClose);
    // While it shows, the rest of the program takes no input: only 取消 can be pressed.
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(530, 74);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, PlatformColor(16710908));
    setPalette(pal);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 16, 8);
    imgInfo = new QLabel(this);
    imgInfo->setObjectName(QStringLiteral("imgInfo"));
    imgInfo->setFixedSize(48, 48);
    LoadSkinImage(imgInfo, QStringLiteral("info"));
    row->addWidget(imgInfo);
    auto* column = new QVBoxLayout;
    lblCaption = new QLabel(QStringLiteral("正在导入："), this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    column->addWidget(lblCaption);
    column->addWidget(ProgressBar);
    row->addLayout(column, 1);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->hide();
    // One press sets the flag and disables the button, so it cannot be pressed again; ShowProgress
    // enables it anew.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        btnCancel->setEnabled(false);
    });
    row->addWidget(btnCancel);

    // The window is centred on the primary screen's free area; with no screen it keeps its default
    // place.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TfrmProgressBar* TfrmProgressBar::Instance() {
    return instance().data();
}

void TfrmProgressBar::ShowProgress(const QString& text, int min, int max, bool cancellable) {
    if (!instance())
        instance() = new TfrmProgressBar;
    TfrmProgressBar* w = instance();
    // Each ShowProgress clears the flag, so a cancel from an earlier run does not stop the next
    // one.
    w->m_cancelled = false;
    w->btnCancel->setEnabled(true);
    w->btnCancel->setVisible(cancellable);
    w->lblCaption->setText(text);
    w->ProgressBar->setRange(min, max);
    w->ProgressBar->setValue(min);
    w->show();
    processEvents();
}

bool TfrmProgressBar::Cancelled() {
    const TfrmProgressBar* w = instance();
    return w && w->m_cancelled;
}

void TfrmProgressBar::SetProgress(const QString& text, int position) {
    TfrmProgressBar* w = instance();
    if (!w)
        return;
    if (!text.isEmpty())
        w->lblCaption->setText(text);
    // The bar only moves forward: at 50, a position of 30 is ignored.
    if (position > w->ProgressBar->value())
        w->ProgressBar->setValue(position);
    processEvents();
}

void TfrmProgressBar::StepProgress(const QString& text, int delta) {
    // StepProgress opens a window with the range 0..100 when none is shown.
    if (!instance())
        ShowProgress(QStringLiteral("正在导入："), 0, 100);
    TfrmProgressBar* w = instance();
    if (!text.isEmpty())
        w->lblCaption->setText(text);
    // The new value is capped at the maximum: at 95 with a maximum of 100, a delta of 10 gives
    // 100.
    w->ProgressBar->setValue(qMin(w->ProgressBar->maximum(), w->ProgressBar->value() + delta));
    processEvents();
}

void TfrmProgressBar::CloseProgress() {
    TfrmProgressBar* w = instance();
    if (!w)
        return;
    w->ProgressBar->setValue(w->ProgressBar->maximum());
    // The pointer is cleared before the delete, so every call from here on sees no window.
    instance() = nullptr;
    delete w;
}

#include "moc_TfrmProgressBar.cpp"
