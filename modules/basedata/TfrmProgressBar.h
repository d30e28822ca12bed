#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// The small borderless window that shows how far an import has come. At most one exists; the
// static functions create it on demand and free it at the end.
class TfrmProgressBar : public QWidget {
    Q_OBJECT
public:
    // The window while one exists.
    static TfrmProgressBar* Instance();

    // Creates the window when there is none, sets caption and range, puts the bar at min and
    // shows the window; with cancellable its 取消 button shows, which the user can press while the
    // work goes on (the window keeps the rest of the program from input meanwhile).
    static void ShowProgress(const QString& text, int min, int max, bool cancellable = false);
    // True once 取消 has been pressed in the window shown last.
    static bool Cancelled();
    // Nothing without a window; a non-empty text replaces the caption; the bar only moves forward.
    static void SetProgress(const QString& text, int position);
    // Opens the window with the range 0..100 when there is none; a non-empty text replaces the
    // caption; the bar advances by delta.
    static void StepProgress(const QString& text, int delta);
    // Fills the bar and frees the window.
    static void CloseProgress();

    QLabel* imgInfo = nullptr;
    QLabel* lblCaption = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    explicit TfrmProgressBar(QWidget* parent = nullptr);
    bool m_cancelled = false;
};
