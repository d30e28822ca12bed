-- Lines carry their document's date (StockOrderItem.DocDate). The existing lines take it from their
-- headers; StockSum's upkeep does not follow DocDate.
ALTER TABLE StockOrderItem ADD COLUMN DocDate timestamp;
UPDATE StockOrderItem SET DocDate = (
  SELECT H.StockOrderDate FROM StockOrder H
  WHERE H.CompID = StockOrderItem.CompID AND H.StockOrderID = StockOrderItem.StockOrderID);
