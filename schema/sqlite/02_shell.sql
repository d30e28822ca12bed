-- Client shell: reminder messages.

-- Reminders, written outside the client; the shell counts, lists and marks the unread rows of the
-- logged-in company. MsgID numbers itself when the writer gives none.
CREATE TABLE IF NOT EXISTS Msg (
  MsgID integer PRIMARY KEY,
  CompID bigint NOT NULL,
  MsgType varchar(50),
  MDID integer,
  Readed varchar(1) DEFAULT 'N',
  MsgContent varchar(500),
  CreateTime timestamp
);
CREATE INDEX IF NOT EXISTS IX_Msg_Unread ON Msg (CompID, Readed, MsgType);
