-- The customer-care module `PATRON` and its functions as installed, with the template rights.
-- The card operations that need more than the function right (stop, erase, transfer, share,
-- refund) are the user switches of UserParam.

INSERT INTO Assembly (Assembly_Id, Assembly_MC, Assembly_Version, Assembly_Time, Assembly_TY, Assembly_TYSJ,
    Assembly_CreatorId, Assembly_Creator, Assembly_CreatTime)
  VALUES ('PATRON', '顾客会员管理', '6.0', CURRENT_TIMESTAMP, 'N', CURRENT_TIMESTAMP, '0', '系统', CURRENT_TIMESTAMP)
  ON CONFLICT DO NOTHING;

INSERT INTO module (MODULE_ASSEMBLYID, MODULE_ID, MODULE_MC, MODULE_PID, MODULE_TYPE) VALUES
  ('PATRON', 20000, '顾客会员管理', 0, 'C'),
  ('PATRON', 20001, '会员卡定义', 20000, 'F'),
  ('PATRON', 20002, '会员发卡', 20000, 'F'),
  ('PATRON', 20003, '客户会员登记', 20000, 'F'),
  ('PATRON', 20004, '车辆登记', 20000, 'F'),
  ('PATRON', 20005, '客户回访', 20000, 'F'),
  ('PATRON', 20006, '维修记录', 20000, 'F'),
  ('PATRON', 20007, '统计分析', 20000, 'F'),
  ('PATRON', 20008, '积分兑换', 20000, 'F'),
  ('PATRON', 20009, '过期会员统计', 20000, 'F'),
  ('PATRON', 20010, '客户流失分析', 20000, 'F'),
  ('PATRON', 20011, '会员流失分析', 20000, 'F'),
  ('PATRON', 20012, '会员余额统计', 20000, 'F'),
  ('PATRON', 20013, '会员生日提醒', 20000, 'F'),
  ('PATRON', 20014, '经营报告', 20000, 'F'),
  ('PATRON', 20015, '客户来源汇总分析', 20000, 'F'),
  ('PATRON', 20016, '售卡充值统计', 20000, 'F'),
  ('PATRON', 20017, '会员积分统计', 20000, 'F'),
  ('PATRON', 20018, '过期项目统计', 20000, 'F'),
  ('PATRON', 20019, '客户预约', 20000, 'F'),
  ('PATRON', 20020, '客户回访', 20000, 'F')
  ON CONFLICT DO NOTHING;

INSERT INTO CMODULE (CMODULE_ASSEMBLYID, CMODULE_ID, CMODULE_MC, CMODULE_CMC, CMODULE_PID, CMODULE_TY, CMODULE_TYPE,
    CMODULE_PARAM, CMODULE_CREATORID, CMODULE_CREATOR, CMODULE_CREATETIME)
  SELECT MODULE_ASSEMBLYID, MODULE_ID, MODULE_MC, '', MODULE_PID, 'N', MODULE_TYPE, '', '0', '系统', CURRENT_TIMESTAMP
  FROM module WHERE MODULE_ASSEMBLYID = 'PATRON'
  ON CONFLICT DO NOTHING;

-- Template rights (CompID 0, UserID '0'), copied for every new user.
INSERT INTO UserRight (CompID, UserID, MDID, MDName, FatherMDID, Sort, CanUse, CanInsert, CanEdit, CanDelete,
    CanExport, CanPrint) VALUES
  (0, '0', 20000, '顾客会员管理', 0, 20000, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 20001, '会员卡定义', 20000, 20001, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 20002, '会员发卡', 20000, 20002, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 20003, '客户会员登记', 20000, 20003, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 20004, '车辆登记', 20000, 20004, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 20005, '客户回访', 20000, 20005, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 20006, '维修记录', 20000, 20006, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 20007, '统计分析', 20000, 20007, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 20008, '积分兑换', 20000, 20008, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 20009, '过期会员统计', 20000, 20009, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 20010, '客户流失分析', 20000, 20010, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 20011, '会员流失分析', 20000, 20011, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 20012, '会员余额统计', 20000, 20012, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 20013, '会员生日提醒', 20000, 20013, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 20014, '经营报告', 20000, 20014, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 20015, '客户来源汇总分析', 20000, 20015, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 20016, '售卡充值统计', 20000, 20016, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 20017, '会员积分统计', 20000, 20017, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 20018, '过期项目统计', 20000, 20018, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 20019, '客户预约', 20000, 20019, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 20020, '客户回访', 20000, 20020, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y')
  ON CONFLICT DO NOTHING;
