-- Companies kept apart by the database itself. Each company logs in as its own database role; the
-- role that owns the schema (the administration role: it applies the schema and creates companies)
-- sees every row. Row-level security is enabled and forced on every table that has CompID: a company
-- role sees, inserts, changes and deletes only the rows of its own company, whatever its statements
-- say. The client's own CompID conditions stay; this is the second line.
--
-- Which role is which company is the table CompanyRole, written only by the administration role.
-- The policies look the company up there by the role the session runs as (current_user), so nothing
-- a client sets or sends can change it. This script runs last and on every apply: it recreates the
-- policies and grants for all tables, so tables that later versions add are covered too.

CREATE TABLE IF NOT EXISTS CompanyRole (
  RoleName varchar(63) NOT NULL,
  CompID bigint NOT NULL,
  PRIMARY KEY (RoleName)
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_CompanyRole_Comp ON CompanyRole (CompID);

-- Grants what a company role needs to the role given, or to every role of CompanyRole when none is:
-- the schema, the company tables (its own rows by the policies), the shared tables as listed above,
-- its own row of CompanyRole. Everything else is revoked first, so a right taken away here goes away.
CREATE OR REPLACE FUNCTION CompanyRole_Grant(pRole varchar DEFAULT NULL) RETURNS void AS $$
DECLARE
  r record;
  t record;
  roles text;
BEGIN
  SELECT string_agg(quote_ident(RoleName), ', ' ORDER BY RoleName) INTO roles
  FROM CompanyRole WHERE pRole IS NULL OR RoleName = pRole;
  IF roles IS NULL THEN
    RETURN;
  END IF;
  EXECUTE format('GRANT USAGE ON SCHEMA %I TO %s', current_schema(), roles);
  EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA %I FROM %s', current_schema(), roles);
  EXECUTE format('REVOKE ALL ON ALL SEQUENCES IN SCHEMA %I FROM %s', current_schema(), roles);
  FOR t IN
    SELECT c.relname,
           CASE WHEN c.relname = 'companyrole' THEN 'SELECT'
                WHEN c.relname = 'company' THEN 'SELECT, UPDATE'
                WHEN EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attname = 'compid'
                             AND NOT a.attisdropped) THEN 'SELECT, INSERT, UPDATE, DELETE'
                ELSE s.Rights END AS Rights
    FROM pg_class c
    LEFT JOIN (VALUES
      -- Tables without CompID that all companies share, with what a company role may do on them. A
      -- table that has neither CompID nor a row here gives company roles no rights at all.
      ('schemaversion', 'SELECT'),
      ('dictsort', 'SELECT'),
      ('wechattoken', 'SELECT, INSERT, UPDATE, DELETE'),
      ('wechathf', 'SELECT, INSERT, UPDATE'),
      ('wxmsgset', 'SELECT, INSERT, UPDATE, DELETE'),
      ('bulletin', 'SELECT, INSERT, UPDATE, DELETE'),
      ('assembly', 'SELECT, INSERT, UPDATE'),
      ('module', 'SELECT, INSERT, UPDATE'),
      ('cmodule', 'SELECT, INSERT, UPDATE')) s (TableName, Rights) ON s.TableName = c.relname
    WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p')
    ORDER BY c.relname
  LOOP
    IF t.Rights IS NOT NULL THEN
      EXECUTE format('GRANT %s ON %I.%I TO %s', t.Rights, current_schema(), t.relname, roles);
    END IF;
  END LOOP;
END;
$$ LANGUAGE plpgsql;

-- The policies of every table with CompID, recreated on each apply.
DO $$
DECLARE
  t record;
  company constant text := '(SELECT m.CompID FROM CompanyRole m WHERE m.RoleName = current_user)';
BEGIN
  FOR t IN
    SELECT c.relname, pg_get_userbyid(c.relowner) AS owner, s.Condition
    FROM pg_class c
    LEFT JOIN (VALUES
      -- Rows of company 0 that every company reads and none writes: the rights template and the
      -- public vehicle types.
      ('userright', 'CompID = 0 AND UserID = ''0'''),
      ('vehicletype', 'CompID = 0 AND IsPublic = ''Y''')) s (TableName, Condition) ON s.TableName = c.relname
    WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p')
      AND EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attname = 'compid'
                  AND NOT a.attisdropped)
    ORDER BY c.relname
  LOOP
    EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t.relname);
    EXECUTE format('ALTER TABLE %I FORCE ROW LEVEL SECURITY', t.relname);
    EXECUTE format('DROP POLICY IF EXISTS Company ON %I', t.relname);
    EXECUTE format('DROP POLICY IF EXISTS Owner ON %I', t.relname);
    EXECUTE format('DROP POLICY IF EXISTS SharedRows ON %I', t.relname);
    -- The owner applies the schema and creates companies; forcing keeps every other role of the
    -- owner's kind to the policies too.
    EXECUTE format('CREATE POLICY Owner ON %I TO %I USING (true) WITH CHECK (true)', t.relname, t.owner);
    IF t.relname = 'companyrole' THEN
      EXECUTE 'CREATE POLICY Company ON CompanyRole FOR SELECT USING (RoleName = current_user)';
    ELSE
      EXECUTE format('CREATE POLICY Company ON %I USING (CompID = %s) WITH CHECK (CompID = %s)', t.relname,
                     company, company);
    END IF;
    IF t.Condition IS NOT NULL THEN
      EXECUTE format('CREATE POLICY SharedRows ON %I FOR SELECT USING (%s)', t.relname, t.Condition);
    END IF;
  END LOOP;
END;
$$;

SELECT CompanyRole_Grant();
