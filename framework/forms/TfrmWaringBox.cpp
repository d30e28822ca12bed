/*
 * Sets the information box up as a warning box: its own object name and window title, the error
 * icon and close glyph, a five-pixel close-button margin, and other caption and header colours.
 */
#include "TfrmWaringBox.h"

#include "FormStyle.h"
#include "ModuleUtils.h"
#include "TSkinImage.h"

TfrmWaringBox::TfrmWaringBox(QWidget* owner) : TfrmInfoBox(owner) {
    setObjectName(QStringLiteral("frmWaringBox"));
    setWindowTitle(QStringLiteral("警告"));
    LoadSkinImage(imgIcon, QStringLiteral("error"), TSkinImage::Glyph::Error);
    LoadSkinImage(btnClose, QStringLiteral("dialog_close_error"), TSkinImage::Glyph::Close);
    SetCloseButtonMargin(5);
    SetCaptionColors(PlatformColor(336639), PlatformColor(336639), PlatformColor(6710886));
    SetHeaderGradient(PlatformColor(13160191));
}

#include "moc_TfrmWaringBox.cpp"
