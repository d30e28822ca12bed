-- Stock: the stock documents every goods movement of the system is written into, the on-hand
-- table the database keeps from them (see 09_stock_triggers.sql), and the stock age settings and
-- scratch tables.

-- Header of a stock document.
CREATE TABLE IF NOT EXISTS StockOrder (
  CompID bigint NOT NULL,
  StockOrderID bigint NOT NULL,
  StockOrderNumber varchar(20),
  StockOrderDate timestamp,
  DeptID varchar(20),
  DepotID bigint,
  InDepotID bigint,
  StockOrderType varchar(10),
  Style varchar(20),
  State varchar(10),
  ClientID bigint DEFAULT 0,
  ClientNumber varchar(20),
  IndentNumber varchar(20),
  InvoiceTyoe varchar(30),
  InvoiceNumber varchar(30),
  CarrySum double precision,
  NoTaxTotalSum double precision,
  TaxTotalSum double precision,
  Tax double precision,
  TaxSum double precision,
  TotalSumCaps varchar(60),
  TotalSum double precision,
  DisCount double precision,
  BalanceSum double precision,
  SettleSum double precision,
  RemainSum double precision,
  SettleDate timestamp,
  CostSum double precision,
  ProfitSum double precision,
  Agio double precision,
  Returned varchar(1) DEFAULT 'N',
  OStockOrderID bigint,
  OStockOrderNumber varchar(20),
  IsCensor varchar(1) DEFAULT 'N',
  IsCancel varchar(1) DEFAULT 'N',
  Summary varchar(120),
  Memo varchar(250),
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  Censor varchar(30),
  CheckoutDate timestamp,
  Accounter varchar(30),
  AccountDate timestamp,
  BusinessMan varchar(30),
  OrderSource varchar(10),
  DBCStockOrderID bigint DEFAULT 0,
  BillID bigint,
  BillNumber varchar(20),
  BillItemID bigint,
  VehicleID bigint,
  PRIMARY KEY (CompID, StockOrderID)
);
CREATE INDEX IF NOT EXISTS IX_StockOrder_TypeDate ON StockOrder (CompID, StockOrderType, StockOrderDate);
CREATE INDEX IF NOT EXISTS IX_StockOrder_Date ON StockOrder (CompID, StockOrderDate);
CREATE INDEX IF NOT EXISTS IX_StockOrder_Number ON StockOrder (CompID, StockOrderNumber);
CREATE INDEX IF NOT EXISTS IX_StockOrder_DepotDate ON StockOrder (CompID, DepotID, StockOrderDate);
CREATE INDEX IF NOT EXISTS IX_StockOrder_Indent ON StockOrder (CompID, IndentNumber);
CREATE INDEX IF NOT EXISTS IX_StockOrder_Bill ON StockOrder (CompID, BillID, BillItemID);
CREATE INDEX IF NOT EXISTS IX_StockOrder_DBC ON StockOrder (CompID, DBCStockOrderID);

-- Lines of a stock document. Lines belong to the header of the same CompID and StockOrderID and
-- may be written before it.
CREATE TABLE IF NOT EXISTS StockOrderItem (
  CompID bigint NOT NULL,
  StockOrderItemID bigint NOT NULL,
  StockOrderID bigint,
  InvCode varchar(10),
  InvUnit varchar(10),
  PackType varchar(10),
  PackAmount double precision,
  NoTaxPrice double precision,
  Tax double precision,
  TaxPrice double precision,
  TaxSum double precision,
  RKAmount double precision,
  RKNoTaxTotalSum double precision,
  RKTaxTotalSum double precision,
  CKAmount double precision,
  CKNoTaxTotalSum double precision,
  CKTaxTotalSum double precision,
  Amount double precision,
  NoTaxTotalSum double precision,
  TaxTotalSum double precision,
  CostPrice double precision,
  CostSum double precision,
  ProfitSum double precision,
  RefrencePrice double precision,
  Agio double precision,
  IndentNumber varchar(20),
  IndentItemID bigint,
  BusinessMan varchar(30),
  CostObject varchar(20),
  Memo varchar(250),
  DBCStockOrderID bigint,
  DBCStockOrderItemID bigint,
  StockInDate timestamp,
  -- The date of the line's document (its header's StockOrderDate; empty without a header), kept by
  -- the triggers of 09_stock_triggers.sql: a stretch of dates is a range of IX_StockOrderItem_DocDate.
  DocDate timestamp,
  PRIMARY KEY (CompID, StockOrderItemID)
);
CREATE INDEX IF NOT EXISTS IX_StockOrderItem_Order ON StockOrderItem (CompID, StockOrderID, InvCode);
CREATE INDEX IF NOT EXISTS IX_StockOrderItem_Inv ON StockOrderItem (CompID, InvCode, StockOrderID);
CREATE INDEX IF NOT EXISTS IX_StockOrderItem_Indent ON StockOrderItem (CompID, IndentNumber, IndentItemID);
-- Transfer-in lines by the date their goods first came into stock (the stock age windows).
CREATE INDEX IF NOT EXISTS IX_StockOrderItem_InDate ON StockOrderItem (CompID, StockInDate);
-- Lines by their document's date (the reports' lines of a stretch of time).
CREATE INDEX IF NOT EXISTS IX_StockOrderItem_DocDate ON StockOrderItem (CompID, DocDate);

-- Stock on hand per company, depot and goods. Kept by the triggers of 09_stock_triggers.sql only;
-- no application statement writes it.
CREATE TABLE IF NOT EXISTS StockSum (
  CompID bigint NOT NULL,
  DepotID bigint NOT NULL,
  InvCode varchar(10) NOT NULL,
  Amount double precision DEFAULT 0,
  NoTaxTotalSum double precision DEFAULT 0,
  ActualCost double precision DEFAULT 0,
  StockInDate timestamp,
  StockOutDate timestamp,
  PRIMARY KEY (CompID, DepotID, InvCode)
);
CREATE INDEX IF NOT EXISTS IX_StockSum_Inv ON StockSum (CompID, InvCode);

-- What the upkeep of StockSum keeps beside it, per key: the last document applied (in the order of
-- 09_stock_triggers.sql) and the figures before it, so that a posting folds in only its own
-- document. Written by those triggers only.
CREATE TABLE IF NOT EXISTS StockSumState (
  CompID bigint NOT NULL,
  DepotID bigint NOT NULL,
  InvCode varchar(10) NOT NULL,
  LastDate timestamp,
  LastOrderID bigint NOT NULL,
  PrevAmount double precision DEFAULT 0,
  PrevCost double precision DEFAULT 0,
  PrevInDate timestamp,
  PrevOutDate timestamp,
  PRIMARY KEY (CompID, DepotID, InvCode)
);

-- Figures of a key before one of its documents (MarkOrderID at its place MarkDate), left every 64
-- documents by a recomputation of the key, so that the next one starts at the last mark before the
-- first place it touches instead of at the key's first document.
CREATE TABLE IF NOT EXISTS StockSumMark (
  CompID bigint NOT NULL,
  DepotID bigint NOT NULL,
  InvCode varchar(10) NOT NULL,
  MarkOrderID bigint NOT NULL,
  MarkDate timestamp,
  Amount double precision DEFAULT 0,
  Cost double precision DEFAULT 0,
  InDate timestamp,
  OutDate timestamp,
  PRIMARY KEY (CompID, DepotID, InvCode, MarkOrderID)
);

-- Stock age brackets of a company: day limits (0 = none) and names.
CREATE TABLE IF NOT EXISTS StockAge (
  CompID bigint NOT NULL,
  HLQ1 double precision DEFAULT 0,
  HLQ2 double precision DEFAULT 0,
  HLQ3 double precision DEFAULT 0,
  HLQ4 double precision DEFAULT 0,
  HLQ5 double precision DEFAULT 0,
  HLMC1 varchar(30),
  HLMC2 varchar(30),
  HLMC3 varchar(30),
  HLMC4 varchar(30),
  HLMC5 varchar(30),
  PRIMARY KEY (CompID)
);

-- Scratch rows of one stock age run (CompID, TempID); TimeStamp lets stale runs be cleared.
CREATE TABLE IF NOT EXISTS V_StockHL (
  CompID bigint NOT NULL,
  TempID bigint NOT NULL,
  TimeStamp timestamp,
  DepotID bigint,
  InvCode varchar(10),
  Amount double precision,
  TotalSum double precision,
  HLQ1SL double precision DEFAULT 0,
  HLQ1JE double precision DEFAULT 0,
  HLQ2SL double precision DEFAULT 0,
  HLQ2JE double precision DEFAULT 0,
  HLQ3SL double precision DEFAULT 0,
  HLQ3JE double precision DEFAULT 0,
  HLQ4SL double precision DEFAULT 0,
  HLQ4JE double precision DEFAULT 0,
  HLQ5SL double precision DEFAULT 0,
  HLQ5JE double precision DEFAULT 0
);
CREATE INDEX IF NOT EXISTS IX_V_StockHL_Run ON V_StockHL (CompID, TempID, DepotID, InvCode);
CREATE INDEX IF NOT EXISTS IX_V_StockHL_Time ON V_StockHL (CompID, TimeStamp);

CREATE TABLE IF NOT EXISTS V_StockHLFX (
  CompID bigint NOT NULL,
  TempID bigint NOT NULL,
  TimeStamp timestamp,
  DepotID bigint,
  InvCode varchar(10),
  Amount double precision,
  TotalSum double precision
);
CREATE INDEX IF NOT EXISTS IX_V_StockHLFX_Run ON V_StockHLFX (CompID, TempID, DepotID, InvCode);
CREATE INDEX IF NOT EXISTS IX_V_StockHLFX_Time ON V_StockHLFX (CompID, TimeStamp);
