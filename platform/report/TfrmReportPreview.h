#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QToolButton;

namespace report {

class ReportEngine;

// The print preview: one page at a time with zoom, page navigation, print and PDF export.
class TfrmReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReportPreview(ReportEngine* engine, QWidget* parent = nullptr);

    int currentPage() const { return m_page; } // 0-based
    int pageCount() const;
    double zoom() const { return m_zoom; }
    // 0 fits the page's width into the view.
    void setZoom(double zoom);
    void showPage(int index);
    QSize pageImageSize() const;

    // Seams for the dialogs the buttons open (the program's own dialogs or a test's answers). The PDF
    // is written to exactly the path askPdfPath returns (the save dialog adds the suffix).
    std::function<QString(const QString& proposedName)> askPdfPath;
    std::function<bool(QPrinter& printer)> askPrinter;
    std::function<void(const QString& message)> showMessage;

public slots:
    void firstPage() { showPage(0); }
    void priorPage() { showPage(m_page - 1); }
    void nextPage() { showPage(m_page + 1); }
    void lastPage() { showPage(pageCount() - 1); }
    void printReport();
    void exportPdf();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void updateControls();

    ReportEngine* m_engine;
    int m_page = 0;
    double m_zoom = 1.0;
    QToolButton* m_first;
    QToolButton* m_prior;
    QToolButton* m_next;
    QToolButton* m_last;
    QLabel* m_pageNo;
    QComboBox* m_zoomBox;
    QScrollArea* m_scroll;
    QLabel* m_view;
};

} // namespace report
