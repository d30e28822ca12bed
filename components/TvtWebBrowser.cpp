/*
 * Implements the home console's page view on top of QTextBrowser. Automatic link following is
 * turned off, so every clicked link goes through LinkClicked. LinkClicked either emits
 * FunctionLinkClicked with the ID from FunctionLinkID or follows local targets itself.
 * loadResource serves skin: images from SkinImages, and RecreateWnd maps Ctl3D and the border
 * style to a frame.
 */
#include "TvtWebBrowser.h"

#include <QFileInfo>

TvtWebBrowser::TvtWebBrowser(QWidget* parent) : QTextBrowser(parent) {
    // With both off, QTextBrowser only emits anchorClicked, and LinkClicked decides what happens.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &TvtWebBrowser::LinkClicked);
    // Applies the frame for the defaults (single border with Ctl3D), which is a sunken styled
    // panel.
    TvtWebBrowser::RecreateWnd();
}

void TvtWebBrowser::SetCtl3D(bool on) {
    if (on == ctl3D_)
        return;
    ctl3D_ = on;
    RecreateWnd();
}

void TvtWebBrowser::SetBorderStyle(TBorderStyle style) {
    if (style == borderStyle_)
        return;
    borderStyle_ = style;
    RecreateWnd();
}

void TvtWebBrowser::RecreateWnd() {
    // bsNone wins over Ctl3D; Ctl3D only chooses between the sunken panel and the plain one-pixel
    // box.
    if (borderStyle_ == TBorderStyle::bsNone) {
        setFrameStyle(QFrame::NoFrame);
    } else if (ctl3D_) {
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    } else {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    }
}

void TvtWebBrowser::Navigate(const QString& fileName) {
    // The name is made absolute against the current directory first, so relative links in the page
    // resolve against the file's own folder.
    setSource(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
}

bool TvtWebBrowser::FunctionLinkID(const QString& link, int* functionId) {
    // The prefix is matched without regard to case and anywhere in the link. The ID is then read
    // from index 5 on, and a rest that is not a number still returns true, with an ID of 0.
    if (!link.toUpper().contains(QLatin1String("MDID:")))
        return false;
    bool ok = false;
    const int id = link.mid(5).toInt(&ok);
    if (functionId)
        *functionId = ok ? id : 0;
    return true;
}

QVariant TvtWebBrowser::loadResource(int type, const QUrl& name) {
    if (name.scheme() == QLatin1String("skin")) {
        // A request that is not an image, or a missing provider, gives an empty variant, and the
        // page shows no image there.
        if (type != QTextDocument::ImageResource || !SkinImages)
            return {};
        const QPixmap image = SkinImages(name.path());
        return image.isNull() ? QVariant() : QVariant(image);
    }
    return QTextBrowser::loadResource(type, name);
}

void TvtWebBrowser::LinkClicked(const QUrl& link) {
    int functionId = 0;
    if (FunctionLinkID(link.toString(), &functionId)) {
        emit FunctionLinkClicked(functionId);
        return;
    }
    const QUrl target = source().isValid() ? source().resolved(link) : link;
    // The control shows local pages only; a link elsewhere (web, mail) stays where it is.
    if (target.isLocalFile() || target.scheme() == QLatin1String("qrc") || target.isRelative())
        setSource(target);
}

#include "moc_TvtWebBrowser.cpp"
