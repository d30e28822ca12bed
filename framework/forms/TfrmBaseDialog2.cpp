#include "TfrmBaseDialog2.h"

#include "FormStyle.h"
#include "ModuleUtils.h"
#include "TSkinImage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace {

struct Scheme {
    int caption;
    int text;
    const char* closeImage;
    int closeHeight;
};

constexpr Scheme kSchemes[] = {{14474460, 666666, "dialog_close1", 26},
                               {16426240, 16777215, "dialog_close2", 20}};

} // namespace

TfrmBaseDialog2::TfrmBaseDialog2(QWidget* owner) : TfrmBaseDialog(owner) {
    setObjectName(QStringLiteral("frmBaseDialog2"));
    resize(640, 379);
    RoundRegion = false;
    SetCaptionHeight(40);
    QFont captionFont(QStringLiteral("宋体"));
    captionFont.setPixelSize(16);
    lblCaption->setFont(captionFont);

    SetBodyColor(PlatformColor(16645629));

    pnlButtons = MakeButtonBar(btnOK, QStringLiteral("确认"), btnNO, QStringLiteral("放弃"));
    AddButtonBar(pnlButtons);

    ColorScheme = QRandomGenerator::global()->bounded(2);
    ApplyColorScheme();
}

void TfrmBaseDialog2::ApplyColorScheme() {
    const Scheme& s = kSchemes[ColorScheme == 0 ? 0 : 1];
    const QColor caption = PlatformColor(s.caption);
    SetCaptionColors(caption, caption, caption);
    captionText_ = PlatformColor(s.text);
    lblCaption->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(captionText_.name()));
    btnClose->setStyleSheet(lblCaption->styleSheet());
    btnClose->setFixedSize(28, s.closeHeight);
    LoadSkinImage(btnClose, QLatin1String(s.closeImage), TSkinImage::Glyph::Close);
    PlaceCaptionButtons();
}

void TfrmBaseDialog2::showEvent(QShowEvent* event) {
    TfrmBaseDialog::showEvent(event);
    ApplyColorScheme();
}

#include "moc_TfrmBaseDialog2.cpp"
