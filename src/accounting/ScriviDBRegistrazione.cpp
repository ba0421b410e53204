#include "ScriviDBRegistrazione.h"

#include "DMContabF.h"
#include "Errore.h"
#include "Formati.h"
#include "RegoleContabili.h"
#include "TabX.h"

#include <DbError.h>

#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

// The constraint that keeps a day's registration numbers unique.
const QString kVincoloNumero = QStringLiteral("PNOTA_NREGISTRAZIONE_UQ");
// A unique or primary key violation.
constexpr long kChiaveDuplicata = 335544665;
// How long the writer waits for another user's entry that holds the number
// it computed: tries, each after a pause growing up to kPausaMassima ms.
constexpr int kTentativiNumero = 100;
constexpr int kPausaMassima = 100;

constexpr int kLunghezzaDescrizioneTestata = 30;

const QString kInserimentoTestata = QStringLiteral(
    "INSERT INTO PNOTA(\n"
    "  DATAREGISTRAZIONE, NREGISTRAZIONE, ESERCIZIO, CAUSALE, DESCRIZIONESUPPLEMENTARE, NDOCUMENTO,\n"
    "  DATADOCUMENTO, LINEADOCUMENTO, IDDOCUMENTO, TIPOREGISTROIVA, NREGISTROIVA, NPROTOCOLLO,\n"
    "  CODICECLIENTE, CODICEFORNITORE, IMPORTO, IMPONIBILE, DIVISA, CAMBIO, PAGAMENTO, NRIGABOLLATO,\n"
    "  CODICEINTERNO, FLAGCLIFOR, NUMEROPARTITA, ANNOCOMPLIQIVA, MESECOMPLIQIVA, NOTE)\n"
    "VALUES(\n"
    "  :DATAREGISTRAZIONE, :NREGISTRAZIONE, :ESERCIZIO, :CAUSALE, :DESCRIZIONESUPPLEMENTARE, :NDOCUMENTO,\n"
    "  :DATADOCUMENTO, :LINEADOCUMENTO, :IDDOCUMENTO, :TIPOREGISTROIVA, :NREGISTROIVA, :NPROTOCOLLO,\n"
    "  :CODICECLIENTE, :CODICEFORNITORE, :IMPORTO, :IMPONIBILE, :DIVISA, :CAMBIO, :PAGAMENTO, :NRIGABOLLATO,\n"
    "  :CODICEINTERNO, :FLAGCLIFOR, :NUMEROPARTITA, :ANNOCOMPLIQIVA, :MESECOMPLIQIVA, :NOTE)");

const QString kInserimentoRiga = QStringLiteral(
    "INSERT INTO PNOTAMOV(\n"
    "  CODICEREGISTRAZIONE, NRIGA, CONTO, DAREAVERE, IMPONIBILE, CODICEIVA, IMPOSTA, IMPORTOTOTALE,\n"
    "  DESCRIZIONESUPPLEMENTARE)\n"
    "VALUES(\n"
    "  :CODICEREGISTRAZIONE, :NRIGA, :CONTO, :DAREAVERE, :IMPONIBILE, :CODICEIVA, :IMPOSTA, :IMPORTOTOTALE,\n"
    "  :DESCRIZIONESUPPLEMENTARE)");

// Parameters left unset are NULL: a value is bound only when there is one.
void testo(db::Statement &q, const char *nome, const QString &valore) {
    if (!valore.isEmpty()) q.set(QLatin1String(nome), valore);
}
void intero(db::Statement &q, const char *nome, qint64 valore) {
    if (valore != 0) q.set(QLatin1String(nome), valore);
}
void importo(db::Statement &q, const char *nome, Centesimi valore) {
    if (!valore.zero()) q.set(QLatin1String(nome), valore);
}

QString erroreTestata(int codice, const QString &motivo) {
    return QStringLiteral("Errore interno durante l'inserimento della registrazione cod.int. %1.\r%2").arg(codice).arg(motivo);
}

} // namespace

// The module is the one of the posting run; the writer reaches its database
// through the caller's transaction.
TScriviDBRegistrazione::TScriviDBRegistrazione(db::Transaction &transazione, TDataModuleContabF &)
    : transazione_(transazione), ditta_(transazione.connessione()), lettura_(ditta_, db::kMascheraLettura),
      numero_(ditta_, lettura_), contatore_(ditta_, lettura_), chiusura_(ditta_, lettura_), testata_(ditta_, transazione_),
      riga_(ditta_, transazione_) {
    numero_.prepare(contabilita::kSqlProssimoNRegistrazione);
    chiusura_.prepare(QStringLiteral("SELECT MAX(DATACHIUSURA) FROM LOGCHIUAPECONT"));
    contatore_.prepare(QStringLiteral("SELECT GEN_ID(PNOTACODICEINTERNO,1) AS VALORE FROM RDB$DATABASE"));
    testata_.prepare(kInserimentoTestata);
    riga_.prepare(kInserimentoRiga);
}

TScriviDBRegistrazione::~TScriviDBRegistrazione() {
    try {
        lettura_.rollback();
    } catch (const db::DbError &) {
    }
}

// The latest closing of the accounts as committed now; invalid when the
// accounts were never closed.
QDate TScriviDBRegistrazione::ultimaChiusura() {
    try {
        chiusura_.execute();
        const QDate data = chiusura_.fetch() && !chiusura_.isNull(0) ? chiusura_.data(0) : QDate();
        chiusura_.close();
        return data;
    } catch (const db::DbError &e) {
        throw Errore(QStringLiteral("Errore interno durante la lettura dell'ultima chiusura dei conti.\r") + e.messaggio());
    }
}

int TScriviDBRegistrazione::NuovoCodiceInterno() {
    contatore_.execute();
    contatore_.fetch();
    const int codice = contatore_.intero(0);
    contatore_.close();
    return codice;
}

// The day's next number: after the committed ones, and after those this
// writer took in entries its caller has not committed yet.
int TScriviDBRegistrazione::prossimoNumero(const QDate &data) {
    numero_.set(0, data).execute();
    numero_.fetch();
    const int numero = numero_.intero(0);
    numero_.close();
    const auto preso = presi_.find(data);
    return preso == presi_.end() ? numero : std::max(numero, preso->second + 1);
}

void TScriviDBRegistrazione::impostaTestata(const TPNota &p) {
    testata_.clearParametri();
    const QString descrizione = formati::apiciInAccenti(p.Descrizione);
    testata_.set(QStringLiteral("DATAREGISTRAZIONE"), p.DATAREGISTRAZIONE);
    testata_.set(QStringLiteral("NREGISTRAZIONE"), p.NREGISTRAZIONE);
    testo(testata_, "ESERCIZIO", p.ESERCIZIO);
    testo(testata_, "CAUSALE", p.CAUSALE);
    testo(testata_, "DESCRIZIONESUPPLEMENTARE", descrizione.left(kLunghezzaDescrizioneTestata));
    testo(testata_, "NOTE", descrizione);
    testo(testata_, "NDOCUMENTO", p.NDOCUMENTO);
    if (p.DATADOCUMENTO.isValid()) testata_.set(QStringLiteral("DATADOCUMENTO"), p.DATADOCUMENTO);
    testo(testata_, "LINEADOCUMENTO", p.LINEADOCUMENTO);
    intero(testata_, "IDDOCUMENTO", p.IDDOCUMENTO);
    testo(testata_, "TIPOREGISTROIVA", p.TIPOREGISTROIVA);
    intero(testata_, "NREGISTROIVA", p.NREGISTROIVA);
    intero(testata_, "NPROTOCOLLO", p.NPROTOCOLLO);
    testo(testata_, "CODICECLIENTE", p.CODICECLIENTE);
    testo(testata_, "CODICEFORNITORE", p.CODICEFORNITORE);
    importo(testata_, "IMPORTO", p.IMPORTO);
    importo(testata_, "IMPONIBILE", p.IMPONIBILE);
    intero(testata_, "DIVISA", p.DIVISA);
    if (std::fabs(p.CAMBIO) >= 0.01) testata_.set(QStringLiteral("CAMBIO"), p.CAMBIO);
    intero(testata_, "PAGAMENTO", p.PAGAMENTO);
    intero(testata_, "NRIGABOLLATO", p.NRIGABOLLATO);
    testata_.set(QStringLiteral("CODICEINTERNO"), p.CODICEINTERNO);
    if (p.FLAGCLIFOR != TTipoSoggetto::Nessuno)
        testata_.set(QStringLiteral("FLAGCLIFOR"), static_cast<int>(p.FLAGCLIFOR));
    testo(testata_, "NUMEROPARTITA", p.NUMEROPARTITA);
    if (p.ANNOCOMPLIQIVA != 0)
        testata_.set(QStringLiteral("ANNOCOMPLIQIVA"), QStringLiteral("%1").arg(p.ANNOCOMPLIQIVA, 4, 10, QLatin1Char('0')));
    if (p.MESECOMPLIQIVA != 0)
        testata_.set(QStringLiteral("MESECOMPLIQIVA"), QStringLiteral("%1").arg(p.MESECOMPLIQIVA, 2, 10, QLatin1Char('0')));
}

void TScriviDBRegistrazione::scriviRighe(const TRegistrazione &r) {
    int nriga = 0;
    for (const TPNotaMov &m : r.Movimenti) {
        ++nriga;
        try {
            riga_.clearParametri();
            riga_.set(QStringLiteral("CODICEREGISTRAZIONE"), r.PNota.CODICEINTERNO);
            riga_.set(QStringLiteral("NRIGA"), nriga);
            testo(riga_, "CONTO", m.CONTO);
            testo(riga_, "DAREAVERE", m.DAREAVERE);
            testo(riga_, "CODICEIVA", m.CODICEIVA.trimmed());
            testo(riga_, "DESCRIZIONESUPPLEMENTARE", formati::apiciInAccenti(m.DESCRIZIONESUPPLEMENTARE));
            // Amounts are written even when zero.
            riga_.set(QStringLiteral("IMPONIBILE"), m.IMPONIBILE);
            riga_.set(QStringLiteral("IMPOSTA"), m.IMPOSTA);
            riga_.set(QStringLiteral("IMPORTOTOTALE"), m.IMPORTOTOTALE);
            riga_.execute();
        } catch (const db::DbError &e) {
            throw Errore(QStringLiteral("Errore interno durante l'inserimento della riga n° %1 della registrazione "
                                        "cod.int. %2.\r%3")
                             .arg(nriga)
                             .arg(r.PNota.CODICEINTERNO)
                             .arg(e.messaggio()));
        }
    }
}

// Writes the head and the lines on the caller's transaction; throws Errore
// with the record's number and code as they were when anything failed.
void TScriviDBRegistrazione::scrivi(TRegistrazione &r) {
    TPNota &p = r.PNota;
    const int numeroDato = p.NREGISTRAZIONE;
    const int codiceDato = p.CODICEINTERNO;
    try {
        // Refused before anything is written or any number is drawn.
        if (!p.DATAREGISTRAZIONE.isValid()) throw Errore(QStringLiteral("La registrazione non ha la data di registrazione"));
        if (const QString problema = contabilita::ProblemaQuadratura(r.Movimenti); !problema.isEmpty()) throw Errore(problema);
        // The accounts closed on a date are closed up to it: no entry lands
        // on or before the latest closing.
        if (const QDate chiusura = ultimaChiusura(); chiusura.isValid() && p.DATAREGISTRAZIONE <= chiusura)
            throw Errore(QStringLiteral("Impossibile registrare in data %1: i conti sono chiusi al %2 (ultima chiusura "
                                        "dei conti). La data di registrazione deve essere successiva alla chiusura.")
                             .arg(formati::data(p.DATAREGISTRAZIONE), formati::data(chiusura)));

        if (p.CODICEINTERNO == 0) {
            try {
                p.CODICEINTERNO = NuovoCodiceInterno();
            } catch (const db::DbError &e) {
                throw Errore(erroreTestata(0, e.messaggio()));
            }
        }

        // The head, with the day's next number when the entry has none. A
        // number another user took first is refused by the database: the
        // next one is taken, after a pause while the other entry is not yet
        // committed (the number computed does not change until it is).
        int rifiutato = 0;
        for (int tentativo = 1;; ++tentativo) {
            try {
                if (numeroDato == 0) {
                    p.NREGISTRAZIONE = prossimoNumero(p.DATAREGISTRAZIONE);
                    if (p.NREGISTRAZIONE == rifiutato)
                        QThread::msleep(static_cast<unsigned long>(std::min(5 * tentativo, kPausaMassima)));
                }
                impostaTestata(p);
                testata_.execute();
                break;
            } catch (const db::DbError &e) {
                const bool numeroPreso = numeroDato == 0 && e.contieneCodice(kChiaveDuplicata) &&
                                         e.messaggio().contains(kVincoloNumero, Qt::CaseInsensitive);
                if (!numeroPreso || tentativo >= kTentativiNumero) throw Errore(erroreTestata(p.CODICEINTERNO, e.messaggio()));
                rifiutato = p.NREGISTRAZIONE;
            }
        }
        scriviRighe(r);
    } catch (const Errore &) {
        p.NREGISTRAZIONE = numeroDato;
        p.CODICEINTERNO = codiceDato;
        throw;
    }
}

void TScriviDBRegistrazione::ScriviRegistrazione(TRegistrazione &r) {
    const int numeroDato = r.PNota.NREGISTRAZIONE;
    const int codiceDato = r.PNota.CODICEINTERNO;
    try {
        scrivi(r);
        try {
            transazione_.commitRetaining();
        } catch (const db::DbError &e) {
            throw Errore(erroreTestata(r.PNota.CODICEINTERNO, e.messaggio()));
        }
    } catch (const Errore &) {
        // What the caller marked for this entry is undone with it.
        try {
            transazione_.rollbackRetaining();
        } catch (const db::DbError &) {
            // The transaction is already gone: nothing of the entry stays.
        }
        r.PNota.NREGISTRAZIONE = numeroDato;
        r.PNota.CODICEINTERNO = codiceDato;
        throw;
    }
}

void TScriviDBRegistrazione::ScriviInSerie(TRegistrazione &r) {
    scrivi(r);
    int &preso = presi_[r.PNota.DATAREGISTRAZIONE];
    preso = std::max(preso, r.PNota.NREGISTRAZIONE);
}
