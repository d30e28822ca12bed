#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

namespace db {
class Connection;
}

// The paid settle bills of a caller: bills of the company in state 收讫 or 入帐 whose client has
// that mobile number, newest first, each with its lines written out as 消费明细.
class CallerHistory {
public:
    struct Bill {
        QString BillID;
        QString BillNumber;    // 结算单号
        QDateTime BillDate;    // 消费日期
        QString DeptName;      // 消费门店
        QString PersonName;    // 销售员
        QString CardNumber;    // 卡号
        QString CardType;      // 卡类型
        QString CardName;      // 卡名称
        QString ClientName;    // 客户姓名
        double TotalMoney = 0; // 消费金额
        QString Details;       // 消费明细
    };

    static std::vector<Bill> Load(db::Connection& connection, qint64 compId, const QString& mobilePhone);
    // One line of 消费明细: trimmed name, the paid amount in parentheses, and a closing "+".
    static QString DetailEntry(const QString& name, double paid);
};
