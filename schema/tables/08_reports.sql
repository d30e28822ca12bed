-- Scratch tables of the report windows. Rows of one run carry CompID and the window's TempID;
-- TimeStamp (the server date of the run) lets a run clear the company's stale rows.

-- Daily turnover report: the settle bills up to the end of the period.
CREATE TABLE IF NOT EXISTS V_SettleBill (
  CompID bigint NOT NULL,
  TempID bigint NOT NULL,
  TimeStamp timestamp,
  BillID bigint,
  BillNumber varchar(20),
  BillDate timestamp,
  PaidDate timestamp,
  SellDeptID varchar(10),
  PersonID varchar(10),
  Accounter varchar(30),
  BillState varchar(10),
  ClientSource varchar(20),
  VehicleID bigint,
  VipCardID bigint,
  CardNumber varchar(30),
  CardType varchar(6),
  CardName varchar(30),
  CardDate timestamp,
  ClientID bigint,
  ClientName varchar(40),
  ClientNumber varchar(10),
  TotalMoney double precision,
  BillDetail text
);
CREATE INDEX IF NOT EXISTS IX_V_SettleBill_Run ON V_SettleBill (CompID, TempID, BillID);
CREATE INDEX IF NOT EXISTS IX_V_SettleBill_Time ON V_SettleBill (CompID, TimeStamp);

-- Daily turnover report: one row per turnover event of the period.
CREATE TABLE IF NOT EXISTS V_BillMX (
  CompID bigint NOT NULL,
  TempID bigint NOT NULL,
  TimeStamp timestamp,
  BillID bigint,
  BillNumber varchar(20),
  BillDate timestamp,
  OrderDate timestamp,
  SellDeptID varchar(10),
  PersonID varchar(10),
  ClientSource varchar(20),
  VehicleID bigint,
  VehicleNumber varchar(20),
  VehicleStyle varchar(30),
  VipCardID bigint,
  CardNumber varchar(30),
  CardType varchar(6),
  CardName varchar(30),
  CardDate timestamp,
  ClientID bigint,
  ClientNumber varchar(10),
  ClientName varchar(40),
  BillDetail text,
  TotalMoney double precision,
  PayType1 varchar(20),
  PayType2 varchar(20),
  PayType3 varchar(20),
  PayNumber1 double precision,
  PayNumber2 double precision,
  PayNumber3 double precision,
  PaidMoney double precision,
  PayType4 varchar(20),
  JEKPaidMoney double precision,
  DeptName varchar(30),
  PERSON_NAME varchar(30),
  Accounter varchar(30),
  AccountType varchar(10),
  BusinessType varchar(10)
);
CREATE INDEX IF NOT EXISTS IX_V_BillMX_Run ON V_BillMX (CompID, TempID, BillDate);
CREATE INDEX IF NOT EXISTS IX_V_BillMX_Time ON V_BillMX (CompID, TimeStamp);

-- Sales ledger report: one row per receipt item of the period with its payment shares.
CREATE TABLE IF NOT EXISTS V_AccountOrder (
  CompID bigint NOT NULL,
  TempID bigint NOT NULL,
  TimeStamp timestamp,
  OrderID bigint,
  OrderItemID bigint,
  BillID bigint,
  Billtype varchar(10),
  PayNumberSum double precision,
  PayType1 varchar(20),
  PayType2 varchar(20),
  PayType3 varchar(20),
  PayNumber1 double precision,
  PayNumber2 double precision,
  PayNumber3 double precision,
  PayType4 varchar(20),
  JEKPaidMoney double precision
);
CREATE INDEX IF NOT EXISTS IX_V_AccountOrder_Run ON V_AccountOrder (CompID, TempID, OrderID, OrderItemID);
CREATE INDEX IF NOT EXISTS IX_V_AccountOrder_Bill ON V_AccountOrder (CompID, TempID, BillID);
CREATE INDEX IF NOT EXISTS IX_V_AccountOrder_Time ON V_AccountOrder (CompID, TimeStamp);

-- Sales ledger report: one row per ledger entry.
CREATE TABLE IF NOT EXISTS V_BillHZ (
  CompID bigint NOT NULL,
  TempID bigint NOT NULL,
  TimeStamp timestamp,
  BillID bigint,
  BillNumber varchar(30),
  BillDate timestamp,
  SellDeptID varchar(30),
  SettleDeptID varchar(30),
  VipCardID bigint,
  VehicleID bigint,
  ClientSource varchar(20),
  PersonID varchar(20),
  SettleBillType varchar(10),
  Memo varchar(250),
  ServiceID varchar(20),
  ServiceName varchar(60),
  ServiceType varchar(30),
  SettleType varchar(10),
  BusinessType varchar(10),
  Sort double precision,
  iJEKPaidMoney double precision,
  iBillMoney double precision,
  Cost double precision,
  Bonus double precision,
  VehicleNumber varchar(20),
  VehicleStyle varchar(30),
  CardNumber varchar(30),
  CardName varchar(30),
  CardDate timestamp,
  CardType varchar(6),
  ClientName varchar(40),
  MobilePhone varchar(30),
  SellDeptName varchar(60),
  SettleDeptName varchar(30),
  PERSON_NAME varchar(30),
  IsRequisitioned varchar(1),
  IsComplete varchar(1)
);
CREATE INDEX IF NOT EXISTS IX_V_BillHZ_Run ON V_BillHZ (CompID, TempID, BillID);
CREATE INDEX IF NOT EXISTS IX_V_BillHZ_Time ON V_BillHZ (CompID, TimeStamp);
