/*
 * Builds a prompt for a date and, optionally, a time on TfrmBaseDialog2's client panel: a date box
 * with Today and Clear buttons above a time box. WithTime is read when the dialog is shown, to
 * choose the captions and show the time box, and again at OK, to decide what must be filled. It
 * must therefore be set before the dialog is shown. DateTime joins the two values for the caller
 * after the dialog closes.
 */
#include "TdlgDateTimeSelect.h"

#include "AssemblyUtils.h"
#include "DateBox.h"
#include "DateEntries.h"
#include "MessageBoxes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TdlgDateTimeSelect::TdlgDateTimeSelect(QWidget* owner) : TfrmBaseDialog2(owner) {
    setObjectName(QStringLiteral("dlgDateTimeSelect"));
    resize(420, 260);

    auto* form = new QWidget(pnlClient);
    auto* fields = new QFormLayout(form);
    fields->setContentsMargins(30, 24, 30, 10);
    datFKRQ = new dbctrls::DateBox(form);
    datFKRQ->setObjectName(QStringLiteral("datFKRQ"));
    btnToday = new QPushButton(QStringLiteral("今天"), form);
    btnToday->setObjectName(QStringLiteral("btnToday"));
    btnClearDate = new QPushButton(QStringLiteral("清除"), form);
    btnClearDate->setObjectName(QStringLiteral("btnClearDate"));
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(datFKRQ, 1);
    dateRow->addWidget(btnToday);
    dateRow->addWidget(btnClearDate);
    datTime = new dbctrls::DateBox(form, dbctrls::DateBox::Kind::Time);
    datTime->setObjectName(QStringLiteral("datTime"));
    datTime->setToolTip(QStringLiteral("按住鼠标左键设置小时，按住鼠标右键设置分钟"));
    lblDate = new QLabel(form);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    fields->addRow(lblDate, dateRow);
    fields->addRow(QString(), datTime);
    // The form is put at the top of the body only when the client panel's layout is a QVBoxLayout.
    // Otherwise it stays an unplaced child.
    if (auto* body = qobject_cast<QVBoxLayout*>(pnlClient->layout()))
        body->insertWidget(0, form, 1);

    // Both boxes start empty until the caller sets start values.
    SetDate({});
    SetTime({});
    // Today takes the server's date from GetServerToday, not the local clock.
    connect(btnToday, &QPushButton::clicked, this, [this] { SetDate(GetServerToday()); });
    connect(btnClearDate, &QPushButton::clicked, this, [this] { SetDate({}); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnNO, &QPushButton::clicked, this, [this] { reject(); });
}

void TdlgDateTimeSelect::SetDate(const QDate& date) {
    datFKRQ->setDate(date);
}

QDate TdlgDateTimeSelect::Date() const {
    return datFKRQ->date();
}

void TdlgDateTimeSelect::SetTime(const QTime& time) {
    datTime->setTime(time);
}

QTime TdlgDateTimeSelect::Time() const {
    return datTime->time();
}

QDateTime TdlgDateTimeSelect::DateTime() const {
    if (!Date().isValid())
        return {};
    // An empty date gives a null QDateTime whatever the time box holds. Without WithTime, or with
    // an empty time box, the time part is midnight.
    return QDateTime(Date(), WithTime && Time().isValid() ? Time() : QTime(0, 0));
}

void TdlgDateTimeSelect::showEvent(QShowEvent* event) {
    TfrmBaseDialog2::showEvent(event);
    // Captions are set on every show rather than in the constructor, because WithTime is assigned
    // after construction.
    lblCaption->setText(WithTime ? QStringLiteral("时间选择器") : QStringLiteral("日期选择器"));
    setWindowTitle(lblCaption->text());
    lblDate->setText(WithTime ? QStringLiteral("预约施工时间：") : QStringLiteral("付款日期："));
    datTime->setVisible(WithTime);
    // In date-only mode the time box is both hidden and read-only.
    datTime->setReadOnly(!WithTime);
}

void TdlgDateTimeSelect::btnOKClick() {
    // The time box goes to AcceptDateEntries only with WithTime. When AcceptDateEntries returns
    // false, the dialog stays open and shows no message of its own.
    if (!AcceptDateEntries({datFKRQ, WithTime ? datTime : nullptr}))
        return;
    // A date-only prompt needs a date. With WithTime, both the date and the time must be filled
    // before accept.
    if (!WithTime && !Date().isValid()) {
        ShowInfoBox(QStringLiteral("付款日期不允许为空！"));
        return;
    }
    if (WithTime && (!Date().isValid() || !Time().isValid())) {
        ShowInfoBox(QStringLiteral("预约施工时间不允许为空！"));
        return;
    }
    accept();
}

#include "moc_TdlgDateTimeSelect.cpp"
