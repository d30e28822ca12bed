-- A company always keeps a system manager (PERSON_ISMANAGER = 'Y'): its last one is neither deleted
-- nor stops being one, whoever writes. Refused with the marker "last manager:" (DbError.h), which
-- the program tells in words.
DROP TRIGGER IF EXISTS PERSON_LastManagerDelete;
CREATE TRIGGER PERSON_LastManagerDelete BEFORE DELETE ON PERSON
WHEN OLD.PERSON_ISMANAGER = 'Y' AND NOT EXISTS (
  SELECT 1 FROM PERSON p
  WHERE p.CompID = OLD.CompID AND p.PERSON_ID <> OLD.PERSON_ID AND p.PERSON_ISMANAGER = 'Y')
BEGIN
  SELECT RAISE(ABORT, 'last manager:');
END;

DROP TRIGGER IF EXISTS PERSON_LastManagerUpdate;
CREATE TRIGGER PERSON_LastManagerUpdate BEFORE UPDATE OF PERSON_ISMANAGER ON PERSON
WHEN OLD.PERSON_ISMANAGER = 'Y' AND NEW.PERSON_ISMANAGER IS NOT 'Y' AND NOT EXISTS (
  SELECT 1 FROM PERSON p
  WHERE p.CompID = OLD.CompID AND p.PERSON_ID <> OLD.PERSON_ID AND p.PERSON_ISMANAGER = 'Y')
BEGIN
  SELECT RAISE(ABORT, 'last manager:');
END;
