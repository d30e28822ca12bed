-- Purchasing keeps its receipts and returns in the stock documents (09_stock.sql) and its
-- payments in the vouchers. Indexes for the supplier lists, payables and returns.
CREATE INDEX IF NOT EXISTS IX_StockOrder_Client ON StockOrder (CompID, ClientID, StockOrderType, StockOrderDate);
CREATE INDEX IF NOT EXISTS IX_StockOrder_Original ON StockOrder (CompID, OStockOrderID);
