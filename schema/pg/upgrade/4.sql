-- Reminder IDs are drawn by the database alone (GENERATED ALWAYS). IDs given by writers before may lie
-- ahead of the sequence; it moves past them, so that no reminder written from now on meets one.
ALTER TABLE Msg ALTER COLUMN MsgID SET GENERATED ALWAYS;
SELECT setval(pg_get_serial_sequence(format('%I.msg', current_schema()), 'msgid'), MAX(MsgID))
FROM Msg
HAVING MAX(MsgID) > coalesce(pg_sequence_last_value(pg_get_serial_sequence(format('%I.msg', current_schema()), 'msgid')::regclass), 0);
