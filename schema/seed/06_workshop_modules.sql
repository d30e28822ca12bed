-- The workshop module `ATELIER` (settle bills, receipts, work orders and the service reports) and
-- its functions as installed, with the template rights.

INSERT INTO Assembly (Assembly_Id, Assembly_MC, Assembly_Version, Assembly_Time, Assembly_TY, Assembly_TYSJ,
    Assembly_CreatorId, Assembly_Creator, Assembly_CreatTime)
  VALUES ('ATELIER', '装饰管理', '6.0', CURRENT_TIMESTAMP, 'N', CURRENT_TIMESTAMP, '0', '系统', CURRENT_TIMESTAMP)
  ON CONFLICT DO NOTHING;

INSERT INTO module (MODULE_ASSEMBLYID, MODULE_ID, MODULE_MC, MODULE_PID, MODULE_TYPE) VALUES
  ('ATELIER', 40000, '装饰管理', 0, 'C'),
  ('ATELIER', 40001, '消费结算(散客)', 40000, 'F'),
  ('ATELIER', 40002, '消费结算', 40000, 'F'),
  ('ATELIER', 40003, '结算收款', 40000, 'F'),
  ('ATELIER', 40004, '施工单', 40000, 'F'),
  ('ATELIER', 40005, '营业报表', 40000, 'F'),
  ('ATELIER', 40006, '销售项目汇总分析', 40000, 'F'),
  ('ATELIER', 40007, '销售商品汇总分析', 40000, 'F'),
  ('ATELIER', 40008, '销售提成分析', 40000, 'F'),
  ('ATELIER', 40009, '施工提成分析', 40000, 'F'),
  ('ATELIER', 40010, '营业额日报表', 40000, 'F'),
  ('ATELIER', 40011, '施工台帐统计', 40000, 'F'),
  ('ATELIER', 40012, '销售台帐报表', 40000, 'F'),
  ('ATELIER', 40013, '材料使用次数统计', 40000, 'F')
  ON CONFLICT DO NOTHING;

INSERT INTO CMODULE (CMODULE_ASSEMBLYID, CMODULE_ID, CMODULE_MC, CMODULE_CMC, CMODULE_PID, CMODULE_TY, CMODULE_TYPE,
    CMODULE_PARAM, CMODULE_CREATORID, CMODULE_CREATOR, CMODULE_CREATETIME)
  SELECT MODULE_ASSEMBLYID, MODULE_ID, MODULE_MC, '', MODULE_PID, 'N', MODULE_TYPE, '', '0', '系统', CURRENT_TIMESTAMP
  FROM module WHERE MODULE_ASSEMBLYID = 'ATELIER'
  ON CONFLICT DO NOTHING;

-- Template rights (CompID 0, UserID '0'), copied for every new user. Settle bills, receipts, work
-- orders and the service reports are the counter's daily work; audit, refund and reverse audit are
-- guarded by the user switches, not by these rights.
INSERT INTO UserRight (CompID, UserID, MDID, MDName, FatherMDID, Sort, CanUse, CanInsert, CanEdit, CanDelete,
    CanExport, CanPrint) VALUES
  (0, '0', 40000, '装饰管理', 0, 40000, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 40001, '消费结算(散客)', 40000, 40001, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 40002, '消费结算', 40000, 40002, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 40003, '结算收款', 40000, 40003, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 40004, '施工单', 40000, 40004, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 40005, '营业报表', 40000, 40005, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 40006, '销售项目汇总分析', 40000, 40006, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 40007, '销售商品汇总分析', 40000, 40007, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 40008, '销售提成分析', 40000, 40008, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 40009, '施工提成分析', 40000, 40009, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 40010, '营业额日报表', 40000, 40010, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 40011, '施工台帐统计', 40000, 40011, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 40012, '销售台帐报表', 40000, 40012, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 40013, '材料使用次数统计', 40000, 40013, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y')
  ON CONFLICT DO NOTHING;
