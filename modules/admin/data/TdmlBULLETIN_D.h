#pragma once

#include "TdmlBaseDBExp.h"

#include <QDate>
#include <memory>

namespace db {
class Transaction;
}

// Internal bulletins (table BULLETIN, shared by every company: no tenant filter). A new
// bulletin's number is drawn again when it is saved, inside the save's own transaction; on
// PostgreSQL the numbering is serialised, so two users saving at once get consecutive numbers.
class TdmlBULLETIN_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlBULLETIN_D(QObject* owner = nullptr);
    ~TdmlBULLETIN_D() override;

    // The panel's conditions; empty members add nothing.
    struct Filter {
        QString Category;
        QString Subject; // the subject ends with it
        QDate From;
        QDate To;
    };
    void Query(const Filter& filter);
    // The greatest number of the table plus one, eight digits with leading zeros.
    QString GetNextBulletinNo();
    // The categories used so far, ascending, after an empty entry.
    QStringList Categories();

    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;
    void qryClientDataBeforePost(db::ClientDataSet& dataSet) override;
    void qryClientDataAfterPost(db::ClientDataSet& dataSet) override;
    void qryClientDataAfterCancel(db::ClientDataSet& dataSet) override;
    void qryClientDataPostError(db::ClientDataSet& dataSet, const db::Error& error,
                                db::DataAction& action) override;

private:
    // Commits the save's transaction, or rolls it back; nothing when none is open.
    void EndTransaction(bool commit);
    std::unique_ptr<db::Transaction> transaction_;
};
