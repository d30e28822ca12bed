-- StockSum, the stock on hand per company, depot and goods, is kept here and written by nothing
-- else. Rules:
--
-- * A line counts when its header (same CompID and StockOrderID) exists and the header's State is
--   neither '在制' nor '审核'. Lines without a header count once the header arrives. Its key is
--   (CompID, header DepotID, InvCode); a transfer-in is its own header in the receiving depot.
-- * The documents of a key are applied in the order (StockOrderDate, StockOrderID), a missing
--   date first; the lines of one document for one key are summed. Quantities are taken as stored
--   on the lines, without PackAmount (readers compare line quantities with Amount directly, and
--   written-off copies negate PackAmount as well). Null figures count as 0.
-- * Unit cost is a moving weighted average c, starting at 0; q is the quantity on hand.
--   Comparisons with 0 allow 1e-9, so that rounding residues of quantities never take a branch.
--   - Ordinary documents (every type but the two below): rq = sum RKAmount, rv = sum
--     RKNoTaxTotalSum, cq = sum CKAmount. The receipt part first: when q > 0 and q + rq > 0,
--     c := (q * c + rv) / (q + rq); otherwise when rq > 0 (stock was empty or negative),
--     c := rv / rq; otherwise c stays. Then q := q + rq - cq. Issues, negative issues (returns
--     from customers) and sales leave c unchanged: goods leave at the current cost whatever the
--     line's own price.
--   - '库存盘点' (stock count): the counted quantity replaces the stock: q := sum Amount. When the
--     count has a quantity above 0 and a value (sum NoTaxTotalSum) other than 0, c := value / q;
--     a count without a value keeps the cost.
--   - '库存调价' (price adjustment): aq = sum Amount units are revalued to av = sum NoTaxTotalSum;
--     q stays. When aq <= 0 nothing changes; when aq covers the whole stock (q <= aq),
--     c := av / aq; otherwise c := ((q - aq) * c + av) / q.
-- * Amount = q, ActualCost = c, NoTaxTotalSum = q * c.
-- * StockInDate: the latest date of a counting line that brings goods in (RKAmount > 0 or
--   CKAmount < 0) of an ordinary document; a transfer-in line carries its own StockInDate (the
--   date the goods first came into stock), else its document's date. StockOutDate: the latest
--   document date of a counting line that takes goods out (CKAmount > 0 or RKAmount < 0).
--   Counts and price adjustments set neither date.
-- * A key without counting lines has no StockSum row.
--
-- Every change of StockOrder or StockOrderItem queues the keys it touched in StockSumQueue; the
-- queue's trigger recomputes each key from its counting lines (ordered in StockSumWork) and removes
-- the queue row. SQLite has one writer at a time, so no recomputation misses another's lines.

-- Keys waiting for recomputation; empty outside a trigger.
CREATE TABLE IF NOT EXISTS StockSumQueue (
  CompID bigint NOT NULL,
  DepotID bigint NOT NULL,
  InvCode varchar(10) NOT NULL
);

-- The documents of the key being recomputed, in order; empty outside a trigger.
CREATE TABLE IF NOT EXISTS StockSumWork (
  Seq integer PRIMARY KEY,
  Kind varchar(1),
  RQ double,
  RV double,
  CQ double,
  AQ double,
  AV double,
  InDate timestamp,
  OutDate timestamp
);

DROP TRIGGER IF EXISTS StockSumQueue_Refresh;
CREATE TRIGGER StockSumQueue_Refresh AFTER INSERT ON StockSumQueue
BEGIN
  DELETE FROM StockSumWork;
  INSERT INTO StockSumWork (Seq, Kind, RQ, RV, CQ, AQ, AV, InDate, OutDate)
  SELECT row_number() OVER (ORDER BY d.StockOrderDate, d.StockOrderID),
         d.Kind, d.RQ, d.RV, d.CQ, d.AQ, d.AV, d.InDate, d.OutDate
  FROM (
    SELECT h.StockOrderDate, h.StockOrderID,
           CASE h.StockOrderType WHEN '库存盘点' THEN 'C' WHEN '库存调价' THEN 'A' ELSE 'M' END AS Kind,
           coalesce(sum(i.RKAmount), 0.0) AS RQ,
           coalesce(sum(i.RKNoTaxTotalSum), 0.0) AS RV,
           coalesce(sum(i.CKAmount), 0.0) AS CQ,
           coalesce(sum(i.Amount), 0.0) AS AQ,
           coalesce(sum(i.NoTaxTotalSum), 0.0) AS AV,
           max(CASE WHEN coalesce(i.RKAmount, 0) > 0 OR coalesce(i.CKAmount, 0) < 0
                    THEN CASE WHEN h.StockOrderType = '调拨入库'
                              THEN coalesce(i.StockInDate, h.StockOrderDate)
                              ELSE h.StockOrderDate END END) AS InDate,
           max(CASE WHEN coalesce(i.CKAmount, 0) > 0 OR coalesce(i.RKAmount, 0) < 0
                    THEN h.StockOrderDate END) AS OutDate
    FROM StockOrder h
    JOIN StockOrderItem i ON i.CompID = h.CompID AND i.StockOrderID = h.StockOrderID
    WHERE h.CompID = NEW.CompID AND h.DepotID = NEW.DepotID AND i.InvCode = NEW.InvCode
      AND coalesce(h.State, '') NOT IN ('在制', '审核')
    GROUP BY h.StockOrderID, h.StockOrderDate, h.StockOrderType
  ) d;
  DELETE FROM StockSum
  WHERE CompID = NEW.CompID AND DepotID = NEW.DepotID AND InvCode = NEW.InvCode
    AND NOT EXISTS (SELECT 1 FROM StockSumWork);
  INSERT INTO StockSum (CompID, DepotID, InvCode, Amount, NoTaxTotalSum, ActualCost, StockInDate, StockOutDate)
  SELECT NEW.CompID, NEW.DepotID, NEW.InvCode, f.q, f.q * f.c, f.c,
         (SELECT max(InDate) FROM StockSumWork WHERE Kind = 'M'),
         (SELECT max(OutDate) FROM StockSumWork WHERE Kind = 'M')
  FROM (
    WITH RECURSIVE r (Seq, q, c) AS (
      SELECT 0, 0.0, 0.0
      UNION ALL
      SELECT w.Seq,
             CASE w.Kind WHEN 'C' THEN w.AQ WHEN 'A' THEN r.q ELSE r.q + w.RQ - w.CQ END,
             CASE w.Kind
               WHEN 'C' THEN CASE WHEN w.AQ > 1e-9 AND w.AV <> 0 THEN w.AV / w.AQ ELSE r.c END
               WHEN 'A' THEN CASE WHEN w.AQ <= 1e-9 THEN r.c
                                  WHEN r.q <= w.AQ + 1e-9 THEN w.AV / w.AQ
                                  ELSE ((r.q - w.AQ) * r.c + w.AV) / r.q END
               ELSE CASE WHEN r.q > 1e-9 AND r.q + w.RQ > 1e-9 THEN (r.q * r.c + w.RV) / (r.q + w.RQ)
                         WHEN w.RQ > 1e-9 THEN w.RV / w.RQ
                         ELSE r.c END
             END
      FROM r JOIN StockSumWork w ON w.Seq = r.Seq + 1
    )
    SELECT q, c FROM r ORDER BY Seq DESC LIMIT 1
  ) f
  WHERE EXISTS (SELECT 1 FROM StockSumWork)
  ON CONFLICT (CompID, DepotID, InvCode) DO UPDATE
    SET Amount = excluded.Amount, NoTaxTotalSum = excluded.NoTaxTotalSum, ActualCost = excluded.ActualCost,
        StockInDate = excluded.StockInDate, StockOutDate = excluded.StockOutDate;
  DELETE FROM StockSumWork;
  DELETE FROM StockSumQueue WHERE rowid = NEW.rowid;
END;

DROP TRIGGER IF EXISTS StockOrderItem_StockSum_Ins;
CREATE TRIGGER StockOrderItem_StockSum_Ins AFTER INSERT ON StockOrderItem
BEGIN
  -- Lines: the key of the line when its header counts.
  INSERT INTO StockSumQueue (CompID, DepotID, InvCode)
  SELECT h.CompID, h.DepotID, NEW.InvCode FROM StockOrder h
  WHERE h.CompID = NEW.CompID AND h.StockOrderID = NEW.StockOrderID
    AND h.DepotID IS NOT NULL AND NEW.InvCode IS NOT NULL AND coalesce(h.State, '') NOT IN ('在制', '审核');
END;

DROP TRIGGER IF EXISTS StockOrderItem_StockSum_Del;
CREATE TRIGGER StockOrderItem_StockSum_Del AFTER DELETE ON StockOrderItem
BEGIN
  INSERT INTO StockSumQueue (CompID, DepotID, InvCode)
  SELECT h.CompID, h.DepotID, OLD.InvCode FROM StockOrder h
  WHERE h.CompID = OLD.CompID AND h.StockOrderID = OLD.StockOrderID
    AND h.DepotID IS NOT NULL AND OLD.InvCode IS NOT NULL AND coalesce(h.State, '') NOT IN ('在制', '审核');
END;

DROP TRIGGER IF EXISTS StockOrderItem_StockSum_Upd;
CREATE TRIGGER StockOrderItem_StockSum_Upd
AFTER UPDATE OF CompID, StockOrderID, InvCode, RKAmount, RKNoTaxTotalSum, CKAmount, Amount, NoTaxTotalSum,
  StockInDate ON StockOrderItem
BEGIN
  INSERT INTO StockSumQueue (CompID, DepotID, InvCode)
  SELECT h.CompID, h.DepotID, OLD.InvCode FROM StockOrder h
  WHERE h.CompID = OLD.CompID AND h.StockOrderID = OLD.StockOrderID
    AND h.DepotID IS NOT NULL AND OLD.InvCode IS NOT NULL AND coalesce(h.State, '') NOT IN ('在制', '审核')
    AND NOT (NEW.CompID IS OLD.CompID AND NEW.StockOrderID IS OLD.StockOrderID AND NEW.InvCode IS OLD.InvCode);
  INSERT INTO StockSumQueue (CompID, DepotID, InvCode)
  SELECT h.CompID, h.DepotID, NEW.InvCode FROM StockOrder h
  WHERE h.CompID = NEW.CompID AND h.StockOrderID = NEW.StockOrderID
    AND h.DepotID IS NOT NULL AND NEW.InvCode IS NOT NULL AND coalesce(h.State, '') NOT IN ('在制', '审核');
END;

DROP TRIGGER IF EXISTS StockOrder_StockSum_Ins;
CREATE TRIGGER StockOrder_StockSum_Ins AFTER INSERT ON StockOrder
WHEN NEW.DepotID IS NOT NULL AND coalesce(NEW.State, '') NOT IN ('在制', '审核')
BEGIN
  -- Headers: the keys of their lines, for the old header when it counted and the new one when it
  -- counts.
  INSERT INTO StockSumQueue (CompID, DepotID, InvCode)
  SELECT DISTINCT NEW.CompID, NEW.DepotID, l.InvCode FROM StockOrderItem l
  WHERE l.CompID = NEW.CompID AND l.StockOrderID = NEW.StockOrderID AND l.InvCode IS NOT NULL;
END;

DROP TRIGGER IF EXISTS StockOrder_StockSum_Del;
CREATE TRIGGER StockOrder_StockSum_Del AFTER DELETE ON StockOrder
WHEN OLD.DepotID IS NOT NULL AND coalesce(OLD.State, '') NOT IN ('在制', '审核')
BEGIN
  INSERT INTO StockSumQueue (CompID, DepotID, InvCode)
  SELECT DISTINCT OLD.CompID, OLD.DepotID, l.InvCode FROM StockOrderItem l
  WHERE l.CompID = OLD.CompID AND l.StockOrderID = OLD.StockOrderID AND l.InvCode IS NOT NULL;
END;

DROP TRIGGER IF EXISTS StockOrder_StockSum_Upd;
CREATE TRIGGER StockOrder_StockSum_Upd
AFTER UPDATE OF CompID, StockOrderID, DepotID, State, StockOrderDate, StockOrderType ON StockOrder
WHEN NOT (NEW.CompID IS OLD.CompID AND NEW.StockOrderID IS OLD.StockOrderID AND NEW.DepotID IS OLD.DepotID
          AND NEW.StockOrderDate IS OLD.StockOrderDate AND NEW.StockOrderType IS OLD.StockOrderType
          AND (coalesce(NEW.State, '') NOT IN ('在制', '审核')) = (coalesce(OLD.State, '') NOT IN ('在制', '审核')))
BEGIN
  INSERT INTO StockSumQueue (CompID, DepotID, InvCode)
  SELECT DISTINCT OLD.CompID, OLD.DepotID, l.InvCode FROM StockOrderItem l
  WHERE l.CompID = OLD.CompID AND l.StockOrderID = OLD.StockOrderID AND l.InvCode IS NOT NULL
    AND OLD.DepotID IS NOT NULL AND coalesce(OLD.State, '') NOT IN ('在制', '审核')
    AND NOT (NEW.CompID IS OLD.CompID AND NEW.StockOrderID IS OLD.StockOrderID AND NEW.DepotID IS OLD.DepotID
             AND coalesce(NEW.State, '') NOT IN ('在制', '审核'));
  INSERT INTO StockSumQueue (CompID, DepotID, InvCode)
  SELECT DISTINCT NEW.CompID, NEW.DepotID, l.InvCode FROM StockOrderItem l
  WHERE l.CompID = NEW.CompID AND l.StockOrderID = NEW.StockOrderID AND l.InvCode IS NOT NULL
    AND NEW.DepotID IS NOT NULL AND coalesce(NEW.State, '') NOT IN ('在制', '审核');
END;
