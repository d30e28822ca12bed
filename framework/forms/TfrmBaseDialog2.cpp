/*
 * Sets up the OK/cancel dialog: a 40-pixel caption, square corners, a body colour and the 确认/放弃
 * bar from MakeButtonBar and AddButtonBar. It ends with a random caption scheme, which showEvent
 * applies again on each show.
 */
#include "TfrmBaseDialog2.h"

#include "FormStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBaseDialog2::TfrmBaseDialog2(QWidget* owner) : TfrmBaseDialog(owner) {
    setObjectName(QStringLiteral("frmBaseDialog2"));
    resize(640, 379);
    // Turned off, so applyRegion clears the mask instead of cutting the corners.
    RoundRegion = false;
    SetCaptionHeight(40);
    QFont captionFont(QStringLiteral("宋体"));
    captionFont.setPixelSize(16);
    lblCaption->setFont(captionFont);

    SetBodyColor(PlatformColor(16645629));

    pnlButtons = MakeButtonBar(btnOK, QStringLiteral("确认"), btnNO, QStringLiteral("放弃"));
    AddButtonBar(pnlButtons);

    ChooseCaptionScheme();
}

#include "moc_TfrmBaseDialog2.cpp"
