// Master data of the schedule data module: customers, suppliers, banks and
// payment terms, each decoded from one row of the company database.

#include "DMQuiralF.h"

#include "TabX.h"

#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>

namespace {

// Reads the row of 'tabella' whose CODICE is the bound code, in a
// transaction made for this read alone (so it sees everything committed so
// far) and ended right after it. 'copia' fills the record from the row;
// false when there is no such row. The table name comes from the callers'
// fixed list, never from input.
template <typename Codice, typename Copia>
bool leggiRiga(db::Connection &connessione, const char *tabella, const Codice &codice, Copia &&copia) {
    db::Transaction transazione(connessione, db::kMascheraLettura);
    transazione.start();
    bool trovato = false;
    {
        db::Statement q(connessione, transazione);
        q.prepare(QStringLiteral("SELECT\n  *\nFROM\n  %1\nWHERE\n  CODICE=?").arg(QLatin1String(tabella)), false);
        q.set(0, codice);
        try {
            q.execute();
        } catch (const db::DbError &e) {
            // A code longer than the column is refused by the server as a
            // truncation: no stored code can match it.
            if (!e.testoTroncato()) throw;
            return false;
        }
        if (q.fetch()) {
            copia(q);
            trovato = true;
        }
        q.close();
    }
    transazione.commit();
    return trovato;
}

// Flags count as set only with the value 1; NULL and any other value are off.
bool flag(const db::Statement &q, const char *colonna) { return q.intero(QLatin1String(colonna)) == 1; }
QString testo(const db::Statement &q, const char *colonna) { return q.testo(QLatin1String(colonna)); }
int intero(const db::Statement &q, const char *colonna) { return q.intero(QLatin1String(colonna)); }
qint16 intero16(const db::Statement &q, const char *colonna) {
    return static_cast<qint16>(q.intero(QLatin1String(colonna)));
}

// The fields customers and suppliers share, from CLIENTI or FORNITO.
template <typename Persona> void copiaPersona(const db::Statement &q, Persona &r) {
    r.Codice = testo(q, "CODICE");
    r.RagSoc = testo(q, "RAGSOC");
    r.PI = testo(q, "PI");
    r.CF = testo(q, "CF");
    r.Indirizzo = testo(q, "INDIRIZZO");
    r.Citta = testo(q, "CITTA");
    r.CodiceBanca = intero(q, "CODICEBANCA");
    r.DescrizioneBanca = testo(q, "DESCRIZIONEBANCA");
    r.CodiceBancaABI = testo(q, "CODICEBANCAABI");
    r.CodiceSportelloCAB = testo(q, "CODICESPORTELLOCAB");
    r.CodiceIBAN = testo(q, "CODICEIBAN");
    r.CodicePagamento = intero(q, "CODICEPAGAMENTO");
    r.CIN = testo(q, "CIN");
    r.NContoCorrente = testo(q, "NCONTOCORRENTE");
    r.NsBanca = intero(q, "NSBANCA");
}

} // namespace

void TDataModuleQuiralF::ResetCliente(TCliente &r) const { r = TCliente{}; }
void TDataModuleQuiralF::ResetFornitore(TFornitore &r) const { r = TFornitore{}; }
void TDataModuleQuiralF::ResetBanca(TBanca &r) const { r = TBanca{}; }
void TDataModuleQuiralF::ResetPagamento(TPagamento &r) const {
    r = TPagamento{};
    r.Decorrenza = -1;
}

bool TDataModuleQuiralF::DecodificaCliente(const QString &codice, TCliente &r) {
    ResetCliente(r);
    if (codice.isEmpty()) return false;
    return leggiRiga(TabX().IBDatabase1, "CLIENTI", codice, [&r](const db::Statement &q) {
        copiaPersona(q, r);
        r.Info10 = testo(q, "INFO10");
    });
}

bool TDataModuleQuiralF::DecodificaFornitore(const QString &codice, TFornitore &r) {
    ResetFornitore(r);
    if (codice.isEmpty()) return false;
    return leggiRiga(TabX().IBDatabase1, "FORNITO", codice, [&r](const db::Statement &q) { copiaPersona(q, r); });
}

bool TDataModuleQuiralF::DecodificaBanca(int codice, TBanca &r) {
    ResetBanca(r);
    if (codice == 0) return false;
    return leggiRiga(TabX().IBDatabase1, "BANCHE", codice, [&r](const db::Statement &q) {
        r.Codice = intero(q, "CODICE");
        r.Descrizione = testo(q, "DESCRIZIONE");
        r.CodiceBancaABI = testo(q, "CODICEBANCAABI");
        r.CodiceSportelloCAB = testo(q, "CODICESPORTELLOCAB");
        r.Agenzia = testo(q, "AGENZIA");
        r.CodiceCIN = testo(q, "CODICECIN");
        r.NsNumContoCorrente = testo(q, "NSNUMCONTOCORRENTE");
    });
}

bool TDataModuleQuiralF::DecodificaPagamento(int codice, TPagamento &r) {
    ResetPagamento(r);
    if (codice == 0) return false;
    return leggiRiga(TabX().IBDatabase1, "PAGAMENT", codice, [&r](const db::Statement &q) {
        r.Codice = intero(q, "CODICE");
        r.Descrizione = testo(q, "DESCRIZIONE");
        r.TipoPagamento = intero16(q, "TIPOPAGAMENTO");
        // A NULL start kind reads 0 (the document date), not the reset -1.
        r.Decorrenza = intero16(q, "DECORRENZA");
        r.GiornoDecorrenza = intero16(q, "GIORNODECORRENZA");
        r.RichiedeNContoCorrente = flag(q, "RICHIEDENCONTOCORRENTE");
        r.ValoreMinimoRata = q.centesimi(QStringLiteral("VALOREMINIMORATA"));
        r.NumeroRate = intero(q, "NUMERORATE");
        r.MeseEscluso1 = intero(q, "MESEESCLUSO1");
        r.MeseEscluso2 = intero(q, "MESEESCLUSO2");
        r.MeseEscluso3 = intero(q, "MESEESCLUSO3");
        r.TipoEsclusione1 = intero(q, "TIPOESCLUSIONE1");
        r.TipoEsclusione2 = intero(q, "TIPOESCLUSIONE2");
        r.TipoEsclusione3 = intero(q, "TIPOESCLUSIONE3");
        r.GiornoPosticipo1 = intero(q, "GIORNOPOSTICIPO1");
        r.GiornoPosticipo2 = intero(q, "GIORNOPOSTICIPO2");
        r.GiornoPosticipo3 = intero(q, "GIORNOPOSTICIPO3");
        r.DiffGGRata1DaDecorr = intero(q, "DIFFGGRATA1DADECORR");
        r.IntervalloMesiTraRate = intero(q, "INTERVALLOMESITRARATE");
        r.IvaSuPrimaRata = flag(q, "IVASUPRIMARATA");
        r.PrimaRataSoloIva = flag(q, "PRIMARATASOLOIVA");
        r.CondizioniPagamento = testo(q, "CONDIZIONIPAGAMENTO");
        r.ModalitaPagamento = testo(q, "MODALITAPAGAMENTO");
    });
}
