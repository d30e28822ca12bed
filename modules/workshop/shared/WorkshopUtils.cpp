/*
 * Helpers shared by the workshop's windows. They read the logged-in user's rights, cost visibility
 * and visible shops, and fill shop drop-downs. They build the read-only who-and-when footer of an
 * editor. They turn a picker's JSON result into dataset lines and run the multi-shop picker. They
 * also build the SQL expressions that take a column from the settle-bill line A, else the redeemed
 * service B.
 */
#include "WorkshopUtils.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "DBEdit.h"
#include "DataFillers.h"
#include "DeptUtils.h"
#include "DisplayFormat.h"
#include "ParamUtils.h"
#include "PublicUtils.h"
#include "TdlgDeptSelector.h"
#include "TextUtils.h"
#include "UserRights.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>

TSettleBillUser LoggedInSettleBillUser() {
    TSettleBillUser u;
    // Assigning through the TBillRights base copies only the rights part into u; the company and
    // user name are then set on their own.
    static_cast<TBillRights&>(u) = LoggedInBillRights();
    u.CompID = GetCompID();
    u.UserName = GetUserName();
    return u;
}

bool UserSeesCost() {
    return MaySeeCostPrices(LoggedInParam(QString::fromLatin1(kSeeCostParam)));
}

QStringList VisibleShopIDs() {
    // The qualified call reaches the global three-argument overload, not this function again.
    return ::VisibleShopIDs(LoggedInParam(QStringLiteral("10002")), IsUserManager(), GetLoginDeptID());
}

QList<dbctrls::DBEdit*> AddStampRow(QWidget* footer, db::DataSource* source,
                                    const std::vector<std::pair<const char*, const char*>>& stamps) {
    auto* layout = new QHBoxLayout(footer);
    QList<dbctrls::DBEdit*> edits;
    for (const auto& [field, text] : stamps) {
        auto* label = new QLabel(QString::fromUtf8(text), footer);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(label);
        auto* e = new dbctrls::DBEdit(footer);
        e->setObjectName(QStringLiteral("edt") + QLatin1String(field));
        e->bind(source, QString::fromLatin1(field));
        // Fields ending in Time or Date get the width of a full sample date-time plus 16 pixels.
        if (QByteArray(field).endsWith("Time") || QByteArray(field).endsWith("Date"))
            e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) +
                               16);
        layout->addWidget(e);
        edits << e;
    }
    return edits;
}

void FillShopCombo(QComboBox* combo) {
    db::Connection* conn = GetConnection();
    if (!conn || !combo)
        return;
    QVariantMap params;
    FillCombo(combo, *conn, VisibleShopsSql(GetCompID(), VisibleShopIDs(), params), true, {}, {}, params);
}

QJsonArray PickerRecords(const QString& result) {
    // Text that is not valid JSON, or that has no "Records" key, gives an empty array.
    return QJsonDocument::fromJson(result.toUtf8()).object().value(QStringLiteral("Records")).toArray();
}

QString RecordText(const QJsonObject& record, const char* key) {
    const QJsonValue v = record.value(QString::fromLatin1(key));
    // A number such as 2.0 shows as plain text through plainNumber; a value that is neither number
    // nor string gives empty text.
    return v.isDouble() ? db::DisplayFormat::plainNumber(v.toDouble()) : v.toString();
}

void FillLinesFromRecords(db::ClientDataSet& lines, const QJsonArray& records,
                          const std::function<void(const QJsonObject&)>& fill) {
    // With one record the current line is filled and left unposted in edit state. With three, it
    // goes fill, post, append, fill, post, append, fill, post, so no empty line is left at the
    // end.
    for (int i = 0; i < records.size(); ++i) {
        if (lines.isEmpty())
            lines.append();
        else if (!lines.isEditing())
            lines.edit();
        fill(records[i].toObject());
        if (records.size() > 1) {
            lines.post();
            if (i + 1 < records.size())
                lines.append();
        }
    }
}

bool PickShops(QWidget* parent, const QStringList& visible, QStringList& picked, QLabel* panel) {
    TdlgDeptSelector picker(parent);
    picker.MultiSelect = true;
    picker.SetSelectedDeptIDs(picked.join(QLatin1Char(',')));
    picker.AllowedDeptIDs = QuoteListItems(visible.join(QLatin1Char(',')));
    picker.LoadShops();
    if (picker.exec() != QDialog::Accepted)
        return false;
    // SkipEmptyParts makes an empty selection an empty list rather than one empty ID.
    picked = picker.SelectedDeptIDs.split(QLatin1Char(','), Qt::SkipEmptyParts);
    panel->setToolTip(picker.SelectedDeptNames);
    // The text is shortened to the panel's width less 46 pixels, and never below zero.
    panel->setText(panel->fontMetrics().elidedText(picker.SelectedDeptNames, Qt::ElideRight,
                                                   qMax(0, panel->width() - 46)));
    return true;
}

QString SourceExpression(const char* settleBill, const char* redemption, const char* none) {
    // When a row has both a settle-bill line and a redemption, the settle-bill column A wins.
    return QStringLiteral(
               "(CASE WHEN A.BillItemID IS NOT NULL THEN A.%1 WHEN B.RedeemOrderID IS NOT NULL THEN "
               "B.%2 ELSE %3 END)")
        .arg(QString::fromLatin1(settleBill), QString::fromLatin1(redemption), QString::fromLatin1(none));
}

void AddSourceFields(QueryFieldMap& map, const TSourceFields& sources) {
    for (const auto& [field, a, b, none] : sources)
        map.Add(QString::fromLatin1(field), SourceExpression(a, b, none));
}
