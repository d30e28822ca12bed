-- The sales module `RETAIL` and its functions as installed, with the template rights.

INSERT INTO Assembly (Assembly_Id, Assembly_MC, Assembly_Version, Assembly_Time, Assembly_TY, Assembly_TYSJ,
    Assembly_CreatorId, Assembly_Creator, Assembly_CreatTime)
  VALUES ('RETAIL', '销售', '6.0', CURRENT_TIMESTAMP, 'N', CURRENT_TIMESTAMP, '0', '系统', CURRENT_TIMESTAMP)
  ON CONFLICT DO NOTHING;

INSERT INTO module (MODULE_ASSEMBLYID, MODULE_ID, MODULE_MC, MODULE_PID, MODULE_TYPE) VALUES
  ('RETAIL', 60000, '销售', 0, 'C'),
  ('RETAIL', 60001, '销售订单', 60000, 'F'),
  ('RETAIL', 60002, '销售出库', 60000, 'F'),
  ('RETAIL', 60003, '销售收款', 60000, 'F')
  ON CONFLICT DO NOTHING;

INSERT INTO CMODULE (CMODULE_ASSEMBLYID, CMODULE_ID, CMODULE_MC, CMODULE_CMC, CMODULE_PID, CMODULE_TY, CMODULE_TYPE,
    CMODULE_PARAM, CMODULE_CREATORID, CMODULE_CREATOR, CMODULE_CREATETIME)
  SELECT MODULE_ASSEMBLYID, MODULE_ID, MODULE_MC, '', MODULE_PID, 'N', MODULE_TYPE, '', '0', '系统', CURRENT_TIMESTAMP
  FROM module WHERE MODULE_ASSEMBLYID = 'RETAIL'
  ON CONFLICT DO NOTHING;

-- Template rights (CompID 0, UserID '0'), copied for every new user.
INSERT INTO UserRight (CompID, UserID, MDID, MDName, FatherMDID, Sort, CanUse, CanInsert, CanEdit, CanDelete,
    CanExport, CanPrint) VALUES
  (0, '0', 60000, '销售', 0, 60000, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 60001, '销售订单', 60000, 60001, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 60002, '销售出库', 60000, 60002, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 60003, '销售收款', 60000, 60003, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y')
  ON CONFLICT DO NOTHING;
