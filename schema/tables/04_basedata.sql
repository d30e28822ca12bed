-- Base data: dictionaries, shops and depots, goods, sales and work items, vehicle types, material
-- numbers and the WeChat settings. Suppliers are Client rows (05_custcare.sql), employees PERSON
-- rows (12_admin.sql).

-- Dictionary entries: the rows of one SortName form one pick list. DictContent is what other
-- tables store; it is unique within a company and sort. CreatTime (sic) is filled by the imports
-- only.
CREATE TABLE IF NOT EXISTS Dict (
  CompID bigint NOT NULL,
  DictID bigint NOT NULL,
  SortName varchar(30),
  DictContent varchar(50),
  DictValue double precision,
  SpellCode varchar(50),
  OrderNum double precision,
  Disabled varchar(1) DEFAULT 'N',
  DisabledTime timestamp,
  Memo varchar(250),
  Creator varchar(30),
  CreatTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  PRIMARY KEY (CompID, DictID)
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_Dict_Content ON Dict (CompID, SortName, DictContent);
CREATE INDEX IF NOT EXISTS IX_Dict_Order ON Dict (CompID, SortName, OrderNum);

-- The dictionary sorts shown in the dictionary window, shared by all companies; seeded, never
-- written by the client.
CREATE TABLE IF NOT EXISTS DictSort (
  DictSortName varchar(30) NOT NULL,
  Disabled varchar(1) DEFAULT 'N',
  Sort double precision,
  PRIMARY KEY (DictSortName)
);

-- Departments and shops, a tree by ParentID ('' for a top-level department). Every row owns the
-- Depot row DepotID, kept in step with it by the department data module.
CREATE TABLE IF NOT EXISTS Dept (
  CompID bigint NOT NULL,
  DeptID varchar(10) NOT NULL,
  DeptName varchar(30),
  SpellCode varchar(30),
  ParentID varchar(10),
  IsLast varchar(1) DEFAULT 'Y',
  IsShop varchar(1) DEFAULT 'Y',
  Manager varchar(10),
  Tel varchar(30),
  Address varchar(100),
  Long double precision,
  lat double precision,
  GPS varchar(1) DEFAULT 'N',
  Disabled varchar(1) DEFAULT 'N',
  DisabledTime timestamp,
  Memo varchar(250),
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  DepotID bigint,
  PRIMARY KEY (CompID, DeptID)
);
CREATE INDEX IF NOT EXISTS IX_Dept_Parent ON Dept (CompID, ParentID);
CREATE INDEX IF NOT EXISTS IX_Dept_Depot ON Dept (CompID, DepotID);

CREATE TABLE IF NOT EXISTS Depot (
  CompID bigint NOT NULL,
  DepotID bigint NOT NULL,
  DepotName varchar(30),
  Address varchar(100),
  Telephone varchar(30),
  StoreKeeper varchar(30),
  Disabled varchar(1) DEFAULT 'N',
  DisabledTime timestamp,
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  PRIMARY KEY (CompID, DepotID)
);

-- Goods. The Min/Max/Last purchase and sale columns are the price history per goods item, each
-- with the number of the document that set it.
CREATE TABLE IF NOT EXISTS Inventory (
  CompID bigint NOT NULL,
  InvCode varchar(10) NOT NULL,
  InvName varchar(50),
  InvStd varchar(40),
  InvSpellCode varchar(50),
  InvBarCode varchar(30),
  InvClass varchar(30),
  Invstyle varchar(30),
  InvOrigin varchar(30),
  Invunit varchar(10),
  PackUnit varchar(30),
  PackAmount double precision,
  Costobject varchar(50),
  Factory varchar(30),
  Commonstyle varchar(30),
  Othername varchar(50),
  InvLocation varchar(30),
  SupplierCode varchar(10),
  SupplierName varchar(50),
  MaxStorage double precision,
  MinStorage double precision,
  Stockwarning varchar(1) DEFAULT 'N',
  WarningDays double precision,
  Warranty varchar(1) DEFAULT 'N',
  WarrantyDays double precision,
  Stockprice double precision,
  SellPrice double precision,
  SellPrice1 double precision,
  SellPrice2 double precision,
  SellPrice3 double precision,
  MinSellPrice double precision,
  Vcodes varchar(250),
  cDefine1 varchar(30),
  cDefine2 varchar(30),
  cDefine3 varchar(50),
  cDefine4 varchar(50),
  cDefine5 varchar(250),
  cDefine6 varchar(250),
  iDefine1 double precision,
  iDefine2 double precision,
  iDefine3 double precision,
  dDefine1 timestamp,
  dDefine2 timestamp,
  dDefine3 timestamp,
  Memo varchar(250),
  Disabled varchar(1) DEFAULT 'N',
  DisabledTime timestamp,
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  UseTimes double precision,
  BonusType varchar(4),
  BonusNumber double precision,
  Brand varchar(30),
  MinPurchasePrice double precision,
  MinPurchaseNumber varchar(20),
  MaxPurchasePrice double precision,
  MaxPurchaseNumber varchar(20),
  LastPurchasePrice double precision,
  LastPurchaseNumber varchar(20),
  MinSalePrice double precision,
  MinSaleNumber varchar(20),
  MaxSalePrice double precision,
  MaxSaleNumber varchar(20),
  LastSalePrice double precision,
  LastSaleNumber varchar(20),
  PRIMARY KEY (CompID, InvCode)
);
CREATE INDEX IF NOT EXISTS IX_Inventory_Class ON Inventory (CompID, InvClass);
CREATE INDEX IF NOT EXISTS IX_Inventory_BarCode ON Inventory (CompID, InvBarCode);

-- Sales items (services sold on settle bills and cards).
CREATE TABLE IF NOT EXISTS Service (
  CompID bigint NOT NULL,
  ServiceID varchar(10) NOT NULL,
  ServiceName varchar(60),
  ServiceType varchar(30),
  ServicePrice double precision,
  ServicePrice1 double precision,
  ServicePrice2 double precision,
  ServicePrice3 double precision,
  ManHour double precision,
  ServiceCost double precision,
  SpellCode varchar(60),
  BonusType varchar(4),
  BonusNumber double precision,
  BonusPacksType varchar(4),
  BonusPacksNumber double precision,
  Disabled varchar(1) DEFAULT 'N',
  DisabledTime timestamp,
  WXReserve varchar(1) DEFAULT 'N',
  WXServiceName varchar(60),
  WXServiceType varchar(30),
  Summary varchar(250),
  SaleInfo varchar(250),
  Memo varchar(250),
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  PRIMARY KEY (CompID, ServiceID)
);
CREATE INDEX IF NOT EXISTS IX_Service_Type ON Service (CompID, ServiceType);

-- Work items (labour steps of work orders). SettlementPice (sic) is the settlement unit price.
CREATE TABLE IF NOT EXISTS WorkService (
  CompID bigint NOT NULL,
  ServiceID varchar(10) NOT NULL,
  ServiceName varchar(60),
  ServiceType varchar(30),
  ManHour double precision,
  BonusPrice double precision,
  SettlementPice double precision,
  WageService varchar(30),
  SpellCode varchar(60),
  Disabled varchar(1) DEFAULT 'N',
  DisabledTime timestamp,
  Memo varchar(250),
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  PRIMARY KEY (CompID, ServiceID)
);
CREATE INDEX IF NOT EXISTS IX_WorkService_Type ON WorkService (CompID, ServiceType);

-- Vehicle types: each company's own rows and the public rows of CompID 0 with IsPublic 'Y'. A
-- brand holds each model name once per company.
CREATE TABLE IF NOT EXISTS VehicleType (
  CompID bigint NOT NULL,
  VehicleTypeID bigint NOT NULL,
  VehicleBrand varchar(30),
  VehicleClass varchar(30),
  VehicleStyle varchar(30),
  SpellCode varchar(30),
  VehicleSort varchar(30),
  MinPrice double precision,
  MaxPrice double precision,
  InProduce varchar(10) DEFAULT 'Y',
  InSell varchar(10) DEFAULT 'Y',
  IsPublic varchar(1) DEFAULT 'N',
  PRIMARY KEY (CompID, VehicleTypeID)
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_VehicleType_Style ON VehicleType (CompID, VehicleBrand, VehicleStyle);
CREATE INDEX IF NOT EXISTS IX_VehicleType_Style ON VehicleType (CompID, VehicleStyle);

-- Material numbers: one physical piece of a goods item used over several jobs.
CREATE TABLE IF NOT EXISTS Material (
  CompID bigint NOT NULL,
  MaterialID varchar(30) NOT NULL,
  InvCode varchar(10),
  UseTimes double precision,
  Disabled varchar(1) DEFAULT 'N',
  DisabledTime timestamp,
  Memo varchar(250),
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  PRIMARY KEY (CompID, MaterialID)
);
CREATE INDEX IF NOT EXISTS IX_Material_Inv ON Material (CompID, InvCode);

-- WeChat automatic replies, shared by all companies; one row.
CREATE TABLE IF NOT EXISTS WeChatHF (
  YZHF text,
  YYHF text
);

-- WeChat template messages, shared by all companies; looked up by Type.
CREATE TABLE IF NOT EXISTS WXMsgSet (
  ID varchar(200) NOT NULL,
  Type varchar(60),
  MsgContent varchar(400),
  MsgTitle varchar(400),
  MsgFooter varchar(400),
  Enabled varchar(1) DEFAULT 'Y',
  EnabledTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  PRIMARY KEY (ID)
);
CREATE INDEX IF NOT EXISTS IX_WXMsgSet_Type ON WXMsgSet (Type);
