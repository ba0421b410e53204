/*
 * Posts the return of an unpaid customer bill from the session's current row. Esegui has
 * ApriInsoluto pick the row and its installments, while a callback reads the payment, customer,
 * bank and causale data in one joined query and refuses the row on the first failed check. It then
 * splits the bank's charges, builds an entry and summary lines for each installment not yet
 * posted, and asks for the registration date. Each entry is written in the session's write
 * transaction by TSerieRegistrazioni, with TMarcaContabilizzazione marking the installment in the
 * same unit of work. The insoluti helpers only compute: the split, the entry and one summary line.
 */
#include "ContabInsoluto.h"

#include "DMContabF.h"
#include "ContPagDati.h"
#include "DMQuiralF.h"
#include "Errore.h"
#include "Formati.h"
#include "Lettura.h"
#include "Messaggi.h"
#include "SerieRegistrazioni.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <DbError.h>
#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

namespace insoluti {

std::vector<Centesimi> RipartisciSpese(Centesimi spese, size_t n) {
    // No installments gives no shares, so the division below never runs with a zero divisor.
    if (n == 0) return {};
    // Equal shares to the cent below, the remainder's cents one each to the
    // last installments: every share has the sign of the charges and the
    // shares add up to them exactly.
    const qint64 parti = static_cast<qint64>(n);
    // The split works on the absolute value and puts the sign back, so negative charges are split
    // the same way: -0,10 over four gives quota 2 and resto 2, hence -0,02 -0,02 -0,03 -0,03.
    const qint64 totale = spese.valore() < 0 ? -spese.valore() : spese.valore();
    const qint64 segno = spese.valore() < 0 ? -1 : 1;
    const qint64 quota = totale / parti;
    const qint64 resto = totale % parti;
    std::vector<Centesimi> quote(n, Centesimi(segno * quota));
    // Index n-1-i walks back from the last share. For 10,00 over three, resto is 1 and only
    // quote[2] grows, from 333 to 334 cents.
    for (qint64 i = 0; i < resto; ++i) quote[n - 1 - static_cast<size_t>(i)] += Centesimi(segno);
    return quote;
}

TRegistrazione RegistrazioneInsoluto(const TScadDaContab &s, Centesimi spese, const TContiInsoluto &conti) {
    TRegistrazione r;
    // The entry's head starts from the data module's reset values, and only the fields below are
    // set. The registration date is set by the caller.
    TDataModuleContabF::ResetPNota(r.PNota);
    r.PNota.ESERCIZIO = QStringLiteral("C");
    r.PNota.CAUSALE = conti.Causale;
    r.PNota.DATADOCUMENTO = s.DATADOCUMENTO;
    r.PNota.NDOCUMENTO = s.NUMERODOCUMENTO;
    // The customer is debited for the installment plus its share of the charges. The credit lines
    // below add up to this same amount, so the entry balances.
    r.PNota.IMPORTO = s.IMPORTORATA + spese;
    r.PNota.CODICECLIENTE = conti.Cliente;
    // The additional description carries the installment's number, as "*INS2*" for installment 2.
    r.PNota.Descrizione = QStringLiteral("*INS") + QString::number(s.NUMERORATA) + QLatin1Char('*');
    // Appends one journal line to the entry's movements, with the account, the side ("D" or "A")
    // and the amount.
    auto riga = [&r](const QString &conto, const char *segno, Centesimi importo) {
        TPNotaMov &m = TDataModuleContabF::AggiungiMovimento(r.Movimenti);
        m.CONTO = conto;
        m.DAREAVERE = QLatin1String(segno);
        m.IMPORTOTOTALE = importo;
    };
    riga(conti.ContoCliente, "D", r.PNota.IMPORTO);
    // Without CONTO2, CONTO1 takes the whole amount. With CONTO2, the installment and the charges
    // go to separate credit lines.
    if (conti.Conto2.isEmpty()) {
        riga(conti.Conto1, "A", r.PNota.IMPORTO);
    } else {
        riga(conti.Conto1, "A", s.IMPORTORATA);
        riga(conti.Conto2, "A", spese);
    }
    return r;
}

QString RigaMovimento(const QString &conto, const QString &segno, Centesimi importo, const QString &descrizione) {
    // The amount is right-aligned in 13 characters. The other column is 13 blanks, so the columns
    // line up under the heading "Conto Dare Avere".
    const QString cifra = formati::importo(importo).rightJustified(13, QLatin1Char(' '));
    const QString vuota(13, QLatin1Char(' '));
    // Any side other than "D" is printed in the Avere column.
    const bool dare = segno == QLatin1String("D");
    // The true argument cuts an account code longer than 11 characters, so the first column keeps
    // its width.
    return conto.leftJustified(11, QLatin1Char(' '), true) + QStringLiteral(" | ") + (dare ? cifra : vuota) +
           QStringLiteral(" | ") + (dare ? vuota : cifra) + QStringLiteral(" | ") + descrizione;
}

} // namespace insoluti

namespace {

const QString kErroreLettura = QStringLiteral("Errore interno durante la lettura dei dati:\r\n");
const QString kErroreMarche = QStringLiteral("Errore interno durante l'aggiornamento delle scadenze:\r");

// Quotes a code or account inside the refusal messages below.
QString virgolette(const QString &testo) { return QLatin1Char('"') + testo + QLatin1Char('"'); }

// What the joined read of the current row finds.
struct DatiInsoluto {
    // Payment and customer data, checked by ControllaAnagrafica before the bank and causale
    // checks.
    insoluti::TAnagraficaInsoluto anagrafica;
    qint64 banca = 0;
    // Each ...Trovato flag is true when the LEFT JOIN found the row, read from whether that
    // table's key column is non-null.
    bool bancaTrovata = false;
    // Empty when the bank has no causale for unpaid bills. controllaCausale stops on this before
    // any use of the value.
    std::optional<qint64> causale;
    Centesimi speseInsoluto;
    bool causaleTrovata = false;
    QString causaleDescrizione;
    // The causale's settings, each checked for a value of 1 by controllaCausale.
    int dataDocumento = 0, numeroDocumento = 0, cliente = 0, descrizioneAggiuntiva = 0, controlloImporti = 0;
    // daCliFor and da1 are the sides of the customer and of CONTO1, which must be "D" and "A".
    QString daCliFor, conto1, da1, conto2;
    bool conto1Trovato = false, conto2Trovato = false;
};

DatiInsoluto leggiDati(TSessioneEditaScad &s, qint64 codice) {
    // d is filled only inside the row callback. When the query returns no row, every field keeps
    // its default, so each ...Trovato flag stays false.
    DatiInsoluto d;
    contabilita::leggiPrima(
        s.DataModule().TabX().IBDatabase1,
        db::Istruzione(
            QStringList{
                QStringLiteral("SELECT"),
                QStringLiteral("  A.CODICEPAGAMENTO, P.CODICE, P.MODALITAPAGAMENTO,"),
                QStringLiteral("  A.CODICENSBANCA, B.CODICE, B.CAUSALECONTABILEINSOLUTO, B.SPESEINSOLUTO,"),
                QStringLiteral("  C.CODICE, C.DESCRIZIONE, C.DATADOCUMENTO, C.NUMERODOCUMENTO, C.CLIENTE, C.DACLIFOR,"),
                QStringLiteral("  C.DESCRIZIONEAGGIUNTIVA, C.CONTROLLOIMPORTI, C.CONTO1, C.DA1, C.CONTO2,"),
                QStringLiteral("  A.CODICEPERSONA, K.CODICE, K.RAGSOC, K.CONTO,"),
                QStringLiteral("  PK.CODICE, P1.CODICE, P2.CODICE"),
                QStringLiteral("FROM EDITASCA A"),
                QStringLiteral("  LEFT JOIN PAGAMENT P ON P.CODICE=A.CODICEPAGAMENTO"),
                QStringLiteral("  LEFT JOIN BANCHE B ON B.CODICE=A.CODICENSBANCA"),
                QStringLiteral("  LEFT JOIN CAUSALI C ON C.CODICE=B.CAUSALECONTABILEINSOLUTO"),
                QStringLiteral("  LEFT JOIN CLIENTI K ON K.CODICE=A.CODICEPERSONA"),
                QStringLiteral("  LEFT JOIN PCONTI PK ON PK.CODICE=K.CONTO"),
                QStringLiteral("  LEFT JOIN PCONTI P1 ON P1.CODICE=C.CONTO1"),
                QStringLiteral("  LEFT JOIN PCONTI P2 ON P2.CODICE=C.CONTO2"),
                QStringLiteral("WHERE A.CODICESESSIONE=? AND A.CODICEINTERNO=?")},
            {s.CodiceSessione(), codice}),
        [&d](const db::Statement &q) {
            // The indexes follow the SELECT list from 0 to 24. Adding or moving a column shifts
            // every index after it.
            d.anagrafica.CodicePagamento = q.intero64(0);
            d.anagrafica.PagamentoTrovato = !q.isNull(1);
            d.anagrafica.ModalitaPagamento = q.testo(2).trimmed();
            d.banca = q.intero64(3);
            d.bancaTrovata = !q.isNull(4);
            // A null causale on the bank leaves the optional empty instead of reading it as 0.
            if (!q.isNull(5)) d.causale = q.intero64(5);
            d.speseInsoluto = q.centesimi(6);
            d.causaleTrovata = !q.isNull(7);
            d.causaleDescrizione = q.testo(8);
            d.dataDocumento = q.intero(9);
            d.numeroDocumento = q.intero(10);
            d.cliente = q.intero(11);
            d.daCliFor = q.testo(12);
            d.descrizioneAggiuntiva = q.intero(13);
            d.controlloImporti = q.intero(14);
            d.conto1 = q.testo(15);
            d.da1 = q.testo(16);
            d.conto2 = q.testo(17);
            d.anagrafica.Cliente = q.testo(18);
            d.anagrafica.ClienteTrovato = !q.isNull(19);
            d.anagrafica.RagSoc = q.testo(20);
            d.anagrafica.ContoCliente = q.testo(21);
            d.anagrafica.ContoClienteTrovato = !q.isNull(22);
            d.conto1Trovato = !q.isNull(23);
            d.conto2Trovato = !q.isNull(24);
        });
    return d;
}

// The checks of the bank, its causale and the causale's fitness, in order.
std::optional<QString> controllaCausale(const DatiInsoluto &d) {
    // Every message starts with the same words about our bank, followed by the first condition
    // that fails.
    const QString banca = QStringLiteral("La scadenza selezionata ha la ns. banca ") + virgolette(QString::number(d.banca));
    if (!d.bancaTrovata) return banca + QStringLiteral(" che non risulta codificata");
    if (!d.causale) return banca + QStringLiteral(" che non ha una causale contabile configurata per gli insoluti");
    // Reached only with a causale set, so the dereference is guarded by the check above.
    const QString causale = virgolette(QString::number(*d.causale));
    if (!d.causaleTrovata)
        return banca + QStringLiteral(" che ha una causale contabile configurata per gli insoluti ") + causale +
               QStringLiteral(" che non è codificata");
    // These checks hold the causale to the shape RegistrazioneInsoluto writes: customer on Dare,
    // CONTO1 set, coded and on Avere, CONTO2 optional but coded when set.
    const QString p = QStringLiteral("La causale ") + causale + QStringLiteral(" impostata nella ns. banca per gli insoluti ");
    if (d.dataDocumento != 1) return p + QStringLiteral("non prevede la visualizzazione della data documento");
    if (d.numeroDocumento != 1) return p + QStringLiteral("non prevede la visualizzazione del numero documento");
    if (d.cliente != 1) return p + QStringLiteral("non prevede la visualizzazione del cliente");
    if (d.daCliFor != QLatin1String("D")) return p + QStringLiteral("non prevede il segno Dare nel cliente");
    if (d.descrizioneAggiuntiva != 1)
        return p + QStringLiteral("non prevede la visualizzazione della descrizione aggiuntiva");
    if (d.controlloImporti != 1) return p + QStringLiteral("non prevede il controllo sugli importi nulli");
    if (d.conto1.isEmpty()) return p + QStringLiteral("non ha il conto 1 impostato");
    if (d.da1 != QLatin1String("A")) return p + QStringLiteral("non ha il segno Avere per il conto 1");
    if (!d.conto1Trovato) return p + QStringLiteral("ha il conto 1 ") + virgolette(d.conto1) + QStringLiteral(" che non è codificato");
    if (!d.conto2.isEmpty() && !d.conto2Trovato)
        return p + QStringLiteral("ha il conto 2 ") + virgolette(d.conto2) + QStringLiteral(" che non è codificato");
    // No message means the row may be posted.
    return std::nullopt;
}

} // namespace

TContabInsoluto::TContabInsoluto(TSessioneEditaScad &sessione) : sessione_(sessione) {}

TContabInsoluto::Esito TContabInsoluto::Esegui(std::optional<qint64> codiceCorrente, QDate &dataSchermo,
                                               const ChiediDataInsoluto &chiediData,
                                               const std::function<void()> &annullaRicerca) {
    using namespace insoluti;
    Esito esito;
    // Cleared first, so Registrazioni() is empty after any early return below.
    registrazioni_.clear();
    DatiInsoluto dati;
    const std::optional<TAperturaInsoluto> apertura = ApriInsoluto(
        sessione_, TipoContabilizzazione::Insoluto, codiceCorrente, annullaRicerca, esito.posizione,
        [&](const TRigaInsoluto &r) -> std::optional<QString> {
            // The callback stores what it reads in dati, which the rest of Esegui uses. The values
            // are those of the last row the callback read.
            dati = leggiDati(sessione_, r.CODICEINTERNO);
            if (auto a = ControllaAnagrafica(dati.anagrafica)) return a;
            return controllaCausale(dati);
        });
    if (!apertura) return esito;
    const TRigaInsoluto &riga = apertura->riga;
    const std::vector<TScadDaContab> &scadenze = apertura->scadenze;
    TDataModuleQuiralF &dm = sessione_.DataModule();
    Messaggi &m = dm.messaggi();
    // No installment to post gives a warning, and nothing is marked or written.
    if (scadenze.empty()) {
        m.avviso(QStringLiteral("Nessuna scadenza da contabilizzare"));
        return esito;
    }

    TDataModuleContabF contab(dm.TabX(), m);
    // Nothing is posted without a connection to the accounting data module.
    if (!contab.Connesso()) return esito;

    // The charges are split over every installment of the posting, also
    // over those a stopped run already posted, which keep their share.
    const std::vector<Centesimi> quote = RipartisciSpese(dati.speseInsoluto, scadenze.size());
    // The causale's code is passed as text, and the accounts as read by the joined query.
    const TContiInsoluto conti{QString::number(*dati.causale), dati.anagrafica.Cliente, dati.anagrafica.ContoCliente,
                               dati.conto1, dati.conto2};
    TRiepilogoInsoluto riepilogo;
    riepilogo.CausaleCodice = conti.Causale;
    riepilogo.CausaleDescrizione = dati.causaleDescrizione;
    riepilogo.ClienteCodice = dati.anagrafica.Cliente;
    riepilogo.ClienteRagSoc = dati.anagrafica.RagSoc;
    std::vector<std::pair<const TScadDaContab *, TRegistrazione>> daScrivere;
    try {
        for (size_t i = 0; i < scadenze.size(); ++i) {
            const TScadDaContab &s = scadenze[i];
            // An installment posted by an earlier run gets no new entry, and its share stays
            // unused.
            if (s.GiaContabilizzata) continue;
            TRegistrazione r = RegistrazioneInsoluto(s, quote[i], conti);
            riepilogo.Righe << TestaRiepilogo(s) << QString()
                            << QStringLiteral("Descrizione aggiuntiva: ") + r.PNota.Descrizione
                            << QStringLiteral("Conto              Dare           Avere");
            for (const TPNotaMov &mov : r.Movimenti) {
                QString codice = mov.CONTO, descrizione;
                // DecodificaConto takes the code and the description by reference, and the summary
                // shows them as it leaves them.
                contab.DecodificaConto(codice, descrizione);
                riepilogo.Righe << RigaMovimento(codice, mov.DAREAVERE, mov.IMPORTOTOTALE, descrizione);
            }
            riepilogo.Righe << ChiusuraRiepilogo();
            // Any installment with TIPODOC 1 makes the dialog show the summary as a credit note.
            if (s.TIPODOC == 1) riepilogo.NotaCredito = true;
            // The pointer refers into apertura's vector, which lives until Esegui returns.
            daScrivere.emplace_back(&s, std::move(r));
        }
        // The proposal starts from the date confirmed last in this window, or from today when none
        // is valid.
        riepilogo.DataProposta =
            contab.ProponiDataRegistrazione(dataSchermo.isValid() ? dataSchermo : QDate::currentDate());
    } catch (const db::DbError &e) {
        m.errore(kErroreLettura + e.messaggio());
        return esito;
    }

    // A head whose members an earlier run posted all: only its own mark is
    // missing.
    const bool soloCapogruppo = daScrivere.empty();
    // The head-only case needs no dialog and takes today's date. With no dialog given, data stays
    // empty and nothing is posted.
    const std::optional<QDate> data =
        soloCapogruppo ? std::optional<QDate>(QDate::currentDate()) : chiediData ? chiediData(riepilogo) : std::nullopt;
    if (!data || !data->isValid()) return esito;
    // Only a date the user confirmed replaces the window's date for the next run.
    if (!soloCapogruppo) dataSchermo = *data;

    TTabXForm &t = dm.TabX();
    if (soloCapogruppo) {
        // Marks only the head of the group, with no entry identifier, and reports whether that
        // mark was written.
        esito.scritto = MarcaSoloCapogruppo(sessione_, TipoContabilizzazione::Insoluto, riga.CODICEINTERNO, kErroreMarche);
        return esito;
    }
    // Each entry with its marks in one commit, on the live rows too.
    const auto scrittura = TScritturaRegistrazioni::Apri(sessione_);
    // When the write transaction cannot be opened, nothing is written.
    if (!scrittura) return esito;
    db::Transaction &tr = scrittura->Transazione();
    std::optional<TSerieRegistrazioni> serie;
    std::optional<TMarcaContabilizzazione> marca;
    try {
        // The series draws each entry's code and commits in batches of kRegistrazioniPerConferma,
        // renewing the session's lock through RinnovoBlocco.
        serie.emplace(tr, contab, TSerieRegistrazioni::kRegistrazioniPerConferma,
                      scrittura->RinnovoBlocco());
        // Type 0 selects the customer tables. DestinazioneMarca::Sessione marks the session's row
        // and the live installment, each of which must change exactly one row.
        marca.emplace(t.IBDatabase1, tr, 0, sessione_.CodiceSessione(), DestinazioneMarca::Sessione,
                      TipoContabilizzazione::Insoluto);
    } catch (const db::DbError &e) {
        m.errore(kErroreMarche + e.messaggio());
        return esito;
    }

    // One unit of work per entry: its code, the mark (the head's too with
    // the last member) and the entry, kept or undone together.
    for (size_t i = 0; i < daScrivere.size(); ++i) {
        auto &[s, r] = daScrivere[i];
        // The date confirmed in the dialog is given to every entry only now, after the summary has
        // been shown.
        r.PNota.DATAREGISTRAZIONE = *data;
        const bool ultima = i + 1 == daScrivere.size();
        try {
            // The callback runs with the entry's drawn code before the entry is written. A throw
            // from Marca undoes both, and the code is captured by value so each entry marks its
            // own installment.
            serie->Scrivi(r, [&, codice = s->CODICEINTERNO](int registrazione) {
                marca->Marca(codice, registrazione);
                // The head's mark goes with the last member's unit of work, so a run that stops
                // early leaves the head unmarked.
                if (riga.Capogruppo() && ultima) marca->Marca(riga.CODICEINTERNO, std::nullopt);
            });
        } catch (const db::DbError &e) {
            m.errore(kErroreMarche + e.messaggio());
            // The first failure stops the loop, and entries already written stay. The next run
            // skips the installments they marked.
            break;
        } catch (const Errore &e) {
            m.errore(QStringLiteral("Errore interno durante il salvataggio della registrazione insoluto per la "
                                    "scadenza cod.Int. ") +
                     QString::number(s->CODICEINTERNO) + QStringLiteral(":\r") + e.testo());
            break;
        }
    }
    // ConcludiSerie ends the series and returns the codes of the entries written. Any code at all
    // makes the caller reread the session.
    registrazioni_ = ConcludiSerie(*serie, m);
    if (!registrazioni_.empty()) esito.scritto = true;
    return esito;
}
