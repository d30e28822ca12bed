#pragma once

#include "ReportFilter.h"
#include "TdmlBaseDBExp.h"

// Call-back visits of the company ("客户回访") with the duty employee's name and department. A new
// visit gets its record ID, its daily "KHHF-" number, the type "客户回访", the state "登记" and
// 'N' for 是否会员; a preset telephone number (a call answered in the caller-ID window) fills it
// from the company's vehicle whose client has that mobile phone, and is then used up.
class TdmlClientVisit_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    explicit TdmlClientVisit_D(QObject* owner = nullptr);

    QString DefaultVisitType = QStringLiteral("客户回访");
    // The telephone number of the next new visit; cleared when that visit is started.
    QString PresetPhone;

    // The list: mode 0 with the filter's period (on the visit time), the satisfaction (empty: any)
    // and the search text; mode 1 with the query dialog's condition. Ordered by number.
    void Open(const ReportFilter& filter, const QString& satisfaction);
    // Fills the current visit from the first vehicle of the company whose client has the mobile
    // phone; only the telephone when there is none.
    void LookupPhone(const QString& phone);

    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;

    static const QStringList& SearchColumns();
    // The column a grid field stands for in the query dialog's condition; empty when not offered.
    static QString QualifiedField(const QString& fieldName);
};
