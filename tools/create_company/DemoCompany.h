#pragma once

#include <QString>

namespace db {
class Connection;
}

// The small set of base data a demonstration company gets, so that a newcomer can try a shop's day at
// once: the dictionaries a bill needs (payment methods, settle types, client sources, units, item
// classes, vehicle brands, job titles), three sales items, two work items, three goods with opening
// stock in the shop's depot, a technician, a client with a vehicle, a stored-value card type, a
// supplier, a second shop (分店) with its depot, and the receipts' title, footer and telephone.
// Written on the connection's open transaction; IDs are drawn from the company's counters.
void AddDemoData(db::Connection& conn, qint64 compId, const QString& shopId, qint64 depotId,
                 const QString& userName);
