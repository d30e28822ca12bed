-- Module framework: counters, the cached WeChat access token and the points movements.

-- Counters per company and name: record IDs (name = table) and daily bill serials (name = prefix
-- and date). IDValue is the last number handed out.
CREATE TABLE IF NOT EXISTS NewID (
  CompID bigint NOT NULL,
  IDName varchar(60) NOT NULL,
  IDValue bigint NOT NULL DEFAULT 0,
  PRIMARY KEY (CompID, IDName)
);

-- The WeChat official account's access token, shared by all companies; at most one row.
CREATE TABLE IF NOT EXISTS WeChatToken (
  access_token varchar(512),
  expires_in timestamp
);

-- One row per points movement of a VIP card: grants, reversals, adjustments and redemptions. A
-- redemption is a row of OrderType '积分兑换' whose lines are in RedeemOrder.
CREATE TABLE IF NOT EXISTS IntegralOrder (
  CompID bigint NOT NULL,
  OrderID bigint NOT NULL,
  IntegralBH varchar(20),
  CardID bigint,
  ClientID bigint,
  DeptID varchar(10),
  DepotID bigint,
  IntegralSum double precision,
  CodeID bigint,
  OrderDate timestamp,
  OrderType varchar(10),
  PersonID varchar(10),
  OrderState varchar(10),
  IsCensor varchar(1),
  IsCancel varchar(1),
  OldOrderID bigint,
  Memo varchar(250),
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  Censor varchar(30),
  CheckoutDate timestamp,
  Accounter varchar(30),
  AccountDate timestamp,
  PRIMARY KEY (CompID, OrderID)
);
CREATE INDEX IF NOT EXISTS IX_IntegralOrder_Card ON IntegralOrder (CompID, CardID);
CREATE INDEX IF NOT EXISTS IX_IntegralOrder_Code ON IntegralOrder (CompID, CodeID, OrderType);
CREATE INDEX IF NOT EXISTS IX_IntegralOrder_Date ON IntegralOrder (CompID, OrderDate);
CREATE INDEX IF NOT EXISTS IX_IntegralOrder_BH ON IntegralOrder (CompID, IntegralBH);
