/*
 * Turns the information box into a yes/no question. The inherited OK button becomes the yes
 * answer, a second button in the same button row answers no, and a bare Escape presses that button
 * instead of going to the inherited key handling.
 */
#include "TfrmYesNoBox.h"

#include "FormStyle.h"
#include "ModuleUtils.h"
#include "TSkinImage.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

TfrmYesNoBox::TfrmYesNoBox(QWidget* owner) : TfrmInfoBox(owner) {
    setObjectName(QStringLiteral("frmYesNoBox"));
    setWindowTitle(QStringLiteral("询问"));
    LoadSkinImage(imgIcon, QStringLiteral("ask"), TSkinImage::Glyph::Ask);
    btnOK->setText(QStringLiteral("是"));
    // With the caption's close button hidden, no is given through the no button or Escape.
    btnClose->hide();

    btnNo = new QPushButton(QStringLiteral("否"), pnlClient);
    btnNo->setObjectName(QStringLiteral("btnNo"));
    btnNo->setAutoDefault(false);
    // Takes the yes button's size, so the base constructor must already have sized it.
    // Auto-default is off so that this button does not take over Enter when it has focus.
    btnNo->setFixedSize(btnOK->size());
    btnNo->setCursor(Qt::PointingHandCursor);
    btnNo->setStyleSheet(FlatButtonStyle(1030667, 828170, 825609));
    connect(btnNo, &QPushButton::clicked, this, &TfrmYesNoBox::btnNoClick);
    buttonRow->addWidget(btnNo);
}

void TfrmYesNoBox::keyPressEvent(QKeyEvent* event) {
    // Escape is sent to the no button's click, so the dialog ends with ResultNo rather than the
    // plain rejection QDialog gives Escape. Escape with any modifier goes to the base handler.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btnNo->click();
        return;
    }
    TfrmInfoBox::keyPressEvent(event);
}

void TfrmYesNoBox::btnNoClick() {
    done(ResultNo);
}

#include "moc_TfrmYesNoBox.cpp"
