-- A company always keeps a system manager (PERSON_ISMANAGER = 'Y'): its last one is neither deleted
-- nor stops being one, whoever writes. Refused with the marker "last manager:" (DbError.h) and the
-- person's name, which the program tells in words. Desktops that take managers away at the same
-- moment take turns per company, so that two of them cannot each leave the other's last manager.
CREATE OR REPLACE FUNCTION PERSON_KeepLastManager() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF OLD.PERSON_ISMANAGER = 'Y' AND (TG_OP = 'DELETE' OR NEW.PERSON_ISMANAGER IS DISTINCT FROM 'Y') THEN
    PERFORM pg_advisory_xact_lock(hashtext('PERSON.PERSON_ISMANAGER'), OLD.CompID::integer);
    PERFORM 1 FROM PERSON p
      WHERE p.CompID = OLD.CompID AND p.PERSON_ID <> OLD.PERSON_ID AND p.PERSON_ISMANAGER = 'Y';
    IF NOT FOUND THEN
      RAISE EXCEPTION 'last manager: %', OLD.PERSON_NAME USING ERRCODE = 'restrict_violation';
    END IF;
  END IF;
  IF TG_OP = 'DELETE' THEN
    RETURN OLD;
  END IF;
  RETURN NEW;
END
$$;

DROP TRIGGER IF EXISTS PERSON_LastManager ON PERSON;
CREATE TRIGGER PERSON_LastManager BEFORE DELETE OR UPDATE OF PERSON_ISMANAGER ON PERSON FOR EACH ROW
  EXECUTE FUNCTION PERSON_KeepLastManager();
