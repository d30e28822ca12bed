#pragma once

#include "IModuleForm.h"

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QRegion>
#include <functional>

class QFrame;
class QLabel;
class QLayout;
class QPushButton;
class TSkinImage;
namespace report {
class ReportEngine;
}

// Base of every dialog: borderless, with a painted caption bar that drags the window, an optional
// maximise button, an optionally rounded window region, centred on the main window. It offers
// IModuleForm so that a dialog takes rights, parameters and field errors like a module window.
// The caller creates, shows and frees a dialog; closing it only hides it.
class TfrmBaseDialog : public QDialog, public IModuleForm {
    Q_OBJECT
    Q_INTERFACES(IModuleForm)
public:
    explicit TfrmBaseDialog(QWidget* owner = nullptr);

    void Initialise() override {}
    void ApplyRights() override {}
    void DataStateChanged() override {}
    void SetRightsAndParams(const QString& rights, const QString& params) override;
    void ShowMessage(quint8 kind, const QString& text) override;
    void SetParams(const QString& params) override;

    // The window's region: its whole rectangle minus three pixels at each top corner, or the whole
    // rectangle while maximised.
    static QRegion RoundedRegion(const QSize& size, bool maximised);

    QColor CaptionColor() const { return captionTop_; }
    QColor CaptionTextColor() const { return captionText_; }
    int CloseButtonMargin() const { return closeMargin_; }

    bool RoundRegion = true;
    // The caption scheme the dialog shows in (ApplyCaptionScheme), 0 or 1, applied as it shows and
    // before it comes to the front; -1, the default, keeps the colours the dialog set itself.
    int CaptionScheme = -1;
    QString Rights;
    QString Params;
    // Shows a prepared print of the dialog's document (tests take it instead of the preview).
    std::function<void(report::ReportEngine& engine)> ShowReport;

protected:
    // The hook above when set, else the modal preview.
    void PresentReport(report::ReportEngine& engine);
    // Colours of the caption bar (a vertical gradient) and of the frame around the window.
    void SetCaptionColors(const QColor& top, const QColor& bottom, const QColor& frame);
    // The two caption schemes of OK/cancel dialogs: 0 a light grey bar with dark text and the close
    // image "dialog_close1" (28 x 26 pixels), 1 a blue bar with white text and "dialog_close2" (28 x 20);
    // the close button centred in the bar.
    void ApplyCaptionScheme(int scheme);
    // One of the two caption schemes at random, shown at once and whenever the dialog shows.
    void ChooseCaptionScheme();
    // Background of the dialog's body; the window colour when not set.
    void SetBodyColor(const QColor& color);
    void SetCaptionHeight(int height);
    // Distance of the close image from the caption bar's right edge.
    void SetCloseButtonMargin(int margin);
    void PlaceCaptionButtons();
    // The button bar of an OK/cancel dialog: two flat buttons at its right (OK blue, cancel orange),
    // 57 pixels high with a line at its top. The dialog connects the buttons.
    QFrame* MakeButtonBar(QPushButton*& ok, const QString& okText, QPushButton*& no, const QString& noText);
    // Puts a button bar at the bottom of the body; SetContent then adds the dialog's own controls above it.
    void AddButtonBar(QFrame* bar);
    // Puts the dialog's own controls above the button bar, inside the dialog's usual margins.
    void SetContent(QLayout* content, int stretch = 0);
    // Field errors (kind 3, JSON {"f","m"}) show their message; other kinds do nothing here.
    virtual void HandleFieldError(quint8 kind, const QString& text);

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void btnCloseClick();
    void btnMaxClick();

    QFrame* pnlCaption = nullptr;
    QLabel* lblCaption = nullptr;
    TSkinImage* btnClose = nullptr;
    TSkinImage* btnMax = nullptr;
    QFrame* pnlClient = nullptr;

private:
    void applyRegion();
    void centreOnMainWindow();
    void applyFrameStyle();

    QColor captionTop_;
    QColor captionBottom_;
    QColor frame_;
    QColor body_;
    QColor captionText_ = Qt::white;
    int closeMargin_ = 6;
};
