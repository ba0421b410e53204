// Row locks of the accounting tables: one no-op UPDATE per table, held by a
// lock transaction of the module (db::bloccaRiga). Each lock call releases
// what its slot held before. Table names are fixed here; keys are bound.

#include "DMContabF.h"

#include "Lettura.h"

#include <BloccoRiga.h>
#include <Utilita.h>

namespace {

// A statement on a numeric key; none when the key is not a number.
std::optional<db::Istruzione> suNumero(const char *tabella, const char *colonna, const QString &chiave) {
    // The key must convert to an integer; a key like "12A" gives no statement, and bloccaRiga is
    // then handed an empty optional.
    const auto numero = contabilita::chiaveIntera(chiave);
    if (!numero) return std::nullopt;
    const QString c = QLatin1String(colonna);
    // The UPDATE writes each matched row's column back to itself, so the data stays the same but
    // the row is touched in the lock transaction. For PNOTA/CODICEINTERNO the parts read "UPDATE
    // PNOTA SET", "CODICEINTERNO=CODICEINTERNO", "WHERE", "  CODICEINTERNO=?".
    return db::Istruzione(QStringList{QStringLiteral("UPDATE %1 SET").arg(QLatin1String(tabella)), c + QLatin1Char('=') + c,
                                      QStringLiteral("WHERE"), QStringLiteral("  %1=?").arg(c)},
                          {*numero});
}

// A statement on a text key.
db::Istruzione suTesto(const char *tabella, const char *colonna, const QString &chiave) {
    const QString c = QLatin1String(colonna);
    // Text keys bind through db::kParametroTesto rather than a bare "?", and the key is passed as
    // given, with no numeric check.
    return db::Istruzione(QStringList{QStringLiteral("UPDATE %1 SET").arg(QLatin1String(tabella)), c + QLatin1Char('=') + c,
                                      QStringLiteral("WHERE"), QStringLiteral("  %1=%2").arg(c, db::kParametroTesto)},
                          {chiave});
}

} // namespace

// Entries are locked by their numeric internal code, held in TransactionLockPNota.
bool TDataModuleContabF::CheckLockPNota(const QString &chiave, bool blocca) {
    return db::bloccaRiga(TransactionLockPNota, blocca, suNumero("PNOTA", "CODICEINTERNO", chiave));
}

bool TDataModuleContabF::CheckLockTipoReg(const QString &chiave, bool blocca) {
    return db::bloccaRiga(TransactionLockTipoReg, blocca, suTesto("TIPOREG", "CODICE", chiave));
}

// A register has a two-part key (type text, number integer); both columns are touched so the row
// is identified fully.
bool TDataModuleContabF::CheckLockRegIva(const QString &codice, const QString &numero, bool blocca) {
    std::optional<db::Istruzione> istruzione;
    // When the number is not an integer the statement stays empty and only the type is ignored,
    // not bound alone.
    if (const auto n = contabilita::chiaveIntera(numero))
        istruzione = db::Istruzione(QStringList{QStringLiteral("UPDATE REGIVA SET"), QStringLiteral("CODICE=CODICE,"),
                                                QStringLiteral("NUMERO=NUMERO"), QStringLiteral("WHERE"),
                                                QStringLiteral("  CODICE=") + db::kParametroTesto, QStringLiteral("  AND"),
                                                QStringLiteral("  NUMERO=?")},
                                    {codice, *n});
    return db::bloccaRiga(TransactionLockRegIva, blocca, istruzione);
}

// Causali are keyed numerically, while the chart of accounts below is keyed by its text code.
bool TDataModuleContabF::CheckLockCausali(const QString &chiave, bool blocca) {
    return db::bloccaRiga(TransactionLockCausali, blocca, suNumero("CAUSALI", "CODICE", chiave));
}

bool TDataModuleContabF::CheckLockPConti(const QString &chiave, bool blocca) {
    return db::bloccaRiga(TransactionLockPConti, blocca, suTesto("PCONTI", "CODICE", chiave));
}

bool TDataModuleContabF::CheckLockIniFtInt(const QString &chiave, bool blocca) {
    return db::bloccaRiga(TransactionLockIniFtInt, blocca, suTesto("INIFTINT", "TIPO", chiave));
}

// The payment causali (customer and supplier) and FATTRA share the numeric column ID, each in its
// own transaction slot.
bool TDataModuleContabF::CheckLockCauPagC(const QString &chiave, bool blocca) {
    return db::bloccaRiga(TransactionLockCauPagC, blocca, suNumero("CAUPAGC", "ID", chiave));
}

bool TDataModuleContabF::CheckLockCauPagF(const QString &chiave, bool blocca) {
    return db::bloccaRiga(TransactionLockCauPagF, blocca, suNumero("CAUPAGF", "ID", chiave));
}

bool TDataModuleContabF::CheckLockFattRa(const QString &chiave, bool blocca) {
    return db::bloccaRiga(TransactionLockFattRa, blocca, suNumero("FATTRA", "ID", chiave));
}

bool TDataModuleContabF::CheckLockCauRita(const QString &chiave, bool blocca) {
    return db::bloccaRiga(TransactionLockCauRita, blocca, suNumero("CAURITA", "CODICE", chiave));
}
