#include "StockLedgerReport.h"

#include "Dialect.h"
#include "StateWords.h"
#include "StockDocuments.h"

namespace {

struct Pair {
    const char* name;
    bool in;           // counts RK (less CK) of its types; else CK (less RK)
    QStringList types; // empty: the types no other pair names
};

const QList<Pair>& pairs() {
    static const QList<Pair> list{
        {"QCRK", true, {QStringLiteral("期初库存")}},
        {"CGRK", true, {QStringLiteral("采购入库"), QStringLiteral("采购退货")}},
        {"QTRK", true, {QStringLiteral("其它入库")}},
        {"DBRK", true, {QStringLiteral("调拨入库")}},
        {"ZSJSCK", false, {QStringLiteral("装饰结算")}},
        {"XFKJSCK", false, {QStringLiteral("消费结算")}},
        {"XSDCK", false, {QStringLiteral("销售出库")}},
        {"NBLLCK", false, {QStringLiteral("内部领料")}},
        {"DBCK", false, {QStringLiteral("调拨出库")}},
        {"QTCK", false, {QStringLiteral("其它出库")}},
        {"DHCK", false, {QStringLiteral("积分兑换")}},
    };
    return list;
}

QString quoted(const QStringList& items) {
    QStringList out;
    for (const QString& s : items)
        out << QLatin1Char('\'') + s + QLatin1Char('\'');
    return out.join(QStringLiteral(", "));
}

QStringList namedTypes() {
    QStringList all;
    for (const Pair& p : pairs())
        all += p.types;
    return all;
}

// The line's value for a pair: its side of the document's type, the other side taken off.
QString pairValue(const Pair& p, bool amount) {
    const QString rk =
        amount ? QStringLiteral("COALESCE(L.RKNoTaxTotalSum, 0)") : QStringLiteral("COALESCE(L.RKAmount, 0)");
    const QString ck =
        amount ? QStringLiteral("COALESCE(L.CKNoTaxTotalSum, 0)") : QStringLiteral("COALESCE(L.CKAmount, 0)");
    const QString name = QString::fromLatin1(p.name);
    if (name == QLatin1String("QTRK"))
        return QStringLiteral(
                   "(CASE WHEN H.StockOrderType = '其它入库' OR H.StockOrderType NOT IN (%1) THEN %2 "
                   "ELSE 0 END)")
            .arg(quoted(namedTypes()), rk);
    if (name == QLatin1String("QTCK"))
        return QStringLiteral(
                   "(CASE WHEN H.StockOrderType = '其它出库' OR H.StockOrderType NOT IN (%1) THEN %2 "
                   "ELSE 0 END)")
            .arg(quoted(namedTypes()), ck);
    return QStringLiteral("(CASE WHEN H.StockOrderType IN (%1) THEN %2 ELSE 0 END)")
        .arg(quoted(p.types), p.in ? rk + QStringLiteral(" - ") + ck : ck + QStringLiteral(" - ") + rk);
}

} // namespace

QStringList StockLedgerPairs() {
    return {QStringLiteral("QC"),      QStringLiteral("QCRK"), QStringLiteral("CGRK"),
            QStringLiteral("QTRK"),    QStringLiteral("DBRK"), QStringLiteral("XSCK"),
            QStringLiteral("NBLLCK"),  QStringLiteral("DBCK"), QStringLiteral("DHCK"),
            QStringLiteral("QTCK"),    QStringLiteral("QM"),   QStringLiteral("ZSJSCK"),
            QStringLiteral("XFKJSCK"), QStringLiteral("XSDCK")};
}

ReportStatement StockLedgerStatement(const db::Dialect& dialect, const StockLedgerOptions& options) {
    const ReportFilter& f = options.Filter;
    QVariantMap p{{QStringLiteral("CompID"), options.CompID}};
    p.insert(billstate::Params());
    if (options.DepotID != 0)
        p.insert(QStringLiteral("DepotID"), options.DepotID);
    const auto depot = [&](const QString& column) {
        return options.DepotID != 0 ? QStringLiteral(" AND %1 = :DepotID").arg(column) : QString();
    };
    // Lines that count, as StockSum counts them; stock counts and price adjustments move no pair.
    const QString lines = StockDocuments::MovementLines();

    // Each pair's value per line; with a start date the lines after the end count in no pair.
    const bool bounded = f.From.isValid() && f.To.isValid();
    QStringList periodCols, zeroCols, sums;
    for (const Pair& pr : pairs()) {
        const QString n = QString::fromLatin1(pr.name);
        for (const bool amount : {false, true}) {
            const QString col = n + (amount ? QStringLiteral("JE") : QStringLiteral("SL"));
            const QString value =
                bounded ? QStringLiteral("CASE WHEN H.StockOrderDate <= :PeriodTo THEN %1 ELSE 0 END")
                              .arg(pairValue(pr, amount))
                        : pairValue(pr, amount);
            zeroCols << QStringLiteral("0 AS ") + col;
            periodCols << value + QStringLiteral(" AS ") + col;
            sums << QStringLiteral("SUM(%1) AS %1").arg(col);
        }
    }

    QStringList parts;
    if (f.From.isValid()) {
        // Opening: on hand now, less every movement from the start on; the same scan of the lines
        // gives the period's pairs.
        f.PeriodStart(QStringLiteral("H.StockOrderDate"), p); // binds :PeriodFrom
        parts = StockDocuments::OnHandBeforeParts(
            QStringLiteral("PeriodFrom"), QStringLiteral("QCSL"), QStringLiteral("QCJE"),
            options.DepotID != 0 ? QStringLiteral("DepotID") : QString(),
            QStringLiteral(", ") + zeroCols.join(QStringLiteral(", ")),
            QStringLiteral(", ") + periodCols.join(QStringLiteral(", ")));
        if (bounded)
            f.PeriodEnd(QStringLiteral("H.StockOrderDate"), p); // binds :PeriodTo of the CASE above
        // The period's lines summed per depot and goods item before they meet the stock on hand, so
        // the planner reads them by the documents' dates rather than every line of the company.
        parts[1] = QStringLiteral("SELECT CompID, DepotID, InvCode, SUM(QCSL) AS QCSL, SUM(QCJE) AS QCJE, ") +
                   sums.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + parts[1] +
                   QStringLiteral(") M GROUP BY CompID, DepotID, InvCode");
    } else {
        parts << QStringLiteral("SELECT L.CompID, H.DepotID, L.InvCode, 0 AS QCSL, 0 AS QCJE, ") +
                     periodCols.join(QStringLiteral(", ")) + lines + depot(QStringLiteral("H.DepotID")) +
                     f.PeriodEnd(QStringLiteral("H.StockOrderDate"), p);
    }

    QStringList out;
    for (const QString& side : {QStringLiteral("SL"), QStringLiteral("JE")}) {
        out << QStringLiteral("QC") + side;
        QString qm = QStringLiteral("QC") + side;
        for (const Pair& pr : pairs()) {
            const QString col = QString::fromLatin1(pr.name) + side;
            out << col;
            qm += (pr.in ? QStringLiteral(" + ") : QStringLiteral(" - ")) + col;
        }
        out << QStringLiteral("ZSJSCK%1 + XFKJSCK%1 + XSDCK%1 AS XSCK%1").arg(side);
        out << qm + QStringLiteral(" AS QM") + side;
    }

    ReportStatement s;
    s.Sql =
        QStringLiteral(
            R"(SELECT *
                    FROM (SELECT B.CompID, B.DepotID, B.InvCode, I.InvName, D.DepotName, I.InvStd,
                        I.InvClass, I.Invstyle AS InvStyle, I.Brand, I.Invunit AS InvUnit, I.Stockprice,
                        I.InvSpellCode, )") +
        out.join(QStringLiteral(", ")) +
        QStringLiteral(R"( FROM (SELECT CompID, DepotID, InvCode, SUM(QCSL) AS QCSL, SUM(QCJE) AS QCJE, )") +
        sums.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") +
        parts.join(QStringLiteral(" UNION ALL ")) +
        // Every row of B is the company's: goods and depots are joined on the bound company and
        // their own codes. Joined on B.CompID, the planner (which cannot count the groups of a
        // UNION and takes a tenth of its rows) merged on the company alone and compared every
        // goods code with every other, a cost that grew with the goods squared.
        QStringLiteral(
            R"() U
                    GROUP BY CompID, DepotID, InvCode) B
                    LEFT JOIN Inventory I ON I.CompID = :CompID AND I.InvCode = B.InvCode
                    LEFT JOIN Depot D ON D.CompID = :CompID AND D.DepotID = B.DepotID) B
                    WHERE 1 = 1)");
    if (f.Mode == 1)
        s.Sql += f.DialogCondition(p);
    else
        s.Sql += f.SearchIn(
            dialect,
            {QStringLiteral("B.InvCode"), QStringLiteral("B.InvName"), QStringLiteral("B.InvSpellCode")}, p);
    s.Sql += QStringLiteral(" ORDER BY InvCode, DepotID");
    s.Params = p;
    return s;
}
