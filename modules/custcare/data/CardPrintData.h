#pragma once

#include "TopUpPostings.h"
#include "VipCardRules.h"

#include <QVariantMap>
#include <QVector>

// What the card's and the top-up's printouts read: rows under the tables' own column names.

// The card (dsData): the VipCard columns with the names of its shop (DeptName), client (ClientName,
// MobilePhone), vehicle (VehicleBrand, VehicleStyle) and salesperson (PERSON_NAME).
QVariantMap CardPrintRow(const TVipCard& card);
// Its items (dsDetail), the VipCardItem columns.
QVector<QVariantMap> CardItemPrintRows(const QVector<TVipCardItem>& items);
// The top-up (dsData): the FillCard columns with the card's number, name and kind, the plate, the
// client, the shop and salesperson names and the company's telephone tel.
QVariantMap TopUpPrintRow(const TTopUp& topUp, const QString& tel);
// Its lines (dsDetail), the FillCardItem columns with ServiceName.
QVector<QVariantMap> TopUpLinePrintRows(const TTopUp& topUp);
