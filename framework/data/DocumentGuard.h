#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace db {
class ClientDataSet;
class Connection;
} // namespace db

// The refusal of a save or delete whose document another desktop changed or deleted after it was loaded.
inline const QString kDocumentChangedText = QStringLiteral("该单据已被其他用户修改，请刷新后重试！");

// A field of the header that says whether the document may still change (its state, an audit or
// payment mark), and how the table's row holds it: the column of the same name, or an expression
// over the row where the field reads one (a column whose missing value reads as 'N').
struct TStateField {
    QString Field;
    QString Column = {};
};

// The header row that a document's save and delete hold on to: the table, the key fields that find
// the row (named as its columns) and the state fields it must still hold.
struct TDocumentGuard {
    QString Table;
    QStringList KeyFields;
    QList<TStateField> StateFields;
    QString RefusalText = kDocumentChangedText;
};

// The key and state values of a header row as the database held them when the editor loaded it.
struct TLoadedDocument {
    QVariantList Keys;
    QVariantList States;
};

// Thrown inside a save's or delete's transaction when the header is gone or no longer holds the
// loaded state.
struct TDocumentChanged {};

// The loaded values of head's current row; none for a row that was never saved.
std::optional<TLoadedDocument> LoadedDocument(const TDocumentGuard& guard, const db::ClientDataSet& head);

// What the database holds for the header row that head's current row names by its key fields: the
// value of every field of head that reads a column of the table as it is, and of every state field
// (through its expression, where it has one), keyed by field name. Read inside a save's transaction
// after its statements, it is the row the editor holds once the save commits, columns the database
// filled itself (defaults, triggers) included. Empty when there is no such row.
QVariantMap StoredDocument(db::Connection& conn, int compId, const TDocumentGuard& guard,
                           const db::ClientDataSet& head);

// Locks the header row (FOR UPDATE on PostgreSQL; SQLite's write transaction already holds the
// database) and throws TDocumentChanged unless it still holds every loaded value; money compares to
// the cent. Runs first inside the save's or delete's transaction, so nothing is written on a refusal
// and a posting of another desktop waits until the save is done.
void HoldLoadedDocument(db::Connection& conn, int compId, const TDocumentGuard& guard,
                        const TLoadedDocument& loaded);
