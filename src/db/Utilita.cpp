/*
 * Catalogue queries and transaction helpers built on Statement and Transaction. Counts go through
 * primoIntero() and lists through primaColonna(), with every name and value bound in order as a
 * parameter. Most helpers create a local transaction and commit it after the read, so a thrown
 * DbError leaves the rollback to the Transaction destructor. The list look-ups trim and upper-case
 * names and compare them with the trimmed catalogue names.
 */
#include "Utilita.h"

#include "Connection.h"
#include "DbError.h"
#include "Statement.h"
#include "Transaction.h"
#include "Valore.h"

#include <QRegularExpression>

namespace db {

namespace {

// Prepares with named parameters off, so a ':' in the text stays literal, and binds the values by
// position.
qint64 primoIntero(Connection &connessione, Transaction &transazione, const QString &sql, const Valori &valori) {
    Statement q(connessione, transazione);
    q.prepare(sql, false);
    for (size_t i = 0; i < valori.size(); ++i) q.set(static_cast<int>(i), valori[i]);
    q.execute();
    // Returns the first column of the first row, or 0 when no row comes back; a NULL also reads as
    // 0.
    const qint64 valore = q.fetch() ? q.intero64(0) : 0;
    q.close();
    return valore;
}

// Runs a catalogue count in a transaction of its own, ended after the read.
qint64 contaInTransazionePropria(Connection &connessione, const QString &sql, const Valori &valori) {
    // Mask 0 gives the server's default options; when the query throws, the destructor rolls back.
    Transaction tr(connessione);
    const qint64 n = primoIntero(connessione, tr, sql, valori);
    tr.commit();
    return n;
}

// The catalogue look-ups by a user's name read in a transaction of their own
// that writes nothing.
constexpr std::uint32_t kMascheraCatalogo = bitTpb(OpzioneTpb::Read) | bitTpb(OpzioneTpb::Concurrency);

// For example, "  clienti " becomes "CLIENTI".
QString nomeCatalogo(const QString &nome) { return nome.trimmed().toUpper(); }

// The first column of every row, with the values bound in order.
QStringList primaColonna(Connection &connessione, const QString &sql, const Valori &valori) {
    Transaction tr(connessione, kMascheraCatalogo);
    Statement q(connessione, tr, sql);
    for (size_t i = 0; i < valori.size(); ++i) q.set(static_cast<int>(i), valori[i]);
    q.execute();
    QStringList righe;
    while (q.fetch()) righe << q.testo(0);
    tr.commit();
    return righe;
}

} // namespace

bool esisteTabella(Connection &connessione, const QString &tabella) {
    Transaction tr(connessione);
    const bool esiste = esisteTabella(connessione, tr, tabella);
    tr.commit();
    return esiste;
}

bool esisteTabella(Connection &connessione, Transaction &transazione, const QString &tabella) {
    // Only an idle transaction is started, and it is left open for the caller.
    if (!transazione.active()) transazione.start();
    // The name is compared exactly as given, without the trimming and upper case used by the list
    // look-ups.
    return primoIntero(connessione, transazione,
                       QStringLiteral("SELECT\n  COUNT(*) AS TOT\nFROM\n  RDB$RELATIONS\nWHERE\n  RDB$RELATION_NAME=") +
                           kParametroTesto,
                       {tabella}) > 0;
}

bool esisteColonna(Connection &connessione, const QString &tabella, const QString &colonna) {
    return contaInTransazionePropria(connessione,
                                     QStringLiteral("SELECT\n  COUNT(*) AS TOT\nFROM\n  RDB$RELATION_FIELDS\nWHERE\n"
                                                    "  RDB$RELATION_NAME=") +
                                         kParametroTesto + QStringLiteral("\n  AND\n  RDB$FIELD_NAME=") + kParametroTesto,
                                     {tabella, colonna}) > 0;
}

bool esisteGeneratore(Connection &connessione, const QString &generatore) {
    return contaInTransazionePropria(
               connessione,
               QStringLiteral("SELECT\n  COUNT(*) AS TOT\nFROM\n  RDB$GENERATORS\nWHERE\n  RDB$GENERATOR_NAME=") + kParametroTesto,
               {generatore}) > 0;
}

QString nomeTabella(Connection &connessione, const QString &nome) {
    const QString cercato = nomeCatalogo(nome);
    // A blank name returns an empty text without querying the server.
    if (cercato.isEmpty()) return {};
    // value(0) gives an empty text when nothing matched.
    return nomiTabelle(connessione, {cercato}).value(0);
}

QStringList nomiTabelle(Connection &connessione, const QStringList &nomi) {
    // Returns early because an empty list would produce "IN ()", which is not valid SQL.
    if (nomi.isEmpty()) return {};
    QStringList segnaposti;
    Valori cercati;
    for (const QString &nome : nomi) {
        // Each name gets one "?": two names give "IN (?, ?)".
        segnaposti << QStringLiteral("?");
        cercati.emplace_back(nomeCatalogo(nome));
    }
    return primaColonna(connessione,
                        QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS\n"
                                       "WHERE (TRIM(RDB$RELATION_NAME) IN (%1)) AND (COALESCE(RDB$SYSTEM_FLAG,0)=0)")
                            .arg(segnaposti.join(QStringLiteral(", "))),
                        cercati);
}

QStringList colonneTabella(Connection &connessione, const QString &tabella) {
    return primaColonna(connessione,
                        QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS\n"
                                       "WHERE (TRIM(RDB$RELATION_NAME)=?)\n"
                                       "ORDER BY RDB$FIELD_POSITION"),
                        {nomeCatalogo(tabella)});
}

QStringList chiavePrimaria(Connection &connessione, const QString &tabella) {
    return primaColonna(
        connessione,
        QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C\n"
                       "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME=C.RDB$INDEX_NAME\n"
                       "WHERE (TRIM(C.RDB$RELATION_NAME)=?) AND (C.RDB$CONSTRAINT_TYPE='PRIMARY KEY')\n"
                       "ORDER BY S.RDB$FIELD_POSITION"),
        {nomeCatalogo(tabella)});
}

int lunghezzaColonna(Connection &connessione, const QString &tabella, const QString &colonna) {
    Transaction tr(connessione, kMascheraCatalogo);
    Statement q(connessione, tr,
                QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R\n"
                               "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME=R.RDB$FIELD_SOURCE\n"
                               "WHERE (TRIM(R.RDB$RELATION_NAME)=?) AND (TRIM(R.RDB$FIELD_NAME)=?)"));
    q.set(0, nomeCatalogo(tabella)).set(1, nomeCatalogo(colonna)).execute();
    // Returns 0 both when no row matches and when the length is NULL.
    const int n = q.fetch() ? q.intero(0) : 0;
    q.close();
    tr.commit();
    return n;
}

void impostaOpzioniTransazione(Transaction &transazione, std::uint32_t maschera) {
    // Any pending work is discarded; the new mask applies only at the next start().
    transazione.rollback();
    transazione.setMaschera(maschera);
}

std::unique_ptr<Transaction> nuovaTransazione(Connection &connessione, std::uint32_t maschera) {
    auto tr = std::make_unique<Transaction>(connessione, maschera);
    // The caller owns a transaction that is already active.
    tr->start();
    return tr;
}

qint64 valoreGeneratoreConPasso(Connection &connessione, const QString &generatore, qint64 passo) {
    // The name is pasted into the SQL text, so only a letter followed by letters, digits, '_' or
    // '$', up to 31 characters, is accepted. "GEN_ORDINI" passes and "GEN-1" is refused.
    static const QRegularExpression identificatore(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (generatore.size() > 31 || !identificatore.match(generatore).hasMatch())
        throw DbError(QStringLiteral("Nome generatore non valido: \"%1\"").arg(generatore));
    // The generator is an identifier and cannot be a parameter: its name is
    // checked above. The step travels as a parameter.
    Transaction tr(connessione);
    // The CAST gives the step parameter a BIGINT type.
    const qint64 valore = primoIntero(
        connessione, tr, QStringLiteral("SELECT\n  GEN_ID(%1,CAST(? AS BIGINT)) AS VALORE\nFROM\n  RDB$DATABASE").arg(generatore),
        {passo});
    tr.commit();
    return valore;
}

void riavviaTransazione(Transaction &transazione) {
    try {
        // A failed commit leaves the handle active, so the rollback then ends it. If that rollback
        // also throws, start() is not reached.
        transazione.commit();
    } catch (const DbError &) {
        transazione.rollback();
    }
    transazione.start();
}

} // namespace db
