/*
 * Combines a preset list with two date boxes. Choosing a preset fills both dates from Today and
 * locks them, while the custom entry clears and unlocks them. Today defaults to the server's date
 * and may be replaced. PresetChosen follows only a choice made in the list, because
 * QComboBox::activated is not emitted for changes made in code, so SetPreset and SetCustom raise
 * no signal.
 */
#include "TPeriodBox.h"

#include "AssemblyUtils.h"
#include "DateBox.h"
#include "PeriodPresets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

TPeriodBox::TPeriodBox(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pnlPeriod"));
    Today = [] { return GetServerToday(); };

    cbxPeriod = new QComboBox(this);
    cbxPeriod->setObjectName(QStringLiteral("cbxPeriod"));
    cbxPeriod->addItems(PeriodPresets::Names());
    // No preset is chosen at start: Preset() is empty and the dates stay as the boxes make them
    // until one is picked.
    cbxPeriod->setCurrentIndex(-1);
    dtpFrom = MakeDateBox(QStringLiteral("dtpFrom"), this);
    lblTo = new QLabel(QStringLiteral("至"), this);
    lblTo->setObjectName(QStringLiteral("lblTo"));
    dtpTo = MakeDateBox(QStringLiteral("dtpTo"), this);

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

// Never narrower than the date and its calendar button (the box's minimum): a crowded criteria bar
// takes its room from the text boxes instead.
dbctrls::DateBox* TPeriodBox::MakeDateBox(const QString& name, QWidget* parent) {
    auto* box = new dbctrls::DateBox(parent);
    box->setObjectName(name);
    return box;
}

QString TPeriodBox::Preset() const {
    return cbxPeriod->currentText();
}

void TPeriodBox::SetPreset(const QString& preset) {
    // An unknown preset leaves the list without a current entry, and the dates and lock stay as
    // they were.
    const int index = cbxPeriod->findText(preset);
    cbxPeriod->setCurrentIndex(index);
    if (index >= 0)
        ApplyPreset();
}

void TPeriodBox::ApplyPreset() {
    const QString preset = Preset();
    if (preset == PeriodPresets::Custom) {
        dtpFrom->clearValue();
        dtpTo->clearValue();
        SetLocked(false);
        return;
    }
    QDate from;
    QDate to;
    // With Today unset, the local date is used. A preset that Range does not know leaves the dates
    // and lock untouched.
    if (!PeriodPresets::Range(preset, Today ? Today() : QDate::currentDate(), &from, &to))
        return;
    dtpFrom->setDate(from);
    dtpTo->setDate(to);
    SetLocked(true);
}

void TPeriodBox::SetCustom(const QDate& from, const QDate& to) {
    // Setting the index in code does not run ApplyPreset, so the dates given below are not
    // cleared.
    cbxPeriod->setCurrentIndex(cbxPeriod->findText(PeriodPresets::Custom));
    SetLocked(false);
    dtpFrom->setDate(from);
    dtpTo->setDate(to);
}

QDate TPeriodBox::From() const {
    return dtpFrom->acceptedDate();
}

QDate TPeriodBox::To() const {
    return dtpTo->acceptedDate();
}

bool TPeriodBox::DatesLocked() const {
    // Only the first box is read; SetLocked always sets both alike.
    return dtpFrom->isReadOnly();
}

void TPeriodBox::SetLocked(bool locked) {
    dtpFrom->setReadOnly(locked);
    dtpTo->setReadOnly(locked);
}

#include "moc_TPeriodBox.cpp"
