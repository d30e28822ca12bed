-- The administration module `STEWARD` and its functions as installed, with the template rights.
-- Ordinary users get the group, the home console, bulletins and the password change; the other
-- administration functions are granted per user (managers skip the check).

INSERT INTO Assembly (Assembly_Id, Assembly_MC, Assembly_Version, Assembly_Time, Assembly_TY, Assembly_TYSJ,
    Assembly_CreatorId, Assembly_Creator, Assembly_CreatTime)
  VALUES ('STEWARD', '系统', '6.0', CURRENT_TIMESTAMP, 'N', CURRENT_TIMESTAMP, '0', '系统', CURRENT_TIMESTAMP)
  ON CONFLICT DO NOTHING;

INSERT INTO module (MODULE_ASSEMBLYID, MODULE_ID, MODULE_MC, MODULE_PID, MODULE_TYPE) VALUES
  ('STEWARD', 10000, '系统', 0, 'C'),
  ('STEWARD', 10001, '用户管理', 10000, 'F'),
  ('STEWARD', 10002, '门店管理', 10000, 'F'),
  ('STEWARD', 10003, '用户组管理', 10000, 'F'),
  ('STEWARD', 10004, '岗位设置', 10000, 'F'),
  ('STEWARD', 10005, '部件管理', 10000, 'F'),
  ('STEWARD', 10006, '菜单配置工具', 10000, 'D'),
  ('STEWARD', 10007, '主控台', 10000, 'F'),
  ('STEWARD', 10008, '系统参数配置', 10000, 'D'),
  ('STEWARD', 10009, '快捷助手配置', 10000, 'F'),
  ('STEWARD', 10011, '内部公告', 10000, 'F'),
  ('STEWARD', 10010, '密码修改', 10000, 'D'),
  ('STEWARD', 10013, '系统锁定', 10000, 'F'),
  ('STEWARD', 10015, '系统设置', 10000, 'F')
  ON CONFLICT DO NOTHING;

INSERT INTO CMODULE (CMODULE_ASSEMBLYID, CMODULE_ID, CMODULE_MC, CMODULE_CMC, CMODULE_PID, CMODULE_TY, CMODULE_TYPE,
    CMODULE_PARAM, CMODULE_CREATORID, CMODULE_CREATOR, CMODULE_CREATETIME)
  SELECT MODULE_ASSEMBLYID, MODULE_ID, MODULE_MC, '', MODULE_PID, 'N', MODULE_TYPE, '', '0', '系统', CURRENT_TIMESTAMP
  FROM module WHERE MODULE_ASSEMBLYID = 'STEWARD'
  ON CONFLICT DO NOTHING;

-- Template rights (CompID 0, UserID '0'), copied for every new user.
INSERT INTO UserRight (CompID, UserID, MDID, MDName, FatherMDID, Sort, CanUse, CanInsert, CanEdit, CanDelete,
    CanExport, CanPrint) VALUES
  (0, '0', 10000, '系统', 0, 10000, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 10001, '用户管理', 10000, 10001, 'N', 'N', 'N', 'N', 'N', 'N'),
  (0, '0', 10002, '门店管理', 10000, 10002, 'N', 'N', 'N', 'N', 'N', 'N'),
  (0, '0', 10003, '用户组管理', 10000, 10003, 'N', 'N', 'N', 'N', 'N', 'N'),
  (0, '0', 10004, '岗位设置', 10000, 10004, 'N', 'N', 'N', 'N', 'N', 'N'),
  (0, '0', 10005, '部件管理', 10000, 10005, 'N', 'N', 'N', 'N', 'N', 'N'),
  (0, '0', 10006, '菜单配置工具', 10000, 10006, 'N', 'N', 'N', 'N', 'N', 'N'),
  (0, '0', 10007, '主控台', 10000, 10007, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 10008, '系统参数配置', 10000, 10008, 'N', 'N', 'N', 'N', 'N', 'N'),
  (0, '0', 10009, '快捷助手配置', 10000, 10009, 'N', 'N', 'N', 'N', 'N', 'N'),
  (0, '0', 10011, '内部公告', 10000, 10011, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 10010, '密码修改', 10000, 10010, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 10013, '系统锁定', 10000, 10013, 'N', 'N', 'N', 'N', 'N', 'N'),
  (0, '0', 10015, '系统设置', 10000, 10015, 'N', 'N', 'N', 'N', 'N', 'N')
  ON CONFLICT DO NOTHING;
