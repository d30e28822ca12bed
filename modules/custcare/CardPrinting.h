#pragma once

#include <QString>
#include <QVariantMap>
#include <QVector>

namespace report {
class ReportEngine;
}

// The company's print settings the card printouts use (20009, 20010, 20011).
struct TCardPrintSettings {
    QString PrintTitle;
    QString PrintFoot;
    QString LogoPath;
    // Read on the module's connection.
    static TCardPrintSettings Load();
};

// Loads report/<name>.fr3 for a card document: row as dsData, lines as dsDetail; the memo MEMTITLE
// reading "会员卡结算单" gets the print title in front, MEMPRINTFOOT the print footer, the picture
// PICTLOGO the logo (shrunk into its box). False when the template is missing or damaged; the
// engine's errorText() then says so.
bool PrepareCardReport(report::ReportEngine& engine, const QString& name, const QVariantMap& row,
                       const QVector<QVariantMap>& lines, const TCardPrintSettings& settings);
