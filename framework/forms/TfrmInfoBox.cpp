/*
 * Builds a prompt dialog: a header with a 48-pixel icon beside a read-only message, over a button
 * row whose single 确 定 button accepts it. SetMessage and SetTitle show their text and keep copies
 * in message_ and title_; SetHeaderGradient restyles the header and can be called again to
 * recolour it.
 */
#include "TfrmInfoBox.h"

#include "FormStyle.h"
#include "ModuleUtils.h"
#include "TSkinImage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmInfoBox::TfrmInfoBox(QWidget* owner) : TfrmBaseDialog(owner) {
    setObjectName(QStringLiteral("frmInfoBox"));
    setWindowTitle(QStringLiteral("提示"));
    resize(370, 178);
    RoundRegion = false;

    pnlHeader = new QFrame(pnlClient);
    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    imgIcon = new TSkinImage(pnlHeader);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setFixedSize(48, 48);
    LoadSkinImage(imgIcon, QStringLiteral("info"), TSkinImage::Glyph::Info);

    // The message reads as static text: it never takes the focus and shows no caret.
    memMessage = new QPlainTextEdit(pnlHeader);
    memMessage->setObjectName(QStringLiteral("memMessage"));
    memMessage->setReadOnly(true);
    memMessage->setFrameShape(QFrame::NoFrame);
    memMessage->setFocusPolicy(Qt::NoFocus);
    memMessage->setTextInteractionFlags(Qt::NoTextInteraction);
    memMessage->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    memMessage->setStyleSheet(QStringLiteral("background: transparent;"));
    // The transparent style and the unfilled viewport together let the header's gradient show
    // through the message area.
    memMessage->viewport()->setAutoFillBackground(false);

    auto* header = new QHBoxLayout(pnlHeader);
    header->setContentsMargins(16, 12, 12, 4);
    header->setSpacing(12);
    header->addWidget(imgIcon, 0, Qt::AlignTop);
    header->addWidget(memMessage, 1);

    btnOK = new QPushButton(QStringLiteral("确 定"), pnlClient);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // As the default button, Enter clicks it, since the message never takes the focus.
    btnOK->setDefault(true);
    btnOK->setFixedSize(80, 28);
    btnOK->setCursor(Qt::PointingHandCursor);
    btnOK->setStyleSheet(FlatButtonStyle(1030667, 828170, 825609));
    connect(btnOK, &QPushButton::clicked, this, &TfrmInfoBox::btnOKClick);

    buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(12, 6, 12, 10);
    buttonRow->setSpacing(10);
    buttonRow->addStretch(1);
    buttonRow->addWidget(btnOK);

    auto* body = new QVBoxLayout(pnlClient);
    body->setContentsMargins(1, 0, 1, 1);
    body->setSpacing(0);
    // Stretch 1 gives the header all spare height; the button row keeps its natural height.
    body->addWidget(pnlHeader, 1);
    body->addLayout(buttonRow);

    // Runs last, once pnlHeader exists, to give the header its first gradient.
    SetHeaderGradient(PlatformColor(15389895));
}

// The ID selector styles only pnlHeader itself, fading from the given colour at the top to white
// at the bottom, and leaves its child widgets alone.
void TfrmInfoBox::SetHeaderGradient(const QColor& from) {
    pnlHeader->setStyleSheet(
        QStringLiteral(
            "#pnlHeader { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 white); }")
            .arg(from.name()));
}

void TfrmInfoBox::SetMessage(const QString& text) {
    message_ = text;
    // setPlainText shows the text literally, so markup in a message is not interpreted.
    memMessage->setPlainText(text);
}

void TfrmInfoBox::SetTitle(const QString& text) {
    title_ = text;
    setWindowTitle(text);
}

void TfrmInfoBox::btnOKClick() {
    accept();
}

#include "moc_TfrmInfoBox.cpp"
