/*
 * Reads and writes the current company's Company row and its SystemParam row, and stores the logo
 * picture as a file whose path goes into SystemParam. Each database method gets its connection
 * through Conn, so a missing connection becomes a db::Error rather than a null dereference.
 * Two-choice settings are normalised in both directions by OneOf. Y/N switches go through YN when
 * saving and through the yes test when loading. LogoPath is written only by SaveLogo, so saving
 * the parameters leaves the logo in place.
 */
#include "TdmlSystemSet_D.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DbError.h"
#include "InsertRow.h"
#include "Query.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QString YN(bool on) {
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// A setting of two words: is when word is it, otherwise the other.
QString OneOf(const QString& word, const QString& is, const QString& otherwise) {
    // Example: loading with (value, kServicesFirst, kGoodsFirst) turns any value other than
    // services-first, empty included, into goods-first.
    return word == is ? is : otherwise;
}

db::Connection& Conn(db::Connection* conn) {
    if (!conn)
        throw db::Error(QStringLiteral("没有数据库连接。"));
    return *conn;
}

} // namespace

TdmlSystemSet_D::TdmlSystemSet_D(QObject* owner) : TdmlBaseDataModule(owner) {
    setObjectName(QStringLiteral("dmlSystemSet_D"));
}

std::optional<TdmlSystemSet_D::CompanyInfo> TdmlSystemSet_D::LoadCompanyInfo() {
    db::Query q(Conn(Connection),
                QStringLiteral(R"(SELECT CompID, CompName, MainBusiness, Address, Linker, Tel, Phone, EMail
                    FROM Company
                    WHERE CompID = :CompID)"));
    q.bind(QStringLiteral("CompID"), GetCompID()).exec();
    // When the company has no Company row, the result is nullopt rather than an empty record.
    if (!q.next())
        return std::nullopt;
    CompanyInfo info;
    // Values are read by position, in the SELECT's column order.
    info.CompID = q.value(0).toLongLong();
    info.CompName = q.value(1).toString();
    info.MainBusiness = q.value(2).toString();
    info.Address = q.value(3).toString();
    info.Linker = q.value(4).toString();
    info.Tel = q.value(5).toString();
    info.Phone = q.value(6).toString();
    info.EMail = q.value(7).toString();
    return info;
}

void TdmlSystemSet_D::SaveCompanyInfo(const CompanyInfo& info) {
    db::Query q(Conn(Connection),
                QStringLiteral(R"(UPDATE Company SET CompName = :CompName, MainBusiness = :MainBusiness,
                Address = :Address, Linker = :Linker, Tel = :Tel, Phone = :Phone, EMail = :EMail,
                Updater = :Updater, UpdateTime = :UpdateTime
            WHERE CompID = :CompID)"));
    // Only an existing row is changed; Updater and UpdateTime come from the current user and the
    // server clock.
    q.bind(QStringLiteral("CompName"), info.CompName)
        .bind(QStringLiteral("MainBusiness"), info.MainBusiness)
        .bind(QStringLiteral("Address"), info.Address)
        .bind(QStringLiteral("Linker"), info.Linker)
        .bind(QStringLiteral("Tel"), info.Tel)
        .bind(QStringLiteral("Phone"), info.Phone)
        .bind(QStringLiteral("EMail"), info.EMail)
        .bind(QStringLiteral("Updater"), GetUserName())
        .bind(QStringLiteral("UpdateTime"), GetServerDateTime())
        .bind(QStringLiteral("CompID"), GetCompID())
        .exec();
}

std::optional<TdmlSystemSet_D::SystemParams> TdmlSystemSet_D::LoadSystemParams() {
    db::Query q(Conn(Connection),
                QStringLiteral(R"(SELECT BusinessType, SupperStockOut, IntegralType, GenIntegral,
                        ConIntegral, ActivatedNewCar, SalerRequired, VNPrefix, PrintTitle, PrintFoot,
                        LogoPath, Requisitioned
                    FROM SystemParam
                    WHERE CompID = :CompID)"));
    q.bind(QStringLiteral("CompID"), GetCompID()).exec();
    if (!q.next())
        return std::nullopt;
    // Only a trimmed "Y" is true; "N", empty or NULL read as false.
    auto yes = [&](int i) { return q.value(i).toString().trimmed() == QLatin1String("Y"); };
    SystemParams p;
    // Saving reverses the test: only goods-first is kept and anything else is stored as
    // services-first, so both directions yield one of the two constants.
    p.BusinessType = OneOf(q.value(0).toString().trimmed(), kServicesFirst, kGoodsFirst);
    p.SupperStockOut = yes(1);
    p.IntegralType = OneOf(q.value(2).toString().trimmed(), kPointsOnTopUp, kPointsOnConsumption);
    p.GenIntegral = q.value(3).toDouble();
    p.ConIntegral = q.value(4).toDouble();
    p.ActivatedNewCar = yes(5);
    p.SalerRequired = yes(6);
    p.VNPrefix = q.value(7).toString();
    p.PrintTitle = q.value(8).toString();
    p.PrintFoot = q.value(9).toString();
    p.LogoPath = q.value(10).toString();
    p.Requisitioned = yes(11);
    return p;
}

void TdmlSystemSet_D::SaveSystemParams(const SystemParams& p) {
    db::Connection& conn = Conn(Connection);
    // The count decides between inserting the company's first row and updating the existing one.
    db::Query exists(conn, QStringLiteral("SELECT COUNT(*) FROM SystemParam WHERE CompID = :CompID"));
    exists.bind(QStringLiteral("CompID"), GetCompID());
    const QList<InsertRow::Value> values{
        {"BusinessType", OneOf(p.BusinessType, kGoodsFirst, kServicesFirst)},
        {"SupperStockOut", YN(p.SupperStockOut)},
        {"IntegralType", OneOf(p.IntegralType, kPointsOnConsumption, kPointsOnTopUp)},
        {"GenIntegral", p.GenIntegral},
        {"ConIntegral", p.ConIntegral},
        {"ActivatedNewCar", YN(p.ActivatedNewCar)},
        {"SalerRequired", YN(p.SalerRequired)},
        {"VNPrefix", p.VNPrefix},
        {"PrintTitle", p.PrintTitle.trimmed()},
        {"PrintFoot", p.PrintFoot.trimmed()},
        {"Requisitioned", YN(p.Requisitioned)},
    };
    if (exists.scalar().toInt() == 0) {
        // The insert puts CompID first, then the same values the update would set.
        InsertRow row("SystemParam", {{"CompID", GetCompID()}});
        for (const InsertRow::Value& v : values)
            row.add(v.first, v.second);
        row.exec(conn);
        return;
    }
    QStringList sets;
    for (const InsertRow::Value& v : values)
        sets << QStringLiteral("%1 = :%1").arg(QLatin1String(v.first));
    db::Query q(conn, QStringLiteral("UPDATE SystemParam SET %1 WHERE CompID = :CompID")
                          .arg(sets.join(QStringLiteral(", "))));
    for (const InsertRow::Value& v : values)
        q.bind(QLatin1String(v.first), v.second);
    q.bind(QStringLiteral("CompID"), GetCompID()).exec();
}

QString TdmlSystemSet_D::LogoFolder() {
    // The folder is per user, under the application's data location, and SaveLogo creates it when
    // needed.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(data).filePath(QStringLiteral("img"));
}

QString TdmlSystemSet_D::SaveLogo(const QByteArray& png) {
    const QString folder = LogoFolder();
    if (!QDir().mkpath(folder))
        throw db::Error(QStringLiteral("无法建立文件夹：%1").arg(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Logo.png"));
    QSaveFile file(path);
    // An empty picture is refused. QSaveFile writes to a temporary file and replaces Logo.png only
    // on commit, so a failed write keeps the previous logo.
    if (png.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
        throw db::Error(QStringLiteral("无法保存文件：%1").arg(path));
    // The file is written before the path is stored; when the company has no SystemParam row yet,
    // the UPDATE stores no path even though the file exists.
    db::Query q(Conn(Connection),
                QStringLiteral("UPDATE SystemParam SET LogoPath = :LogoPath WHERE CompID = :CompID"));
    // The path is stored with the platform's native separators.
    q.bind(QStringLiteral("LogoPath"), QDir::toNativeSeparators(path))
        .bind(QStringLiteral("CompID"), GetCompID())
        .exec();
    return path;
}

#include "moc_TdmlSystemSet_D.cpp"
