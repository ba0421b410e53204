# Writes a header holding the schema scripts as raw string literals.
file(READ "${UTENTI}" utenti)
file(READ "${DITTA}" ditta)
file(WRITE "${OUT}" "#pragma once\n// Generated from schema/*.sql: do not edit.\nstatic const char kSchemaUtenti[] = R\"__sql__(${utenti})__sql__\";\nstatic const char kSchemaDitta[] = R\"__sql__(${ditta})__sql__\";\n")
