-- Client shell: reminder messages.

-- Reminders, written outside the client; the shell counts, lists and marks the unread rows of the
-- logged-in company. The table is shared by every company (each sees its own rows), so its IDs are
-- drawn by the database alone: a writer gives none, and one that gives an ID is refused, so that no
-- company can take the numbers the next reminders of another would get.
CREATE TABLE IF NOT EXISTS Msg (
  MsgID bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  CompID bigint NOT NULL,
  MsgType varchar(50),
  MDID integer,
  Readed varchar(1) DEFAULT 'N',
  MsgContent varchar(500),
  CreateTime timestamp
);
CREATE INDEX IF NOT EXISTS IX_Msg_Unread ON Msg (CompID, Readed, MsgType);

-- OVERRIDING SYSTEM VALUE lets any writer give an ID all the same: an ID the sequence has not handed
-- out yet is refused, so a given one can only fall on a number that is taken or skipped. Runs as the
-- schema's owner, who may read the sequence that company roles may not.
CREATE OR REPLACE FUNCTION Msg_RefuseGivenID() RETURNS trigger AS $$
BEGIN
  IF NEW.MsgID > coalesce(pg_sequence_last_value(
                            pg_get_serial_sequence(format('%I.%I', TG_TABLE_SCHEMA, TG_TABLE_NAME), 'msgid')::regclass),
                          0) THEN
    RAISE EXCEPTION 'MsgID is drawn by the database; a given ID is refused'
      USING ERRCODE = 'generated_always';
  END IF;
  RETURN NEW;
END;
$$ LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog;
DROP TRIGGER IF EXISTS Msg_RefuseGivenID ON Msg;
CREATE TRIGGER Msg_RefuseGivenID BEFORE INSERT ON Msg
  FOR EACH ROW EXECUTE FUNCTION Msg_RefuseGivenID();
