#include "Schema.h"

#include "SchemaManager.h"

namespace schema {

int programVersion() {
    return VT_SCHEMA_VERSION;
}

void apply(db::Connection& connection) {
    db::SchemaManager(connection, QStringLiteral(":/schema"), programVersion()).apply();
}

void ensure(db::Connection& connection) {
    db::SchemaManager(connection, QStringLiteral(":/schema"), programVersion()).ensure();
}

} // namespace schema
