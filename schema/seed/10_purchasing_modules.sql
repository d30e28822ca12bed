-- The purchasing module `PROCURE` and its functions as installed, with the template rights.

INSERT INTO Assembly (Assembly_Id, Assembly_MC, Assembly_Version, Assembly_Time, Assembly_TY, Assembly_TYSJ,
    Assembly_CreatorId, Assembly_Creator, Assembly_CreatTime)
  VALUES ('PROCURE', '采购管理', '6.0', CURRENT_TIMESTAMP, 'N', CURRENT_TIMESTAMP, '0', '系统', CURRENT_TIMESTAMP)
  ON CONFLICT DO NOTHING;

INSERT INTO module (MODULE_ASSEMBLYID, MODULE_ID, MODULE_MC, MODULE_PID, MODULE_TYPE) VALUES
  ('PROCURE', 50000, '采购管理', 0, 'C'),
  ('PROCURE', 50001, '采购询价', 50000, 'F'),
  ('PROCURE', 50002, '采购订单', 50000, 'F'),
  ('PROCURE', 50003, '采购入库', 50000, 'F'),
  ('PROCURE', 50004, '采购退货', 50000, 'F'),
  ('PROCURE', 50005, '采购付款', 50000, 'F'),
  ('PROCURE', 50006, '商品采购明细', 50000, 'F'),
  ('PROCURE', 50007, '商品采购汇总', 50000, 'F'),
  ('PROCURE', 50008, '应付帐款统计', 50000, 'F')
  ON CONFLICT DO NOTHING;

INSERT INTO CMODULE (CMODULE_ASSEMBLYID, CMODULE_ID, CMODULE_MC, CMODULE_CMC, CMODULE_PID, CMODULE_TY, CMODULE_TYPE,
    CMODULE_PARAM, CMODULE_CREATORID, CMODULE_CREATOR, CMODULE_CREATETIME)
  SELECT MODULE_ASSEMBLYID, MODULE_ID, MODULE_MC, '', MODULE_PID, 'N', MODULE_TYPE, '', '0', '系统', CURRENT_TIMESTAMP
  FROM module WHERE MODULE_ASSEMBLYID = 'PROCURE'
  ON CONFLICT DO NOTHING;

-- Template rights (CompID 0, UserID '0'), copied for every new user.
INSERT INTO UserRight (CompID, UserID, MDID, MDName, FatherMDID, Sort, CanUse, CanInsert, CanEdit, CanDelete,
    CanExport, CanPrint) VALUES
  (0, '0', 50000, '采购管理', 0, 50000, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 50001, '采购询价', 50000, 50001, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 50002, '采购订单', 50000, 50002, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 50003, '采购入库', 50000, 50003, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 50004, '采购退货', 50000, 50004, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 50005, '采购付款', 50000, 50005, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 50006, '商品采购明细', 50000, 50006, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 50007, '商品采购汇总', 50000, 50007, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 50008, '应付帐款统计', 50000, 50008, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y')
  ON CONFLICT DO NOTHING;
