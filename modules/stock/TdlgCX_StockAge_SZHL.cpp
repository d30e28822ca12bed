/*
 * Lets the user set five stock-age periods, each with a number of days and a name. The constructor
 * builds five rows of a day box and a name box, wires OK and cancel, and then calls FormCreate to
 * fill the rows from stored settings. On OK, Typed reads the rows and CheckStockAgeSettings vets
 * them. If they pass, they are saved, and the dialog closes only after the save succeeds.
 */
#include "TdlgCX_StockAge_SZHL.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DatabaseFailures.h"
#include "DbError.h"
#include "MessageBoxes.h"
#include "NumberBox.h"
#include "TextLimit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TdlgCX_StockAge_SZHL::TdlgCX_StockAge_SZHL(QWidget* owner) : TfrmBaseDialog2(owner) {
    setObjectName(QStringLiteral("dlgCX_StockAge_SZHL"));
    setWindowTitle(QStringLiteral("设置货龄"));
    resize(520, 300);
    auto* form = new QWidget(pnlClient);
    auto* g = new QGridLayout(form);
    g->setContentsMargins(24, 16, 24, 8);
    // The ordinals fill the labels, e.g. row 0 reads "第一货龄期天数：".
    static const char* const ordinals[] = {"一", "二", "三", "四", "五"};
    for (int n = 0; n < 5; ++n) {
        const QString no = QString::fromUtf8(ordinals[n]);
        // Day boxes take whole numbers from -99999 to 99999 and show group separators.
        edtHLQ[n] = new dbctrls::NumberBox(form);
        edtHLQ[n]->setObjectName(QStringLiteral("edtHLQ%1").arg(n + 1));
        edtHLQ[n]->setRange(-99999, 99999);
        edtHLQ[n]->setDecimals(0);
        edtHLQ[n]->setGroupSeparatorShown(true);
        edtHLQMC[n] = new QLineEdit(form);
        edtHLQMC[n]->setObjectName(QStringLiteral("edtHLQ%1MC").arg(n + 1));
        // Row n's name box is limited by column HLMCn+1 of StockAge, so row 0 uses HLMC1.
        dbctrls::LimitToColumn(edtHLQMC[n], GetConnection(), QStringLiteral("StockAge"),
                               QStringLiteral("HLMC%1").arg(n + 1));
        g->addWidget(new QLabel(QStringLiteral("第%1货龄期天数：").arg(no), form), n, 0);
        g->addWidget(edtHLQ[n], n, 1);
        g->addWidget(new QLabel(QStringLiteral("天"), form), n, 2);
        g->addWidget(new QLabel(QStringLiteral("第%1货龄期名称：").arg(no), form), n, 3);
        g->addWidget(edtHLQMC[n], n, 4);
    }
    // The stretch below the five rows keeps them at the top of the form.
    g->setRowStretch(5, 1);
    // The form is placed only when the panel's layout is a QVBoxLayout.
    if (auto* body = qobject_cast<QVBoxLayout*>(pnlClient->layout()))
        body->insertWidget(0, form, 1);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnNO, &QPushButton::clicked, this, [this] { reject(); });
    // FormCreate runs last because it needs every box to exist already.
    FormCreate();
}

void TdlgCX_StockAge_SZHL::FormCreate() {
    db::Connection* conn = GetConnection();
    // Without a connection or stored settings, the boxes keep their empty defaults.
    if (!conn)
        return;
    const std::optional<StockAgeSettings> s = LoadStockAgeSettings(*conn, GetCompID());
    if (!s)
        return;
    for (int n = 0; n < 5; ++n) {
        edtHLQ[n]->setValue(s->Days[n]);
        edtHLQMC[n]->setText(s->Names[n]);
    }
}

StockAgeSettings TdlgCX_StockAge_SZHL::Typed() const {
    StockAgeSettings s;
    for (int n = 0; n < 5; ++n) {
        s.Days[n] = edtHLQ[n]->value();
        // Names are trimmed, so a name of only spaces is taken as empty.
        s.Names[n] = edtHLQMC[n]->text().trimmed();
    }
    return s;
}

void TdlgCX_StockAge_SZHL::btnOKClick() {
    const StockAgeSettings s = Typed();
    const QString refusal = CheckStockAgeSettings(s);
    // A refusal is shown and the dialog stays open with what was typed.
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    try {
        SaveStockAgeSettings(*conn, GetCompID(), s);
    } catch (const db::Error& e) {
        // A failed save is reported and the dialog stays open; accept is reached only after a
        // successful save.
        ReportDatabaseError(e, conn);
        return;
    }
    accept();
}

#include "moc_TdlgCX_StockAge_SZHL.cpp"
