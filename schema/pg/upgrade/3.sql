-- Lines carry their document's date (StockOrderItem.DocDate). The existing lines take it from their
-- headers. Only DocDate changes, so StockSum's upkeep has nothing to do: it stays off meanwhile
-- rather than lock every document of the history in one transaction.
ALTER TABLE StockOrderItem ADD COLUMN IF NOT EXISTS DocDate timestamp;
ALTER TABLE StockOrderItem DISABLE TRIGGER StockOrderItem_StockSum_Upd;
UPDATE StockOrderItem L SET DocDate = H.StockOrderDate FROM StockOrder H
WHERE H.CompID = L.CompID AND H.StockOrderID = L.StockOrderID AND L.DocDate IS DISTINCT FROM H.StockOrderDate;
ALTER TABLE StockOrderItem ENABLE TRIGGER StockOrderItem_StockSum_Upd;
