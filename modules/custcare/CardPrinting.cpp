/*
 * Reads the company's print title, footer and logo path, then prepares a card report. The card row
 * and its lines become the report's data sources, and the row's fields also become variables. The
 * bill heading, footer and logo are then applied on top. Load supplies the settings that
 * PrepareCardReport expects.
 */
#include "CardPrinting.h"

#include "BillPrinting.h"
#include "ParamUtils.h"
#include "ReportEngine.h"
#include "TableDataSource.h"
#include "WorkshopUtils.h"

TCardPrintSettings TCardPrintSettings::Load() {
    // Only the logo path is trimmed; the title and footer keep their text as stored.
    return {LoggedInParam(QStringLiteral("20009")), LoggedInParam(QStringLiteral("20010")),
            LoggedInParam(QStringLiteral("20011")).trimmed()};
}

bool PrepareCardReport(report::ReportEngine& engine, const QString& name, const QVariantMap& row,
                       const QVector<QVariantMap>& lines, const TCardPrintSettings& settings) {
    // Returns before binding anything, so a failed load leaves no data sources set.
    if (!engine.loadTemplate(name))
        return false;
    engine.bindDataSource(QStringLiteral("dsData"),
                          std::make_shared<report::TableDataSource>(QVector<QVariantMap>{row}));
    engine.bindDataSource(QStringLiteral("dsDetail"), std::make_shared<report::TableDataSource>(lines));
    // Each key of the row also becomes a report variable of the same name, so memos can read
    // header values without going through dsData.
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        engine.setVariable(it.key(), it.value());
    FillBillHeading(engine, QStringLiteral("会员卡结算单"), settings.PrintTitle, settings.LogoPath, nullptr);
    engine.setObjectText(QStringLiteral("MEMPRINTFOOT"), settings.PrintFoot);
    return true;
}
