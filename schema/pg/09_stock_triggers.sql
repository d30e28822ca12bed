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
-- (in the order above) and the figures before it. A statement that touches only that document or
-- documents after it folds just those documents into the stored figures: from the current figures
-- when the last document is not among them, from the figures before it when it is. A document
-- earlier than the last one, a key without state, or a last document that no longer counts with
-- nothing after it recomputes the key from all its counting lines, which also rebuilds the state.
-- Both ways apply the same steps in the same order, so they give the same figures.
--
-- A recomputation leaves a mark every 64 documents in StockSumMark: the figures before that
-- document. The figures before a place change only with a document before it, so a recomputation
-- keeps the marks that lie before the first place it touches, drops the others and starts at the
-- last dated one kept: a document dated back reads the documents from shortly before its own place on,
-- not the key's whole history. Postings in order neither read nor write marks.
--
-- Every statement on StockOrder or StockOrderItem brings the keys it touched up to date. It first
-- takes a transaction-level lock on each document it touched, then one on each key, both in
-- order, and reads headers, lines and figures only after that: postings of the same goods from
-- several connections serialise, each sees what the others committed, and a line changed while
-- another connection posts or writes its header is counted by whichever of the two commits last.

-- The upkeep's earlier form took three arguments.
DROP FUNCTION IF EXISTS StockSum_Refresh(bigint, bigint, varchar);

-- The locks of the upkeep: one per document and one per key, each the row lock of a row of its own
-- (made on first use), held until the transaction ends. They are rows of the company, so row-level
-- security keeps every other company from seeing, taking or holding them: no statement of another
-- company, whatever it runs, can make this company's postings wait (advisory locks, which any session
-- of the server may take, could).
CREATE TABLE IF NOT EXISTS StockSumDocumentLock (
  CompID bigint NOT NULL,
  StockOrderID bigint NOT NULL,
  PRIMARY KEY (CompID, StockOrderID)
);
CREATE TABLE IF NOT EXISTS StockSumKeyLock (
  CompID bigint NOT NULL,
  DepotID bigint NOT NULL,
  InvCode varchar(10) NOT NULL,
  PRIMARY KEY (CompID, DepotID, InvCode)
);

-- A row that another transaction is making is waited for by the insert (its key is taken until that
-- transaction ends); a row that exists is locked by the second look.
CREATE OR REPLACE FUNCTION StockSum_LockDocument(pCompID bigint, pStockOrderID bigint)
RETURNS void AS $$
BEGIN
  PERFORM 1 FROM StockSumDocumentLock WHERE CompID = pCompID AND StockOrderID = pStockOrderID FOR UPDATE;
  IF NOT FOUND THEN
    INSERT INTO StockSumDocumentLock (CompID, StockOrderID) VALUES (pCompID, pStockOrderID) ON CONFLICT DO NOTHING;
    PERFORM 1 FROM StockSumDocumentLock WHERE CompID = pCompID AND StockOrderID = pStockOrderID FOR UPDATE;
  END IF;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION StockSum_LockKey(pCompID bigint, pDepotID bigint, pInvCode varchar)
RETURNS void AS $$
BEGIN
  PERFORM 1 FROM StockSumKeyLock WHERE CompID = pCompID AND DepotID = pDepotID AND InvCode = pInvCode FOR UPDATE;
  IF NOT FOUND THEN
    INSERT INTO StockSumKeyLock (CompID, DepotID, InvCode) VALUES (pCompID, pDepotID, pInvCode) ON CONFLICT DO NOTHING;
    PERFORM 1 FROM StockSumKeyLock WHERE CompID = pCompID AND DepotID = pDepotID AND InvCode = pInvCode FOR UPDATE;
  END IF;
END;
$$ LANGUAGE plpgsql;

-- One document applied to the figures (q, c, inDate, outDate) of its key.
CREATE OR REPLACE FUNCTION StockSum_Step(INOUT q double precision, INOUT c double precision,
    INOUT inDate timestamp, INOUT outDate timestamp, pKind varchar, pRQ double precision,
    pRV double precision, pCQ double precision, pAQ double precision, pAV double precision,
    pInDate timestamp, pOutDate timestamp) AS $$
BEGIN
  IF pKind = 'C' THEN
    q := pAQ;
    IF pAQ > 1e-9 AND pAV <> 0 THEN
      c := pAV / pAQ;
    END IF;
  ELSIF pKind = 'A' THEN
    IF pAQ > 1e-9 THEN
      IF q <= pAQ + 1e-9 THEN
        c := pAV / pAQ;
      ELSE
        c := ((q - pAQ) * c + pAV) / q;
      END IF;
    END IF;
  ELSE
    IF q > 1e-9 AND q + pRQ > 1e-9 THEN
      c := (q * c + pRV) / (q + pRQ);
    ELSIF pRQ > 1e-9 THEN
      c := pRV / pRQ;
    END IF;
    q := q + pRQ - pCQ;
    inDate := greatest(inDate, pInDate);
    outDate := greatest(outDate, pOutDate);
  END IF;
END;
$$ LANGUAGE plpgsql IMMUTABLE;

-- Brings one key up to date. pDocs: the documents the statement touched for this key (NULL
-- recomputes the key from all its lines); pFirstDate, pFirstID: the earliest place in the order that
-- any of them held before or holds after the statement.
CREATE OR REPLACE FUNCTION StockSum_Refresh(pCompID bigint, pDepotID bigint, pInvCode varchar,
    pDocs bigint[] DEFAULT NULL, pFirstDate timestamp DEFAULT NULL, pFirstID bigint DEFAULT NULL)
RETURNS void AS $$
DECLARE
  docs refcursor;
  m record;
  step record;
  st record;
  cur record;
  q double precision := 0;
  c double precision := 0;
  inDate timestamp;
  outDate timestamp;
  pq double precision := 0;
  pc double precision := 0;
  pIn timestamp;
  pOut timestamp;
  lastDate timestamp;
  lastID bigint;
  fromDate timestamp := '-infinity';
  fromID bigint := 0;
  incremental boolean := false;
  withLast boolean := false;
  seen boolean := false;
  trusted boolean := false;
  fromMark boolean := false;
  mark record;
  walked integer := 0;
BEGIN
  PERFORM StockSum_LockKey(pCompID, pDepotID, pInvCode);
  IF pDocs IS NOT NULL THEN
    SELECT * INTO st FROM StockSumState WHERE CompID = pCompID AND DepotID = pDepotID AND InvCode = pInvCode;
    IF FOUND THEN
      SELECT * INTO cur FROM StockSum WHERE CompID = pCompID AND DepotID = pDepotID AND InvCode = pInvCode;
      trusted := FOUND;
      IF FOUND AND (coalesce(pFirstDate, '-infinity'), pFirstID)
                   >= (coalesce(st.LastDate, '-infinity'), st.LastOrderID) THEN
        incremental := true;
        fromDate := coalesce(st.LastDate, '-infinity');
        fromID := st.LastOrderID;
        withLast := pFirstID = st.LastOrderID;
        IF withLast THEN
          q := st.PrevAmount; c := st.PrevCost; inDate := st.PrevInDate; outDate := st.PrevOutDate;
        ELSE
          q := cur.Amount; c := cur.ActualCost; inDate := cur.StockInDate; outDate := cur.StockOutDate;
        END IF;
      END IF;
    END IF;
  END IF;

  -- A recomputation keeps the marks before the first place touched (the figures before them hold)
  -- and starts at the last of them; a key without trusted figures, or recomputed as a whole, has its
  -- marks dropped.
  IF NOT incremental THEN
    IF pDocs IS NULL OR NOT trusted THEN
      DELETE FROM StockSumMark WHERE CompID = pCompID AND DepotID = pDepotID AND InvCode = pInvCode;
    ELSE
      DELETE FROM StockSumMark
      WHERE CompID = pCompID AND DepotID = pDepotID AND InvCode = pInvCode
        AND (coalesce(MarkDate, '-infinity'), MarkOrderID) >= (coalesce(pFirstDate, '-infinity'), pFirstID);
      -- Dated marks only: the date bounds the headers read.
      SELECT * INTO mark FROM StockSumMark
      WHERE CompID = pCompID AND DepotID = pDepotID AND InvCode = pInvCode AND MarkDate IS NOT NULL
      ORDER BY MarkDate DESC, MarkOrderID DESC
      LIMIT 1;
      IF FOUND THEN
        fromMark := true;
        fromDate := mark.MarkDate;
        fromID := mark.MarkOrderID;
        q := mark.Amount; c := mark.Cost; inDate := mark.InDate; outDate := mark.OutDate;
      END IF;
    END IF;
  END IF;

  -- The documents, in order: for an incremental upkeep only the touched ones from the last one on,
  -- for a recomputation all from its mark on, or all. The incremental statement is static, and the
  -- function runs with generic plans (its SET below), so it keeps its plan from call to call: left to
  -- choose, the server plans it anew for every call, since its plan for the call's own values always
  -- looks cheaper, and planning costs more than running it. A recomputation reads many lines and is
  -- planned for its own values.
  IF incremental THEN
    OPEN docs FOR
      SELECT h.StockOrderDate, h.StockOrderID,
             CASE h.StockOrderType WHEN '库存盘点' THEN 'C' WHEN '库存调价' THEN 'A' ELSE 'M' END AS Kind,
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
        AND h.StockOrderID = ANY (pDocs)
        AND (coalesce(h.StockOrderDate, '-infinity'), h.StockOrderID) >= (fromDate, fromID)
      GROUP BY h.StockOrderDate, h.StockOrderID, h.StockOrderType
      ORDER BY h.StockOrderDate NULLS FIRST, h.StockOrderID;
  ELSE
    OPEN docs FOR EXECUTE format($sql$
      SELECT h.StockOrderDate, h.StockOrderID,
             CASE h.StockOrderType WHEN '库存盘点' THEN 'C' WHEN '库存调价' THEN 'A' ELSE 'M' END AS Kind,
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
      WHERE h.CompID = $1 AND h.DepotID = $2 AND i.InvCode = $3
        AND coalesce(h.State, '') NOT IN ('在制', '审核') %s
      GROUP BY h.StockOrderDate, h.StockOrderID, h.StockOrderType
      ORDER BY h.StockOrderDate NULLS FIRST, h.StockOrderID$sql$,
      CASE WHEN fromMark THEN 'AND h.StockOrderDate >= $4 AND (h.StockOrderDate, h.StockOrderID) >= ($4, $5)'
           ELSE '' END)
      USING pCompID, pDepotID, pInvCode, fromDate, fromID;
  END IF;
  LOOP
    FETCH docs INTO m;
    EXIT WHEN NOT FOUND;
    IF NOT incremental THEN
      IF walked > 0 AND walked % 64 = 0 THEN
        INSERT INTO StockSumMark (CompID, DepotID, InvCode, MarkOrderID, MarkDate, Amount, Cost, InDate, OutDate)
        VALUES (pCompID, pDepotID, pInvCode, m.StockOrderID, m.StockOrderDate, q, c, inDate, outDate)
        ON CONFLICT (CompID, DepotID, InvCode, MarkOrderID) DO UPDATE
          SET MarkDate = EXCLUDED.MarkDate, Amount = EXCLUDED.Amount, Cost = EXCLUDED.Cost,
              InDate = EXCLUDED.InDate, OutDate = EXCLUDED.OutDate;
      END IF;
      walked := walked + 1;
    END IF;
    seen := true;
    pq := q; pc := c; pIn := inDate; pOut := outDate;
    lastDate := m.StockOrderDate;
    lastID := m.StockOrderID;
    -- An assignment, not a query: evaluated without the executor, which counts when a recomputation
    -- walks a long history.
    step := StockSum_Step(q, c, inDate, outDate, m.Kind, m.RQ, m.RV, m.CQ, m.AQ, m.AV, m.InDate, m.OutDate);
    q := step.q; c := step.c; inDate := step.inDate; outDate := step.outDate;
  END LOOP;
  CLOSE docs;

  IF incremental AND NOT seen THEN
    IF withLast THEN
      -- The last document left and nothing follows it: the figures before it are not kept.
      PERFORM StockSum_Refresh(pCompID, pDepotID, pInvCode);
    END IF;
    RETURN;
  END IF;
  IF NOT seen AND fromMark THEN
    -- Nothing counts from the mark on: the key is recomputed as a whole.
    PERFORM StockSum_Refresh(pCompID, pDepotID, pInvCode);
    RETURN;
  END IF;
  IF NOT seen THEN
    DELETE FROM StockSumMark WHERE CompID = pCompID AND DepotID = pDepotID AND InvCode = pInvCode;
    DELETE FROM StockSum WHERE CompID = pCompID AND DepotID = pDepotID AND InvCode = pInvCode;
    DELETE FROM StockSumState WHERE CompID = pCompID AND DepotID = pDepotID AND InvCode = pInvCode;
    RETURN;
  END IF;
  INSERT INTO StockSum (CompID, DepotID, InvCode, Amount, NoTaxTotalSum, ActualCost, StockInDate, StockOutDate)
  VALUES (pCompID, pDepotID, pInvCode, q, q * c, c, inDate, outDate)
  ON CONFLICT (CompID, DepotID, InvCode) DO UPDATE
    SET Amount = EXCLUDED.Amount, NoTaxTotalSum = EXCLUDED.NoTaxTotalSum, ActualCost = EXCLUDED.ActualCost,
        StockInDate = EXCLUDED.StockInDate, StockOutDate = EXCLUDED.StockOutDate;
  INSERT INTO StockSumState (CompID, DepotID, InvCode, LastDate, LastOrderID, PrevAmount, PrevCost, PrevInDate,
      PrevOutDate)
  VALUES (pCompID, pDepotID, pInvCode, lastDate, lastID, pq, pc, pIn, pOut)
  ON CONFLICT (CompID, DepotID, InvCode) DO UPDATE
    SET LastDate = EXCLUDED.LastDate, LastOrderID = EXCLUDED.LastOrderID, PrevAmount = EXCLUDED.PrevAmount,
        PrevCost = EXCLUDED.PrevCost, PrevInDate = EXCLUDED.PrevInDate, PrevOutDate = EXCLUDED.PrevOutDate;
END;
$$ LANGUAGE plpgsql SET plan_cache_mode = force_generic_plan;

-- Takes the locks that the upkeep takes for a document and the keys of its lines (depot of the
-- header, goods of each line), in the same order, so that a posting can read the stock on hand and
-- rely on it until it commits.
CREATE OR REPLACE FUNCTION StockSum_LockKeys(pCompID bigint, pStockOrderID bigint) RETURNS void AS $$
DECLARE
  k record;
BEGIN
  PERFORM StockSum_LockDocument(pCompID, pStockOrderID);
  FOR k IN
    SELECT DISTINCT h.CompID, h.DepotID, i.InvCode
    FROM StockOrder h
    JOIN StockOrderItem i ON i.CompID = h.CompID AND i.StockOrderID = h.StockOrderID
    WHERE h.CompID = pCompID AND h.StockOrderID = pStockOrderID AND h.DepotID IS NOT NULL AND i.InvCode IS NOT NULL
    ORDER BY 1, 2, 3
  LOOP
    PERFORM StockSum_LockKey(k.CompID, k.DepotID, k.InvCode);
  END LOOP;
END;
$$ LANGUAGE plpgsql;

-- Whether a header state makes its lines count.
CREATE OR REPLACE FUNCTION StockSum_Counts(pState varchar) RETURNS boolean AS $$
  SELECT coalesce(pState, '') NOT IN ('在制', '审核');
$$ LANGUAGE sql IMMUTABLE;

-- Brings every touched key up to date, in key order. pCompIDs .. pDates: one entry per touched
-- line of a counting document (its key, its document and the document's date, before or after the
-- statement).
CREATE OR REPLACE FUNCTION StockSum_RefreshTouched(pCompIDs bigint[], pDepotIDs bigint[], pInvCodes varchar[],
    pDocs bigint[], pDates timestamp[]) RETURNS void AS $$
DECLARE
  k record;
BEGIN
  FOR k IN
    SELECT t.CompID, t.DepotID, t.InvCode, array_agg(DISTINCT t.Doc) AS Docs,
           (array_agg(t.Date ORDER BY t.Date NULLS FIRST, t.Doc))[1] AS FirstDate,
           (array_agg(t.Doc ORDER BY t.Date NULLS FIRST, t.Doc))[1] AS FirstID
    FROM unnest(pCompIDs, pDepotIDs, pInvCodes, pDocs, pDates) AS t (CompID, DepotID, InvCode, Doc, Date)
    WHERE t.DepotID IS NOT NULL AND t.InvCode IS NOT NULL
    GROUP BY t.CompID, t.DepotID, t.InvCode
    ORDER BY 1, 2, 3
  LOOP
    PERFORM StockSum_Refresh(k.CompID, k.DepotID, k.InvCode, k.Docs, k.FirstDate, k.FirstID);
  END LOOP;
END;
$$ LANGUAGE plpgsql;

-- Lines inserted, changed or deleted: the keys of the lines whose header counts.
CREATE OR REPLACE FUNCTION StockOrderItem_StockSum() RETURNS trigger AS $$
DECLARE
  k record;
  t record;
BEGIN
  IF TG_OP = 'INSERT' THEN
    FOR k IN SELECT DISTINCT CompID, StockOrderID FROM newrows WHERE StockOrderID IS NOT NULL ORDER BY 1, 2 LOOP
      PERFORM StockSum_LockDocument(k.CompID, k.StockOrderID);
    END LOOP;
    SELECT array_agg(h.CompID) AS c, array_agg(h.DepotID) AS d, array_agg(n.InvCode) AS i,
           array_agg(h.StockOrderID) AS o, array_agg(h.StockOrderDate) AS dt INTO t
    FROM newrows n
    JOIN StockOrder h ON h.CompID = n.CompID AND h.StockOrderID = n.StockOrderID
    WHERE StockSum_Counts(h.State);
  ELSIF TG_OP = 'DELETE' THEN
    FOR k IN SELECT DISTINCT CompID, StockOrderID FROM oldrows WHERE StockOrderID IS NOT NULL ORDER BY 1, 2 LOOP
      PERFORM StockSum_LockDocument(k.CompID, k.StockOrderID);
    END LOOP;
    SELECT array_agg(h.CompID) AS c, array_agg(h.DepotID) AS d, array_agg(o.InvCode) AS i,
           array_agg(h.StockOrderID) AS o, array_agg(h.StockOrderDate) AS dt INTO t
    FROM oldrows o
    JOIN StockOrder h ON h.CompID = o.CompID AND h.StockOrderID = o.StockOrderID
    WHERE StockSum_Counts(h.State);
  ELSE
    FOR k IN
      SELECT CompID, StockOrderID FROM oldrows WHERE StockOrderID IS NOT NULL
      UNION
      SELECT CompID, StockOrderID FROM newrows WHERE StockOrderID IS NOT NULL
      ORDER BY 1, 2
    LOOP
      PERFORM StockSum_LockDocument(k.CompID, k.StockOrderID);
    END LOOP;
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
    SELECT array_agg(h.CompID) AS c, array_agg(h.DepotID) AS d, array_agg(x.InvCode) AS i,
           array_agg(h.StockOrderID) AS o, array_agg(h.StockOrderDate) AS dt INTO t
    FROM changed x
    JOIN StockOrder h ON h.CompID = x.CompID AND h.StockOrderID = x.StockOrderID
    WHERE StockSum_Counts(h.State);
  END IF;
  IF t.c IS NOT NULL THEN
    PERFORM StockSum_RefreshTouched(t.c, t.d, t.i, t.o, t.dt);
  END IF;
  RETURN NULL;
END;
$$ LANGUAGE plpgsql;

-- Headers inserted, changed or deleted: the keys of their lines, for the old header when it counted
-- and the new one when it counts, each at its own place in the order.
CREATE OR REPLACE FUNCTION StockOrder_StockSum() RETURNS trigger AS $$
DECLARE
  k record;
  t record;
BEGIN
  IF TG_OP = 'INSERT' THEN
    FOR k IN SELECT DISTINCT CompID, StockOrderID FROM newrows ORDER BY 1, 2 LOOP
      PERFORM StockSum_LockDocument(k.CompID, k.StockOrderID);
    END LOOP;
    SELECT array_agg(n.CompID) AS c, array_agg(n.DepotID) AS d, array_agg(l.InvCode) AS i,
           array_agg(n.StockOrderID) AS o, array_agg(n.StockOrderDate) AS dt INTO t
    FROM newrows n
    JOIN StockOrderItem l ON l.CompID = n.CompID AND l.StockOrderID = n.StockOrderID
    WHERE StockSum_Counts(n.State);
  ELSIF TG_OP = 'DELETE' THEN
    FOR k IN SELECT DISTINCT CompID, StockOrderID FROM oldrows ORDER BY 1, 2 LOOP
      PERFORM StockSum_LockDocument(k.CompID, k.StockOrderID);
    END LOOP;
    SELECT array_agg(o.CompID) AS c, array_agg(o.DepotID) AS d, array_agg(l.InvCode) AS i,
           array_agg(o.StockOrderID) AS o, array_agg(o.StockOrderDate) AS dt INTO t
    FROM oldrows o
    JOIN StockOrderItem l ON l.CompID = o.CompID AND l.StockOrderID = o.StockOrderID
    WHERE StockSum_Counts(o.State);
  ELSE
    FOR k IN
      SELECT CompID, StockOrderID FROM oldrows UNION SELECT CompID, StockOrderID FROM newrows ORDER BY 1, 2
    LOOP
      PERFORM StockSum_LockDocument(k.CompID, k.StockOrderID);
    END LOOP;
    WITH changed AS (
      SELECT o.CompID, o.StockOrderID, o.DepotID, o.StockOrderDate FROM oldrows o
      WHERE StockSum_Counts(o.State) AND NOT EXISTS (
        SELECT 1 FROM newrows n
        WHERE n.CompID = o.CompID AND n.StockOrderID = o.StockOrderID
          AND n.DepotID IS NOT DISTINCT FROM o.DepotID
          AND n.StockOrderDate IS NOT DISTINCT FROM o.StockOrderDate
          AND n.StockOrderType IS NOT DISTINCT FROM o.StockOrderType
          AND StockSum_Counts(n.State))
      UNION
      SELECT n.CompID, n.StockOrderID, n.DepotID, n.StockOrderDate FROM newrows n
      WHERE StockSum_Counts(n.State) AND NOT EXISTS (
        SELECT 1 FROM oldrows o
        WHERE o.CompID = n.CompID AND o.StockOrderID = n.StockOrderID
          AND o.DepotID IS NOT DISTINCT FROM n.DepotID
          AND o.StockOrderDate IS NOT DISTINCT FROM n.StockOrderDate
          AND o.StockOrderType IS NOT DISTINCT FROM n.StockOrderType
          AND StockSum_Counts(o.State)))
    SELECT array_agg(x.CompID) AS c, array_agg(x.DepotID) AS d, array_agg(l.InvCode) AS i,
           array_agg(x.StockOrderID) AS o, array_agg(x.StockOrderDate) AS dt INTO t
    FROM changed x
    JOIN StockOrderItem l ON l.CompID = x.CompID AND l.StockOrderID = x.StockOrderID;
  END IF;
  IF t.c IS NOT NULL THEN
    PERFORM StockSum_RefreshTouched(t.c, t.d, t.i, t.o, t.dt);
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

-- StockOrderItem.DocDate, the date of a line's document: set from the header when a line is written
-- or moves to another document, and on every line of a header that arrives, moves or changes its
-- date; a line whose header goes has none.
CREATE OR REPLACE FUNCTION StockOrderItem_DocDate() RETURNS trigger AS $$
BEGIN
  NEW.DocDate := (SELECT h.StockOrderDate FROM StockOrder h
                  WHERE h.CompID = NEW.CompID AND h.StockOrderID = NEW.StockOrderID);
  RETURN NEW;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION StockOrder_DocDate() RETURNS trigger AS $$
BEGIN
  IF TG_OP IN ('UPDATE', 'DELETE') THEN
    UPDATE StockOrderItem SET DocDate = NULL
    WHERE CompID = OLD.CompID AND StockOrderID = OLD.StockOrderID AND DocDate IS NOT NULL;
  END IF;
  IF TG_OP IN ('INSERT', 'UPDATE') THEN
    UPDATE StockOrderItem SET DocDate = NEW.StockOrderDate
    WHERE CompID = NEW.CompID AND StockOrderID = NEW.StockOrderID
      AND DocDate IS DISTINCT FROM NEW.StockOrderDate;
  END IF;
  RETURN NULL;
END;
$$ LANGUAGE plpgsql;

DROP TRIGGER IF EXISTS StockOrderItem_DocDate ON StockOrderItem;
CREATE TRIGGER StockOrderItem_DocDate BEFORE INSERT OR UPDATE OF CompID, StockOrderID ON StockOrderItem
  FOR EACH ROW EXECUTE FUNCTION StockOrderItem_DocDate();
DROP TRIGGER IF EXISTS StockOrder_DocDate_Ins ON StockOrder;
CREATE TRIGGER StockOrder_DocDate_Ins AFTER INSERT ON StockOrder
  FOR EACH ROW EXECUTE FUNCTION StockOrder_DocDate();
DROP TRIGGER IF EXISTS StockOrder_DocDate_Upd ON StockOrder;
CREATE TRIGGER StockOrder_DocDate_Upd AFTER UPDATE OF CompID, StockOrderID, StockOrderDate ON StockOrder
  FOR EACH ROW
  WHEN ((OLD.CompID, OLD.StockOrderID, OLD.StockOrderDate) IS DISTINCT FROM
        (NEW.CompID, NEW.StockOrderID, NEW.StockOrderDate))
  EXECUTE FUNCTION StockOrder_DocDate();
DROP TRIGGER IF EXISTS StockOrder_DocDate_Del ON StockOrder;
CREATE TRIGGER StockOrder_DocDate_Del AFTER DELETE ON StockOrder
  FOR EACH ROW EXECUTE FUNCTION StockOrder_DocDate();
