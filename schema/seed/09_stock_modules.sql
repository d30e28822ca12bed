-- The stock module `LARDER` and its functions as installed, with the template rights.

INSERT INTO Assembly (Assembly_Id, Assembly_MC, Assembly_Version, Assembly_Time, Assembly_TY, Assembly_TYSJ,
    Assembly_CreatorId, Assembly_Creator, Assembly_CreatTime)
  VALUES ('LARDER', '库存', '6.0', CURRENT_TIMESTAMP, 'N', CURRENT_TIMESTAMP, '0', '系统', CURRENT_TIMESTAMP)
  ON CONFLICT DO NOTHING;

INSERT INTO module (MODULE_ASSEMBLYID, MODULE_ID, MODULE_MC, MODULE_PID, MODULE_TYPE) VALUES
  ('LARDER', 70000, '库存', 0, 'C'),
  ('LARDER', 70001, '登记期初库存', 70000, 'F'),
  ('LARDER', 70002, '其它入库', 70000, 'F'),
  ('LARDER', 70003, '其它出库', 70000, 'F'),
  ('LARDER', 70004, '库存调拨', 70000, 'F'),
  ('LARDER', 70005, '库存调价', 70000, 'F'),
  ('LARDER', 70006, '商品价格分析', 70000, 'F'),
  ('LARDER', 70007, '库存状况', 70000, 'F'),
  ('LARDER', 70008, '费用管理', 70000, 'F'),
  ('LARDER', 70009, '其它支出', 70000, 'F'),
  ('LARDER', 70010, '其它收入', 70000, 'F'),
  ('LARDER', 70011, '库存盘点', 70000, 'F'),
  ('LARDER', 70012, '库存台帐', 70000, 'F'),
  ('LARDER', 70013, '内部领料', 70000, 'F'),
  ('LARDER', 70014, '库存货龄', 70000, 'F'),
  ('LARDER', 70015, '呆滞物料分析', 70000, 'F'),
  ('LARDER', 70016, '内部领料分析', 70000, 'F')
  ON CONFLICT DO NOTHING;

INSERT INTO CMODULE (CMODULE_ASSEMBLYID, CMODULE_ID, CMODULE_MC, CMODULE_CMC, CMODULE_PID, CMODULE_TY, CMODULE_TYPE,
    CMODULE_PARAM, CMODULE_CREATORID, CMODULE_CREATOR, CMODULE_CREATETIME)
  SELECT MODULE_ASSEMBLYID, MODULE_ID, MODULE_MC, '', MODULE_PID, 'N', MODULE_TYPE, '', '0', '系统', CURRENT_TIMESTAMP
  FROM module WHERE MODULE_ASSEMBLYID = 'LARDER'
  ON CONFLICT DO NOTHING;

-- Template rights (CompID 0, UserID '0'), copied for every new user.
INSERT INTO UserRight (CompID, UserID, MDID, MDName, FatherMDID, Sort, CanUse, CanInsert, CanEdit, CanDelete,
    CanExport, CanPrint) VALUES
  (0, '0', 70000, '库存', 0, 70000, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 70001, '登记期初库存', 70000, 70001, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 70002, '其它入库', 70000, 70002, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 70003, '其它出库', 70000, 70003, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 70004, '库存调拨', 70000, 70004, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 70005, '库存调价', 70000, 70005, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 70006, '商品价格分析', 70000, 70006, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 70007, '库存状况', 70000, 70007, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 70008, '费用管理', 70000, 70008, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 70009, '其它支出', 70000, 70009, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 70010, '其它收入', 70000, 70010, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 70011, '库存盘点', 70000, 70011, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 70012, '库存台帐', 70000, 70012, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 70013, '内部领料', 70000, 70013, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 70014, '库存货龄', 70000, 70014, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 70015, '呆滞物料分析', 70000, 70015, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y'),
  (0, '0', 70016, '内部领料分析', 70000, 70016, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y')
  ON CONFLICT DO NOTHING;
