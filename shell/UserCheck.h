#pragma once

#include "LoginOutcome.h"
#include "LoginSession.h"

namespace db {
class Connection;
}

// Whether a user of a company may log in: the PERSON row exists, is a system user, is not disabled
// and its stored password value matches the typed password (PasswordHash; an empty password never
// matches). A value of the older digest form is replaced by the current form on that login.
// Field messages name edtUserID. Database failures throw db::Error.
class UserCheck {
public:
    static LoginOutcome CheckUser(db::Connection& connection, const QString& compIdText,
                                  const QString& userIdText, const QString& password, LoginSession* session);
    // Replaces the verified older value of the user's password by the current form, unless the row
    // changed meanwhile. A failure leaves the older value, which keeps working.
    static void UpgradePassword(db::Connection& connection, qint64 compId, const QString& userId,
                                const QString& stored, const QString& password);
    // The user ID as PERSON keeps it: ASCII letters upper-cased, everything else as typed.
    static QString UpperAscii(const QString& text);
};
