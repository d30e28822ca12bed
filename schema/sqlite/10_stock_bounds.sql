-- The stock on hand keeps the bounds every written value keeps (quantities within +-1e9, amounts
-- within +-1e12): a posting whose documents would take a key's figures past them is refused, in
-- words, as a value of its own lines would be ("out of range: <table>.<column>" names the field).
-- Apart from the upkeep of 09_stock_triggers.sql, which computes the figures; checked only when a
-- figure is out of its bounds.
CREATE TRIGGER IF NOT EXISTS StockSum_BoundsInsert BEFORE INSERT ON StockSum
WHEN abs(coalesce(NEW.Amount, 0)) > 1e9 OR abs(coalesce(NEW.NoTaxTotalSum, 0)) > 1e12
BEGIN
  SELECT RAISE(ABORT, 'out of range: StockSum.Amount') WHERE abs(coalesce(NEW.Amount, 0)) > 1e9;
  SELECT RAISE(ABORT, 'out of range: StockSum.NoTaxTotalSum');
END;

CREATE TRIGGER IF NOT EXISTS StockSum_BoundsUpdate BEFORE UPDATE ON StockSum
WHEN abs(coalesce(NEW.Amount, 0)) > 1e9 OR abs(coalesce(NEW.NoTaxTotalSum, 0)) > 1e12
BEGIN
  SELECT RAISE(ABORT, 'out of range: StockSum.Amount') WHERE abs(coalesce(NEW.Amount, 0)) > 1e9;
  SELECT RAISE(ABORT, 'out of range: StockSum.NoTaxTotalSum');
END;
