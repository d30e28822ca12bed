/*
 * Imports sheet rows into a company's table, with one static layout per kind mapping sheet columns
 * to table columns. InsertSql turns a layout into one parameterised INSERT, which is prepared once
 * and rebound for every row. Import walks the rows after the two headings and skips empty names
 * and, for goods, codes already present. Each remaining row's cells are bound by their kind,
 * missing dictionary entries are added, a key is generated, and the row is inserted and committed
 * in its own transaction. A failure becomes RowError with RowCause's captions; ImportRows then
 * refreshes planner statistics, and the static helpers turn results into message texts.
 */
#include "TExcelImport.h"

#include "AssemblyUtils.h"
#include "BasisDataUtils.h"
#include "Connection.h"
#include "DbError.h"
#include "DisplayFormat.h"
#include "FieldCaptions.h"
#include "NumberText.h"
#include "PublicUtils.h"
#include "Query.h"
#include "Transaction.h"
#include "WorkbookReader.h"
#include "XlsError.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Money is held to the cent as a money field holds it (a price of 1.234 is imported as 1.23, as
// the lists show it).
enum class CellKind { Text, Number, Money, Dict };

// Sheet column (from 1) → table column.
struct ColumnMap {
    // One-based; Cell subtracts one to index the row.
    int Col;
    const char* Column;
    const char* Caption; // the column's heading in the sheet, as the list's card names the field
    CellKind Kind;
    const char* Sort = nullptr; // the dictionary sort of a Dict column
};

struct Layout {
    const char* Table;
    // A row whose cell here is empty is skipped, and the spell code is derived from this cell.
    int NameCol;             // the required column
    const char* SpellColumn; // takes the spell code of the required column
    std::vector<ColumnMap> Columns;
};

// The layouts are function-local statics, built on the first call and shared afterwards.
const Layout& LayoutOf(TExcelImport::Kind kind) {
    using K = CellKind;
    static const Layout service{"Service",
                                1,
                                "SpellCode",
                                {{1, "ServiceName", "项目名称", K::Text},
                                 {2, "ServiceType", "项目类别", K::Dict, "销售项目类别"},
                                 {3, "ServicePrice", "价格", K::Money},
                                 {4, "ServicePrice1", "销售价格1", K::Money},
                                 {5, "ServicePrice2", "销售价格2", K::Money},
                                 {6, "ServicePrice3", "销售价格3", K::Money},
                                 {7, "ManHour", "标准工时", K::Number},
                                 {8, "ServiceCost", "成本", K::Money},
                                 {9, "BonusType", "奖金计提方式", K::Text},
                                 {10, "BonusNumber", "奖金金额比例", K::Number},
                                 {11, "BonusPacksType", "套餐奖金计提方式", K::Text},
                                 {12, "BonusPacksNumber", "套餐奖金金额比例", K::Number},
                                 {13, "WXReserve", "微信预约", K::Text},
                                 {14, "WXServiceName", "预约名称", K::Text},
                                 {15, "WXServiceType", "预约类别名称", K::Text},
                                 {16, "Summary", "项目简介", K::Text},
                                 {17, "SaleInfo", "预约优惠说明", K::Text},
                                 {18, "Memo", "备注", K::Text}}};
    static const Layout workService{"WorkService",
                                    1,
                                    "SpellCode",
                                    {{1, "ServiceName", "项目名称", K::Text},
                                     {2, "ServiceType", "项目类别", K::Dict, "施工项目类别"},
                                     {3, "ManHour", "标准工时", K::Number},
                                     {4, "BonusPrice", "奖金单价", K::Money},
                                     {5, "WageService", "薪金类别", K::Dict, "施工项目薪金类别"},
                                     {6, "Memo", "备注", K::Text}}};
    // Goods start at column 2 because column 1 holds the goods code, which Import reads itself and
    // binds as InvCode.
    static const Layout inventory{"Inventory",
                                  2,
                                  "InvSpellCode",
                                  {{2, "InvName", "商品名称", K::Text},
                                   {3, "InvStd", "规格型号", K::Text},
                                   {4, "InvBarCode", "条形码", K::Text},
                                   {5, "InvUnit", "计量单位", K::Dict, "计量单位"},
                                   {6, "InvClass", "商品分类", K::Dict, "商品分类"},
                                   {7, "InvStyle", "商品类型", K::Dict, "商品类型"},
                                   {8, "StockPrice", "进价", K::Money},
                                   {9, "SellPrice", "零售价", K::Money},
                                   {10, "MinSellPrice", "最低限价", K::Money},
                                   {11, "StockWarning", "库存预警", K::Text},
                                   {12, "MaxStorage", "最高库存", K::Number},
                                   {13, "MinStorage", "最低库存", K::Number},
                                   {14, "BonusType", "奖金计提方式", K::Text},
                                   {15, "BonusNumber", "奖金金额比例", K::Number},
                                   {16, "CostObject", "成本对象", K::Dict, "成本对象"},
                                   {17, "VCodes", "适用车型", K::Text},
                                   {18, "InvOrigin", "产地", K::Dict, "产地"},
                                   {19, "Factory", "生产厂家", K::Text},
                                   {20, "UseTimes", "使用次数", K::Number},
                                   {21, "Memo", "备注", K::Text}}};
    static const Layout supplier{"Client",
                                 1,
                                 "SpellCode",
                                 {{1, "ClientName", "供应商名称", K::Text},
                                  {2, "ClientStyle", "供应商类型", K::Dict, "供应商类型"},
                                  {3, "ClientLinker", "联系人", K::Text},
                                  {4, "MobilePhone", "手机号码", K::Text},
                                  {5, "Telephone", "电话传真", K::Text},
                                  {6, "InitSum", "期初欠款", K::Money},
                                  {7, "Email", "电子邮件", K::Text},
                                  {8, "Area", "地区", K::Dict, "地区"},
                                  {9, "Address", "通讯地址", K::Text},
                                  {10, "Linker", "本方联系人", K::Text},
                                  {11, "InvoiceName", "开票名称", K::Text},
                                  {12, "InvoiceAddress", "开票地址", K::Text},
                                  {13, "AccountNumber", "帐号", K::Text},
                                  {14, "TaxNumber", "税号", K::Text},
                                  {15, "Bank", "开户银行", K::Text},
                                  {16, "Memo", "备注", K::Text}}};
    switch (kind) {
    case TExcelImport::Kind::Service:
        return service;
    case TExcelImport::Kind::WorkService:
        return workService;
    case TExcelImport::Kind::Inventory:
        return inventory;
    case TExcelImport::Kind::Supplier:
        break;
    }
    // Reached for Supplier and for any value the switch does not list.
    return supplier;
}

// The columns every kind writes besides its layout, in statement order.
QStringList ExtraColumns(TExcelImport::Kind kind) {
    switch (kind) {
    case TExcelImport::Kind::Service:
    case TExcelImport::Kind::WorkService:
        return {QStringLiteral("ServiceID")};
    case TExcelImport::Kind::Inventory:
        return {QStringLiteral("InvCode")};
    case TExcelImport::Kind::Supplier:
        break;
    }
    return {QStringLiteral("ClientID"), QStringLiteral("ClientNumber"), QStringLiteral("ClientType"),
            QStringLiteral("TotalSum"), QStringLiteral("RemainSum")};
}

// Column and parameter names are the same, so Import binds by column name. For WorkService this
// gives "INSERT INTO WorkService (CompID, ServiceID, ServiceName, ServiceType, ManHour,
// BonusPrice, WageService, Memo, SpellCode, Disabled, Creator, CreateTime) VALUES (:CompID,
// :ServiceID, …)", twelve parameters in all.
QString InsertSql(TExcelImport::Kind kind) {
    const Layout& layout = LayoutOf(kind);
    QStringList columns{QStringLiteral("CompID")};
    columns << ExtraColumns(kind);
    for (const ColumnMap& c : layout.Columns)
        columns << QString::fromLatin1(c.Column);
    columns << QString::fromLatin1(layout.SpellColumn) << QStringLiteral("Disabled")
            << QStringLiteral("Creator") << QStringLiteral("CreateTime");
    QStringList params;
    for (const QString& c : columns)
        params << QLatin1Char(':') + c;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(layout.Table), columns.join(QStringLiteral(", ")),
             params.join(QStringLiteral(", ")));
}

// A refusal naming a column the sheet fills names it by the sheet's heading ("【商品名称】内容太长").
QString RowCause(TExcelImport::Kind kind, const db::Error& error) {
    const Layout& layout = LayoutOf(kind);
    const QString column = error.field();
    QString caption;
    if (kind == TExcelImport::Kind::Inventory &&
        column.compare(QLatin1String("InvCode"), Qt::CaseInsensitive) == 0)
        caption = QStringLiteral("商品编码");
    // When several entries match, the last one wins.
    for (const ColumnMap& c : layout.Columns)
        if (column.compare(QLatin1String(c.Column), Qt::CaseInsensitive) == 0)
            caption = QString::fromUtf8(c.Caption);
    // The caption is swapped only when the text starts with the column's database caption in
    // brackets. Any other text, or a column the sheet does not fill, is returned unchanged.
    const QString named = QStringLiteral("【%1】").arg(db::fieldCaption(QLatin1String(layout.Table), column));
    if (caption.isEmpty() || !error.text().startsWith(named))
        return error.text();
    return QStringLiteral("【%1】").arg(caption) + error.text().mid(named.size());
}

// QList::value gives an invalid QVariant past the row's end, so a short row reads as empty text
// there.
QVariant Cell(const QList<QVariant>& row, int col) {
    return row.value(col - 1);
}

} // namespace

TExcelImport::TExcelImport(db::Connection& conn, int compId, const QString& userName)
    : m_conn(conn), m_compId(compId), m_userName(userName) {}

QString TExcelImport::CellText(const QVariant& cell) {
    if (!cell.isValid() || cell.isNull())
        return QString();
    switch (cell.typeId()) {
    // A whole double such as 13800000000.0 becomes "13800000000", while 1.5 goes through
    // plainNumber. The bound keeps the qint64 conversion exact.
    case QMetaType::Double: {
        const double d = cell.toDouble();
        // Whole numbers (telephone numbers, codes) read as Excel shows them.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return db::DisplayFormat::plainNumber(d);
    }
    case QMetaType::Bool:
        // Booleans become the words "True" and "False", not 1 or 0.
        return cell.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return cell.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return cell.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QTime:
        return cell.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        // A NUL never reaches the database (it would cut the text short or be refused).
        return cell.toString().remove(QChar(0)).trimmed();
    }
}

// Infinite or NaN doubles, and text that ReadClerkNumber rejects, all give 0.
double TExcelImport::CellNumber(const QVariant& cell) {
    if (cell.typeId() == QMetaType::Double) {
        const double d = cell.toDouble();
        return std::isfinite(d) ? d : 0;
    }
    // A number written as text, as a clerk writes it ("1,280", "１２").
    const db::ClerkNumber number = db::ReadClerkNumber(CellText(cell));
    const double d = number.value();
    return number.valid && std::isfinite(d) ? d : 0;
}

QList<QList<QVariant>> TExcelImport::ReadFile(Kind kind, const QString& path) const {
    const Layout& layout = LayoutOf(kind);
    xls::WorkbookReader::Limits limits;
    // Only as many columns as the layout's highest Col are read, for example 6 for work items and
    // 21 for goods.
    for (const ColumnMap& c : layout.Columns)
        limits.columns = std::max(limits.columns, c.Col);
    // 10002 rows: the two headings plus kMaxDataRows.
    limits.rows = kMaxDataRows + 2; // after the two headings
    limits.progress = OnReadProgress;
    const std::unique_ptr<xls::WorkbookReader> reader = xls::WorkbookReader::open(path, limits);
    // A workbook without sheets gives no rows, and Import then reports zero data rows.
    return reader->sheetNames().isEmpty() ? QList<QList<QVariant>>() : reader->rows(0);
}

TExcelImport::Result TExcelImport::ImportFile(Kind kind, const QString& path) {
    return ImportRows(kind, ReadFile(kind, path));
}

// Statistics are refreshed after a full import, or after a stopped one that kept rows. The
// RowError is rethrown unchanged, and any other exception passes through without statistics.
TExcelImport::Result TExcelImport::ImportRows(Kind kind, const QList<QList<QVariant>>& rows) {
    try {
        const Result result = Import(kind, rows);
        AnalyzeTables(kind);
        return result;
    } catch (const RowError& error) {
        // The rows before the failing one stay and get their statistics too.
        if (error.Imported > 0)
            AnalyzeTables(kind);
        throw;
    }
}

void TExcelImport::AnalyzeTables(Kind kind) {
    m_conn.analyze(
        {QString::fromLatin1(LayoutOf(kind).Table), QStringLiteral("Dict"), QStringLiteral("NewID")});
}

TExcelImport::Result TExcelImport::Import(Kind kind, const QList<QList<QVariant>>& rows) {
    const Layout& layout = LayoutOf(kind);
    Result result;
    // Never negative; a sheet holding only one heading row gives 0.
    result.DataRows = qMax(0, int(rows.size()) - 2);
    // Every parameter is bound again on each row, because each kind binds all of its layout and
    // extra columns, so no value carries over from the previous row.
    db::Query insert(m_conn, InsertSql(kind));
    // Prepared for every kind but used only for goods.
    db::Query existingCode(
        m_conn,
        QStringLiteral("SELECT COUNT(*) FROM Inventory WHERE CompID = :CompID AND InvCode = :InvCode"));
    // One server time stamps every row of the import.
    const QDateTime now = GetServerDateTime();

    // Index 2 is sheet row 3, and rowNumber is always index + 1.
    for (int index = 2; index < rows.size(); ++index) {
        const QList<QVariant>& row = rows.at(index);
        const QString rowNumber = QString::number(index + 1);
        const QString name = CellText(Cell(row, layout.NameCol));
        if (name.isEmpty()) {
            result.EmptyNameRows << rowNumber;
            continue;
        }
        QString invCode;
        // A goods code already held by the company skips the row as a duplicate and raises no
        // error. An empty code is generated further down.
        if (kind == Kind::Inventory) {
            invCode = CellText(Cell(row, 1));
            if (!invCode.isEmpty()) {
                existingCode.bind(QStringLiteral("CompID"), m_compId)
                    .bind(QStringLiteral("InvCode"), invCode);
                if (existingCode.scalar().toInt() > 0) {
                    result.DuplicateRows << rowNumber;
                    continue;
                }
            }
        }
        // Each row is written on its own: a failing row leaves nothing of itself (its dictionary
        // entries and counters included), and the rows before it stay.
        std::optional<db::Transaction> transaction;
        try {
            transaction.emplace(m_conn);
        } catch (const db::Error& error) {
            throw RowError{index + 1, error.text(), result.Imported, error.kind()};
        }
        try {
            for (const ColumnMap& c : layout.Columns) {
                const QString column = QString::fromLatin1(c.Column);
                const QVariant cell = Cell(row, c.Col);
                // Number and money cells are bound as doubles, and a blank or unreadable cell
                // gives 0.
                if (c.Kind == CellKind::Number || c.Kind == CellKind::Money) {
                    const double number = CellNumber(cell);
                    insert.bind(column, c.Kind == CellKind::Money ? db::RoundCents(number) : number);
                    continue;
                }
                QString text = CellText(cell);
                // The entry is added inside the row's transaction, so a failing row takes it back.
                // An empty cell adds no entry.
                if (c.Kind == CellKind::Dict && !text.isEmpty()) {
                    const QString sort = QString::fromUtf8(c.Sort);
                    if (!DictEntryExists(m_conn, m_compId, sort, text))
                        InsertDictEntry(m_conn, m_compId, sort, text, m_userName);
                }
                if (kind == Kind::Service && column == QLatin1String("WXReserve") && text.isEmpty())
                    text = QStringLiteral("N");
                // "y" becomes "Y", and anything other than Y or N becomes "N".
                if (kind == Kind::Inventory && column == QLatin1String("StockWarning")) {
                    text = text.toUpper();
                    if (text != QLatin1String("Y") && text != QLatin1String("N"))
                        text = QStringLiteral("N");
                }
                // Only for goods: any text other than the two accepted ones is stored as a single
                // space.
                if (kind == Kind::Inventory && column == QLatin1String("BonusType") &&
                    text != QStringLiteral("比例") && text != QStringLiteral("奖金"))
                    text = QStringLiteral(" ");
                insert.bind(column, text);
            }
            // Each kind takes its key from NextCode or NextID with its own prefix and counter
            // name. A goods row keeps its sheet code when it has one.
            switch (kind) {
            case Kind::Service:
                insert.bind(QStringLiteral("ServiceID"),
                            NextCode(m_conn, m_compId, QStringLiteral("XM"), QStringLiteral("ServiceID")));
                break;
            case Kind::WorkService:
                insert.bind(QStringLiteral("ServiceID"),
                            NextCode(m_conn, m_compId, QStringLiteral("SG"), QStringLiteral("WorkService")));
                break;
            case Kind::Inventory:
                insert.bind(QStringLiteral("InvCode"),
                            invCode.isEmpty()
                                ? NextCode(m_conn, m_compId, QStringLiteral("CH"), QStringLiteral("InvCode"))
                                : invCode);
                break;
            case Kind::Supplier: {
                insert.bind(QStringLiteral("ClientID"), NextID(m_conn, m_compId, QStringLiteral("Client")));
                insert.bind(QStringLiteral("ClientNumber"), NextCode(m_conn, m_compId, QStringLiteral("GF"),
                                                                     QStringLiteral("SupplierNumber")));
                insert.bind(QStringLiteral("ClientType"), QStringLiteral("S"));
                // As a supplier saved by hand: the opening debt is the whole debt, nothing paid.
                const double initSum = db::RoundCents(CellNumber(Cell(row, 6)));
                insert.bind(QStringLiteral("TotalSum"), initSum);
                insert.bind(QStringLiteral("RemainSum"), initSum);
                break;
            }
            }
            insert.bind(QStringLiteral("CompID"), m_compId);
            // The spell code comes from the required column's text, not from any sheet column.
            insert.bind(QString::fromLatin1(layout.SpellColumn), UpperSpellCode(name));
            insert.bind(QStringLiteral("Disabled"), QStringLiteral("N"));
            insert.bind(QStringLiteral("Creator"), m_userName);
            insert.bind(QStringLiteral("CreateTime"), now);
            insert.exec();
            transaction->commit();
        } catch (const db::Error& error) {
            transaction.reset(); // rolls the row back
            // Imported counts only the rows committed before this one.
            throw RowError{index + 1, RowCause(kind, error), result.Imported, error.kind()};
        }
        // Counted only after the commit succeeds; OnProgress is optional.
        ++result.Imported;
        if (OnProgress)
            OnProgress(result.Imported, result.DataRows);
    }
    return result;
}

// Only goods fill DuplicateRows, so the other kinds' text lists empty names only. Row numbers are
// joined with commas, for example "3,7", and the lines are separated by "\r".
QString TExcelImport::SkippedMessage(Kind kind, const Result& result) {
    if (result.Skipped() == 0)
        return QString();
    const QString comma = QStringLiteral(",");
    if (kind == Kind::Inventory)
        return QStringLiteral("未导入记录条数：%1,问题如下：\r商品编码重复：第%2行\r商品名称为空：第%3行")
            .arg(result.Skipped())
            .arg(result.DuplicateRows.join(comma), result.EmptyNameRows.join(comma));
    return QStringLiteral("未导入记录条数：%1,问题如下：\r项目名称为空：第%2行")
        .arg(result.Skipped())
        .arg(result.EmptyNameRows.join(comma));
}

// A duplicate-key error is replaced by a fixed sentence; any other cause keeps its text, which has
// already passed through RowCause.
QString TExcelImport::FailureMessage(const RowError& error) {
    const QString cause = error.Cause == db::ErrorKind::DuplicateKey
                              ? QStringLiteral("系统中已存在相同关键字的记录。")
                              : error.Text;
    return QStringLiteral("第%1行无法导入，导入已停止；此前已导入的%2条记录保留。\r%3")
        .arg(error.Row)
        .arg(error.Imported)
        .arg(cause);
}

// The goods dialog also offers .xlsx files; the other kinds offer .xls only.
QString TExcelImport::FileFilter(Kind kind) {
    if (kind == Kind::Inventory)
        return QStringLiteral("*.XLS (*.xls *.XLS);;*.XLSX (*.xlsx *.XLSX)");
    return QStringLiteral("*.XLS (*.xls *.XLS)");
}
