#pragma once

#include <QByteArray>
#include <QString>

// The SCRAM-SHA-256 verifier PostgreSQL stores for a role's password, computed here so the password
// itself never reaches the server, its statement log or the statement text
// ("SCRAM-SHA-256$<iterations>:<salt>$<StoredKey>:<ServerKey>", all base64). The password must be
// printable ASCII, for which the server's preparation of passwords changes nothing. An empty salt
// draws a random one.
QString ScramVerifier(const QString& password, QByteArray salt = {}, int iterations = 4096);
// Whether a password is one ScramVerifier takes: 8 to 100 printable ASCII characters.
bool IsRolePasswordAcceptable(const QString& password);
