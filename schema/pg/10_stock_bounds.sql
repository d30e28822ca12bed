-- The stock on hand keeps the bounds every written value keeps (quantities within +-1e9, amounts
-- within +-1e12): a posting whose documents would take a key's figures past them is refused, in
-- words, as a value of its own lines would be ("out of range: <table>.<column>" names the field).
-- Apart from the upkeep of 09_stock_triggers.sql, which computes the figures; checked only when a
-- figure is out of its bounds.
CREATE OR REPLACE FUNCTION StockSum_RefuseOutOfRange() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF abs(coalesce(NEW.Amount, 0)) > 1e9 THEN
    RAISE EXCEPTION 'out of range: StockSum.Amount' USING ERRCODE = 'numeric_value_out_of_range';
  END IF;
  RAISE EXCEPTION 'out of range: StockSum.NoTaxTotalSum' USING ERRCODE = 'numeric_value_out_of_range';
END
$$;

DROP TRIGGER IF EXISTS StockSum_Bounds ON StockSum;
CREATE TRIGGER StockSum_Bounds BEFORE INSERT OR UPDATE ON StockSum FOR EACH ROW
  WHEN (abs(coalesce(NEW.Amount, 0)) > 1e9 OR abs(coalesce(NEW.NoTaxTotalSum, 0)) > 1e12)
  EXECUTE FUNCTION StockSum_RefuseOutOfRange();
