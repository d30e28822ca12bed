/*
 * Builds a choice dialog from the Wording a subclass passes in: an undo box (ticked at start), its
 * part box and a 冲销 box, each followed by a grey note, with a fixed advice note at the end. The
 * undo and 冲销 boxes stay opposite through two click handlers that m_armed keeps from running
 * inside each other. The OK handler needs one of the two ticked, then asks the virtual
 * ConfirmChoice before it accepts.
 */
#include "TdlgReturnChoice.h"

#include "MessageBoxes.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TdlgReturnChoice::TdlgReturnChoice(const QString& objectName, QSize size, const Wording& wording,
                                   QWidget* owner)
    : TfrmBaseDialog2(owner) {
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("操作选择"));
    resize(size);
    auto* form = new QWidget(pnlClient);
    auto* v = new QVBoxLayout(form);
    v->setContentsMargins(24, 16, 24, 8);
    // Makes one check box whose object name and caption come from the Choice's UTF-8 strings.
    const auto box = [form](const Choice& choice) {
        auto* c = new QCheckBox(QString::fromUtf8(choice.caption), form);
        c->setObjectName(QString::fromUtf8(choice.name));
        return c;
    };
    chkUndo = box(wording.undo);
    // Undo starts ticked and 冲销 unticked, so the dialog opens on a choice the OK handler accepts.
    chkUndo->setChecked(true);
    chkPart = box(wording.part);
    chkChargeOff = new QCheckBox(QStringLiteral("冲销"), form);
    chkChargeOff->setObjectName(QStringLiteral("chkChargeOff"));
    const auto note = [form](const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), form);
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("color: #606060;"));
        return l;
    };
    v->addWidget(chkUndo);
    v->addWidget(note(wording.undo.note));
    // The connector is drawn only when partConnector is non-null and non-empty; otherwise
    // PartConnector stays null and the part box sits flush under its note.
    if (wording.partConnector && *wording.partConnector) {
        // The part choice hangs under the undo choice with its connector.
        auto* part = new QHBoxLayout();
        PartConnector = new QFrame(form);
        PartConnector->setObjectName(QString::fromUtf8(wording.partConnector));
        PartConnector->setFrameShape(QFrame::HLine);
        PartConnector->setFixedWidth(18);
        part->addSpacing(8);
        part->addWidget(PartConnector);
        part->addWidget(chkPart);
        part->addStretch();
        v->addLayout(part);
    } else {
        v->addWidget(chkPart);
    }
    v->addWidget(note(wording.part.note));
    v->addWidget(chkChargeOff);
    v->addWidget(note(wording.chargeOffNote));
    v->addWidget(note("建议处理跨月单据时使用冲销。"));
    v->addStretch();
    // The form goes first in the client panel with stretch 1; when that panel's layout is not a
    // QVBoxLayout, the form is not placed in any layout.
    if (auto* body = qobject_cast<QVBoxLayout*>(pnlClient->layout()))
        body->insertWidget(0, form, 1);
    connect(chkUndo, &QCheckBox::clicked, this, [this] { UndoClick(); });
    // A click on the part box runs the undo handler too, which re-syncs 冲销 to the undo box and
    // re-enables the part box.
    connect(chkPart, &QCheckBox::clicked, this, [this] { UndoClick(); });
    connect(chkChargeOff, &QCheckBox::clicked, this, [this] { chkChargeOffClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnNO, &QPushButton::clicked, this, [this] { reject(); });
}

void TdlgReturnChoice::UndoClick() {
    if (!m_armed)
        return;
    m_armed = false;
    // 冲销 always takes the opposite of undo: unticking undo ticks 冲销.
    chkChargeOff->setChecked(!chkUndo->isChecked());
    chkPart->setEnabled(true);
    m_armed = true;
}

void TdlgReturnChoice::chkChargeOffClick() {
    if (!m_armed)
        return;
    m_armed = false;
    // Ticking 冲销 unticks undo and the part box and disables the part box; unticking it ticks both
    // back and enables the part box.
    chkUndo->setChecked(!chkChargeOff->isChecked());
    chkPart->setChecked(!chkChargeOff->isChecked());
    chkPart->setEnabled(!chkChargeOff->isChecked());
    m_armed = true;
}

void TdlgReturnChoice::StartOnChargeOff() {
    // setChecked does not emit clicked, so the handler is called directly to apply the same
    // changes as a user's click.
    chkChargeOff->setChecked(true);
    chkChargeOffClick();
}

void TdlgReturnChoice::btnOKClick() {
    if (!chkUndo->isChecked() && !chkChargeOff->isChecked()) {
        ShowInfoBox(QStringLiteral("请选择一种操作方式！"));
        return;
    }
    // When ConfirmChoice returns false, the dialog stays open with its choices as they were.
    if (ConfirmChoice())
        accept();
}

#include "moc_TdlgReturnChoice.cpp"
