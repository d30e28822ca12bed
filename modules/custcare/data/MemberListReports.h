#pragma once

#include "MemberListOptions.h"

// The member-list reports, each a statement over the company's cards or vehicles; mode 1 (the
// query-condition dialog) filters the listed columns by the dialog's condition instead of the
// report's own choices where a report says so.

// "过期会员统计": activated cards, not erased, whose end date has passed (on or before the horizon's
// date) or falls from today to the horizon; Custom: on or before the chosen date at 00:00. Mode 1: the
// dialog's condition instead of the end-date choice. Order: card number.
ReportStatement ExpiredCardStatement(const db::Dialect& dialect, const MemberListOptions& options);
// "客户流失分析": vehicles whose last bill is at least N days old (vehicles without a bill, or with
// one today, never). Mode 1: the dialog's condition instead of N. Order: plate.
ReportStatement LostClientStatement(const db::Dialect& dialect, const MemberListOptions& options);
// "会员流失分析": cards not erased by the days since their last bill (since opening when never used):
// more than N days (Came false) or 1 to N days (Came true); cards used today never appear. Order:
// days, card number.
ReportStatement LostVipCardStatement(const db::Dialect& dialect, const MemberListOptions& options);
// "会员余额统计": activated stored-value cards (erased ones too) with their balance; NoMoney keeps
// balances of 0 and below. Mode 1: the dialog's condition instead of NoMoney and the search. Order:
// card number.
ReportStatement CardRemainStatement(const db::Dialect& dialect, const MemberListOptions& options);
// "会员生日提醒": cards not erased whose holder (a client row) has a birthday FromDay to ToDay days
// from today (TS), with the mark column XZ "N". Order: days, card number.
ReportStatement BirthdayStatement(const db::Dialect& dialect, const MemberListOptions& options);

// The consumption record of one card: the service lines and goods lines of its settle bills (newest
// first) and its items.
ReportStatement CardServiceRecordStatement(int compId, qint64 cardId);
ReportStatement CardGoodsRecordStatement(int compId, qint64 cardId);
ReportStatement CardItemRecordStatement(int compId, qint64 cardId);
