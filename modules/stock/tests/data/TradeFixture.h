#pragma once

#include "StockFixture.h"
#include "TPaymentInfo.h"

#include <QStringList>

// StockFixture with a supplier (501) and a customer (601), and purchase and sales bills whose header
// carries its style, partner and totals as a saved bill has them.
class TradeFixture : public StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        exec("INSERT INTO Client (CompID, ClientID, ClientNumber, ClientName, ClientType, Disabled) VALUES "
             "(1, 501, 'S001', '甲供应商', 'S', 'N'), (1, 601, 'C001', '乙客户', 'C', 'N')");
    }

    // A bill in 在制 of a purchase or sales type with its lines (price with tax 1.13 times the price
    // when tax13), freight added to the total.
    qint64 tradeBill(const QString& type, const QString& style, const std::vector<Line>& lines,
                     double carry = 0) {
        const QString prefix = type == QStringLiteral("采购入库")   ? QStringLiteral("CG-")
                               : type == QStringLiteral("采购退货") ? QStringLiteral("CT-")
                                                                    : QStringLiteral("XS-");
        const qint64 id = writeBill(type, prefix, 11, lines);
        double taxTotal = 0;
        for (const Line& l : lines)
            taxTotal += l.taxAmount >= 0 ? l.taxAmount : l.quantity * l.price;
        db::Query(conn(),
                  "UPDATE StockOrder SET Style = :S, ClientID = :Cl, TaxTotalSum = :T, CarrySum = :F, "
                  "TotalSum = :Total, SettleSum = 0, RemainSum = :Total, IsCensor = 'N', IsCancel = "
                  "'N', Returned = :R WHERE StockOrderID = :ID")
            .bind("S", style)
            .bind("Cl", type == QStringLiteral("销售出库") ? 601 : 501)
            .bind("T", taxTotal)
            .bind("F", carry)
            .bind("Total", taxTotal + carry)
            .bind("R", type == QStringLiteral("采购退货") ? "Y" : "N")
            .bind("ID", id)
            .exec();
        return id;
    }

    static TPaymentInfo pay(double cash, double bank = 0) {
        TPaymentInfo p;
        p.PayType1 = QStringLiteral("现金");
        p.PayNumber1 = cash;
        if (bank != 0) {
            p.PayType2 = QStringLiteral("银行");
            p.PayNumber2 = bank;
        }
        p.Confirmed = true;
        return p;
    }

    struct BillRow {
        QString state;
        double settle = 0, remain = 0;
        QString censor, cancel;
        bool operator==(const BillRow&) const = default;
    };
    friend std::ostream& operator<<(std::ostream& os, const BillRow& b) {
        return os << b.state.toStdString() << " settle " << b.settle << " remain " << b.remain << " censor "
                  << b.censor.toStdString() << " cancel " << b.cancel.toStdString();
    }

    BillRow bill(qint64 id) {
        db::Query q(conn(), "SELECT State, SettleSum, RemainSum, COALESCE(IsCensor, 'N'), COALESCE(IsCancel, "
                            "'N') FROM StockOrder WHERE CompID = 1 AND StockOrderID = :ID");
        q.bind("ID", id).exec();
        if (!q.next())
            return {};
        return {q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toString(),
                q.value(4).toString()};
    }

    // Every voucher of the company with its items, one text per item in the order written:
    // number, account type, the three amounts, their sum, partner | bill, item total, settled,
    // completed, memo.
    QStringList vouchers() {
        db::Query q(conn(),
                    "SELECT o.OrderNumber, o.AccountType, o.PayNumber1, o.PayNumber2, o.PayNumber3, "
                    "o.PayNumberSum, o.ClientID, i.BillID, i.TotalSum, i.SettleSum, i.IsCompleted, i.Memo "
                    "FROM AccountOrder o JOIN AccountOrderItem i ON i.CompID = o.CompID AND i.OrderID = "
                    "o.OrderID WHERE o.CompID = 1 ORDER BY o.OrderID, i.OrderItemID");
        q.exec();
        QStringList out;
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < 12; ++i) {
                const QVariant v = q.value(i);
                f << (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                          ? QString::number(v.toDouble())
                          : v.toString());
            }
            out << f.mid(0, 7).join(' ') + " | " + f.mid(7).join(' ');
        }
        return out;
    }

    QString number(qint64 id) {
        return db::Query(conn(),
                         "SELECT StockOrderNumber FROM StockOrder WHERE CompID = 1 AND StockOrderID = :ID")
            .bind("ID", id)
            .scalar()
            .toString();
    }

    // The copy a write-off wrote: its ID, or 0.
    qint64 copyOf(const QString& number) {
        return db::Query(conn(),
                         "SELECT StockOrderID FROM StockOrder WHERE CompID = 1 AND StockOrderNumber = :N")
            .bind("N", number)
            .scalar()
            .toLongLong();
    }
};
