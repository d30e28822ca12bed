#include "LocalTimeZone.h"

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace db {

void cacheLocalTimeZone() {
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", QByteArray(":/etc/localtime"));
    tzset();
}

} // namespace db
