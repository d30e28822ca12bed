#pragma once

#include <QString>

// Config.ini beside the program: [System] CurVersion and UpdaterVersion, [login] CompID and
// UserID. The file is opened around each read or write; absent keys read as empty text. Section
// and key names match without regard to case, as other tools may write them differently.
class ConfigIni {
public:
    explicit ConfigIni(QString fileName);
    // Config.ini in the program's folder.
    static ConfigIni Default();

    const QString& FileName() const { return fileName_; }

    QString Read(const QString& section, const QString& key) const;
    // False when the file could not be written.
    bool Write(const QString& section, const QString& key, const QString& value);

    QString CurVersion() const { return Read(QStringLiteral("System"), QStringLiteral("CurVersion")); }
    QString UpdaterVersion() const {
        return Read(QStringLiteral("System"), QStringLiteral("UpdaterVersion"));
    }
    bool SetUpdaterVersion(const QString& version) {
        return Write(QStringLiteral("System"), QStringLiteral("UpdaterVersion"), version);
    }
    QString LoginCompID() const { return Read(QStringLiteral("login"), QStringLiteral("CompID")); }
    QString LoginUserID() const { return Read(QStringLiteral("login"), QStringLiteral("UserID")); }
    bool SetLogin(const QString& compId, const QString& userId);

private:
    QString fileName_;
};
