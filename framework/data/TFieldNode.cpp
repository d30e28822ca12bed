/*
 * Checks condition field names against one regular expression, compiled once on first use.
 */
#include "TFieldNode.h"

#include <QRegularExpression>

bool TFieldNode::IsValidSqlName(const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return pattern.match(name).hasMatch();
}
