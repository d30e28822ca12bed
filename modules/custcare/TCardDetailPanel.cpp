/*
 * Builds a hidden, framed detail panel: a bold title with a close image, a two-pair-per-row grid
 * of labelled facts, a read-only pair of card-kind radio buttons and a tab widget of line pages.
 * Derived panels call AddFact and AddPage in their constructors, fill the labels and pages, then
 * place the panel with PlaceOver and show it. The close image is watched through eventFilter,
 * which hides the panel, clears ShownKey and emits closeClicked.
 */
#include "TCardDetailPanel.h"

#include "ModuleUtils.h"
#include "TReportDetailGrid.h"
#include "TSkinImage.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

TCardDetailPanel::TCardDetailPanel(const QString& name, const QString& title, QWidget* parent)
    : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    // The selector is the panel's object name, so the white background and silver border apply to
    // this frame and not to its child widgets.
    setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid silver; }").arg(name));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* caption = new QLabel(title, this);
    caption->setStyleSheet(QStringLiteral("font-weight: bold; color: #2A69B7;"));
    head->addWidget(caption);
    head->addStretch();
    btnClose = new TSkinImage(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setFixedSize(20, 20);
    btnClose->setCursor(Qt::PointingHandCursor);
    LoadSkinImage(btnClose, QStringLiteral("dialog_close1"), TSkinImage::Glyph::Close);
    btnClose->installEventFilter(this);
    head->addWidget(btnClose);
    layout->addLayout(head);
    m_factsLayout = new QGridLayout;
    layout->addLayout(m_factsLayout);
    auto* kinds = new QHBoxLayout;
    rbItemCard = new QRadioButton(QStringLiteral("项目卡"), this);
    rbValueCard = new QRadioButton(QStringLiteral("金额卡"), this);
    for (QRadioButton* r : {rbItemCard, rbValueCard}) {
        // The kind is shown, never chosen: the buttons stay disabled and only SetCardKind checks
        // them.
        r->setEnabled(false);
        kinds->addWidget(r);
    }
    kinds->addStretch();
    layout->addLayout(kinds);
    pgcLines = new QTabWidget(this);
    pgcLines->setObjectName(name + QStringLiteral("Lines"));
    layout->addWidget(pgcLines, 1);
    // The panel starts hidden and is shown by its owner once placed and filled.
    hide();
}

// Facts fill the grid two to a row, caption then value: the 0th goes to row 0, columns 0 and 1;
// the 1st to row 0, columns 2 and 3; the 2nd to row 1, columns 0 and 1.
QLabel* TCardDetailPanel::AddFact(const QString& name, const QString& caption) {
    const int n = int(m_facts.size());
    m_factsLayout->addWidget(new QLabel(caption, this), n / 2, (n % 2) * 2);
    auto* value = new QLabel(this);
    value->setObjectName(name);
    m_factsLayout->addWidget(value, n / 2, (n % 2) * 2 + 1);
    // A second fact with the same name replaces the first in the lookup used by Fact, but both
    // label pairs stay in the grid.
    m_facts.insert(name, value);
    return value;
}

TReportDetailGrid* TCardDetailPanel::AddPage(const QString& gridName, const QString& caption) {
    auto* lines = new TReportDetailGrid(gridName, pgcLines);
    pgcLines->addTab(lines, caption);
    return lines;
}

void TCardDetailPanel::SetCardKind(bool itemCard) {
    rbItemCard->setChecked(itemCard);
    rbValueCard->setChecked(!itemCard);
}

// With area at the parent's origin and 600 wide, r.right() is 599, the width is capped at 420, and
// x is 599 - 420 - 17 = 162. The 17 pixels keep the panel off the area's right edge. raise() keeps
// it above the area's rows.
void TCardDetailPanel::PlaceOver(const QWidget* area) {
    const QRect r(area->mapTo(parentWidget(), QPoint(0, 0)), area->size());
    const int width = qMin(420, r.width());
    setGeometry(r.right() - width - 17, r.top(), width, r.height());
    raise();
}

bool TCardDetailPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == btnClose) {
        if (event->type() == QEvent::MouseButtonRelease) {
            hide();
            ShownKey.clear();
            emit closeClicked();
            // Returning true consumes the release so nothing else reacts to the click after the
            // panel has hidden itself.
            return true;
        }
        if (event->type() == QEvent::Enter)
            btnClose->SetCentered(true);
        else if (event->type() == QEvent::Leave)
            btnClose->SetCentered(false);
    }
    return QFrame::eventFilter(watched, event);
}

#include "moc_TCardDetailPanel.cpp"
