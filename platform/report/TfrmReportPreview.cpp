/*
 * Shows the prepared pages of a ReportEngine one at a time as an image, with page navigation, a
 * zoom box and print and PDF export buttons. The constructor builds the toolbar and scroll area,
 * connects the buttons and the PageUp, PageDown, Ctrl+Home and Ctrl+End shortcuts to the
 * navigation slots, and fills askPdfPath, askPrinter and showMessage with real dialogs. Every
 * change of page or zoom, and a resize in page-width mode, ends in render, which refreshes the
 * controls and then paints the current page through PageRenderer into an image sized for the
 * screen's DPI, the zoom and the device pixel ratio. The engine is not owned, yet every render and
 * button uses it.
 */
#include "TfrmReportPreview.h"

#include "FileDialogs.h"
#include "PageRenderer.h"
#include "ReportEngine.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {

// The object name lets findChild locate the button by name.
QToolButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

TfrmReportPreview::TfrmReportPreview(ReportEngine* engine, QWidget* parent)
    : QDialog(parent), m_engine(engine) {
    setObjectName(QStringLiteral("frmReportPreview"));
    setWindowTitle(QStringLiteral("打印预览 - %1").arg(engine->title()));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(900, 700);

    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 4, 4, 4);
    auto* print = button(bar, "btnPrint", QStringLiteral("打印"));
    auto* pdf = button(bar, "btnExportPdf", QStringLiteral("导出PDF"));
    m_first = button(bar, "btnFirst", QStringLiteral("首页"));
    m_prior = button(bar, "btnPrior", QStringLiteral("上一页"));
    m_pageNo = new QLabel(bar);
    m_pageNo->setObjectName(QStringLiteral("lblPageNo"));
    m_next = button(bar, "btnNext", QStringLiteral("下一页"));
    m_last = button(bar, "btnLast", QStringLiteral("末页"));
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(QStringLiteral("cboZoom"));
    // Each entry carries its zoom factor as item data; "页宽" carries 0, the fit-to-width mode.
    for (int percent : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    m_zoomBox->addItem(QStringLiteral("页宽"), 0.0);
    // Index 2 is 100%, matching m_zoom's default of 1.0; it is set before the currentIndexChanged
    // connection below, so it calls no setZoom.
    m_zoomBox->setCurrentIndex(2);
    auto* close = button(bar, "btnClose", QStringLiteral("关闭"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{print, pdf, m_first, m_prior, m_pageNo, m_next, m_last, m_zoomBox})
        barLayout->addWidget(w);
    barLayout->addStretch();
    barLayout->addWidget(close);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrPages"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Created without a parent: setWidget below makes the scroll area its owner.
    m_view = new QLabel;
    m_view->setObjectName(QStringLiteral("imgPage"));
    m_scroll->setWidget(m_view);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);

    connect(print, &QToolButton::clicked, this, &TfrmReportPreview::printReport);
    connect(pdf, &QToolButton::clicked, this, &TfrmReportPreview::exportPdf);
    connect(m_first, &QToolButton::clicked, this, &TfrmReportPreview::firstPage);
    connect(m_prior, &QToolButton::clicked, this, &TfrmReportPreview::priorPage);
    connect(m_next, &QToolButton::clicked, this, &TfrmReportPreview::nextPage);
    connect(m_last, &QToolButton::clicked, this, &TfrmReportPreview::lastPage);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { setZoom(m_zoomBox->itemData(index).toDouble()); });
    new QShortcut(QKeySequence(Qt::Key_PageDown), this, this, &TfrmReportPreview::nextPage);
    new QShortcut(QKeySequence(Qt::Key_PageUp), this, this, &TfrmReportPreview::priorPage);
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home), this, this, &TfrmReportPreview::firstPage);
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_End), this, this, &TfrmReportPreview::lastPage);

    // These are defaults; a caller may replace them after construction, and the buttons call
    // whatever is set at the time they are clicked.
    askPdfPath = [this](const QString& proposed) {
        return files::chooseSaveFile(this, QStringLiteral("导出PDF"), proposed,
                                     QStringLiteral("PDF文件 (*.pdf)"));
    };
    askPrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    showMessage = [this](const QString& message) { QMessageBox::information(this, windowTitle(), message); };

    // Runs last because render reads m_view, m_scroll and the navigation buttons, which must all
    // exist by then.
    render();
}

int TfrmReportPreview::pageCount() const {
    return m_engine->pageCount();
}

void TfrmReportPreview::setZoom(double zoom) {
    // A negative zoom falls back to 100%, 0 stays as fit-to-width, and anything above 8 is capped:
    // setZoom(12) renders at 8.
    m_zoom = zoom < 0 ? 1.0 : std::min(zoom, 8.0);
    const int index = m_zoomBox->findData(m_zoom);
    // The combo box follows only when the value is one of its entries (3.0 leaves it as it is);
    // the blocker stops currentIndexChanged from calling setZoom again.
    if (index >= 0 && index != m_zoomBox->currentIndex()) {
        const QSignalBlocker block(m_zoomBox);
        m_zoomBox->setCurrentIndex(index);
    }
    render();
}

void TfrmReportPreview::showPage(int index) {
    const int count = pageCount();
    if (count == 0)
        return;
    // Out-of-range requests land on the nearest page: nextPage on the last of 5 pages asks for
    // index 5 and gets 4.
    m_page = std::clamp(index, 0, count - 1);
    render();
    // After render, so the new page is shown from its top.
    m_scroll->verticalScrollBar()->setValue(0);
}

QSize TfrmReportPreview::pageImageSize() const {
    // Logical pixels, the size the label shows, not the physical pixels of the image on a high-DPI
    // screen.
    return m_view->pixmap().deviceIndependentSize().toSize();
}

void TfrmReportPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Only fit-to-width depends on the viewport's width.
    if (m_zoom == 0)
        render();
}

void TfrmReportPreview::render() {
    const QVector<PreparedPage>& pages = m_engine->pages();
    // Before the early return, so an empty report still shows "0 / 0" with every button disabled.
    updateControls();
    if (pages.isEmpty()) {
        m_view->clear();
        return;
    }
    const PreparedPage& page = pages.at(m_page);
    double zoom = m_zoom;
    const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    if (zoom == 0) {
        // The viewport width less a 20-pixel margin over the page's width at 100%: a 210 mm page
        // at 96 dpi is about 793.7 px, so an 820-pixel viewport gives 800 / 793.7 ≈ 1.008, never
        // below 0.1.
        const int available = m_scroll->viewport()->width() - 20;
        zoom = std::max(0.1, available / (page.size.width() / 25.4 * screenDpi));
    }
    const double ratio = devicePixelRatioF();
    // Includes the device pixel ratio so the image holds physical pixels: at 96 dpi, zoom 1 and
    // ratio 2, dpi is 192 and a 210 mm page is round(1587.4) = 1587 pixels wide.
    const double dpi = screenDpi * zoom * ratio;
    const QSize size(qMax(1, qRound(page.size.width() / 25.4 * dpi)),
                     qMax(1, qRound(page.size.height() / 25.4 * dpi)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The same dpi as dots per metre (192 dpi gives 7559), so the image's own metrics agree with
    // the dpi passed to paint.
    const int dpm = qRound(dpi / 25.4 * 1000);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // The image's pixels start uninitialised, and the page is painted on white.
    image.fill(Qt::white);
    {
        // Scoped so the painter ends before the image is converted to a pixmap.
        QPainter painter(&image);
        PageRenderer::paint(painter, page, dpi, dpi);
    }
    // Makes the pixmap display at its logical size; resizing the label to that size gives the
    // scroll area the right scroll range.
    image.setDevicePixelRatio(ratio);
    m_view->setPixmap(QPixmap::fromImage(image));
    m_view->resize(m_view->pixmap().deviceIndependentSize().toSize());
}

void TfrmReportPreview::updateControls() {
    const int count = pageCount();
    // Shows the 1-based page, as in "3 / 10"; "0 / 0" when there are no pages.
    m_pageNo->setText(QStringLiteral("%1 / %2").arg(count == 0 ? 0 : m_page + 1).arg(count));
    m_first->setEnabled(m_page > 0);
    m_prior->setEnabled(m_page > 0);
    // With no pages m_page is 0 and 1 < 0 is false, so next and last stay disabled.
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);
}

void TfrmReportPreview::printReport() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_engine->title());
    // Offers the whole report as the range in the print dialog.
    printer.setFromTo(1, pageCount());
    // No printer seam, or a cancelled dialog, prints nothing; an error is shown only when
    // showMessage is set.
    if (!askPrinter || !askPrinter(printer))
        return;
    if (!m_engine->print(&printer) && showMessage)
        showMessage(m_engine->errorText());
}

void TfrmReportPreview::exportPdf() {
    if (!askPdfPath)
        return;
    // Proposes the report title as the file name; an empty answer means the dialog was cancelled.
    const QString path = askPdfPath(m_engine->title() + QStringLiteral(".pdf"));
    if (path.isEmpty())
        return;
    if (!m_engine->exportPdf(path) && showMessage)
        showMessage(m_engine->errorText());
}

} // namespace report

#include "moc_TfrmReportPreview.cpp"
