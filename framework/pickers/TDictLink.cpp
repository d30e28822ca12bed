/*
 * Binds a label and a combo box to one dictionary sort through an event filter installed on both.
 * While editing is on, the label acts as a link: a click runs OnClick, or else opens the
 * dictionary dialog and then refills the combo. Opening the combo's list refills it regardless of
 * editing. SetEditing switches the label's link look on and off.
 */
#include "TDictLink.h"

#include "AssemblyUtils.h"
#include "DBComboBox.h"
#include "DataFillers.h"
#include "DictLinks.h"
#include "DictUtils.h"
#include "ModuleUtils.h"
#include "PublicUtils.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>

TDictLink::TDictLink(QLabel* label, QComboBox* combo, const QString& sortName, const QString& params,
                     QObject* parent)
    : QObject(parent), m_label(label), m_combo(combo), m_labelObject(label), m_comboObject(combo),
      m_sortName(sortName), m_params(params) {
    if (m_label)
        m_label->installEventFilter(this);
    if (m_combo)
        m_combo->installEventFilter(this);
}

void TDictLink::SetEditing(bool editing) {
    m_editing = editing;
    if (!m_label)
        return;
    // Leaving edit mode also clears a hover colour that would otherwise stay on if the mouse was
    // over the label.
    SetLabelAsLink(m_label, editing);
    if (!editing)
        m_label->setStyleSheet({});
}

void TDictLink::FillCombo() {
    db::Connection* conn = GetConnection();
    if (!m_combo || !conn || m_sortName.isEmpty())
        return;
    FillDictDBCombo(m_combo, *conn, GetCompID(), m_sortName, false);
    // A bound combo shows its field's value again among the new items.
    if (auto* bound = qobject_cast<dbctrls::DBComboBox*>(m_combo.data()))
        bound->readField();
}

bool TDictLink::eventFilter(QObject* watched, QEvent* event) {
    // The refill happens whether or not editing is on. Returning false passes the event on, so the
    // list still opens, now with fresh items.
    if (watched == m_comboObject && OpensDropDown(event)) {
        FillCombo();
        return false;
    }
    // Outside edit mode the label gets no hover colour, and a click does nothing here.
    if (watched != m_labelObject || !m_editing)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        m_label->setStyleSheet(QStringLiteral("color: blue;"));
        break;
    case QEvent::Leave:
        m_label->setStyleSheet({});
        break;
    case QEvent::MouseButtonRelease:
        // When set, OnClick replaces both the dialog and the refill.
        if (OnClick)
            OnClick();
        else {
            // The dictionary dialog is modal: once it is closed the list shows what was kept there.
            OpenFunctionWithRight(kDictFunctionID, m_params);
            FillCombo();
        }
        // The release is consumed on both paths, so the label does not handle the click itself.
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_TDictLink.cpp"
