/*
 * Lets a label act as a link to the dictionary dialog of one sort, and lets a combo box reload
 * that sort's entries when its list opens. The parameter builders produce compact JSON for
 * OpenFunctionWithRight. HandleDictLinkEvent and OpensDropDown take events as an event filter
 * receives them.
 */
#include "DictLinks.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DataFillers.h"
#include "DictUtils.h"
#include "ModuleUtils.h"
#include "PublicUtils.h"

#include <QComboBox>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>

QString DictDialogParams(const QString& moduleCaption, const QString& sortName, const QString& contentCaption,
                         const QString& valueCaption) {
    const QJsonObject params{{QStringLiteral("ModuleCaption"), moduleCaption},
                             {QStringLiteral("DictSort"), sortName},
                             {QStringLiteral("DictContentCaption"), contentCaption},
                             {QStringLiteral("DictValueCaption"), valueCaption}};
    // QJsonObject keeps its keys sorted, so the text lists DictContentCaption, DictSort,
    // DictValueCaption, ModuleCaption in that order, whatever the initialiser order. Compact
    // output has no blanks or line breaks.
    return QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact));
}

QString DictFunctionParams(const QString& sortName) {
    return DictDialogParams(sortName + QStringLiteral("维护"), sortName, sortName + QStringLiteral("名称"),
                            QStringLiteral("类型值"));
}

void MakeDictLink(QLabel* label, const QString& hint) {
    SetLabelAsLink(label, true);
    if (!hint.isEmpty())
        label->setToolTip(hint);
}

bool HandleDictLinkEvent(QLabel* label, const QString& sortName, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        label->setStyleSheet(QStringLiteral("color: blue;"));
        // Hover events return false so the label still receives them. Only the release is
        // consumed, after the dialog has been opened.
        return false;
    case QEvent::Leave:
        label->setStyleSheet({});
        return false;
    case QEvent::MouseButtonRelease:
        OpenFunctionWithRight(kDictFunctionID, DictFunctionParams(sortName));
        return true;
    default:
        return false;
    }
}

void RefillDictCombo(QComboBox* combo, const QString& sortName) {
    db::Connection* conn = GetConnection();
    // Without a connection the list is left as it is.
    if (!conn)
        return;
    const QString chosen = combo->currentText();
    FillDictCombo(combo, *conn, GetCompID(), sortName, false);
    // findText gives -1 when the old text is no longer listed, and qMax turns that into 0. For
    // example, a choice removed from the dictionary leaves the first entry selected.
    combo->setCurrentIndex(qMax(0, combo->findText(chosen)));
}

bool OpensDropDown(QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        return true;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only the Alt bit is tested, so Alt+Down also counts with other modifiers held. F4 counts
        // with any modifiers.
        return key->key() == Qt::Key_F4 ||
               (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier));
    }
    return false;
}
