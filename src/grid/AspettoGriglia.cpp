/*
 * Stores, per project, situation and user, the column appearance of a grid, the state of its
 * search dialog and the user's grid settings in database tables. ArchivioAspetto checks the three
 * configured table names against the catalogue once, rewriting them in the catalogue's upper-case
 * form, and caches the text column lengths used to truncate values before writing. Each public
 * method opens its own transaction and commits it before returning. memorizza and
 * salvaStatoRicerca read the stored data first and skip the write, returning false, when nothing
 * compared has changed.
 */
#include "AspettoGriglia.h"

#include "Catalogo.h"

#include <Connection.h>
#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>
#include <Utilita.h>

namespace griglia {

namespace {

// Key predicate shared by most statements; its three placeholders are bound by legaChiave as
// project, situation, user.
const QString kChiave = QStringLiteral("(CODICEPROGETTO=?) AND (CODICESITUAZIONE=?) AND (CODICEUTENTE=?)");

// da shifts the three key placeholders for statements where other parameters come first; with da =
// 3 the key fills 3, 4 and 5.
void legaChiave(db::Statement &q, const ChiaveGriglia &k, int da = 0) {
    q.set(da, k.progetto).set(da + 1, k.situazione).set(da + 2, k.utente);
}

// Runs inside the caller's transaction, so memorizza can compare and rewrite in one. NULL sort
// mark or colour keep the RigaAspetto defaults, a NULL visibility counts as visible, and names are
// trimmed so comparisons ignore padding.
std::vector<RigaAspetto> leggiRighe(db::Connection &c, db::Transaction &tr, const QString &tabella,
                                    const ChiaveGriglia &chiave) {
    db::Statement q(c, tr,
                    QStringLiteral("SELECT POSIZIONE, NOMECAMPO, LARGHEZZA, NOMECOLONNA, ORDINAMENTO, VISIBILE, "
                                   "COLORECOLONNA, ORIGINE FROM ") +
                        tabella + QStringLiteral("\nWHERE ") + kChiave + QStringLiteral("\nORDER BY POSIZIONE"));
    legaChiave(q, chiave);
    q.execute();
    std::vector<RigaAspetto> righe;
    while (q.fetch()) {
        RigaAspetto r;
        r.posizione = q.intero(0);
        r.nomeCampo = q.testo(1).trimmed();
        r.larghezza = q.intero(2);
        r.nomeColonna = q.testo(3);
        if (!q.isNull(4)) r.ordinamento = q.intero(4);
        r.visibile = q.isNull(5) || q.intero(5) != 0;
        if (!q.isNull(6)) r.colore = q.intero(6);
        r.origine = q.testo(7).trimmed();
        righe.push_back(r);
    }
    return righe;
}

// A limit of zero or less means no limit: ("ABCDEF", 3) gives "ABC", ("ABCDEF", 0) gives "ABCDEF".
QString taglia(const QString &s, int n) { return n > 0 ? s.left(n) : s; }

} // namespace

// Compares by position only field name (case-insensitive), width and sort mark; changes of title,
// visibility, colour or origin alone count as unchanged.
bool AspettoInvariato(const std::vector<RigaAspetto> &salvate, const std::vector<ColonnaGriglia> &colonne,
                      const Ordinamento &ordinamento) {
    if (salvate.size() != colonne.size()) return false;
    for (size_t i = 0; i < colonne.size(); ++i) {
        const RigaAspetto &r = salvate[i];
        const ColonnaGriglia &c = colonne[i];
        if (r.nomeCampo.compare(c.campo, Qt::CaseInsensitive) != 0) return false;
        if (r.larghezza != c.larghezza) return false;
        if (r.ordinamento != ordinamento.marca(c.campo)) return false;
    }
    return true;
}

ArchivioAspetto::ArchivioAspetto(db::Connection &connessione, TabelleGriglia tabelle)
    : connessione_(connessione), tabelle_(std::move(tabelle)) {}

void ArchivioAspetto::verificaTabelle() {
    // The check runs once per archive; verificate_ is set only after all three names pass, so a
    // failure is retried on the next call.
    if (verificate_) return;
    // One look at the catalogue for the three names.
    const QStringList trovate =
        db::nomiTabelle(connessione_, {tabelle_.aspetto, tabelle_.posizioni, tabelle_.impostazioni});
    // Each name is compared in trimmed upper case and, when found, replaced in tabelle_ by that
    // form; a missing one throws DbError naming it.
    for (QString *nome : {&tabelle_.aspetto, &tabelle_.posizioni, &tabelle_.impostazioni}) {
        const QString cercata = nome->trimmed().toUpper();
        if (!trovate.contains(cercata))
            throw db::DbError(QStringLiteral("La tabella \"%1\" non esiste nell'archivio").arg(*nome));
        *nome = cercata;
    }
    verificate_ = true;
}

QString ArchivioAspetto::tabella(const QString &nome) {
    verificaTabelle();
    // Every table name goes through Identificatore before being pasted into SQL text.
    return Identificatore(nome);
}

int ArchivioAspetto::lunghezza(const QString &colonna) {
    // A negative cache means not yet read; any column name other than NOMECAMPO and NOMECOLONNA
    // shares the ORIGINE cache.
    int *cache = colonna == QLatin1String("NOMECAMPO")     ? &lunghezzaNomeCampo_
                 : colonna == QLatin1String("NOMECOLONNA") ? &lunghezzaNomeColonna_
                                                           : &lunghezzaOrigine_;
    if (*cache < 0) {
        verificaTabelle();
        *cache = db::lunghezzaColonna(connessione_, tabelle_.aspetto, colonna);
    }
    return *cache;
}

std::vector<RigaAspetto> ArchivioAspetto::leggi(const ChiaveGriglia &chiave) {
    const QString t = tabella(tabelle_.aspetto);
    db::Transaction tr(connessione_);
    auto righe = leggiRighe(connessione_, tr, t, chiave);
    tr.commit();
    return righe;
}

bool ArchivioAspetto::memorizza(const ChiaveGriglia &chiave, const std::vector<ColonnaGriglia> &colonne,
                                const Ordinamento &ordinamento) {
    const QString t = tabella(tabelle_.aspetto);
    // Lengths are read before the transaction opens, so their catalogue queries stay outside it.
    const int lCampo = lunghezza(QStringLiteral("NOMECAMPO"));
    const int lColonna = lunghezza(QStringLiteral("NOMECOLONNA"));
    const int lOrigine = lunghezza(QStringLiteral("ORIGINE"));
    db::Transaction tr(connessione_);
    // The comparison reads the stored rows in the same transaction that would rewrite them; an
    // unchanged layout commits without writing and returns false.
    if (AspettoInvariato(leggiRighe(connessione_, tr, t, chiave), colonne, ordinamento)) {
        tr.commit();
        return false;
    }
    {
        // The layout is replaced as a whole: all rows of the key are deleted, then one row per
        // column is inserted with POSIZIONE equal to its index, from 0.
        db::Statement q(connessione_, tr, QStringLiteral("DELETE FROM ") + t + QStringLiteral("\nWHERE ") + kChiave);
        legaChiave(q, chiave);
        q.execute();
    }
    db::Statement q(connessione_, tr,
                    QStringLiteral("INSERT INTO ") + t +
                        QStringLiteral(" (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, POSIZIONE, NOMECAMPO, "
                                       "LARGHEZZA, NOMECOLONNA, ORDINAMENTO, VISIBILE, COLORECOLONNA, ORIGINE)\n"
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (size_t i = 0; i < colonne.size(); ++i) {
        const ColonnaGriglia &c = colonne[i];
        // Parameters are cleared on each pass so no value of the previous column carries over.
        q.clearParametri();
        legaChiave(q, chiave);
        q.set(3, static_cast<int>(i));
        // Field name and origin are stored upper case and truncated to their column length; the
        // title keeps its case.
        q.set(4, taglia(c.campo.toUpper(), lCampo));
        q.set(5, c.larghezza);
        q.set(6, taglia(c.titolo, lColonna));
        q.set(7, ordinamento.marca(c.campo));
        q.set(8, c.visibile ? 1 : 0);
        q.set(9, c.colore);
        q.set(10, taglia(c.origine.toUpper(), lOrigine));
        q.execute();
    }
    tr.commit();
    return true;
}

// Changes only title, colour and visibility of the one row at riga.posizione; the key takes
// placeholders 3 to 5 and the position 6.
void ArchivioAspetto::aggiornaRiga(const ChiaveGriglia &chiave, const RigaAspetto &riga) {
    const QString t = tabella(tabelle_.aspetto);
    const int lColonna = lunghezza(QStringLiteral("NOMECOLONNA"));
    db::Transaction tr(connessione_);
    db::Statement q(connessione_, tr,
                    QStringLiteral("UPDATE ") + t +
                        QStringLiteral(" SET NOMECOLONNA=?, COLORECOLONNA=?, VISIBILE=?\nWHERE ") + kChiave +
                        QStringLiteral(" AND (POSIZIONE=?)"));
    q.set(0, taglia(riga.nomeColonna, lColonna));
    q.set(1, riga.colore);
    q.set(2, riga.visibile ? 1 : 0);
    legaChiave(q, chiave, 3);
    q.set(6, riga.posizione);
    q.execute();
    tr.commit();
}

// Removes both the column layout and the search dialog state of the key in one transaction.
void ArchivioAspetto::cancella(const ChiaveGriglia &chiave) {
    const QString aspetto = tabella(tabelle_.aspetto);
    const QString posizioni = tabella(tabelle_.posizioni);
    db::Transaction tr(connessione_);
    {
        db::Statement q(connessione_, tr, QStringLiteral("DELETE FROM ") + aspetto + QStringLiteral("\nWHERE ") + kChiave);
        legaChiave(q, chiave);
        q.execute();
    }
    db::Statement q(connessione_, tr, QStringLiteral("DELETE FROM ") + posizioni + QStringLiteral("\nWHERE ") + kChiave);
    legaChiave(q, chiave);
    q.execute();
    tr.commit();
}

// The key's user is the excluded one (CODICEUTENTE<>?), so the result lists every other user with
// a stored layout for the same project and situation.
QList<int> ArchivioAspetto::altriUtenti(const ChiaveGriglia &chiave) {
    const QString t = tabella(tabelle_.aspetto);
    db::Transaction tr(connessione_);
    db::Statement q(connessione_, tr,
                    QStringLiteral("SELECT DISTINCT CODICEUTENTE FROM ") + t +
                        QStringLiteral("\nWHERE (CODICEPROGETTO=?) AND (CODICESITUAZIONE=?) AND (CODICEUTENTE<>?)\n"
                                       "ORDER BY CODICEUTENTE"));
    legaChiave(q, chiave);
    q.execute();
    QList<int> utenti;
    while (q.fetch()) utenti << q.intero(0);
    tr.commit();
    return utenti;
}

// Deletes the key's own rows, then copies the rows of daUtente with the user replaced by
// chiave.utente. With daUtente equal to chiave.utente the delete removes the source first and the
// copy finds no rows.
void ArchivioAspetto::acquisisci(const ChiaveGriglia &chiave, int daUtente) {
    const QString t = tabella(tabelle_.aspetto);
    db::Transaction tr(connessione_);
    {
        db::Statement q(connessione_, tr, QStringLiteral("DELETE FROM ") + t + QStringLiteral("\nWHERE ") + kChiave);
        legaChiave(q, chiave);
        q.execute();
    }
    db::Statement q(connessione_, tr,
                    QStringLiteral("INSERT INTO ") + t +
                        QStringLiteral(" (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, POSIZIONE, NOMECAMPO, "
                                       "LARGHEZZA, NOMECOLONNA, ORDINAMENTO, VISIBILE, COLORECOLONNA, ORIGINE)\n"
                                       "SELECT CODICEPROGETTO, CODICESITUAZIONE, ?, POSIZIONE, NOMECAMPO, LARGHEZZA, "
                                       "NOMECOLONNA, ORDINAMENTO, VISIBILE, COLORECOLONNA, ORIGINE FROM ") +
                        t + QStringLiteral("\nWHERE ") + kChiave);
    q.set(0, chiave.utente);
    // The copy's key is bound from placeholder 1, after the new user code at 0.
    legaChiave(q, ChiaveGriglia{chiave.progetto, chiave.situazione, daUtente}, 1);
    q.execute();
    tr.commit();
}

ImpostazioniGriglia ArchivioAspetto::impostazioni(int utente, int progetto) {
    const QString t = tabella(tabelle_.impostazioni);
    db::Transaction tr(connessione_);
    db::Statement q(connessione_, tr,
                    QStringLiteral("SELECT COLORERECORDSELEZ, COLORECAMPIINDIC, COLORECAMPOORD, ABILITATIMERRIC, "
                                   "ABILITARICF5SEMPRE FROM ") +
                        t + QStringLiteral("\nWHERE (CODICEUTENTE=?) AND (CODICEPROGETTO=?)"));
    q.set(0, utente).set(1, progetto).execute();
    // Without a row the defaults of ImpostazioniGriglia are returned; the two search flags are
    // true only when stored as exactly 1.
    ImpostazioniGriglia s;
    if (q.fetch()) {
        s.coloreRecordSelezionato = q.intero(0);
        s.coloreCampiIndicizzati = q.intero(1);
        s.coloreCampoOrdinato = q.intero(2);
        s.ricercaTemporizzata = q.intero(3) == 1;
        s.ricercaSempre = q.intero(4) == 1;
    }
    q.close();
    tr.commit();
    return s;
}

std::optional<StatoDialogoRicerca> ArchivioAspetto::statoRicerca(const ChiaveGriglia &chiave) {
    const QString t = tabella(tabelle_.posizioni);
    db::Transaction tr(connessione_);
    db::Statement q(connessione_, tr,
                    QStringLiteral("SELECT POSX, POSY, INFO3, INFO4, INFO1 FROM ") + t + QStringLiteral("\nWHERE ") + kChiave);
    legaChiave(q, chiave);
    q.execute();
    // Empty when no row exists; NULL fields fall back to type 0, upper case on and sort 1, while x
    // and y are read as stored.
    std::optional<StatoDialogoRicerca> stato;
    if (q.fetch()) {
        StatoDialogoRicerca s;
        s.x = q.intero(0);
        s.y = q.intero(1);
        s.tipo = q.isNull(2) ? 0 : q.intero(2);
        s.upper = q.isNull(3) || q.intero(3) == 1;
        s.ordinamento = q.isNull(4) ? 1 : q.intero(4);
        stato = s;
    }
    q.close();
    tr.commit();
    return stato;
}

bool ArchivioAspetto::salvaStatoRicerca(const ChiaveGriglia &chiave, const StatoDialogoRicerca &stato) {
    const QString t = tabella(tabelle_.posizioni);
    db::Transaction tr(connessione_);
    bool esiste = false;
    bool uguale = false;
    {
        db::Statement q(connessione_, tr,
                        QStringLiteral("SELECT POSX, POSY, INFO3, INFO4, INFO1 FROM ") + t + QStringLiteral("\nWHERE ") + kChiave);
        legaChiave(q, chiave);
        q.execute();
        if (q.fetch()) {
            esiste = true;
            // Equal only when all five fields are non-NULL and match, so any NULL forces a
            // rewrite.
            uguale = !q.isNull(0) && !q.isNull(1) && !q.isNull(2) && !q.isNull(3) && !q.isNull(4) &&
                     q.intero(0) == stato.x && q.intero(1) == stato.y && q.intero(2) == stato.tipo &&
                     q.intero(3) == (stato.upper ? 1 : 0) && q.intero(4) == stato.ordinamento;
        }
    }
    if (uguale) {
        tr.commit();
        return false;
    }
    // An existing row is updated with the key after the five values; otherwise a new row is
    // inserted with the key first.
    if (esiste) {
        db::Statement q(connessione_, tr,
                        QStringLiteral("UPDATE ") + t + QStringLiteral(" SET POSX=?, POSY=?, INFO3=?, INFO4=?, INFO1=?\nWHERE ") +
                            kChiave);
        q.set(0, stato.x).set(1, stato.y).set(2, stato.tipo).set(3, stato.upper ? 1 : 0).set(4, stato.ordinamento);
        legaChiave(q, chiave, 5);
        q.execute();
    } else {
        db::Statement q(connessione_, tr,
                        QStringLiteral("INSERT INTO ") + t +
                            QStringLiteral(" (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, POSX, POSY, INFO3, INFO4, INFO1)\n"
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        legaChiave(q, chiave);
        q.set(3, stato.x).set(4, stato.y).set(5, stato.tipo).set(6, stato.upper ? 1 : 0).set(7, stato.ordinamento);
        q.execute();
    }
    tr.commit();
    return true;
}

// Reads the fixed table TABX by name and user, outside the table check; no row gives an empty
// string.
QString ArchivioAspetto::parametroUtente(const QString &nome, int utente) {
    db::Transaction tr(connessione_);
    db::Statement q(connessione_, tr, QStringLiteral("SELECT TESTO FROM TABX\nWHERE (NOME=?) AND (UTENTE=?)"));
    q.set(0, nome).set(1, utente).execute();
    const QString valore = q.fetch() ? q.testo(0) : QString();
    q.close();
    tr.commit();
    return valore;
}

} // namespace griglia
