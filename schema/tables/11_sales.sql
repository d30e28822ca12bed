-- Sales keeps its outbound bills in the stock documents (09_stock.sql) and its collections in the
-- vouchers. Index for the lists of bills still open per customer.
CREATE INDEX IF NOT EXISTS IX_StockOrder_Open ON StockOrder (CompID, StockOrderType, State, ClientID);
