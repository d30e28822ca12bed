#include "TfrmBaseDialog2.h"

#include "FormStyle.h"
#include "TSkinImage.h"
#include "forms/ModuleUtils.h"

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

QPushButton* makeDialogButton(const QString& text, const QString& name, const QString& style,
                              QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(116, 36);
    button->setCursor(Qt::PointingHandCursor);
    QFont f(QStringLiteral("微软雅黑"));
    f.setBold(true);
    button->setFont(f);
    button->setStyleSheet(style);
    return button;
}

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

    pnlButtons = new QFrame(pnlClient);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->setFixedHeight(57);
    pnlButtons->setStyleSheet(
        QStringLiteral("#pnlButtons { border-top: 1px solid %1; }").arg(PlatformColor(16382457).name()));
    btnOK = makeDialogButton(QStringLiteral("确认"), QStringLiteral("btnOK"),
                             FlatButtonStyle(1030667, 828170, 825609), pnlButtons);
    btnNO = makeDialogButton(QStringLiteral("放弃"), QStringLiteral("btnNO"),
                             FlatButtonStyle(46335, 46335, 106980), pnlButtons);
    auto* buttons = new QHBoxLayout(pnlButtons);
    buttons->setContentsMargins(12, 10, 20, 10);
    buttons->setSpacing(12);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnNO);

    auto* body = new QVBoxLayout(pnlClient);
    body->setContentsMargins(1, 0, 1, 1);
    body->setSpacing(0);
    body->addStretch(1);
    body->addWidget(pnlButtons);

    ColorScheme = QRandomGenerator::global()->bounded(2);
    ApplyColorScheme();
}

void TfrmBaseDialog2::SetContent(QLayout* content, int stretch) {
    content->setContentsMargins(24, 16, 24, 8);
    static_cast<QVBoxLayout*>(pnlClient->layout())->insertLayout(0, content, stretch);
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
