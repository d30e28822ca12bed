#pragma once

#include "LoginOutcome.h"
#include "LoginSession.h"

namespace db {
class Connection;
}

// Whether a user of a company may log in: the PERSON row exists, is a system user, is not disabled
// and its stored digest equals the digest of the upper-cased user ID followed by the password.
// Field messages name edtUserID. Database failures throw db::Error.
class UserCheck {
public:
    static LoginOutcome CheckUser(db::Connection& connection, const QString& compIdText,
                                  const QString& userIdText, const QString& password, LoginSession* session);
    // The user ID as PERSON keeps it: ASCII letters upper-cased, everything else as typed.
    static QString UpperAscii(const QString& text);
};
