#include "TPeriodBox.h"

#include "AssemblyUtils.h"
#include "PeriodPresets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

namespace {

// An edit showing this date shows nothing: the empty date.
const QDate kEmptyDate(1899, 12, 30);

} // namespace

TPeriodBox::TPeriodBox(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pnlPeriod"));
    Today = [] { return GetServerToday(); };

    cbxPeriod = new QComboBox(this);
    cbxPeriod->setObjectName(QStringLiteral("cbxPeriod"));
    cbxPeriod->addItems(PeriodPresets::Names());
    cbxPeriod->setCurrentIndex(-1);
    dtpFrom = MakeDateEdit(QStringLiteral("dtpFrom"), this);
    lblTo = new QLabel(QStringLiteral("至"), this);
    lblTo->setObjectName(QStringLiteral("lblTo"));
    dtpTo = MakeDateEdit(QStringLiteral("dtpTo"), this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(cbxPeriod);
    layout->addWidget(dtpFrom);
    layout->addWidget(lblTo);
    layout->addWidget(dtpTo);

    connect(cbxPeriod, &QComboBox::activated, this, [this] {
        ApplyPreset();
        emit PresetChosen(Preset());
    });
}

QDateEdit* TPeriodBox::MakeDateEdit(const QString& name, QWidget* parent) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setMinimumDate(kEmptyDate);
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setDate(kEmptyDate);
    // Never narrower than the date and its calendar button: a crowded criteria bar takes its room
    // from the text boxes instead.
    edit->setMinimumWidth(std::max(110, edit->sizeHint().width()));
    return edit;
}

void TPeriodBox::SetDate(QDateEdit* edit, const QDate& date) {
    edit->setDate(date.isValid() ? date : kEmptyDate);
}

QDate TPeriodBox::DateOf(const QDateEdit* edit) {
    const QDate d = edit->date();
    return d == kEmptyDate ? QDate() : d;
}

QString TPeriodBox::Preset() const {
    return cbxPeriod->currentText();
}

void TPeriodBox::SetPreset(const QString& preset) {
    const int index = cbxPeriod->findText(preset);
    cbxPeriod->setCurrentIndex(index);
    if (index >= 0)
        ApplyPreset();
}

void TPeriodBox::ApplyPreset() {
    const QString preset = Preset();
    if (preset == PeriodPresets::Custom) {
        SetDate(dtpFrom, {});
        SetDate(dtpTo, {});
        SetLocked(false);
        return;
    }
    QDate from;
    QDate to;
    if (!PeriodPresets::Range(preset, Today ? Today() : QDate::currentDate(), &from, &to))
        return;
    SetDate(dtpFrom, from);
    SetDate(dtpTo, to);
    SetLocked(true);
}

void TPeriodBox::SetCustom(const QDate& from, const QDate& to) {
    cbxPeriod->setCurrentIndex(cbxPeriod->findText(PeriodPresets::Custom));
    SetLocked(false);
    SetDate(dtpFrom, from);
    SetDate(dtpTo, to);
}

QDate TPeriodBox::From() const {
    return DateOf(dtpFrom);
}

QDate TPeriodBox::To() const {
    return DateOf(dtpTo);
}

bool TPeriodBox::DatesLocked() const {
    return dtpFrom->isReadOnly();
}

void TPeriodBox::SetLocked(bool locked) {
    dtpFrom->setReadOnly(locked);
    dtpTo->setReadOnly(locked);
}

#include "moc_TPeriodBox.cpp"
