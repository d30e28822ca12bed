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
-- Upkeep that does not grow with history. StockSumState keeps, per key, the last document applied
-- (in the order above) and the figures before it. A change of a document that is that last one or
-- comes after it folds just that document into the stored figures: from the current figures when it
-- comes after, from the figures before it when it is the last one. A document earlier than the last
-- one, a key without state, or a last document that no longer counts recomputes the key from all
-- its counting lines, which also rebuilds the state. Both ways apply the same steps in the same
-- order, so they give the same figures.
--
-- A recomputation leaves a mark every 64 documents in StockSumMark: the figures before that
-- document. The figures before a place change only with a document before it, so a recomputation
-- keeps the marks that lie before the place queued, drops the others and starts at the last dated
-- one kept whose document counts: a document dated back reads the documents from shortly before its own place on, not the
-- key's whole history. A header that moves is queued at its old place and then at its new one, and
-- a line that moves at its old document and then at its new one: when the second lies before the
-- first, the first upkeep may start at a mark that the second then drops, and the second recomputes
-- from before both. Postings in order neither read nor write marks.
--
-- Every change of StockOrder or StockOrderItem queues the keys it touched in StockSumQueue, each
-- with the document and the place in the order it held (the old place of a header that changed,
-- then the new one); the queue's trigger brings each key up to date and removes the queue row.
-- SQLite has one writer at a time, so no upkeep misses another's lines.

-- Keys waiting for their upkeep; empty outside a trigger. Mode: 0 nothing to do, 1 fold the
-- document into the current figures, 2 fold it into the figures before the last document, 3
-- recompute the key.
DROP TABLE IF EXISTS StockSumQueue;
CREATE TABLE StockSumQueue (
  CompID bigint NOT NULL,
  DepotID bigint NOT NULL,
  InvCode varchar(10) NOT NULL,
  DocID bigint,
  DocDate timestamp,
  Mode integer
);

-- The starting figures (Seq 0) and the documents of the key being brought up to date, in order;
-- empty outside a trigger.
DROP TABLE IF EXISTS StockSumWork;
CREATE TABLE StockSumWork (
  Seq integer PRIMARY KEY,
  Kind varchar(1),
  Q0 double,
  C0 double,
  RQ double,
  RV double,
  CQ double,
  AQ double,
  AV double,
  InDate timestamp,
  OutDate timestamp,
  DocID bigint,
  DocDate timestamp
);

-- The figures after each document of StockSumWork; empty outside a trigger.
DROP TABLE IF EXISTS StockSumFold;
CREATE TABLE StockSumFold (
  Seq integer PRIMARY KEY,
  Q double,
  C double,
  InDate timestamp,
  OutDate timestamp
);

DROP TRIGGER IF EXISTS StockSumQueue_Refresh;
CREATE TRIGGER StockSumQueue_Refresh AFTER INSERT ON StockSumQueue
BEGIN
  UPDATE StockSumQueue SET Mode = (
    SELECT CASE
      WHEN st.LastOrderID IS NULL OR s.InvCode IS NULL THEN 3
      WHEN (coalesce(NEW.DocDate, ''), NEW.DocID) < (coalesce(st.LastDate, ''), st.LastOrderID) THEN 3
      WHEN NEW.DocID = st.LastOrderID THEN
        CASE WHEN EXISTS (
               SELECT 1 FROM StockOrder h
               JOIN StockOrderItem i ON i.CompID = h.CompID AND i.StockOrderID = h.StockOrderID
               WHERE h.CompID = NEW.CompID AND h.StockOrderID = NEW.DocID AND h.DepotID = NEW.DepotID
                 AND i.InvCode = NEW.InvCode AND coalesce(h.State, '') NOT IN ('在制', '审核')
                 AND (coalesce(h.StockOrderDate, ''), h.StockOrderID) >= (coalesce(st.LastDate, ''), st.LastOrderID))
             THEN 2 ELSE 3 END
      WHEN EXISTS (
             SELECT 1 FROM StockOrder h
             JOIN StockOrderItem i ON i.CompID = h.CompID AND i.StockOrderID = h.StockOrderID
             WHERE h.CompID = NEW.CompID AND h.StockOrderID = NEW.DocID AND h.DepotID = NEW.DepotID
               AND i.InvCode = NEW.InvCode AND coalesce(h.State, '') NOT IN ('在制', '审核'))
        THEN 1
      ELSE 0 END
    FROM (SELECT 1) x
    LEFT JOIN StockSumState st ON st.CompID = NEW.CompID AND st.DepotID = NEW.DepotID AND st.InvCode = NEW.InvCode
    LEFT JOIN StockSum s ON s.CompID = NEW.CompID AND s.DepotID = NEW.DepotID AND s.InvCode = NEW.InvCode)
  WHERE rowid = NEW.rowid;

  -- A recomputation keeps the marks before the place queued (the figures before them hold) and
  -- starts at the last of them whose document counts; a key without figures has its marks dropped.
  DELETE FROM StockSumMark
  WHERE CompID = NEW.CompID AND DepotID = NEW.DepotID AND InvCode = NEW.InvCode
    AND (SELECT Mode FROM StockSumQueue WHERE rowid = NEW.rowid) = 3
    AND (NOT EXISTS (SELECT 1 FROM StockSumState st
                     WHERE st.CompID = NEW.CompID AND st.DepotID = NEW.DepotID AND st.InvCode = NEW.InvCode)
         OR NOT EXISTS (SELECT 1 FROM StockSum s
                        WHERE s.CompID = NEW.CompID AND s.DepotID = NEW.DepotID AND s.InvCode = NEW.InvCode)
         OR (coalesce(MarkDate, ''), MarkOrderID) >= (coalesce(NEW.DocDate, ''), NEW.DocID));

  DELETE FROM StockSumWork;
  DELETE FROM StockSumFold;
  INSERT INTO StockSumWork (Seq, Kind, Q0, C0, InDate, OutDate, DocID, DocDate)
  SELECT 0, 'B',
         CASE q.Mode WHEN 1 THEN s.Amount WHEN 2 THEN st.PrevAmount WHEN 3 THEN coalesce(mk.Amount, 0.0) ELSE 0.0 END,
         CASE q.Mode WHEN 1 THEN s.ActualCost WHEN 2 THEN st.PrevCost WHEN 3 THEN coalesce(mk.Cost, 0.0) ELSE 0.0 END,
         CASE q.Mode WHEN 1 THEN s.StockInDate WHEN 2 THEN st.PrevInDate WHEN 3 THEN mk.InDate END,
         CASE q.Mode WHEN 1 THEN s.StockOutDate WHEN 2 THEN st.PrevOutDate WHEN 3 THEN mk.OutDate END,
         CASE q.Mode WHEN 3 THEN mk.MarkOrderID END,
         CASE q.Mode WHEN 3 THEN mk.MarkDate END
  FROM StockSumQueue q
  LEFT JOIN StockSumState st ON st.CompID = NEW.CompID AND st.DepotID = NEW.DepotID AND st.InvCode = NEW.InvCode
  LEFT JOIN StockSum s ON s.CompID = NEW.CompID AND s.DepotID = NEW.DepotID AND s.InvCode = NEW.InvCode
  LEFT JOIN StockSumMark mk ON mk.CompID = NEW.CompID AND mk.DepotID = NEW.DepotID AND mk.InvCode = NEW.InvCode
    AND mk.MarkOrderID = (
      SELECT k.MarkOrderID FROM StockSumMark k
      WHERE k.CompID = NEW.CompID AND k.DepotID = NEW.DepotID AND k.InvCode = NEW.InvCode
        AND k.MarkDate IS NOT NULL AND EXISTS (
          SELECT 1 FROM StockOrder h
          JOIN StockOrderItem i ON i.CompID = h.CompID AND i.StockOrderID = h.StockOrderID
          WHERE h.CompID = NEW.CompID AND h.StockOrderID = k.MarkOrderID AND h.DepotID = NEW.DepotID
            AND h.StockOrderDate = k.MarkDate AND i.InvCode = NEW.InvCode
            AND coalesce(h.State, '') NOT IN ('在制', '审核'))
      ORDER BY k.MarkDate DESC, k.MarkOrderID DESC
      LIMIT 1)
  WHERE q.rowid = NEW.rowid AND q.Mode <> 0;

  -- The one document of an incremental upkeep.
  INSERT INTO StockSumWork (Seq, Kind, RQ, RV, CQ, AQ, AV, InDate, OutDate, DocID, DocDate)
  SELECT 1,
         CASE h.StockOrderType WHEN '库存盘点' THEN 'C' WHEN '库存调价' THEN 'A' ELSE 'M' END,
         coalesce(sum(i.RKAmount), 0.0), coalesce(sum(i.RKNoTaxTotalSum), 0.0), coalesce(sum(i.CKAmount), 0.0),
         coalesce(sum(i.Amount), 0.0), coalesce(sum(i.NoTaxTotalSum), 0.0),
         max(CASE WHEN coalesce(i.RKAmount, 0) > 0 OR coalesce(i.CKAmount, 0) < 0
                  THEN CASE WHEN h.StockOrderType = '调拨入库'
                            THEN coalesce(i.StockInDate, h.StockOrderDate)
                            ELSE h.StockOrderDate END END),
         max(CASE WHEN coalesce(i.CKAmount, 0) > 0 OR coalesce(i.RKAmount, 0) < 0
                  THEN h.StockOrderDate END),
         h.StockOrderID, h.StockOrderDate
  FROM StockSumQueue g
  CROSS JOIN StockOrder h
  JOIN StockOrderItem i ON i.CompID = h.CompID AND i.StockOrderID = h.StockOrderID
  WHERE g.rowid = NEW.rowid AND g.Mode IN (1, 2)
    AND h.CompID = NEW.CompID AND h.StockOrderID = NEW.DocID AND h.DepotID = NEW.DepotID
    AND i.InvCode = NEW.InvCode AND coalesce(h.State, '') NOT IN ('在制', '审核')
  GROUP BY h.StockOrderID, h.StockOrderDate, h.StockOrderType;

  -- Every counting document of the key, for a recomputation without a mark. The queue row leads the
  -- join (CROSS JOIN keeps SQLite's planner to that order), so that no other mode reads the key's
  -- history.
  INSERT INTO StockSumWork (Seq, Kind, RQ, RV, CQ, AQ, AV, InDate, OutDate, DocID, DocDate)
  SELECT row_number() OVER (ORDER BY d.StockOrderDate, d.StockOrderID),
         d.Kind, d.RQ, d.RV, d.CQ, d.AQ, d.AV, d.InDate, d.OutDate, d.StockOrderID, d.StockOrderDate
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
    FROM StockSumQueue g
    CROSS JOIN StockSumWork b
    CROSS JOIN StockOrder h
    JOIN StockOrderItem i ON i.CompID = h.CompID AND i.StockOrderID = h.StockOrderID
    WHERE g.rowid = NEW.rowid AND g.Mode = 3 AND b.Seq = 0 AND b.DocID IS NULL
      AND h.CompID = NEW.CompID AND h.DepotID = NEW.DepotID AND i.InvCode = NEW.InvCode
      AND coalesce(h.State, '') NOT IN ('在制', '审核')
    GROUP BY h.StockOrderID, h.StockOrderDate, h.StockOrderType
  ) d;

  -- The documents from the mark on, for a recomputation from a mark (always dated): the headers of
  -- the depot from the mark's date on lead, then their lines of the goods.
  INSERT INTO StockSumWork (Seq, Kind, RQ, RV, CQ, AQ, AV, InDate, OutDate, DocID, DocDate)
  SELECT row_number() OVER (ORDER BY d.StockOrderDate, d.StockOrderID),
         d.Kind, d.RQ, d.RV, d.CQ, d.AQ, d.AV, d.InDate, d.OutDate, d.StockOrderID, d.StockOrderDate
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
    FROM StockSumQueue g
    CROSS JOIN StockSumWork b
    CROSS JOIN StockOrder h
    CROSS JOIN StockOrderItem i
    WHERE g.rowid = NEW.rowid AND g.Mode = 3 AND b.Seq = 0 AND b.DocID IS NOT NULL
      AND h.CompID = NEW.CompID AND h.DepotID = NEW.DepotID AND h.StockOrderDate >= b.DocDate
      AND (h.StockOrderDate, h.StockOrderID) >= (b.DocDate, b.DocID)
      AND i.CompID = h.CompID AND i.StockOrderID = h.StockOrderID AND i.InvCode = NEW.InvCode
      AND coalesce(h.State, '') NOT IN ('在制', '审核')
    GROUP BY h.StockOrderID, h.StockOrderDate, h.StockOrderType
  ) d;

  INSERT INTO StockSumFold (Seq, Q, C, InDate, OutDate)
  WITH RECURSIVE r (Seq, q, c, i, o) AS (
    SELECT 0, Q0, C0, InDate, OutDate FROM StockSumWork WHERE Seq = 0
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
           END,
           CASE WHEN w.Kind = 'M' AND w.InDate IS NOT NULL AND (r.i IS NULL OR w.InDate > r.i) THEN w.InDate
                ELSE r.i END,
           CASE WHEN w.Kind = 'M' AND w.OutDate IS NOT NULL AND (r.o IS NULL OR w.OutDate > r.o) THEN w.OutDate
                ELSE r.o END
    FROM r JOIN StockSumWork w ON w.Seq = r.Seq + 1
  )
  SELECT Seq, q, c, i, o FROM r;

  -- A recomputation leaves a mark before every 64th document it reads after its first.
  INSERT INTO StockSumMark (CompID, DepotID, InvCode, MarkOrderID, MarkDate, Amount, Cost, InDate, OutDate)
  SELECT NEW.CompID, NEW.DepotID, NEW.InvCode, w.DocID, w.DocDate, f.Q, f.C, f.InDate, f.OutDate
  FROM StockSumWork w
  JOIN StockSumFold f ON f.Seq = w.Seq - 1
  WHERE (SELECT Mode FROM StockSumQueue WHERE rowid = NEW.rowid) = 3 AND w.Seq > 1 AND (w.Seq - 1) % 64 = 0
  ON CONFLICT (CompID, DepotID, InvCode, MarkOrderID) DO UPDATE
    SET MarkDate = excluded.MarkDate, Amount = excluded.Amount, Cost = excluded.Cost, InDate = excluded.InDate,
        OutDate = excluded.OutDate;

  -- A recomputation without counting documents: the key has no figures.
  DELETE FROM StockSumMark
  WHERE CompID = NEW.CompID AND DepotID = NEW.DepotID AND InvCode = NEW.InvCode
    AND (SELECT Mode FROM StockSumQueue WHERE rowid = NEW.rowid) = 3
    AND NOT EXISTS (SELECT 1 FROM StockSumWork WHERE Seq > 0);
  DELETE FROM StockSum
  WHERE CompID = NEW.CompID AND DepotID = NEW.DepotID AND InvCode = NEW.InvCode
    AND (SELECT Mode FROM StockSumQueue WHERE rowid = NEW.rowid) = 3
    AND NOT EXISTS (SELECT 1 FROM StockSumWork WHERE Seq > 0);
  DELETE FROM StockSumState
  WHERE CompID = NEW.CompID AND DepotID = NEW.DepotID AND InvCode = NEW.InvCode
    AND (SELECT Mode FROM StockSumQueue WHERE rowid = NEW.rowid) = 3
    AND NOT EXISTS (SELECT 1 FROM StockSumWork WHERE Seq > 0);

  -- The state first: it reads the figures before they change.
  INSERT INTO StockSumState (CompID, DepotID, InvCode, LastDate, LastOrderID, PrevAmount, PrevCost, PrevInDate,
      PrevOutDate)
  SELECT NEW.CompID, NEW.DepotID, NEW.InvCode, w.DocDate, w.DocID, p.Q, p.C,
         CASE WHEN b.InDate IS NULL THEN x.InDate WHEN x.InDate IS NULL OR b.InDate >= x.InDate THEN b.InDate
              ELSE x.InDate END,
         CASE WHEN b.OutDate IS NULL THEN x.OutDate WHEN x.OutDate IS NULL OR b.OutDate >= x.OutDate THEN b.OutDate
              ELSE x.OutDate END
  FROM StockSumWork w
  JOIN StockSumFold p ON p.Seq = w.Seq - 1
  JOIN StockSumWork b ON b.Seq = 0
  JOIN (SELECT max(CASE WHEN Kind = 'M' THEN InDate END) AS InDate,
               max(CASE WHEN Kind = 'M' THEN OutDate END) AS OutDate
        FROM StockSumWork
        WHERE Seq > 0 AND Seq < (SELECT max(Seq) FROM StockSumWork)) x
  WHERE w.Seq > 0 AND w.Seq = (SELECT max(Seq) FROM StockSumWork)
  ON CONFLICT (CompID, DepotID, InvCode) DO UPDATE
    SET LastDate = excluded.LastDate, LastOrderID = excluded.LastOrderID, PrevAmount = excluded.PrevAmount,
        PrevCost = excluded.PrevCost, PrevInDate = excluded.PrevInDate, PrevOutDate = excluded.PrevOutDate;

  INSERT INTO StockSum (CompID, DepotID, InvCode, Amount, NoTaxTotalSum, ActualCost, StockInDate, StockOutDate)
  SELECT NEW.CompID, NEW.DepotID, NEW.InvCode, f.Q, f.Q * f.C, f.C,
         CASE WHEN b.InDate IS NULL THEN x.InDate WHEN x.InDate IS NULL OR b.InDate >= x.InDate THEN b.InDate
              ELSE x.InDate END,
         CASE WHEN b.OutDate IS NULL THEN x.OutDate WHEN x.OutDate IS NULL OR b.OutDate >= x.OutDate THEN b.OutDate
              ELSE x.OutDate END
  FROM StockSumFold f
  JOIN StockSumWork b ON b.Seq = 0
  JOIN (SELECT max(CASE WHEN Kind = 'M' THEN InDate END) AS InDate,
               max(CASE WHEN Kind = 'M' THEN OutDate END) AS OutDate
        FROM StockSumWork WHERE Seq > 0) x
  WHERE f.Seq > 0 AND f.Seq = (SELECT max(Seq) FROM StockSumFold)
  ON CONFLICT (CompID, DepotID, InvCode) DO UPDATE
    SET Amount = excluded.Amount, NoTaxTotalSum = excluded.NoTaxTotalSum, ActualCost = excluded.ActualCost,
        StockInDate = excluded.StockInDate, StockOutDate = excluded.StockOutDate;

  DELETE FROM StockSumWork;
  DELETE FROM StockSumFold;
  DELETE FROM StockSumQueue WHERE rowid = NEW.rowid;
END;

DROP TRIGGER IF EXISTS StockOrderItem_StockSum_Ins;
CREATE TRIGGER StockOrderItem_StockSum_Ins AFTER INSERT ON StockOrderItem
BEGIN
  -- Lines: the key of the line when its header counts.
  INSERT INTO StockSumQueue (CompID, DepotID, InvCode, DocID, DocDate)
  SELECT h.CompID, h.DepotID, NEW.InvCode, h.StockOrderID, h.StockOrderDate FROM StockOrder h
  WHERE h.CompID = NEW.CompID AND h.StockOrderID = NEW.StockOrderID
    AND h.DepotID IS NOT NULL AND NEW.InvCode IS NOT NULL AND coalesce(h.State, '') NOT IN ('在制', '审核');
END;

DROP TRIGGER IF EXISTS StockOrderItem_StockSum_Del;
CREATE TRIGGER StockOrderItem_StockSum_Del AFTER DELETE ON StockOrderItem
BEGIN
  INSERT INTO StockSumQueue (CompID, DepotID, InvCode, DocID, DocDate)
  SELECT h.CompID, h.DepotID, OLD.InvCode, h.StockOrderID, h.StockOrderDate FROM StockOrder h
  WHERE h.CompID = OLD.CompID AND h.StockOrderID = OLD.StockOrderID
    AND h.DepotID IS NOT NULL AND OLD.InvCode IS NOT NULL AND coalesce(h.State, '') NOT IN ('在制', '审核');
END;

DROP TRIGGER IF EXISTS StockOrderItem_StockSum_Upd;
CREATE TRIGGER StockOrderItem_StockSum_Upd
AFTER UPDATE OF CompID, StockOrderID, InvCode, RKAmount, RKNoTaxTotalSum, CKAmount, Amount, NoTaxTotalSum,
  StockInDate ON StockOrderItem
BEGIN
  INSERT INTO StockSumQueue (CompID, DepotID, InvCode, DocID, DocDate)
  SELECT h.CompID, h.DepotID, OLD.InvCode, h.StockOrderID, h.StockOrderDate FROM StockOrder h
  WHERE h.CompID = OLD.CompID AND h.StockOrderID = OLD.StockOrderID
    AND h.DepotID IS NOT NULL AND OLD.InvCode IS NOT NULL AND coalesce(h.State, '') NOT IN ('在制', '审核')
    AND NOT (NEW.CompID IS OLD.CompID AND NEW.StockOrderID IS OLD.StockOrderID AND NEW.InvCode IS OLD.InvCode);
  INSERT INTO StockSumQueue (CompID, DepotID, InvCode, DocID, DocDate)
  SELECT h.CompID, h.DepotID, NEW.InvCode, h.StockOrderID, h.StockOrderDate FROM StockOrder h
  WHERE h.CompID = NEW.CompID AND h.StockOrderID = NEW.StockOrderID
    AND h.DepotID IS NOT NULL AND NEW.InvCode IS NOT NULL AND coalesce(h.State, '') NOT IN ('在制', '审核');
END;

DROP TRIGGER IF EXISTS StockOrder_StockSum_Ins;
CREATE TRIGGER StockOrder_StockSum_Ins AFTER INSERT ON StockOrder
WHEN NEW.DepotID IS NOT NULL AND coalesce(NEW.State, '') NOT IN ('在制', '审核')
BEGIN
  -- Headers: the keys of their lines, for the old header when it counted (at its old place) and the
  -- new one when it counts.
  INSERT INTO StockSumQueue (CompID, DepotID, InvCode, DocID, DocDate)
  SELECT DISTINCT NEW.CompID, NEW.DepotID, l.InvCode, NEW.StockOrderID, NEW.StockOrderDate FROM StockOrderItem l
  WHERE l.CompID = NEW.CompID AND l.StockOrderID = NEW.StockOrderID AND l.InvCode IS NOT NULL;
END;

DROP TRIGGER IF EXISTS StockOrder_StockSum_Del;
CREATE TRIGGER StockOrder_StockSum_Del AFTER DELETE ON StockOrder
WHEN OLD.DepotID IS NOT NULL AND coalesce(OLD.State, '') NOT IN ('在制', '审核')
BEGIN
  INSERT INTO StockSumQueue (CompID, DepotID, InvCode, DocID, DocDate)
  SELECT DISTINCT OLD.CompID, OLD.DepotID, l.InvCode, OLD.StockOrderID, OLD.StockOrderDate FROM StockOrderItem l
  WHERE l.CompID = OLD.CompID AND l.StockOrderID = OLD.StockOrderID AND l.InvCode IS NOT NULL;
END;

DROP TRIGGER IF EXISTS StockOrder_StockSum_Upd;
CREATE TRIGGER StockOrder_StockSum_Upd
AFTER UPDATE OF CompID, StockOrderID, DepotID, State, StockOrderDate, StockOrderType ON StockOrder
WHEN NOT (NEW.CompID IS OLD.CompID AND NEW.StockOrderID IS OLD.StockOrderID AND NEW.DepotID IS OLD.DepotID
          AND NEW.StockOrderDate IS OLD.StockOrderDate AND NEW.StockOrderType IS OLD.StockOrderType
          AND (coalesce(NEW.State, '') NOT IN ('在制', '审核')) = (coalesce(OLD.State, '') NOT IN ('在制', '审核')))
BEGIN
  INSERT INTO StockSumQueue (CompID, DepotID, InvCode, DocID, DocDate)
  SELECT DISTINCT OLD.CompID, OLD.DepotID, l.InvCode, OLD.StockOrderID, OLD.StockOrderDate FROM StockOrderItem l
  WHERE l.CompID = OLD.CompID AND l.StockOrderID = OLD.StockOrderID AND l.InvCode IS NOT NULL
    AND OLD.DepotID IS NOT NULL AND coalesce(OLD.State, '') NOT IN ('在制', '审核');
  INSERT INTO StockSumQueue (CompID, DepotID, InvCode, DocID, DocDate)
  SELECT DISTINCT NEW.CompID, NEW.DepotID, l.InvCode, NEW.StockOrderID, NEW.StockOrderDate FROM StockOrderItem l
  WHERE l.CompID = NEW.CompID AND l.StockOrderID = NEW.StockOrderID AND l.InvCode IS NOT NULL
    AND NEW.DepotID IS NOT NULL AND coalesce(NEW.State, '') NOT IN ('在制', '审核');
END;

-- StockOrderItem.DocDate, the date of a line's document: set from the header when a line is written
-- or moves to another document, and on every line of a header that arrives, moves or changes its
-- date; a line whose header goes has none. StockSum's upkeep does not follow DocDate.
DROP TRIGGER IF EXISTS StockOrderItem_DocDate_Ins;
CREATE TRIGGER StockOrderItem_DocDate_Ins AFTER INSERT ON StockOrderItem
BEGIN
  UPDATE StockOrderItem SET DocDate = (
    SELECT h.StockOrderDate FROM StockOrder h WHERE h.CompID = NEW.CompID AND h.StockOrderID = NEW.StockOrderID)
  WHERE rowid = NEW.rowid;
END;

DROP TRIGGER IF EXISTS StockOrderItem_DocDate_Upd;
CREATE TRIGGER StockOrderItem_DocDate_Upd AFTER UPDATE OF CompID, StockOrderID ON StockOrderItem
BEGIN
  UPDATE StockOrderItem SET DocDate = (
    SELECT h.StockOrderDate FROM StockOrder h WHERE h.CompID = NEW.CompID AND h.StockOrderID = NEW.StockOrderID)
  WHERE rowid = NEW.rowid;
END;

DROP TRIGGER IF EXISTS StockOrder_DocDate_Ins;
CREATE TRIGGER StockOrder_DocDate_Ins AFTER INSERT ON StockOrder
BEGIN
  UPDATE StockOrderItem SET DocDate = NEW.StockOrderDate
  WHERE CompID = NEW.CompID AND StockOrderID = NEW.StockOrderID AND DocDate IS NOT NEW.StockOrderDate;
END;

DROP TRIGGER IF EXISTS StockOrder_DocDate_Upd;
CREATE TRIGGER StockOrder_DocDate_Upd AFTER UPDATE OF CompID, StockOrderID, StockOrderDate ON StockOrder
WHEN NOT (NEW.CompID IS OLD.CompID AND NEW.StockOrderID IS OLD.StockOrderID
          AND NEW.StockOrderDate IS OLD.StockOrderDate)
BEGIN
  UPDATE StockOrderItem SET DocDate = NULL
  WHERE CompID = OLD.CompID AND StockOrderID = OLD.StockOrderID AND DocDate IS NOT NULL;
  UPDATE StockOrderItem SET DocDate = NEW.StockOrderDate
  WHERE CompID = NEW.CompID AND StockOrderID = NEW.StockOrderID AND DocDate IS NOT NEW.StockOrderDate;
END;

DROP TRIGGER IF EXISTS StockOrder_DocDate_Del;
CREATE TRIGGER StockOrder_DocDate_Del AFTER DELETE ON StockOrder
BEGIN
  UPDATE StockOrderItem SET DocDate = NULL
  WHERE CompID = OLD.CompID AND StockOrderID = OLD.StockOrderID AND DocDate IS NOT NULL;
END;
