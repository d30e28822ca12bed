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
-- Every statement on StockOrder or StockOrderItem recomputes the keys it touched from their
-- counting lines. It first takes a transaction-level advisory lock on each document it touched,
-- then one on each key, both in order, and reads headers and lines only after that: postings of
-- the same goods from several connections serialise, each recomputation sees what the others
-- committed, and a line changed while another connection posts or writes its header is counted
-- by whichever of the two commits last.

CREATE OR REPLACE FUNCTION StockSum_Refresh(pCompID bigint, pDepotID bigint, pInvCode varchar)
RETURNS void AS $$
DECLARE
  m record;
  q double precision := 0;
  c double precision := 0;
  inDate timestamp;
  outDate timestamp;
  seen boolean := false;
BEGIN
  PERFORM pg_advisory_xact_lock(hashtext(current_schema() || '.StockSum'),
                                hashtext(pCompID::text || '/' || pDepotID::text || '/' || pInvCode));
  FOR m IN
    SELECT CASE h.StockOrderType WHEN '库存盘点' THEN 'C' WHEN '库存调价' THEN 'A' ELSE 'M' END AS Kind,
           coalesce(sum(i.RKAmount), 0) AS RQ,
           coalesce(sum(i.RKNoTaxTotalSum), 0) AS RV,
           coalesce(sum(i.CKAmount), 0) AS CQ,
           coalesce(sum(i.Amount), 0) AS AQ,
           coalesce(sum(i.NoTaxTotalSum), 0) AS AV,
           max(CASE WHEN coalesce(i.RKAmount, 0) > 0 OR coalesce(i.CKAmount, 0) < 0
                    THEN CASE WHEN h.StockOrderType = '调拨入库'
                              THEN coalesce(i.StockInDate, h.StockOrderDate)
                              ELSE h.StockOrderDate END END) AS InDate,
           max(CASE WHEN coalesce(i.CKAmount, 0) > 0 OR coalesce(i.RKAmount, 0) < 0
                    THEN h.StockOrderDate END) AS OutDate
    FROM StockOrder h
    JOIN StockOrderItem i ON i.CompID = h.CompID AND i.StockOrderID = h.StockOrderID
    WHERE h.CompID = pCompID AND h.DepotID = pDepotID AND i.InvCode = pInvCode
      AND coalesce(h.State, '') NOT IN ('在制', '审核')
    GROUP BY h.StockOrderDate, h.StockOrderID, h.StockOrderType
    ORDER BY h.StockOrderDate NULLS FIRST, h.StockOrderID
  LOOP
    seen := true;
    IF m.Kind = 'C' THEN
      q := m.AQ;
      IF m.AQ > 1e-9 AND m.AV <> 0 THEN
        c := m.AV / m.AQ;
      END IF;
    ELSIF m.Kind = 'A' THEN
      IF m.AQ > 1e-9 THEN
        IF q <= m.AQ + 1e-9 THEN
          c := m.AV / m.AQ;
        ELSE
          c := ((q - m.AQ) * c + m.AV) / q;
        END IF;
      END IF;
    ELSE
      IF q > 1e-9 AND q + m.RQ > 1e-9 THEN
        c := (q * c + m.RV) / (q + m.RQ);
      ELSIF m.RQ > 1e-9 THEN
        c := m.RV / m.RQ;
      END IF;
      q := q + m.RQ - m.CQ;
      inDate := greatest(inDate, m.InDate);
      outDate := greatest(outDate, m.OutDate);
    END IF;
  END LOOP;

  IF NOT seen THEN
    DELETE FROM StockSum WHERE CompID = pCompID AND DepotID = pDepotID AND InvCode = pInvCode;
    RETURN;
  END IF;
  INSERT INTO StockSum (CompID, DepotID, InvCode, Amount, NoTaxTotalSum, ActualCost, StockInDate, StockOutDate)
  VALUES (pCompID, pDepotID, pInvCode, q, q * c, c, inDate, outDate)
  ON CONFLICT (CompID, DepotID, InvCode) DO UPDATE
    SET Amount = EXCLUDED.Amount, NoTaxTotalSum = EXCLUDED.NoTaxTotalSum, ActualCost = EXCLUDED.ActualCost,
        StockInDate = EXCLUDED.StockInDate, StockOutDate = EXCLUDED.StockOutDate;
END;
$$ LANGUAGE plpgsql;

-- Serialises the statements that touch one document's header or lines. Advisory locks are
-- database-wide, so their keys name the schema: installations in other schemas never wait on them.
CREATE OR REPLACE FUNCTION StockSum_LockDocument(pCompID bigint, pStockOrderID bigint)
RETURNS void AS $$
BEGIN
  PERFORM pg_advisory_xact_lock(hashtext(current_schema() || '.StockOrder'), hashtext(pCompID::text || '/' || pStockOrderID::text));
END;
$$ LANGUAGE plpgsql;

-- Whether a header state makes its lines count.
CREATE OR REPLACE FUNCTION StockSum_Counts(pState varchar) RETURNS boolean AS $$
  SELECT coalesce(pState, '') NOT IN ('在制', '审核');
$$ LANGUAGE sql IMMUTABLE;

-- Lines inserted, changed or deleted: the keys of the lines whose header counts.
CREATE OR REPLACE FUNCTION StockOrderItem_StockSum() RETURNS trigger AS $$
DECLARE
  k record;
BEGIN
  IF TG_OP = 'INSERT' THEN
    FOR k IN SELECT DISTINCT CompID, StockOrderID FROM newrows WHERE StockOrderID IS NOT NULL ORDER BY 1, 2 LOOP
      PERFORM StockSum_LockDocument(k.CompID, k.StockOrderID);
    END LOOP;
    FOR k IN
      SELECT DISTINCT h.CompID, h.DepotID, n.InvCode
      FROM newrows n
      JOIN StockOrder h ON h.CompID = n.CompID AND h.StockOrderID = n.StockOrderID
      WHERE h.DepotID IS NOT NULL AND n.InvCode IS NOT NULL AND StockSum_Counts(h.State)
      ORDER BY 1, 2, 3
    LOOP
      PERFORM StockSum_Refresh(k.CompID, k.DepotID, k.InvCode);
    END LOOP;
  ELSIF TG_OP = 'DELETE' THEN
    FOR k IN SELECT DISTINCT CompID, StockOrderID FROM oldrows WHERE StockOrderID IS NOT NULL ORDER BY 1, 2 LOOP
      PERFORM StockSum_LockDocument(k.CompID, k.StockOrderID);
    END LOOP;
    FOR k IN
      SELECT DISTINCT h.CompID, h.DepotID, o.InvCode
      FROM oldrows o
      JOIN StockOrder h ON h.CompID = o.CompID AND h.StockOrderID = o.StockOrderID
      WHERE h.DepotID IS NOT NULL AND o.InvCode IS NOT NULL AND StockSum_Counts(h.State)
      ORDER BY 1, 2, 3
    LOOP
      PERFORM StockSum_Refresh(k.CompID, k.DepotID, k.InvCode);
    END LOOP;
  ELSE
    FOR k IN
      SELECT CompID, StockOrderID FROM oldrows WHERE StockOrderID IS NOT NULL
      UNION
      SELECT CompID, StockOrderID FROM newrows WHERE StockOrderID IS NOT NULL
      ORDER BY 1, 2
    LOOP
      PERFORM StockSum_LockDocument(k.CompID, k.StockOrderID);
    END LOOP;
    FOR k IN
      WITH changed AS (
        SELECT o.CompID, o.StockOrderID, o.InvCode FROM oldrows o
        WHERE NOT EXISTS (
          SELECT 1 FROM newrows n
          WHERE n.CompID = o.CompID AND n.StockOrderItemID = o.StockOrderItemID
            AND n.StockOrderID IS NOT DISTINCT FROM o.StockOrderID
            AND n.InvCode IS NOT DISTINCT FROM o.InvCode
            AND n.RKAmount IS NOT DISTINCT FROM o.RKAmount
            AND n.RKNoTaxTotalSum IS NOT DISTINCT FROM o.RKNoTaxTotalSum
            AND n.CKAmount IS NOT DISTINCT FROM o.CKAmount
            AND n.Amount IS NOT DISTINCT FROM o.Amount
            AND n.NoTaxTotalSum IS NOT DISTINCT FROM o.NoTaxTotalSum
            AND n.StockInDate IS NOT DISTINCT FROM o.StockInDate)
        UNION
        SELECT n.CompID, n.StockOrderID, n.InvCode FROM newrows n
        WHERE NOT EXISTS (
          SELECT 1 FROM oldrows o
          WHERE o.CompID = n.CompID AND o.StockOrderItemID = n.StockOrderItemID
            AND o.StockOrderID IS NOT DISTINCT FROM n.StockOrderID
            AND o.InvCode IS NOT DISTINCT FROM n.InvCode
            AND o.RKAmount IS NOT DISTINCT FROM n.RKAmount
            AND o.RKNoTaxTotalSum IS NOT DISTINCT FROM n.RKNoTaxTotalSum
            AND o.CKAmount IS NOT DISTINCT FROM n.CKAmount
            AND o.Amount IS NOT DISTINCT FROM n.Amount
            AND o.NoTaxTotalSum IS NOT DISTINCT FROM n.NoTaxTotalSum
            AND o.StockInDate IS NOT DISTINCT FROM n.StockInDate))
      SELECT DISTINCT h.CompID, h.DepotID, x.InvCode
      FROM changed x
      JOIN StockOrder h ON h.CompID = x.CompID AND h.StockOrderID = x.StockOrderID
      WHERE h.DepotID IS NOT NULL AND x.InvCode IS NOT NULL AND StockSum_Counts(h.State)
      ORDER BY 1, 2, 3
    LOOP
      PERFORM StockSum_Refresh(k.CompID, k.DepotID, k.InvCode);
    END LOOP;
  END IF;
  RETURN NULL;
END;
$$ LANGUAGE plpgsql;

-- Headers inserted, changed or deleted: the keys of their lines, for the old and the new header
-- when it counted or counts.
CREATE OR REPLACE FUNCTION StockOrder_StockSum() RETURNS trigger AS $$
DECLARE
  k record;
BEGIN
  IF TG_OP = 'INSERT' THEN
    FOR k IN SELECT DISTINCT CompID, StockOrderID FROM newrows ORDER BY 1, 2 LOOP
      PERFORM StockSum_LockDocument(k.CompID, k.StockOrderID);
    END LOOP;
    FOR k IN
      SELECT DISTINCT n.CompID, n.DepotID, l.InvCode
      FROM newrows n
      JOIN StockOrderItem l ON l.CompID = n.CompID AND l.StockOrderID = n.StockOrderID
      WHERE n.DepotID IS NOT NULL AND l.InvCode IS NOT NULL AND StockSum_Counts(n.State)
      ORDER BY 1, 2, 3
    LOOP
      PERFORM StockSum_Refresh(k.CompID, k.DepotID, k.InvCode);
    END LOOP;
  ELSIF TG_OP = 'DELETE' THEN
    FOR k IN SELECT DISTINCT CompID, StockOrderID FROM oldrows ORDER BY 1, 2 LOOP
      PERFORM StockSum_LockDocument(k.CompID, k.StockOrderID);
    END LOOP;
    FOR k IN
      SELECT DISTINCT o.CompID, o.DepotID, l.InvCode
      FROM oldrows o
      JOIN StockOrderItem l ON l.CompID = o.CompID AND l.StockOrderID = o.StockOrderID
      WHERE o.DepotID IS NOT NULL AND l.InvCode IS NOT NULL AND StockSum_Counts(o.State)
      ORDER BY 1, 2, 3
    LOOP
      PERFORM StockSum_Refresh(k.CompID, k.DepotID, k.InvCode);
    END LOOP;
  ELSE
    FOR k IN
      SELECT CompID, StockOrderID FROM oldrows UNION SELECT CompID, StockOrderID FROM newrows ORDER BY 1, 2
    LOOP
      PERFORM StockSum_LockDocument(k.CompID, k.StockOrderID);
    END LOOP;
    FOR k IN
      WITH changed AS (
        SELECT o.CompID, o.StockOrderID, o.DepotID FROM oldrows o
        WHERE StockSum_Counts(o.State) AND NOT EXISTS (
          SELECT 1 FROM newrows n
          WHERE n.CompID = o.CompID AND n.StockOrderID = o.StockOrderID
            AND n.DepotID IS NOT DISTINCT FROM o.DepotID
            AND n.StockOrderDate IS NOT DISTINCT FROM o.StockOrderDate
            AND n.StockOrderType IS NOT DISTINCT FROM o.StockOrderType
            AND StockSum_Counts(n.State))
        UNION
        SELECT n.CompID, n.StockOrderID, n.DepotID FROM newrows n
        WHERE StockSum_Counts(n.State) AND NOT EXISTS (
          SELECT 1 FROM oldrows o
          WHERE o.CompID = n.CompID AND o.StockOrderID = n.StockOrderID
            AND o.DepotID IS NOT DISTINCT FROM n.DepotID
            AND o.StockOrderDate IS NOT DISTINCT FROM n.StockOrderDate
            AND o.StockOrderType IS NOT DISTINCT FROM n.StockOrderType
            AND StockSum_Counts(o.State)))
      SELECT DISTINCT x.CompID, x.DepotID, l.InvCode
      FROM changed x
      JOIN StockOrderItem l ON l.CompID = x.CompID AND l.StockOrderID = x.StockOrderID
      WHERE x.DepotID IS NOT NULL AND l.InvCode IS NOT NULL
      ORDER BY 1, 2, 3
    LOOP
      PERFORM StockSum_Refresh(k.CompID, k.DepotID, k.InvCode);
    END LOOP;
  END IF;
  RETURN NULL;
END;
$$ LANGUAGE plpgsql;

DROP TRIGGER IF EXISTS StockOrderItem_StockSum_Ins ON StockOrderItem;
CREATE TRIGGER StockOrderItem_StockSum_Ins AFTER INSERT ON StockOrderItem
  REFERENCING NEW TABLE AS newrows
  FOR EACH STATEMENT EXECUTE FUNCTION StockOrderItem_StockSum();
DROP TRIGGER IF EXISTS StockOrderItem_StockSum_Upd ON StockOrderItem;
CREATE TRIGGER StockOrderItem_StockSum_Upd AFTER UPDATE ON StockOrderItem
  REFERENCING OLD TABLE AS oldrows NEW TABLE AS newrows
  FOR EACH STATEMENT EXECUTE FUNCTION StockOrderItem_StockSum();
DROP TRIGGER IF EXISTS StockOrderItem_StockSum_Del ON StockOrderItem;
CREATE TRIGGER StockOrderItem_StockSum_Del AFTER DELETE ON StockOrderItem
  REFERENCING OLD TABLE AS oldrows
  FOR EACH STATEMENT EXECUTE FUNCTION StockOrderItem_StockSum();

DROP TRIGGER IF EXISTS StockOrder_StockSum_Ins ON StockOrder;
CREATE TRIGGER StockOrder_StockSum_Ins AFTER INSERT ON StockOrder
  REFERENCING NEW TABLE AS newrows
  FOR EACH STATEMENT EXECUTE FUNCTION StockOrder_StockSum();
DROP TRIGGER IF EXISTS StockOrder_StockSum_Upd ON StockOrder;
CREATE TRIGGER StockOrder_StockSum_Upd AFTER UPDATE ON StockOrder
  REFERENCING OLD TABLE AS oldrows NEW TABLE AS newrows
  FOR EACH STATEMENT EXECUTE FUNCTION StockOrder_StockSum();
DROP TRIGGER IF EXISTS StockOrder_StockSum_Del ON StockOrder;
CREATE TRIGGER StockOrder_StockSum_Del AFTER DELETE ON StockOrder
  REFERENCING OLD TABLE AS oldrows
  FOR EACH STATEMENT EXECUTE FUNCTION StockOrder_StockSum();
