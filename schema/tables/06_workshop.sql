-- Work orders and walk-in settlement, card settlement: settle bills and their lines, receipt
-- vouchers with their bill rows and ledger lines, work orders and their lines.
-- Requisitions are stock documents (StockOrder of type '内部领料') and live with the stock tables.

-- Settle bill header. Walk-in bills ('装饰结算') and card bills ('项目卡结算', '金额卡结算') alike;
-- a write-off copy carries IsCancel 'Y' and OldBillID.
CREATE TABLE IF NOT EXISTS SettleBill (
  CompID bigint NOT NULL,
  BillID bigint NOT NULL,
  BillNumber varchar(20),
  BillDate timestamp,
  PersonID varchar(10),
  SellDeptID varchar(10),
  SettleDeptID varchar(10),
  DepotID bigint,
  VehicleID bigint,
  VipCardID bigint,
  -- Read by the work-order ledger report; the vehicle's client is the bill's client.
  ClientID bigint,
  ClientSource varchar(20),
  BillStyle varchar(10),
  SettleStyle varchar(10) DEFAULT '现款结算',
  SettleBillType varchar(10) DEFAULT '美容',
  TotalMoney double precision,
  PaidMoney double precision,
  PaidDate timestamp,
  JEKPaidMoney double precision,
  TotalCost double precision,
  BonusSum double precision,
  BillState varchar(10),
  Accounter varchar(30),
  AccountDate timestamp,
  IsCensor varchar(1) DEFAULT 'N',
  Censor varchar(30),
  CheckOutDate timestamp,
  IsCancel varchar(1) DEFAULT 'N',
  OldBillID bigint,
  Requisitioned varchar(1) DEFAULT 'N',
  Completed varchar(1) DEFAULT 'N',
  Memo varchar(250),
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  PRIMARY KEY (CompID, BillID)
);

CREATE INDEX IF NOT EXISTS IX_SettleBill_BillNumber ON SettleBill (CompID, BillNumber);
CREATE INDEX IF NOT EXISTS IX_SettleBill_BillDate ON SettleBill (CompID, BillDate);
CREATE INDEX IF NOT EXISTS IX_SettleBill_PaidDate ON SettleBill (CompID, PaidDate);
CREATE INDEX IF NOT EXISTS IX_SettleBill_AccountDate ON SettleBill (CompID, AccountDate);
CREATE INDEX IF NOT EXISTS IX_SettleBill_VehicleID ON SettleBill (CompID, VehicleID);
CREATE INDEX IF NOT EXISTS IX_SettleBill_VipCardID ON SettleBill (CompID, VipCardID);

-- Service lines.
CREATE TABLE IF NOT EXISTS SettleService (
  CompID bigint NOT NULL,
  BillItemID bigint NOT NULL,
  BillID bigint,
  ServiceID varchar(10),
  Price double precision,
  Agio double precision,
  iMoney double precision,
  iPaidMoney double precision,
  iJEKPaidMoney double precision,
  Cost double precision,
  Bonus double precision,
  PersonID varchar(10),
  SettleType varchar(10) DEFAULT '自付',
  IsDispatching varchar(1) DEFAULT 'N',
  IsComplete varchar(1) DEFAULT 'N',
  IsRequisitioned varchar(1) DEFAULT 'N',
  OldBillID bigint,
  OldBillItemID bigint,
  Memo varchar(250),
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  PRIMARY KEY (CompID, BillItemID)
);

CREATE INDEX IF NOT EXISTS IX_SettleService_BillID ON SettleService (CompID, BillID);
CREATE INDEX IF NOT EXISTS IX_SettleService_ServiceID ON SettleService (CompID, ServiceID);

-- Goods lines. IsComplete 'Y' once the payment has issued the goods; empty counts as 'N'.
CREATE TABLE IF NOT EXISTS SettleInv (
  CompID bigint NOT NULL,
  BillItemID bigint NOT NULL,
  BillID bigint,
  InvCode varchar(20),
  DepotID bigint,
  PackageType varchar(10),
  InvUnit varchar(10),
  AMount double precision,
  InvPrice double precision,
  Agio double precision,
  iMoney double precision,
  iPaidMoney double precision,
  iJEKPaidMoney double precision,
  CostObject varchar(30),
  iCostPrice double precision,
  iCost double precision,
  PersonID varchar(10),
  Bonus double precision,
  SettleType varchar(10) DEFAULT '自付',
  IsComplete varchar(1) DEFAULT 'N',
  OldBillID bigint,
  OldBillNumber varchar(20),
  OldBillItemID bigint,
  Memo varchar(250),
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  PRIMARY KEY (CompID, BillItemID)
);

CREATE INDEX IF NOT EXISTS IX_SettleInv_BillID ON SettleInv (CompID, BillID);
CREATE INDEX IF NOT EXISTS IX_SettleInv_InvCode ON SettleInv (CompID, InvCode);

-- Extra-charge lines.
CREATE TABLE IF NOT EXISTS SettleOther (
  CompID bigint NOT NULL,
  BillItemID bigint NOT NULL,
  BillID bigint,
  OtherService varchar(100),
  AMount double precision,
  Price double precision,
  Agio double precision,
  iMoney double precision,
  iPaidMoney double precision,
  iJEKPaidMoney double precision,
  iCostPrice double precision,
  iCost double precision,
  Bonus double precision,
  PersonID varchar(10),
  SettleType varchar(10) DEFAULT '自付',
  OldBillID bigint,
  OldBillItemID bigint,
  Memo varchar(250),
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  PRIMARY KEY (CompID, BillItemID)
);

CREATE INDEX IF NOT EXISTS IX_SettleOther_BillID ON SettleOther (CompID, BillID);

-- Money vouchers: receipts of settle bills, card sales and top-ups, and the payments, expense,
-- other income and expenditure vouchers of the stock, purchasing and sales modules.
CREATE TABLE IF NOT EXISTS AccountOrder (
  CompID bigint NOT NULL,
  OrderID bigint NOT NULL,
  OrderNumber varchar(20),
  OrderDate timestamp,
  DeptID varchar(10),
  OrderState varchar(10),
  AccountType varchar(10),
  PayType1 varchar(20),
  PayType2 varchar(20),
  PayType3 varchar(20),
  PayNumber1 double precision,
  PayNumber2 double precision,
  PayNumber3 double precision,
  -- Card type of a card-paid receipt.
  PayType4 varchar(20),
  PayNumberSum double precision,
  JEKPaidMoney double precision,
  VipCardID bigint,
  ClientID bigint,
  VehicleID bigint,
  IsCensor varchar(1),
  -- Censor and Accounter hold the poster's user name, as wide as Creator.
  Censor varchar(30),
  CheckOutDate timestamp,
  Accounter varchar(30),
  AccountDate timestamp,
  Summary varchar(250),
  Memo varchar(250),
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  -- Amount of an expense or other income/expenditure voucher.
  SettleSum double precision,
  PRIMARY KEY (CompID, OrderID)
);

CREATE INDEX IF NOT EXISTS IX_AccountOrder_OrderNumber ON AccountOrder (CompID, OrderNumber);
CREATE INDEX IF NOT EXISTS IX_AccountOrder_OrderDate ON AccountOrder (CompID, OrderDate);
CREATE INDEX IF NOT EXISTS IX_AccountOrder_AccountDate ON AccountOrder (CompID, AccountDate);

-- The documents a voucher settles (BillType names the kind of BillID), or expense subjects.
CREATE TABLE IF NOT EXISTS AccountOrderItem (
  CompID bigint NOT NULL,
  OrderItemID bigint NOT NULL,
  OrderID bigint,
  BillID bigint,
  BillType varchar(10),
  TotalSum double precision,
  HaveSum double precision,
  RemainSum double precision,
  BalanceSum double precision,
  SettleSum double precision,
  JEKPaidMoney double precision,
  IsCompleted varchar(1),
  Memo varchar(250),
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  -- Expense subject of expense and other income/expenditure vouchers.
  Subject varchar(30),
  PRIMARY KEY (CompID, OrderItemID)
);

CREATE INDEX IF NOT EXISTS IX_AccountOrderItem_OrderID ON AccountOrderItem (CompID, OrderID);
CREATE INDEX IF NOT EXISTS IX_AccountOrderItem_BillID ON AccountOrderItem (CompID, BillID, BillType);

-- Settle-bill lines as they stood when a voucher was written (sales and commission ledger).
CREATE TABLE IF NOT EXISTS AccountMX (
  CompID bigint NOT NULL,
  OrderMXID bigint NOT NULL,
  OrderID bigint,
  OrderItemID bigint,
  BillID bigint,
  BillNumber varchar(20),
  BillItemID bigint,
  BillStyle varchar(10),
  SettleStyle varchar(10),
  BillState varchar(10),
  BillDate timestamp,
  PaidDate timestamp,
  SellDeptID varchar(10),
  SettleDeptID varchar(10),
  PersonID varchar(10),
  DepotID bigint,
  VehicleID bigint,
  VipCardID bigint,
  ClientSource varchar(20),
  SettleBillType varchar(10),
  TotalMoney double precision,
  PaidMoney double precision,
  JEKPaidMoney double precision,
  TotalCost double precision,
  BonusSum double precision,
  Memo varchar(250),
  MXType varchar(10),
  ServiceID varchar(10),
  Invcode varchar(20),
  OtherService varchar(100),
  Amount double precision,
  Price double precision,
  iMoney double precision,
  iPaidMoney double precision,
  iJEKPaidMoney double precision,
  Agio double precision,
  SettleType varchar(10),
  iCost double precision,
  Bonus double precision,
  CostObject varchar(30),
  PRIMARY KEY (CompID, OrderMXID)
);

CREATE INDEX IF NOT EXISTS IX_AccountMX_OrderItem ON AccountMX (CompID, OrderID, OrderItemID);
CREATE INDEX IF NOT EXISTS IX_AccountMX_BillItem ON AccountMX (CompID, BillID, BillItemID);

-- Work orders. SettleBillID, BillNumber and SettleBillItemID name the source: a settle-bill service
-- line ('结算单') or a redeemed service of a points redemption ('积分兑换').
CREATE TABLE IF NOT EXISTS WorkOrder (
  CompID bigint NOT NULL,
  OrderID bigint NOT NULL,
  OrderNumber varchar(20),
  WorkDate timestamp,
  VehicleID bigint,
  -- Read by the work-order ledger report.
  ClientID bigint,
  SettleBillID bigint,
  BillNumber varchar(20),
  SettleBillItemID bigint,
  OrderSource varchar(10),
  BonusSum double precision,
  IsCensor varchar(1) DEFAULT 'N',
  Censor varchar(30),
  CheckOutDate timestamp,
  DeptID varchar(10),
  Memo varchar(250),
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  PRIMARY KEY (CompID, OrderID)
);

CREATE INDEX IF NOT EXISTS IX_WorkOrder_OrderNumber ON WorkOrder (CompID, OrderNumber);
CREATE INDEX IF NOT EXISTS IX_WorkOrder_WorkDate ON WorkOrder (CompID, WorkDate);
CREATE INDEX IF NOT EXISTS IX_WorkOrder_CheckOutDate ON WorkOrder (CompID, CheckOutDate);
CREATE INDEX IF NOT EXISTS IX_WorkOrder_SettleBill ON WorkOrder (CompID, SettleBillID, BillNumber);
CREATE INDEX IF NOT EXISTS IX_WorkOrder_SettleBillItem ON WorkOrder (CompID, SettleBillItemID);

-- Work-order lines: one per worker and work item.
CREATE TABLE IF NOT EXISTS WorkOrderItem (
  CompID bigint NOT NULL,
  OrderItemID bigint NOT NULL,
  OrderID bigint,
  PersonID varchar(10),
  WorkServiceID varchar(10),
  BonusPrice double precision,
  WorkNumber double precision,
  Bonus double precision,
  Completion varchar(250),
  MaterialID varchar(30),
  Demo varchar(250),
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  PRIMARY KEY (CompID, OrderItemID)
);

CREATE INDEX IF NOT EXISTS IX_WorkOrderItem_OrderID ON WorkOrderItem (CompID, OrderID, WorkServiceID);
CREATE INDEX IF NOT EXISTS IX_WorkOrderItem_MaterialID ON WorkOrderItem (CompID, MaterialID);
