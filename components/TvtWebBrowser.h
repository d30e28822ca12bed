#pragma once

#include "vtVCLExport.h"

#include <QPixmap>
#include <QTextBrowser>
#include <functional>

// The browser control of the home console: shows local HTML pages. A link whose target contains
// "MDID:" (in any case) is not followed; it asks for the function whose ID follows that prefix
// instead. Every other link is followed inside the control.
class VTVCL_EXPORT TvtWebBrowser : public QTextBrowser {
    Q_OBJECT
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
public:
    enum class TBorderStyle { bsNone, bsSingle };

    explicit TvtWebBrowser(QWidget* parent = nullptr);

    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool on);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    // Rebuilds the frame only when the style changes.
    void SetBorderStyle(TBorderStyle style);

    // Shows a local HTML file.
    void Navigate(const QString& fileName);

    // Images of the pages written "skin:<name>" come from this provider (the skin library);
    // without one, or when it has no such image, the page shows none.
    std::function<QPixmap(const QString& name)> SkinImages;

    // The function ID of a function link: the text from its sixth character on as an integer (0
    // when it is not one). False for a link that is no function link.
    static bool FunctionLinkID(const QString& link, int* functionId);

signals:
    void FunctionLinkClicked(int functionId);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    // Applies the frame of the border style: none, a sunken edge (Ctl3D) or a plain line.
    virtual void RecreateWnd();

private:
    void LinkClicked(const QUrl& link);

    bool ctl3D_ = true;
    TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
};
