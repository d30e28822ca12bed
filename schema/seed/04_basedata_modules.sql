-- The base-data module `BASIS` and its functions as installed, with the template rights.
-- Employees (30011 can make system users) and the WeChat settings (30013, 30014: one set shared
-- by every company) are granted per user; managers skip the check. 30013 and 30014 hang under
-- group 90000, which no module registers.

INSERT INTO Assembly (Assembly_Id, Assembly_MC, Assembly_Version, Assembly_Time, Assembly_TY, Assembly_TYSJ,
    Assembly_CreatorId, Assembly_Creator, Assembly_CreatTime)
  VALUES ('BASIS', '基础资料', '6.0', CURRENT_TIMESTAMP, 'N', CURRENT_TIMESTAMP, '0', '系统', CURRENT_TIMESTAMP)
  ON CONFLICT DO NOTHING;

INSERT INTO module (MODULE_ASSEMBLYID, MODULE_ID, MODULE_MC, MODULE_PID, MODULE_TYPE) VALUES
  ('BASIS', 30000, '基础资料', 0, 'C'),
  ('BASIS', 30001, '数据字典', 30000, 'F'),
  ('BASIS', 30002, '数据字典维护', 30000, 'D'),
  ('BASIS', 30003, '车型档案', 30000, 'F'),
  ('BASIS', 30004, '销售项目', 30000, 'F'),
  ('BASIS', 30005, '施工项目', 30000, 'F'),
  ('BASIS', 30006, '维修记录', 30000, 'F'),
  ('BASIS', 30007, '统计分析', 30000, 'F'),
  ('BASIS', 30008, '供应商维护', 30000, 'F'),
  ('BASIS', 30009, '商品信息', 30000, 'F'),
  ('BASIS', 30010, '仓库', 30000, 'F'),
  ('BASIS', 30011, '员工档案管理', 30000, 'F'),
  ('BASIS', 30012, '材料号维护', 30000, 'F'),
  ('BASIS', 30013, '微信回复设置', 90000, 'F'),
  ('BASIS', 30014, '微信模板消息设置', 90000, 'F')
  ON CONFLICT DO NOTHING;

INSERT INTO CMODULE (CMODULE_ASSEMBLYID, CMODULE_ID, CMODULE_MC, CMODULE_CMC, CMODULE_PID, CMODULE_TY, CMODULE_TYPE,
    CMODULE_PARAM, CMODULE_CREATORID, CMODULE_CREATOR, CMODULE_CREATETIME)
  SELECT MODULE_ASSEMBLYID, MODULE_ID, MODULE_MC, '', MODULE_PID, 'N', MODULE_TYPE, '', '0', '系统', CURRENT_TIMESTAMP
  FROM module WHERE MODULE_ASSEMBLYID = 'BASIS'
  ON CONFLICT DO NOTHING;

-- Template rights (CompID 0, UserID '0'), copied for every new user.
INSERT INTO UserRight (CompID, UserID, MDID, MDName, FatherMDID, Sort, CanUse, CanInsert, CanEdit, CanDelete,
    CanExport, CanPrint) VALUES
  (0, '0', 30000, '基础资料', 0, 30000, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 30001, '数据字典', 30000, 30001, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 30002, '数据字典维护', 30000, 30002, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 30003, '车型档案', 30000, 30003, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 30004, '销售项目', 30000, 30004, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 30005, '施工项目', 30000, 30005, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 30006, '维修记录', 30000, 30006, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 30007, '统计分析', 30000, 30007, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 30008, '供应商维护', 30000, 30008, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 30009, '商品信息', 30000, 30009, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 30010, '仓库', 30000, 30010, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 30011, '员工档案管理', 30000, 30011, 'N', 'N', 'N', 'N', 'N', 'N'),
  (0, '0', 30012, '材料号维护', 30000, 30012, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 30013, '微信回复设置', 90000, 30013, 'N', 'N', 'N', 'N', 'N', 'N'),
  (0, '0', 30014, '微信模板消息设置', 90000, 30014, 'N', 'N', 'N', 'N', 'N', 'N')
  ON CONFLICT DO NOTHING;
