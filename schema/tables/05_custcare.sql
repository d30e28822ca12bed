-- Customer care: clients (and suppliers), vehicles, card types, appointments, call-back visits,
-- VIP cards, top-ups and the lines of points redemptions (their headers are IntegralOrder rows,
-- 01_framework.sql).

-- Clients ('C') and suppliers ('S') share this table. The balance columns are a supplier's debt
-- (purchasing) or a client's credit; MemberSign is 'Y' once the client holds a VIP card.
CREATE TABLE IF NOT EXISTS Client (
  CompID bigint NOT NULL,
  ClientID bigint NOT NULL,
  ClientNumber varchar(10),
  ClientName varchar(40),
  SpellCode varchar(40),
  ClientType varchar(10) DEFAULT 'C',
  MemberSign varchar(1) DEFAULT 'N',
  ClientSort varchar(30),
  ClientStyle varchar(30),
  Telephone varchar(30),
  MobilePhone varchar(30),
  Email varchar(30),
  ZipCode varchar(10),
  OtherContact varchar(30),
  Address varchar(30),
  Company varchar(40),
  Occupation varchar(30),
  Business varchar(30),
  DriveCard varchar(30),
  DriveCardCheck timestamp,
  Birthday timestamp,
  Interest varchar(80),
  MemberGrade varchar(30),
  TreatyInDate timestamp,
  TreatyOutDate timestamp,
  SMSGroup varchar(30),
  InvoiceName varchar(40),
  InvoiceAddress varchar(40),
  AccountNumber varchar(30),
  TaxNumber varchar(30),
  Bank varchar(40),
  CreditSign varchar(1),
  MaxCredit double precision,
  Area varchar(30),
  Sex varchar(10),
  ClientLinker varchar(10),
  Linker varchar(10),
  IDCardNumber varchar(20),
  InitIntegral double precision,
  ServiceIntegral double precision,
  OtherIntegral double precision,
  TotalIntegral double precision,
  RemainIntegral double precision,
  InitSum double precision,
  BeforeSum double precision,
  TotalSum double precision,
  RemainSum double precision,
  SellPriceType varchar(20),
  StandPriceType varchar(20),
  InitConsumeSum double precision,
  ConsumeSun double precision,
  IsShared varchar(1),
  cDefine1 varchar(30),
  cDefine2 varchar(30),
  cDefine3 varchar(60),
  cDefine4 varchar(60),
  cDefine5 varchar(100),
  cDefine6 varchar(100),
  iDefine1 double precision,
  iDefine2 double precision,
  iDefine3 double precision,
  iDefine4 double precision,
  dDefine1 timestamp,
  dDefine2 timestamp,
  dDefine3 timestamp,
  dDefine4 timestamp,
  Memo varchar(250),
  Disabled varchar(1) DEFAULT 'N',
  DisabledTime timestamp,
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  ClientSource varchar(20),
  PRIMARY KEY (CompID, ClientID)
);
CREATE INDEX IF NOT EXISTS IX_Client_Type ON Client (CompID, ClientType);
CREATE INDEX IF NOT EXISTS IX_Client_Mobile ON Client (CompID, MobilePhone);
CREATE INDEX IF NOT EXISTS IX_Client_Number ON Client (CompID, ClientNumber);

-- Vehicles; a plate is unique within a company, disabled vehicles included. ClientID is 0 for a
-- vehicle without owner. OpenID is the bound WeChat follower, written outside the client.
CREATE TABLE IF NOT EXISTS Vehicle (
  CompID bigint NOT NULL,
  VehicleID bigint NOT NULL,
  VehicleNumber varchar(20),
  SpellCode varchar(20),
  ClientID bigint,
  VehicleBrand varchar(30),
  VehicleStyle varchar(30),
  VehicleColor varchar(20),
  EnginNUmber varchar(30),
  DownNumber varchar(30),
  VINNumber varchar(30),
  PassNumber varchar(30),
  DriveNumber varchar(30),
  GearBoxNumber varchar(30),
  Driver varchar(20),
  DriverContact varchar(30),
  FactoryDate timestamp,
  BuyDate timestamp,
  CheckDate timestamp,
  FirstCare timestamp,
  InsuranceCheck timestamp,
  PoadCheck timestamp,
  NextCare timestamp,
  NextCareKilo double precision,
  cDefine1 varchar(30),
  cDefine2 varchar(30),
  cDefine3 varchar(60),
  cDefine4 varchar(60),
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
  OpenID varchar(100),
  PRIMARY KEY (CompID, VehicleID)
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_Vehicle_Number ON Vehicle (CompID, VehicleNumber);
CREATE INDEX IF NOT EXISTS IX_Vehicle_Client ON Vehicle (CompID, ClientID);

-- Scratch rows of one client search run (TempID); runs older than a day are cleared.
CREATE TABLE IF NOT EXISTS V_Vehicle (
  CompID bigint NOT NULL,
  TempID bigint NOT NULL,
  TimeStamp timestamp,
  ClientID bigint
);
CREATE INDEX IF NOT EXISTS IX_V_Vehicle_Run ON V_Vehicle (CompID, TempID, ClientID);
CREATE INDEX IF NOT EXISTS IX_V_Vehicle_Time ON V_Vehicle (CompID, TimeStamp);

-- Card types. CardID is typed by the user; the name is unique within a company.
CREATE TABLE IF NOT EXISTS Card (
  CompID bigint NOT NULL,
  CardID varchar(10) NOT NULL,
  CardName varchar(30),
  CardType varchar(6),
  CardSum double precision,
  CardAgio double precision DEFAULT 1,
  IsEdit varchar(1) DEFAULT 'Y',
  BonusType varchar(4),
  BonusNumber double precision,
  SCIntegral varchar(1) DEFAULT 'N',
  Disabled varchar(1) DEFAULT 'N',
  DisabledTime timestamp,
  Memo varchar(250),
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  PRIMARY KEY (CompID, CardID)
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_Card_Name ON Card (CompID, CardName);

-- Service items of a card type.
CREATE TABLE IF NOT EXISTS CardItem (
  CompID bigint NOT NULL,
  CardItemID varchar(10) NOT NULL,
  CardID varchar(10),
  ServiceID varchar(10),
  ConsumeType varchar(8),
  ConsumeCount double precision,
  ConsumeTime double precision,
  Disabled varchar(1) DEFAULT 'N',
  DisabledTime timestamp,
  Memo varchar(250),
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  PRIMARY KEY (CompID, CardItemID)
);
CREATE INDEX IF NOT EXISTS IX_CardItem_Card ON CardItem (CompID, CardID, ServiceID);

-- Discounts of a card type per sales item, item class, goods or goods class (ObjiectID sic).
CREATE TABLE IF NOT EXISTS CardAgio (
  CompID bigint NOT NULL,
  CardAgioID varchar(10) NOT NULL,
  CardID varchar(10),
  CardAgioType varchar(10),
  ObjiectID varchar(10),
  ObjiectName varchar(60),
  Agio double precision,
  Summary varchar(250),
  Memo varchar(250),
  Disabled varchar(1) DEFAULT 'N',
  DisabledTime timestamp,
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  PRIMARY KEY (CompID, CardAgioID)
);
CREATE INDEX IF NOT EXISTS IX_CardAgio_Card ON CardAgio (CompID, CardID, CardAgioType);

-- Appointments: '预约' → '已施工' or '爽约' (and back to '预约').
CREATE TABLE IF NOT EXISTS Bespeaks (
  CompID bigint NOT NULL,
  BespeaksID bigint NOT NULL,
  BespeaksOrderID varchar(20),
  DeptID varchar(10),
  VehicleNumber varchar(20),
  VehicleStyle varchar(30),
  MobilePhone varchar(30),
  ClientName varchar(40),
  BespeakSource varchar(30),
  PersonID varchar(10),
  ServiceID varchar(100),
  ServiceName varchar(250),
  OtherServiceName varchar(250),
  BespeakDatetime timestamp,
  BeWorkDatetime timestamp,
  InDeptDatetime timestamp,
  WorkDatetime timestamp,
  OrderState varchar(10) DEFAULT '预约',
  ClosePersonID varchar(10),
  CloseCause varchar(250),
  CloseDatetime timestamp,
  Memo varchar(250),
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  PRIMARY KEY (CompID, BespeaksID)
);
CREATE INDEX IF NOT EXISTS IX_Bespeaks_WorkTime ON Bespeaks (CompID, BeWorkDatetime);
CREATE INDEX IF NOT EXISTS IX_Bespeaks_Number ON Bespeaks (CompID, BespeaksOrderID);
CREATE INDEX IF NOT EXISTS IX_Bespeaks_Vehicle ON Bespeaks (CompID, VehicleNumber);

-- Call-back visits.
CREATE TABLE IF NOT EXISTS ClientVisit (
  CVID bigint NOT NULL,
  CompID bigint NOT NULL,
  CVNumber varchar(20),
  CVType varchar(10),
  CVVehicleID bigint,
  CVVehicleNumber varchar(20),
  CVClientName varchar(40),
  CVPhone varchar(30),
  CVVehicleStyle varchar(30),
  CVBillID bigint,
  CVDutyMan varchar(10),
  CVCustomerEva varchar(20),
  CVVisitContent varchar(2000),
  CVProcessType varchar(1000),
  CVProcessResult varchar(1000),
  CVState varchar(20),
  CVCensor varchar(10),
  CVCensorTime timestamp,
  CVIsVip varchar(1),
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  PRIMARY KEY (CompID, CVID)
);
CREATE INDEX IF NOT EXISTS IX_ClientVisit_Time ON ClientVisit (CompID, CreateTime);
CREATE INDEX IF NOT EXISTS IX_ClientVisit_Number ON ClientVisit (CompID, CVNumber);
CREATE INDEX IF NOT EXISTS IX_ClientVisit_Vehicle ON ClientVisit (CompID, CVVehicleID);

-- VIP cards. CardState '在制' → '收讫' or '入帐' (→ '收讫'), back to '在制' by a refund; the
-- flags Activation, IsStop, IsErase and IsComplete move beside it. The number is unique within a
-- company.
CREATE TABLE IF NOT EXISTS VipCard (
  CompID bigint NOT NULL,
  CardID bigint NOT NULL,
  CardNumber varchar(30),
  CustomNumber varchar(30),
  CardName varchar(30),
  CardType varchar(6),
  CanEdit varchar(1) DEFAULT 'Y',
  CardStyle varchar(10),
  ClientID bigint,
  VehicleID bigint,
  VehicleNumber varchar(20),
  CardDate timestamp,
  Activation varchar(1) DEFAULT 'N',
  ActivationDate timestamp,
  CardSum double precision,
  InitSum double precision,
  ConsumeSum double precision,
  ConsumeCount double precision,
  EndDate timestamp,
  TotalSum double precision,
  RemainTotalSum double precision,
  BalanceSum double precision,
  RemainBlanceSum double precision,
  CardState varchar(10) DEFAULT '在制',
  IsComplete varchar(1) DEFAULT 'N',
  BalanceDate timestamp,
  IsErase varchar(1) DEFAULT 'N',
  IsIC varchar(1) DEFAULT 'N',
  IsCensor varchar(1),
  Censor varchar(30),
  CheckOutDate timestamp,
  IsStop varchar(1) DEFAULT 'N',
  CardPW varchar(20),
  IsMulti varchar(1) DEFAULT 'N',
  Sector varchar(30),
  BusinessMan varchar(20),
  InvoiceType varchar(20),
  InvoiceNumber varchar(30),
  VehicleList varchar(250),
  Accounter varchar(30),
  CardAgio double precision DEFAULT 1,
  Memo varchar(250),
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  LimitDept varchar(100),
  Bonus double precision,
  DefineCardID varchar(10),
  TotalIntegral double precision,
  RemainIntegral double precision,
  RedeemIntegral double precision,
  PRIMARY KEY (CompID, CardID)
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_VipCard_Number ON VipCard (CompID, CardNumber);
CREATE INDEX IF NOT EXISTS IX_VipCard_Vehicle ON VipCard (CompID, VehicleID);
CREATE INDEX IF NOT EXISTS IX_VipCard_Client ON VipCard (CompID, ClientID);
CREATE INDEX IF NOT EXISTS IX_VipCard_CardDate ON VipCard (CompID, CardDate);
CREATE INDEX IF NOT EXISTS IX_VipCard_BalanceDate ON VipCard (CompID, BalanceDate);
CREATE INDEX IF NOT EXISTS IX_VipCard_Type ON VipCard (CompID, DefineCardID);

-- Service items of a VIP card, with their uses and validity.
CREATE TABLE IF NOT EXISTS VipCardItem (
  CompID bigint NOT NULL,
  CardItemID bigint NOT NULL,
  CardID bigint,
  ServiceID varchar(10),
  ServiceName varchar(60),
  ConsumeType varchar(8),
  InitCount double precision,
  ConsumeCount double precision,
  HaveConsumeCount double precision,
  RemainConsumeCount double precision,
  BeginDate timestamp,
  EndDate timestamp,
  IsErase varchar(1) DEFAULT 'N',
  IsComplete varchar(1) DEFAULT 'N',
  CompleteDate timestamp,
  Memo varchar(250),
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  PRIMARY KEY (CompID, CardItemID)
);
CREATE INDEX IF NOT EXISTS IX_VipCardItem_Card ON VipCardItem (CompID, CardID, ServiceID);
CREATE INDEX IF NOT EXISTS IX_VipCardItem_EndDate ON VipCardItem (CompID, EndDate);

-- Top-ups of a VIP card and their service lines (FillID = FillCard.FillCardID).
CREATE TABLE IF NOT EXISTS FillCard (
  CompID bigint NOT NULL,
  FillCardID bigint NOT NULL,
  CardID bigint,
  FillDate timestamp,
  FillType varchar(8),
  FillSum double precision,
  PaySum double precision,
  TotalCost double precision,
  DeptID varchar(10),
  PersonID varchar(10),
  Bonus double precision,
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  Memo varchar(250),
  PRIMARY KEY (CompID, FillCardID)
);
CREATE INDEX IF NOT EXISTS IX_FillCard_Card ON FillCard (CompID, CardID);
CREATE INDEX IF NOT EXISTS IX_FillCard_Date ON FillCard (CompID, FillDate);

CREATE TABLE IF NOT EXISTS FillCardItem (
  CompID bigint NOT NULL,
  FillItemID bigint NOT NULL,
  FillID bigint,
  ServiceID varchar(10),
  ConsumeType varchar(8),
  FillCount double precision,
  BeginDate timestamp,
  EndDate timestamp,
  PersonID varchar(10),
  Bonus double precision,
  Cost double precision,
  Creator varchar(30),
  CreateTime timestamp,
  Updater varchar(30),
  UpdateTime timestamp,
  PRIMARY KEY (CompID, FillItemID)
);
CREATE INDEX IF NOT EXISTS IX_FillCardItem_Fill ON FillCardItem (CompID, FillID);

-- Lines of a points redemption; OrderID is the IntegralOrder header. GoodsType 'I' goods, 'S' a
-- service. The Old* columns point a charge-off copy at the line it cancels.
CREATE TABLE IF NOT EXISTS RedeemOrder (
  CompID bigint NOT NULL,
  RedeemOrderID bigint NOT NULL,
  OrderID bigint,
  CardID bigint,
  ClientID bigint,
  OrderDate timestamp,
  GoodsType varchar(1),
  GoodsID varchar(10),
  GoodsUnit varchar(10),
  Amount double precision,
  Integral double precision,
  DepotID bigint,
  IsStockOut varchar(1) DEFAULT 'N',
  IsDispatching varchar(1) DEFAULT 'N',
  IsRequisitioned varchar(1) DEFAULT 'N',
  IsComplete varchar(1) DEFAULT 'N',
  iCostPrice double precision,
  iCost double precision,
  Memo varchar(250),
  Creator varchar(30),
  CreateTime timestamp,
  OldOrderID bigint,
  OldRedeemOrderID bigint,
  OldIntegralBH varchar(20),
  PRIMARY KEY (CompID, RedeemOrderID)
);
CREATE INDEX IF NOT EXISTS IX_RedeemOrder_Order ON RedeemOrder (CompID, OrderID);
