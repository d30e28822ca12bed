-- Lines carry their document's date (StockOrderItem.DocDate). The existing lines take it from their
-- headers. Only DocDate changes, so the line triggers (StockSum's upkeep) have nothing to do: they stay off
-- rather than lock every document of the history in one transaction.
ALTER TABLE StockOrderItem ADD COLUMN IF NOT EXISTS DocDate timestamp;
ALTER TABLE StockOrderItem DISABLE TRIGGER USER;
UPDATE StockOrderItem L SET DocDate = H.StockOrderDate FROM StockOrder H
WHERE H.CompID = L.CompID AND H.StockOrderID = L.StockOrderID AND L.DocDate IS DISTINCT FROM H.StockOrderDate;
ALTER TABLE StockOrderItem ENABLE TRIGGER USER;
