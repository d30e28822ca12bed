#pragma once

#include "QueryFieldMap.h"
#include "SettleBillPostings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QWidget;
class QJsonArray;
class QJsonObject;
namespace db {
class ClientDataSet;
class DataSource;
} // namespace db
namespace dbctrls {
class DBEdit;
}

// What the workshop's windows read of the logged-in user and company.

// The logged-in user with the settle-bill rights (a manager holds every switch).
TSettleBillUser LoggedInSettleBillUser();
// The user sees costs: a manager, or switch 10003 "Y".
bool UserSeesCost();

// Fills a shop drop-down (empty first entry, value DeptID, text DeptName, ordered by DeptID) with the
// company's shops that are not disabled and that the user may choose: those of switch 10002, else
// the login shop for a user who is not a manager, else every shop.
void FillShopCombo(QComboBox* combo);
// The shops the user may see and choose: those of switch 10002, else the login shop for a user who
// is not a manager; empty: every shop.
QStringList VisibleShopIDs();
// The who-and-when row at the foot of a workshop editor: per (field, caption) a right-aligned caption
// and an edit bound to source, the time edits wide enough for a whole date and time. The editor makes
// the returned edits read-only.
QList<dbctrls::DBEdit*> AddStampRow(QWidget* footer, db::DataSource* source,
                                    const std::vector<std::pair<const char*, const char*>>& stamps);
// The "Records" of a picker's result text; empty for an empty or cancelled result.
QJsonArray PickerRecords(const QString& result);
// A record's value as text (numbers without a trailing ".0").
QString RecordText(const QJsonObject& record, const char* key);
// Writes a picker's records into the lines, one line each: the current line first (put in edit
// state; appended when there is none), then new lines; with several records every filled line is
// posted.
void FillLinesFromRecords(db::ClientDataSet& lines, const QJsonArray& records,
                          const std::function<void(const QJsonObject&)>& fill);
// The shop picker of a list: several of the visible shops; on OK picked and the panel's text and
// hint follow the choice. False when cancelled.
bool PickShops(QWidget* parent, const QStringList& visible, QStringList& picked, QLabel* panel);

// Query-dialog fields of the lists of documents made for a service line (work orders,
// requisitions) that stand for the source's value: per entry (field, column of the settle-bill line
// A, column of the redeemed service B, value without a source). Each field is given the source
// expression of the header query in the window's field map.
using TSourceFields = QList<std::tuple<const char*, const char*, const char*, const char*>>;
void AddSourceFields(QueryFieldMap& map, const TSourceFields& sources);
// The source expression of one column: A's value, else B's, else none.
QString SourceExpression(const char* settleBill, const char* redemption, const char* none);
