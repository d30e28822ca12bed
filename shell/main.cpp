#include "AppSettings.h"
#include "Connection.h"
#include "DbError.h"
#include "Schema.h"
#include "StartWindow.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

// The embedded default: one SQLite file in the user's data folder, unless VT_DATABASE names another
// connection ("DRIVER=QSQLITE;DataBase=..." or a PostgreSQL one).
db::ConnectionParams defaultDatabase() {
    const QString configured = qEnvironmentVariable("VT_DATABASE");
    if (!configured.isEmpty())
        return db::ConnectionParams::parse(configured);
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    db::ConnectionParams p;
    p.engine = db::Engine::SQLite;
    p.database = QDir(dir).filePath(QStringLiteral("carservice.db"));
    return p;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("carservice"));
    QApplication::setOrganizationName(QStringLiteral("carservice"));

    LoadAppSettings();
    StartWindow window;
    const db::ConnectionParams params = defaultDatabase();
    const QString where = params.engine == db::Engine::SQLite ? params.database : params.host + '/' + params.database;
    db::Connection conn;
    try {
        conn.open(params);
        if (params.engine == db::Engine::SQLite)
            schema::ensure(conn);
        window.setStatus(where,
                         QStringLiteral("数据库已就绪（结构版本 %1），服务器时间 %2。")
                             .arg(schema::programVersion())
                             .arg(conn.serverNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                         true);
    } catch (const db::Error& e) {
        window.setStatus(where, e.text(), false);
    }
    window.show();
    return app.exec();
}
