#pragma once

#include <QString>

namespace db {
class Connection;
}

// Creates a company on a database: the Company row, one shop with its depot, the company's
// SystemParam row with the default settings, and a manager who may log in. The manager gets every
// right of every function of the rights template (the first user must be able to grant them all)
// and the default switches.
class CompanyCreator {
public:
    struct Options {
        qint64 compId = 0; // 0: the next free number
        QString companyName;
        QString shopId = QStringLiteral("0001"); // the four-digit form of automatic shop numbers
        QString shopName = QStringLiteral("总店");
        QString userId = QStringLiteral("ADMIN"); // stored in upper case, as the login compares it
        QString userName = QStringLiteral("管理员");
        QString password; // required; see generatePassword
    };

    explicit CompanyCreator(db::Connection& connection);

    // Applies the schema, then writes the company in one transaction. Returns its CompID. Throws
    // db::Error for invalid options, an existing company or a database failure; nothing is written
    // then.
    qint64 create(const Options& options);

    // A random password of letters and digits, without look-alike characters.
    static QString generatePassword(int length = 12);

private:
    db::Connection& m_conn;
};
