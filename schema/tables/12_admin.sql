-- System administration: people and users, rights, switches, company settings, bulletins and the
-- installed modules.

-- Companies (tenants). One row per company, written by the company set-up tool; the settings
-- window edits the contact columns.
CREATE TABLE IF NOT EXISTS Company (
  CompID bigint NOT NULL,
  CompName varchar(100),
  MainBusiness varchar(50),
  Address varchar(200),
  Linker varchar(30),
  Tel varchar(30),
  Phone varchar(20),
  EMail varchar(50),
  Updater varchar(30),
  UpdateTime timestamp,
  PRIMARY KEY (CompID)
);

-- People of a company; system users among them may log in. PERSON_PASSWORD holds the salted
-- PBKDF2 value of the password ("pbkdf2-sha256$..."), or the older digest of the ID followed by the
-- password until that user's next login; never the password. Empty: no usable password.
CREATE TABLE IF NOT EXISTS PERSON (
  CompID bigint NOT NULL,
  PERSON_ID varchar(10) NOT NULL,
  PERSON_NAME varchar(30) NOT NULL,
  PERSON_SYSUSER varchar(1) DEFAULT 'N',
  PERSON_CYM varchar(30),
  PERSON_SFZH varchar(18),
  PERSON_CSRQ timestamp,
  PERSON_SEX varchar(2),
  PERSON_HKXZ varchar(8),
  PERSON_BYZK varchar(1),
  PERSON_CSD varchar(30),
  PERSON_MZ varchar(10),
  PERSON_JG varchar(20),
  PERSON_HYZK varchar(1),
  PERSON_ZZMM varchar(10),
  PERSON_RZBM varchar(10),
  PERSON_RZGW varchar(10),
  PERSON_ZW varchar(20),
  PERSON_HYGZJL double precision,
  PERSON_YGXS varchar(10),
  PERSON_GZZT varchar(10),
  PERSON_CJGZRQ timestamp,
  PERSON_JBDWRQ timestamp,
  PERSON_QDRQ timestamp,
  PERSON_ZZRQ timestamp,
  PERSON_ZGXL varchar(10),
  PERSON_XW varchar(10),
  PERSON_BYXX varchar(30),
  PERSON_BYRQ timestamp,
  PERSON_ZY varchar(30),
  PERSON_ZC varchar(30),
  PERSON_ZCDJ varchar(20),
  PERSON_PYRQ timestamp,
  PERSON_JZDD varchar(50),
  PERSON_HJ varchar(20),
  PERSON_JTDH varchar(15),
  PERSON_PHONE varchar(11),
  PERSON_EMAIL varchar(30),
  PERSON_YH varchar(30),
  PERSON_ZH varchar(20),
  PERSON_ZJM varchar(30),
  PERSON_CREATORID varchar(10),
  PERSON_CREATOR varchar(30),
  PERSON_CREATETIME timestamp,
  PERSON_PASSWORD varchar(128),
  PERSON_TY varchar(1) DEFAULT 'N',
  PERSON_ISMANAGER varchar(1) DEFAULT 'N',
  PERSON_MEMO varchar(250),
  PRIMARY KEY (CompID, PERSON_ID)
);
CREATE INDEX IF NOT EXISTS IX_PERSON_Dept ON PERSON (CompID, PERSON_RZBM);
CREATE INDEX IF NOT EXISTS IX_PERSON_Name ON PERSON (CompID, PERSON_NAME);

-- Rights of a user per function. The rows of CompID 0 and UserID '0' are the template copied for
-- every new user.
CREATE TABLE IF NOT EXISTS UserRight (
  CompID bigint NOT NULL,
  UserID varchar(10) NOT NULL,
  MDID bigint NOT NULL,
  MDName varchar(50),
  FatherMDID bigint DEFAULT 0,
  Sort integer DEFAULT 0,
  CanUse varchar(1) DEFAULT 'N',
  CanInsert varchar(1) DEFAULT 'N',
  CanEdit varchar(1) DEFAULT 'N',
  CanDelete varchar(1) DEFAULT 'N',
  CanExport varchar(1) DEFAULT 'N',
  CanPrint varchar(1) DEFAULT 'N',
  PRIMARY KEY (CompID, UserID, MDID)
);
CREATE INDEX IF NOT EXISTS IX_UserRight_Sort ON UserRight (CompID, UserID, Sort);

-- Business switches of a user. CanSeeDept: DeptIDs separated by ',' (or ';').
CREATE TABLE IF NOT EXISTS UserParam (
  CompID bigint NOT NULL,
  UserID varchar(10) NOT NULL,
  CanWXBind varchar(1) DEFAULT 'Y',
  CanSeeDept varchar(500) DEFAULT '',
  CanSeeCost varchar(1) DEFAULT 'N',
  CanStopCard varchar(1) DEFAULT 'N',
  CanEraseCard varchar(1) DEFAULT 'N',
  CanTransferCard varchar(1) DEFAULT 'N',
  CanShareCar varchar(1) DEFAULT 'N',
  CanCheckOut varchar(1) DEFAULT 'N',
  CanRPayMent varchar(1) DEFAULT 'N',
  CanRCheckOut varchar(1) DEFAULT 'N',
  PRIMARY KEY (CompID, UserID)
);

-- Settings of a company. The defaults are the values a company without a row is shown.
CREATE TABLE IF NOT EXISTS SystemParam (
  CompID bigint NOT NULL,
  BusinessType varchar(10) DEFAULT '项目为主',
  SupperStockOut varchar(1) DEFAULT 'N',
  IntegralType varchar(10) DEFAULT '充值',
  GenIntegral double precision DEFAULT 1,
  ConIntegral double precision DEFAULT 10,
  ActivatedNewCar varchar(1) DEFAULT 'N',
  SalerRequired varchar(1) DEFAULT 'N',
  VNPrefix varchar(10) DEFAULT '苏A',
  PrintTitle varchar(100) DEFAULT '',
  PrintFoot varchar(500) DEFAULT '',
  LogoPath varchar(260) DEFAULT '',
  Requisitioned varchar(1) DEFAULT 'N',
  PRIMARY KEY (CompID)
);

-- Internal bulletins, shared by all companies.
CREATE TABLE IF NOT EXISTS BULLETIN (
  BULLETIN_BH varchar(10) NOT NULL,
  BULLETIN_LX varchar(20) NOT NULL,
  BULLETIN_GGR varchar(20) NOT NULL,
  BULLETIN_JSR varchar(500),
  BULLETIN_GGRQ timestamp NOT NULL,
  BULLETIN_SXRQ timestamp,
  BULLETIN_BLTS integer,
  BULLETIN_ZT varchar(250) NOT NULL,
  BULLETIN_NR text,
  BULLETIN_WHR varchar(30),
  BULLETIN_WHSJ timestamp,
  BULLETIN_WHRID varchar(10),
  PRIMARY KEY (BULLETIN_BH)
);
CREATE INDEX IF NOT EXISTS IX_BULLETIN_GGRQ ON BULLETIN (BULLETIN_GGRQ);

-- Installed modules, shared by all companies. The installer writes the Assembly_* columns;
-- AssemblyID and AssemblyName, which the module loader reads, are computed from them. Write
-- Assembly_Id and Assembly_MC, never the computed columns.
CREATE TABLE IF NOT EXISTS Assembly (
  Assembly_Id varchar(20) NOT NULL,
  Assembly_MC varchar(30),
  Assembly_Version varchar(8),
  Assembly_Time timestamp,
  Assembly_TY varchar(1) DEFAULT 'N',
  Assembly_TYSJ timestamp,
  Assembly_CreatorId varchar(10),
  Assembly_Creator varchar(30),
  Assembly_CreatTime timestamp,
  AssemblyID varchar(20) GENERATED ALWAYS AS (Assembly_Id) STORED,
  AssemblyName varchar(30) GENERATED ALWAYS AS (Assembly_MC) STORED,
  PRIMARY KEY (Assembly_Id)
);

-- Registered functions of the installed modules, one row per function ID. The installer writes
-- the MODULE_* columns; ModuleID, ModuleName and AssemblyID, which the shell reads, are computed
-- from them. Disabled ('Y' refuses the function) and ICON are the shell's own columns.
CREATE TABLE IF NOT EXISTS module (
  MODULE_ASSEMBLYID varchar(20) NOT NULL,
  MODULE_ID bigint NOT NULL,
  MODULE_MC varchar(30),
  MODULE_PID bigint DEFAULT 0,
  MODULE_TYPE varchar(1),
  Disabled varchar(1) DEFAULT 'N',
  ICON varchar(50) DEFAULT '',
  ModuleID bigint GENERATED ALWAYS AS (MODULE_ID) STORED,
  ModuleName varchar(30) GENERATED ALWAYS AS (MODULE_MC) STORED,
  AssemblyID varchar(20) GENERATED ALWAYS AS (MODULE_ASSEMBLYID) STORED,
  PRIMARY KEY (MODULE_ID)
);
CREATE INDEX IF NOT EXISTS IX_module_Assembly ON module (MODULE_ASSEMBLYID);

-- The installation's editable copy of the menu items.
CREATE TABLE IF NOT EXISTS CMODULE (
  CMODULE_ASSEMBLYID varchar(20) NOT NULL,
  CMODULE_ID bigint NOT NULL,
  CMODULE_MC varchar(30),
  CMODULE_CMC varchar(30) DEFAULT '',
  CMODULE_PID bigint DEFAULT 0,
  CMODULE_TY varchar(1) DEFAULT 'N',
  CMODULE_TYPE varchar(1),
  CMODULE_PARAM varchar(500) DEFAULT '',
  CMODULE_CREATORID varchar(10),
  CMODULE_CREATOR varchar(30),
  CMODULE_CREATETIME timestamp,
  PRIMARY KEY (CMODULE_ID)
);
CREATE INDEX IF NOT EXISTS IX_CMODULE_Assembly ON CMODULE (CMODULE_ASSEMBLYID);
