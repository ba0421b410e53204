-- Users database of the installation (user.fdb).
--
-- Holds the users, their per-company parameters and the window log of the
-- host. The table TABSCRIPT is not created here: the module creates it at
-- run time when it is missing.
-- The database is created with dialect 3 and DEFAULT CHARACTER SET WIN1252.
--
-- File format: each statement ends with a semicolon at the end of its last
-- line. Comments are whole lines.

-- ===========================================================================
-- Users
-- ===========================================================================

CREATE TABLE UTENTI (
  CODICE INTEGER NOT NULL,
  NOMEUTENTE VARCHAR(64),
-- company of the user: keys the user parameters and ends every window title
  DITTA VARCHAR(64),
-- copy of all the TABMERIVO rows of the user in INI layout, rebuilt after
-- every parameter write
  MERIVO BLOB SUB_TYPE TEXT,
  CONSTRAINT UTENTI_PK PRIMARY KEY (CODICE)
);

CREATE INDEX UTENTI_NOMEUTENTE_IDX ON UTENTI (NOMEUTENTE);

-- ===========================================================================
-- User parameters
-- ===========================================================================

-- One value per user, section and name. The module uses the company name
-- (UTENTI.DITTA) as the section.
CREATE TABLE TABMERIVO (
-- user number written as text
  UTENTE VARCHAR(15),
  INTESTAZIONE VARCHAR(100),
  PARAMETRO VARCHAR(100),
  VALORE VARCHAR(1024),
-- order of the rows of one user: 1 for the first, then one more than the highest
  PROGRESSIVO INTEGER
);

CREATE INDEX TABMERIVO_PARAMETRO_IDX ON TABMERIVO (UTENTE, INTESTAZIONE, PARAMETRO);

-- ===========================================================================
-- Window log of the host
-- ===========================================================================

-- One row per window opened by the host. The host writes the row before it
-- calls the module, and the module writes the native handle of its window.
CREATE TABLE VESKOLOGFUNZ (
  IDFINESTRA INTEGER NOT NULL,
-- native window handle as decimal text
  HANDLEFINESTRA VARCHAR(32),
-- UTENTI.CODICE of the user who opened the window
  UTENTE INTEGER,
-- name of the exported function called
  FUNZIONE VARCHAR(64),
  DATAORA TIMESTAMP,
  CONSTRAINT VESKOLOGFUNZ_PK PRIMARY KEY (IDFINESTRA)
);

CREATE GENERATOR IDFINESTRACOUNTER;
