/*
 * Prepares and performs the grouping of a session's installments held in EDITASCA. TRaggruppDati
 * groups from one start row: Prepara checks that row, asks the data module for compatible
 * candidates and fills the preview through CaricaAnteprima. Ok then groups the rows picked from
 * that preview, using the inizio_ and anteprima_ that Prepara left, so it needs a successful
 * Prepara first. TRaggTuttoDati proposes groups over the whole session: CaricaAnteprima builds
 * them by key in one pass, and Raggruppa makes the chosen ones as one series committed at its end.
 * Every read goes through leggiRighe and leggiRiga into RigaLetta values.
 */
#include "RaggruppaDati.h"

#include "Avanzamento.h"
#include "DMQuiralF.h"
#include "Errore.h"
#include "Formati.h"
#include "Messaggi.h"
#include "Raggruppamento.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <Connection.h>
#include <DbError.h>
#include <Istruzione.h>
#include <Statement.h>

#include <QHash>

#include <algorithm>
#include <optional>

namespace {

const QString kNessunaSelezionata = QStringLiteral("Nessuna scadenza selezionata");

// The columns a preview and the planning read, in this order.
const QString kColonne = QStringLiteral(
    "SELECT\n  CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, COALESCE(TIPODOC,0),\n"
    "  DATASCADENZA, COALESCE(IMPORTORATA,0), IMPORTODOCUMENTO, NUMERORATA, TOTALERATE,\n"
    "  CODICEPERSONA, COALESCE(CODICEBANCAAPPOGGIO,0), COALESCE(CODICENSBANCA,0),\n"
    "  COALESCE(EMESSARICHIESTAPAGAMENTO,0), COALESCE(PAGATO,0), COALESCE(CONTABILIZZATO,0),\n"
    "  COALESCE(RAGGRUPPATO,0), COALESCE(CODICEINTRAGGRUPP,0)\nFROM\n  EDITASCA\nWHERE\n  CODICESESSIONE=?");
// Appended only when the whole session is read. A read by codes is sorted in memory instead.
const QString kOrdine = QStringLiteral("\nORDER BY\n  DATADOCUMENTO, NUMERODOCUMENTO, CODICEINTERNO");

// A session row as the grouping sees it.
struct RigaLetta {
    RigaRaggruppamento riga;
    // Kept apart from persona so that a NULL person keys differently from every code, the empty
    // one included.
    bool personaNulla = false;
    QString persona;
    qint64 banca = 0, nsBanca = 0;
    int emessa = 0, pagato = 0, contabilizzato = 0, raggruppato = 0;
    qint64 codiceRaggruppamento = 0;

    // Who may be grouped with whom: same person, due date, debtor bank and
    // bank of ours (NULL banks as 0; NULL person or date match NULL only).
    QString chiave() const {
        // The prefix is '-' for a NULL person and '=' before a code, so NULL and an empty code
        // never share a key. Fields are separated by the 0x1F character, and the due date is
        // written as a Julian day. Example: person C01, Julian day 100, banks 5 and 0 give "=C01",
        // 100, 5, 0 joined by 0x1F.
        return (personaNulla ? QStringLiteral("-") : QStringLiteral("=") + persona) + QLatin1Char('\x1f') +
               (riga.dataScadenza.isValid() ? QString::number(riga.dataScadenza.toJulianDay()) : QStringLiteral("-")) +
               QLatin1Char('\x1f') + QString::number(banca) + QLatin1Char('\x1f') + QString::number(nsBanca);
    }
    // Not requested, not paid, not posted, neither member nor head.
    bool candidabile() const {
        // Credit notes may be candidates, and so members, though never starts. The condition
        // codiceRaggruppamento>=0 keeps heads out.
        return emessa == 0 && pagato == 0 && contabilizzato == 0 && raggruppato == 0 && codiceRaggruppamento >= 0;
    }
    // An invoice that is neither a head nor a member, and not requested,
    // paid or posted: such a bill would be collected again in the head.
    bool inizioPossibile() const {
        return codiceRaggruppamento == 0 && !riga.notaCredito && raggruppato <= 0 && emessa == 0 && pagato == 0 &&
               contabilizzato == 0;
    }
};

RigaLetta leggiRiga(const db::Statement &q) {
    RigaLetta l;
    RigaRaggruppamento &r = l.riga;
    r.codice = q.intero64(0);
    r.dataDocumento = q.data(1);
    r.numeroDocumento = q.testo(2);
    r.linea = q.testo(3);
    // TIPODOC 1 is a credit note. A NULL reads as 0, which is an invoice.
    r.notaCredito = q.intero(4) == 1;
    r.dataScadenza = q.data(5);
    // Credit notes count as negative so a group's total nets them off. Example: an invoice of
    // 100,00 and a credit note of 30,00 total 70,00.
    r.importoRata = r.notaCredito ? -q.centesimi(6) : q.centesimi(6);
    // These optional fields stay unset when the column is NULL.
    if (!q.isNull(7)) r.importoDocumento = q.centesimi(7);
    if (!q.isNull(8)) r.numeroRata = q.intero(8);
    if (!q.isNull(9)) r.totaleRate = q.intero(9);
    l.personaNulla = q.isNull(10);
    l.persona = q.testo(10);
    l.banca = q.intero64(11);
    l.nsBanca = q.intero64(12);
    l.emessa = q.intero(13);
    l.pagato = q.intero(14);
    l.contabilizzato = q.intero(15);
    l.raggruppato = q.intero(16);
    l.codiceRaggruppamento = q.intero64(17);
    return l;
}

// The session's rows (or those of the codes given), in document order, in
// one read transaction.
std::vector<RigaLetta> leggiRighe(TSessioneEditaScad &s, const std::vector<qint64> *codici = nullptr) {
    db::Connection &c = s.DataModule().TabX().IBDatabase1;
    // A read-only transaction of its own, committed once every slice has been read.
    db::Transaction tr(c, db::kMascheraLettura);
    std::vector<RigaLetta> righe;
    auto leggi = [&](const db::Istruzione &istr) {
        auto q = istr.apri(c, tr);
        while (q->fetch()) righe.push_back(leggiRiga(*q));
        q->close();
    };
    if (!codici) {
        leggi(db::Istruzione(kColonne + kOrdine, {s.CodiceSessione()}));
    } else {
        constexpr size_t kFetta = 500; // the server's IN lists stop at 1500 values
        for (size_t i = 0; i < codici->size(); i += kFetta) {
            // The last slice may be shorter. Example: 1200 codes are read as 500, 500 and 200.
            const size_t n = std::min(kFetta, codici->size() - i);
            db::Valori v{s.CodiceSessione()};
            QStringList segni;
            for (size_t j = 0; j < n; ++j) {
                v.emplace_back((*codici)[i + j]);
                segni << QStringLiteral("?");
            }
            leggi(db::Istruzione(kColonne + QStringLiteral("\n  AND CODICEINTERNO IN (%1)").arg(segni.join(QLatin1Char(','))),
                                 v));
        }
        // The slices come back from separate statements, so the rows are put in order in memory:
        // document date, then document number, then code. Rows found in no slice are simply
        // absent.
        std::stable_sort(righe.begin(), righe.end(), [](const RigaLetta &a, const RigaLetta &b) {
            const RigaRaggruppamento &x = a.riga, &y = b.riga;
            if (x.dataDocumento != y.dataDocumento) return x.dataDocumento < y.dataDocumento;
            if (x.numeroDocumento != y.numeroDocumento) return x.numeroDocumento < y.numeroDocumento;
            return x.codice < y.codice;
        });
    }
    tr.commit();
    return righe;
}

QString importoDiRaggruppamento(Centesimi c) { return formati::importo(c); }

} // namespace

// ---- "Raggr&uppa" ----

bool TRaggruppDati::Prepara(std::optional<qint64> codiceCorrente) {
    Messaggi &m = sessione_.DataModule().messaggi();
    // Preview and start are cleared first, so a refusal leaves nothing for Ok to group.
    anteprima_.clear();
    inizio_ = 0;
    if (!codiceCorrente) {
        m.avviso(kNessunaSelezionata);
        return false;
    }
    const std::vector<qint64> uno{*codiceCorrente};
    // The current row is read back from the session, so its checks use the stored state.
    const std::vector<RigaLetta> righe = leggiRighe(sessione_, &uno);
    if (righe.empty()) {
        m.avviso(kNessunaSelezionata);
        return false;
    }
    const RigaLetta &r = righe.front();
    if (r.riga.notaCredito) {
        m.avviso(QStringLiteral("Non è possibile effettuare il raggruppamento a partire dalla scadenza di una nota credito"));
        return false;
    }
    if (r.raggruppato == 1) {
        m.avviso(QStringLiteral("La scadenza corrente è già raggruppata"));
        return false;
    }
    // A negative CODICEINTRAGGRUPP is a head, which cannot start another group.
    if (r.codiceRaggruppamento < 0) {
        m.avviso(QStringLiteral("La scadenza corrente è già un raggruppamento"));
        return false;
    }
    if (r.emessa != 0 || r.pagato != 0 || r.contabilizzato != 0) {
        m.avviso(QStringLiteral("La scadenza corrente non può essere raggruppata.\r\n") + raggruppamento::kRegolaStato);
        return false;
    }
    // The compatibility search belongs to the data module. An empty result refuses the grouping
    // before any preview is built.
    const std::vector<qint64> candidati =
        sessione_.DataModule().TrovaScadenzeRaggruppabili(sessione_.CodiceSessione(), *codiceCorrente);
    if (candidati.empty()) {
        m.avviso(QStringLiteral("Per la scadenza corrente non sono state individuate scadenze compatibili al raggruppamento"));
        return false;
    }
    CaricaAnteprima(*codiceCorrente, candidati);
    return true;
}

void TRaggruppDati::CaricaAnteprima(qint64 codiceInizio, const std::vector<qint64> &candidati) {
    // Remembered as the start that Ok hands to RaggruppaScadenze.
    inizio_ = codiceInizio;
    std::vector<qint64> codici = candidati;
    // The start row is added to its candidates so the preview lists it among them, all in document
    // order.
    codici.push_back(codiceInizio);
    anteprima_.clear();
    for (const RigaLetta &l : leggiRighe(sessione_, &codici)) anteprima_.push_back(l.riga);
}

// Needs at least two codes. Only preview rows count toward the total: a selected code that is not
// in anteprima_ adds nothing to it.
std::optional<qint64> TRaggruppDati::Ok(const std::set<qint64> &selezionati) {
    Messaggi &m = sessione_.DataModule().messaggi();
    if (selezionati.empty()) {
        m.avviso(kNessunaSelezionata);
        return std::nullopt;
    }
    if (selezionati.size() == 1) {
        m.avviso(QStringLiteral("Per il raggruppamento è necessario selezionare più di una scadenza"));
        return std::nullopt;
    }
    Centesimi somma;
    for (const RigaRaggruppamento &r : anteprima_)
        if (selezionati.count(r.codice)) somma += r.importoRata;
    // The sum, with credit notes negative, must reach raggruppamento::kTotaleMinimo, otherwise
    // nothing is written.
    if (somma < raggruppamento::kTotaleMinimo) {
        m.avviso(QStringLiteral("Il raggruppamento deve produrre un importo maggiore di 0.\r\nL'importo attualmente "
                                "risultante è ") +
                 importoDiRaggruppamento(somma));
        return std::nullopt;
    }
    try {
        // Returns the new head's code for the caller's cursor. The codes are passed in ascending
        // order, since std::set is ordered.
        const qint64 capo = sessione_.DataModule().RaggruppaScadenze(
            sessione_.Tipo(), sessione_.CodiceSessione(), std::vector<qint64>(selezionati.begin(), selezionati.end()),
            inizio_);
        // Set only after RaggruppaScadenze returns, so a failure leaves the flag as it was.
        sessione_.Modificato = true;
        return capo;
    } catch (const Errore &e) {
        m.errore(QStringLiteral("Impossibile effettuare il raggruppamento.\r\n") + e.testo());
        return std::nullopt;
    }
}

// ---- "Ragruppa tutto" ----

bool TRaggTuttoDati::CaricaAnteprima(Avanzamento &avanzamento) {
    FaseAvanzamento fase(avanzamento, QStringLiteral("Calcolo anteprima in corso"));
    gruppi_.clear();
    const std::vector<RigaLetta> righe = leggiRighe(sessione_);

    // The candidates of every key, by CODICEINTERNO: one pass over the rows.
    QHash<QString, std::vector<size_t>> perChiave;
    // Each row's key is computed once and reused when the starts are matched.
    std::vector<QString> chiavi(righe.size());
    for (size_t i = 0; i < righe.size(); ++i) {
        chiavi[i] = righe[i].chiave();
        if (righe[i].candidabile()) perChiave[chiavi[i]].push_back(i);
    }
    // The candidates of each key are listed by CODICEINTERNO, whatever the document order of the
    // rows.
    for (auto &indici : perChiave)
        std::sort(indici.begin(), indici.end(),
                  [&](size_t a, size_t b) { return righe[a].riga.codice < righe[b].riga.codice; });

    // Marks rows already used, as a start or as a member, so that no row goes into two groups.
    std::vector<char> preso(righe.size(), 0);
    size_t inizi = 0;
    // The count of starts drives the progress bar, and every start advances it whether or not it
    // makes a group. The max with 1 avoids dividing by zero when there are none.
    for (const RigaLetta &r : righe) inizi += r.inizioPossibile() ? 1 : 0;
    size_t fatti = 0;
    for (size_t i = 0; i < righe.size(); ++i) {
        // Starts are taken in document order, so the first start of a key takes all of that key's
        // free candidates. Example: rows 3, 7 and 9 share a key and 7 comes first by document, so
        // 7 is the start and 3 and 9 its members.
        if (!righe[i].inizioPossibile()) continue;
        avanzamento.posizione(static_cast<int>(fatti++ * 100 / std::max<size_t>(inizi, 1)));
        if (preso[i]) continue;
        auto trovati = perChiave.find(chiavi[i]);
        if (trovati == perChiave.end()) continue;
        // The start's own amount opens the total. A start that is also a candidate of its key is
        // skipped as its own member by the j != i test.
        Gruppo g{righe[i].riga, {}, righe[i].riga.importoRata};
        for (size_t j : *trovati)
            if (j != i && !preso[j]) {
                g.membri.push_back(righe[j].riga.codice);
                g.totale += righe[j].riga.importoRata;
            }
        // A start with no free partner makes no group, and its key stays open for a later start.
        if (g.membri.empty()) continue;
        // Every candidate of the key is taken now: the key has nothing
        // left for a later start, and its list need not be read again.
        preso[i] = 1;
        for (size_t j : *trovati) preso[j] = 1;
        trovati->clear();
        gruppi_.push_back(std::move(g));
    }
    avanzamento.posizione(100);
    // True when at least one group is proposed.
    return !gruppi_.empty();
}

bool TRaggTuttoDati::Ok(const std::vector<size_t> &selezionati, Avanzamento &avanzamento) {
    // The user is always asked before the groups are made.
    return Raggruppa(selezionati, avanzamento, true);
}

bool TRaggTuttoDati::Raggruppa(const std::vector<size_t> &selezionati, Avanzamento &avanzamento, bool chiedi) {
    Messaggi &m = sessione_.DataModule().messaggi();
    // Cleared on every run. It then holds the head made for each group, in the order made.
    capigruppo_.clear();
    if (selezionati.empty()) {
        m.avviso(kNessunaSelezionata);
        return false;
    }
    {
        FaseAvanzamento fase(avanzamento, QStringLiteral("Verifica importi in corso"));
        // Every selected total is checked before anything is written. An index outside gruppi_
        // makes at() throw std::out_of_range.
        for (size_t i : selezionati) {
            const Gruppo &g = gruppi_.at(i);
            if (g.totale < raggruppamento::kTotaleMinimo) {
                m.avviso(QStringLiteral("Attenzione: il raggruppamento fatto a partire dalla scadenza con CodiceInterno ") +
                         QString::number(g.inizio.codice) + QStringLiteral(" non produce un importo maggiore di 0"));
                return false;
            }
        }
    }
    if (chiedi && !m.domanda(QStringLiteral("Procedo a raggruppare le scadenze selezionate?"))) return false;

    FaseAvanzamento fase(avanzamento, QStringLiteral("Raggruppamento in corso"));
    // The indices are sorted and duplicates removed, so each group is made once, in preview order.
    std::vector<size_t> ordine = selezionati;
    std::sort(ordine.begin(), ordine.end());
    ordine.erase(std::unique(ordine.begin(), ordine.end()), ordine.end());
    // Remembered so the flag can be restored when the whole series is annulled.
    const bool modificataPrima = sessione_.Modificato;
    // Set before the loop because groups may already be written when a later one fails.
    sessione_.Modificato = true;
    size_t fatti = 0;
    TDataModuleQuiralF &dm = sessione_.DataModule();
    // The groups are made as one series, committed once at its end (or at
    // the first failure, keeping the groups before it).
    std::optional<QString> fallito;
    for (size_t i : ordine) {
        const Gruppo &g = gruppi_[i];
        try {
            // Each group is written without its own commit, and the code of its new head is kept.
            capigruppo_.push_back(dm.RaggruppaScadenze(sessione_.Tipo(), sessione_.CodiceSessione(), g.membri,
                                                       g.inizio.codice, TDataModuleQuiralF::Conferma::InSerie));
        } catch (const raggruppamento::ErroreSerieAnnullata &e) {
            // The failed group took the whole series with it: nothing made
            // here is left, and the message says so.
            const bool primo = capigruppo_.empty();
            capigruppo_.clear();
            sessione_.Modificato = modificataPrima;
            m.errore(QStringLiteral("Errore durante il raggruppamento fatto a partire dalla scadenza con CodiceInterno ") +
                     QString::number(g.inizio.codice) + QLatin1Char(':') + e.testo() +
                     (primo ? QString()
                            : QStringLiteral("\r\n\r\n(Anche i precedenti raggruppamenti sono stati annullati: "
                                             "nessun raggruppamento è stato effettuato)")));
            // True as on every path after the question; false only on refusals before anything is
            // written.
            return true;
        } catch (const Errore &e) {
            // A plain failure stops the series. The groups made before it are still committed
            // below, and the message is shown afterwards.
            fallito = QStringLiteral("Errore durante il raggruppamento fatto a partire dalla scadenza con CodiceInterno ") +
                      QString::number(g.inizio.codice) + QLatin1Char(':') + e.testo() +
                      QStringLiteral("\r\n\r\n(I precedenti raggruppamenti sono comunque validi)");
            break;
        }
        avanzamento.posizione(static_cast<int>(++fatti * 100 / ordine.size()));
    }
    try {
        // Commits the whole series, also after a plain failure.
        dm.ConfermaRaggruppamenti();
    } catch (const Errore &e) {
        // Nothing of the series is left.
        capigruppo_.clear();
        m.errore(e.testo());
        return true;
    }
    // Shown only after the commit, so the message about the earlier groups being valid holds once
    // it appears.
    if (fallito) m.errore(*fallito);
    return true;
}
