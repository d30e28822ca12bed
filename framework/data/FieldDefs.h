#pragma once

#include "FieldBuilders.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The business side of the field builders: the company column, and the columns that mark a row
// disabled and stamp who wrote and changed it.
namespace fielddefs {

inline db::FieldDef compId() {
    db::FieldDef d = def("CompID", db::FieldType::Integer, "企业号", true);
    d.inKey = true;
    return d;
}

// The columns that mark a row disabled and stamp who wrote and changed it, as each list labels them
// (登记人 or 创建人, 停用时间 or 停用日期, ...). The parts come in the order most tables keep them:
// Disabled, DisabledTime, Memo, Creator, CreateTime, Updater, UpdateTime; with memoFirst the memo
// leads. Only the parts asked for are given, so a list that keeps other columns between them asks
// twice.
struct StampSpec {
    enum Part { Disabled = 1, Memo = 2, Stamps = 4, All = Disabled | Memo | Stamps };
    const char* disabledTime = "停用时间";
    const char* creator = "登记人";
    const char* createTime = "登记时间";
    const char* updater = "变更人";
    const char* updateTime = "变更时间";
    const char* createTimeColumn = "CreateTime"; // the dictionary's column is spelled CreatTime
    int parts = All;
    bool memoFirst = false;
    QString timeFormat{}; // of CreateTime and UpdateTime; empty: the grid's own
    QStringList hidden{}; // the columns kept out of grids
};

inline QVector<db::FieldDef> StampFieldDefs(const StampSpec& spec = {}) {
    QVector<db::FieldDef> defs;
    const auto stampTime = [&spec](const char* name, const char* label) {
        db::FieldDef d = def(name, db::FieldType::DateTime, label);
        d.displayFormat = spec.timeFormat;
        return d;
    };
    if (spec.parts & StampSpec::Memo && spec.memoFirst)
        defs << text("Memo", 250, "备注");
    if (spec.parts & StampSpec::Disabled)
        defs << text("Disabled", 1, "停用")
             << def("DisabledTime", db::FieldType::DateTime, spec.disabledTime);
    if (spec.parts & StampSpec::Memo && !spec.memoFirst)
        defs << text("Memo", 250, "备注");
    if (spec.parts & StampSpec::Stamps)
        defs << text("Creator", 30, spec.creator) << stampTime(spec.createTimeColumn, spec.createTime)
             << text("Updater", 30, spec.updater) << stampTime("UpdateTime", spec.updateTime);
    for (db::FieldDef& d : defs)
        if (spec.hidden.contains(d.name, Qt::CaseInsensitive))
            d.visible = false;
    return defs;
}

// The columns that say who audited a bill and who booked it, and when: IsCensor, Censor, the audit
// time, Accounter, AccountDate, as each list labels them. The audit time's column is CheckOutDate in
// most tables and CheckoutDate in IntegralOrder and StockOrder.
struct AuditSpec {
    const char* isCensor = "已审核";
    const char* censor = "审核人";
    const char* checkOutTime = "审核时间";
    const char* accounter = "入帐人";
    const char* accountTime = "入帐时间";
    const char* checkOutColumn = "CheckOutDate";
    QString censoredAs{}; // how the statement reads IsCensor (e.g. "COALESCE(h.IsCensor, 'N')")
};

inline QVector<db::FieldDef> AuditFieldDefs(const AuditSpec& spec = {}) {
    db::FieldDef censored = text("IsCensor", 1, spec.isCensor);
    if (!spec.censoredAs.isEmpty())
        censored = readAs(censored, spec.censoredAs);
    return {censored, text("Censor", 30, spec.censor), dateTime(spec.checkOutColumn, spec.checkOutTime),
            text("Accounter", 30, spec.accounter), dateTime("AccountDate", spec.accountTime)};
}

// Who wrote a bill and when, and who changed it last.
inline QVector<db::FieldDef> stamps() {
    return StampFieldDefs({.creator = "制单人", .createTime = "制单时间", .parts = StampSpec::Stamps});
}

} // namespace fielddefs
