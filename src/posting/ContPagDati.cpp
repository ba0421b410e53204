/*
 * Posts to the ledger the installments of an editing session that are marked paid, or marked as an
 * emitted payment request. The window first calls CaricaAnteprima to fill TabAnteprima, and may
 * change the posting dates. Contabilizza then checks the rows and the payment causale and hands
 * over to scrivi. scrivi composes either one entry per installment or a single entry for all of
 * them. Each entry is written together with the marks of its installments, and the entries are
 * committed in series. Confirmed entry codes collect in registrazioni_, and after a successful run
 * the preview is reloaded, so the posted rows drop out.
 */
#include "ContPagDati.h"

#include "Avanzamento.h"
#include "DMContabF.h"
#include "DMQuiralF.h"
#include "Errore.h"
#include "Formati.h"
#include "Lettura.h"
#include "Messaggi.h"
#include "SerieRegistrazioni.h"
#include "SessioneEdita.h"
#include "TabX.h"
#include "TabelleRate.h"

#include <Connection.h>
#include <DbError.h>
#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

#include <cmath>

namespace {

// Fixed user messages; the two "Errore interno" texts are prefixes for a database error's own
// message.
const QString kNessunaScadenza = QStringLiteral("Nessuna scadenza da contabilizzare");
const QString kImpostaCausale = QStringLiteral("Impostare una causale pagamento");
const QString kDateDiverse =
    QStringLiteral("Attenzione: non tutte le scadenze hanno la stessa data di contabilizzazione");
const QString kEffettuata = QStringLiteral("Contabilizzazione effettuata");
const QString kErroreMarca =
    QStringLiteral("Errore interno durante l'aggiornamento della sessione di editazione scadenze:\r\n");
const QString kErroreLettura = QStringLiteral("Errore interno durante la lettura dei dati:\r\n");

// A description line of the ledger holds 30 characters.
constexpr int kLunghezzaDescrizione = 30;

QString virgolette(const QString &testo) { return QLatin1Char('"') + testo + QLatin1Char('"'); }

// "D" gives "A"; any other value gives "D".
QString opposto(const QString &segno) { return segno == QLatin1String("D") ? QStringLiteral("A") : QStringLiteral("D"); }

// True when the query yields a row, which makes leggiPrima run the callback.
bool esisteConto(db::Connection &c, const QString &conto) {
    bool trovato = false;
    contabilita::leggiPrima(c, db::Istruzione(QStringLiteral("SELECT 1 FROM PCONTI WHERE CODICE=?"), {conto}),
                            [&trovato](db::Statement &) { trovato = true; });
    return trovato;
}

// Tipo 0 means customers and their table CAUPAGC; any other tipo means suppliers and CAUPAGF.
QString tabellaCausali(int tipo) { return tipo == 0 ? QStringLiteral("CAUPAGC") : QStringLiteral("CAUPAGF"); }

} // namespace

// ---- The payment causale

std::optional<QString> LeggiCausalePagamento(TDataModuleContabF &contab, int tipo, const QString &id,
                                             TCausalePagamento &cp) {
    // Returns the reason for refusal, or nullopt when cp is complete and usable. cp is reset
    // first, so no field of an earlier causale survives a refusal.
    db::Connection &c = contab.TabX().IBDatabase1;
    cp = {};
    cp.Id = id;
    const QString prefisso = QStringLiteral("Attenzione: la causale pagamento ") + virgolette(id);
    // An id that is not an integer skips the query and ends as "non è codificata".
    const std::optional<qint64> chiave = contabilita::chiaveIntera(id);
    bool trovata = false;
    bool senzaContabile = true;
    QString causaleContabile;
    QString segnoSpese, contoSpese;
    Centesimi importoSpese;
    if (chiave)
        trovata = contabilita::leggiPrima(
            c,
            db::Istruzione(QStringList{QStringLiteral("SELECT CAUSALECONTABILE, SPESEAGGIUNTIVEDA, CONTOSPESEAGGIUNTIVE,"),
                                       QStringLiteral("  IMPORTOSPESEAGGIUNTIVE, RIPDATANUM, RIPDATANUMDESC"),
                                       QStringLiteral("FROM ") + tabellaCausali(tipo), QStringLiteral("WHERE ID=?")},
                           {*chiave}),
            [&](db::Statement &q) {
                // A null CAUSALECONTABILE is told apart from an empty one by isNull, before the
                // text is read.
                senzaContabile = q.isNull(0);
                causaleContabile = q.testo(0);
                segnoSpese = q.testo(1).trimmed();
                contoSpese = q.testo(2).trimmed();
                importoSpese = q.centesimi(3);
                // Each flag counts as on only at value 1.
                cp.RipDataNum = q.intero(4) == 1;
                cp.RipDataNumDesc = q.intero(5) == 1;
            });
    if (!trovata) return prefisso + QStringLiteral(" non è codificata");
    if (senzaContabile) return prefisso + QStringLiteral(" non ha la causale contabile assegnata");
    const QString prefissoContabile = prefisso + QStringLiteral(" ha la causale contabile ") + virgolette(causaleContabile);
    if (!contab.DecodificaCausale(causaleContabile, cp.Causale))
        return prefissoContabile + QStringLiteral(" che non è codificata");

    // The predefined accounts: the first two causale rows with an account.
    int trovati = 0;
    // Example: causale rows with accounts "", 0401 D, 0501 A, 0601 D give Conto1 0401 with D and
    // Conto2 0501 with A; the fourth row is ignored. With a single account, Conto2 stays empty and
    // the subject's account takes its place when the entry is composed.
    for (const TRigaCausale &r : cp.Causale.Righe) {
        if (r.CONTO.trimmed().isEmpty()) continue;
        if (trovati == 0) {
            cp.Conto1 = r.CONTO.trimmed();
            cp.Segno1 = r.DA.trimmed();
        } else {
            cp.Conto2 = r.CONTO.trimmed();
            cp.Segno2 = r.DA.trimmed();
        }
        if (++trovati == 2) break;
    }
    if (trovati == 0) return prefissoContabile + QStringLiteral(" che non ha nessun conto predefinito configurato");
    // Both accounts need a sign, and with two accounts the signs must differ, or the entry could
    // not balance.
    if (cp.Segno1.isEmpty() || (trovati == 2 && cp.Segno2.isEmpty()))
        return prefissoContabile + QStringLiteral(" con i segni incompleti per i conti predefiniti");
    if (trovati == 2 && cp.Segno1 == cp.Segno2)
        return prefissoContabile + QStringLiteral(" con i conti predefiniti aventi lo stesso segno");
    // Checks each predefined account in the chart of accounts; an empty Conto2 is skipped.
    for (const QString &conto : {cp.Conto1, cp.Conto2}) {
        if (conto.isEmpty()) continue;
        if (!esisteConto(c, conto))
            return prefissoContabile + QStringLiteral(" con un conto predefinito ") + virgolette(conto) +
                   QStringLiteral(" che non è codificato");
    }

    // The additional charges.
    if (segnoSpese.isEmpty() && contoSpese.isEmpty() && importoSpese <= Centesimi(0)) return std::nullopt;
    // The charges are all or nothing: once any of sign, account or a positive amount is set, all
    // three must be valid. Example: account set with an empty sign fails here.
    if (segnoSpese != QLatin1String("D") && segnoSpese != QLatin1String("A"))
        return prefisso + QStringLiteral(" ha le spese aggiuntive con segno ") + virgolette(segnoSpese) +
               QStringLiteral(" non valido");
    if (importoSpese <= Centesimi(0))
        return prefisso + QStringLiteral(" ha le spese aggiuntive con importo ") +
               virgolette(formati::interoMigliaia(quozienteArrotondato(importoSpese.valore(), 100))) +
               QStringLiteral(" non valido");
    if (contoSpese.isEmpty()) return prefisso + QStringLiteral(" ha le spese aggiuntive senza conto di appoggio");
    if (!esisteConto(c, contoSpese))
        return prefisso + QStringLiteral(" ha le spese aggiuntive con il conto ") + virgolette(contoSpese) +
               QStringLiteral(" che non è codificato");
    // The charges are set in cp only after every check has passed.
    cp.Spese = true;
    cp.SegnoSpese = segnoSpese;
    cp.ContoSpese = contoSpese;
    cp.ImportoSpese = importoSpese;
    return std::nullopt;
}

// ---- Descriptions

QString DescrizioneRata(const QString &numeroDoc, const QDate &dataDoc, const QString &note) {
    // Example: number 12 with note "acconto" gives "FT N° 12 acconto"; with no note it gives "FT
    // N° 12 del " and the document date.
    if (!note.isEmpty()) return QStringLiteral("FT N° ") + numeroDoc + QLatin1Char(' ') + note;
    return QStringLiteral("FT N° ") + numeroDoc + QStringLiteral(" del ") + formati::data(dataDoc);
}

// Reads through the caller's transaction, so it sees the session rows as the write in progress
// sees them. Document type 1 is shown with "-", any other type with "+". Without a matching own
// row, the date stays invalid and the number empty.
QString ComponiDescrSupplStd2(db::Connection &c, db::Transaction &tr, int tipo, qint64 sessione, qint64 codiceInterno) {
    auto segno = [](int tipoDoc) { return tipoDoc == 1 ? QStringLiteral("-") : QStringLiteral("+"); };
    QDate scadenza;
    QString numero, proprioSegno = segno(0);
    {
        const auto q = db::Istruzione(QStringLiteral("SELECT DATASCADENZA, NUMERODOCUMENTO, TIPODOC FROM EDITASCA\n"
                                                     "WHERE CODICESESSIONE=? AND CODICEINTERNO=?"),
                                      {sessione, codiceInterno})
                           .apri(c, tr);
        if (q->fetch()) {
            scadenza = q->data(0);
            numero = q->testo(1);
            proprioSegno = segno(q->intero(2));
        }
    }
    // Documents grouped under this installment, from the session and from the live table. UNION
    // drops duplicates, and ORDER BY 1 sorts by document number.
    std::vector<std::pair<QString, QString>> uniti; // number, sign
    {
        const QString viva = rate::Nome(rate::DelTipo(tipo));
        const auto q =
            db::Istruzione(QStringList{QStringLiteral("SELECT NUMERODOCUMENTO, TIPODOC FROM EDITASCA"),
                                       QStringLiteral("WHERE CODICESESSIONE=? AND CODICEINTRAGGRUPP=?"),
                                       QStringLiteral("UNION"),
                                       QStringLiteral("SELECT NUMERODOCUMENTO, TIPODOC FROM ") + viva,
                                       QStringLiteral("WHERE CODICEINTRAGGRUPP=?"), QStringLiteral("ORDER BY 1")},
                           {sessione, codiceInterno, codiceInterno})
                .apri(c, tr);
        while (q->fetch()) uniti.emplace_back(q->testo(0), segno(q->intero(1)));
    }
    // Example: grouped documents 12 (+) and 13 (-) give "EF.FT. n.12-13 sc." and the due date. The
    // first number takes its sign only when it is "-". With no grouped documents the installment's
    // own number is used, prefixed by "-" for type 1.
    QString testo = QStringLiteral("EF.FT. n.");
    if (uniti.empty()) {
        if (proprioSegno == QLatin1String("-")) testo += proprioSegno;
        testo += numero;
    } else {
        for (size_t i = 0; i < uniti.size(); ++i) {
            if (i > 0 || uniti[i].second == QLatin1String("-")) testo += uniti[i].second;
            testo += uniti[i].first;
        }
    }
    return testo + QStringLiteral(" sc.") + formati::data(scadenza);
}

// ---- Entries

TRegistrazione ComponiRegistrazioneRata(const TCausalePagamento &cp, const RigaAnteprima &riga, int tipo,
                                        const QString &descrizione) {
    // One entry for one installment, dated on its posting date, with the installment amount as the
    // total.
    TRegistrazione r;
    TDataModuleContabF::ResetPNota(r.PNota);
    TPNota &p = r.PNota;
    p.DATAREGISTRAZIONE = riga.DataContabilizzazione;
    p.ESERCIZIO = QStringLiteral("C");
    p.CAUSALE = cp.Causale.CODICE;
    // Document date and number are copied only when the causale asks for them.
    if (cp.RipDataNum) {
        p.DATADOCUMENTO = riga.DataDoc;
        p.NDOCUMENTO = riga.NumeroDoc;
    }
    p.IMPORTO = riga.ImportoRata;
    // The subject's code is set only when the causale's subject type matches the side being
    // posted, customer for tipo 0 and supplier for tipo 1.
    if (tipo == 0 && cp.Causale.TipoSoggetto == TTipoSoggetto::Cliente) p.CODICECLIENTE = riga.CodiceSoggetto;
    if (tipo == 1 && cp.Causale.TipoSoggetto == TTipoSoggetto::Fornitore) p.CODICEFORNITORE = riga.CodiceSoggetto;
    if (cp.RipDataNumDesc) p.Descrizione = descrizione;

    // The lines of the installment grow by the charges where their side is
    // not the charges' own: the entry balances with the charges line.
    auto importo = [&cp, &riga](const QString &segno) {
        return cp.Spese && segno != cp.SegnoSpese ? riga.ImportoRata + cp.ImportoSpese : riga.ImportoRata;
    };
    TPNotaMov &l1 = TDataModuleContabF::AggiungiMovimento(r.Movimenti);
    l1.CONTO = cp.Conto1;
    l1.DAREAVERE = cp.Segno1;
    l1.IMPORTOTOTALE = importo(l1.DAREAVERE);
    TPNotaMov &l2 = TDataModuleContabF::AggiungiMovimento(r.Movimenti);
    // With two predefined accounts, the second line uses the causale's own; otherwise it goes on
    // the subject's account on the side opposite Segno1.
    if (!cp.Conto2.isEmpty()) {
        l2.CONTO = cp.Conto2;
        l2.DAREAVERE = cp.Segno2;
    } else {
        l2.CONTO = riga.Conto;
        l2.DAREAVERE = opposto(cp.Segno1);
    }
    l2.IMPORTOTOTALE = importo(l2.DAREAVERE);
    if (cp.Spese) {
        TPNotaMov &l3 = TDataModuleContabF::AggiungiMovimento(r.Movimenti);
        l3.CONTO = cp.ContoSpese;
        l3.DAREAVERE = cp.SegnoSpese;
        l3.IMPORTOTOTALE = cp.ImportoSpese;
    }
    return r;
}

// One entry for all the installments. The first line holds the total on Conto1. Each installment
// then gets a line on its subject's account on the opposite side, with its own description cut to
// 30 characters. Example: 100, 50 and 25 give 175 in Segno1 against three lines. Conto2 and the
// charges are not used here.
TRegistrazione ComponiRegistrazioneUnica(const TCausalePagamento &cp, const std::vector<RigaAnteprima> &righe) {
    TRegistrazione r;
    TDataModuleContabF::ResetPNota(r.PNota);
    Centesimi totale;
    for (const RigaAnteprima &riga : righe) totale += riga.ImportoRata;
    TPNota &p = r.PNota;
    // The date is taken from the first row; Contabilizza allows this mode only when all the
    // posting dates are equal.
    if (!righe.empty()) p.DATAREGISTRAZIONE = righe.front().DataContabilizzazione;
    p.ESERCIZIO = QStringLiteral("C");
    p.CAUSALE = cp.Causale.CODICE;
    p.IMPORTO = totale;
    TPNotaMov &l1 = TDataModuleContabF::AggiungiMovimento(r.Movimenti);
    l1.CONTO = cp.Conto1;
    l1.DAREAVERE = cp.Segno1;
    l1.IMPORTOTOTALE = totale;
    for (const RigaAnteprima &riga : righe) {
        TPNotaMov &l = TDataModuleContabF::AggiungiMovimento(r.Movimenti);
        l.CONTO = riga.Conto;
        l.DAREAVERE = opposto(cp.Segno1);
        l.IMPORTOTOTALE = riga.ImportoRata;
        l.DESCRIZIONESUPPLEMENTARE = DescrizioneRata(riga.NumeroDoc, riga.DataDoc, riga.Note).left(kLunghezzaDescrizione);
    }
    return r;
}

// ---- The window's work

TContPagDati::TContPagDati(TSessioneEditaScad &sessione)
    : Destinazione(sessione.Storico() ? DestinazioneMarca::Storico : DestinazioneMarca::Sessione),
      editazione_(sessione), dm_(sessione.DataModule()), tipo_(sessione.Tipo()), sessione_(sessione.CodiceSessione()) {
    // Reads the session's parameters once, for the whole life of the object.
    TTabXForm &s = dm_.TabX();
    // toInt gives 0 for empty or non-numeric text; only 1 selects the grouped description of
    // ComponiDescrSupplStd2.
    stdContabScad_ = s.ValoreTabX(QStringLiteral("StdContabScad")).trimmed().toInt();
    controlloEmesse_ = s.ValoreTabX(QStringLiteral("TipoControlloContabScad")).trimmed() == QLatin1String("1");
    // The ledger data module is owned here and used for causale lookup, searches and writing
    // entries.
    contab_ = std::make_unique<TDataModuleContabF>(s, dm_.messaggi());
}

TContPagDati::~TContPagDati() = default;

QString TContPagDati::Didascalia() const {
    const TTabXForm &s = dm_.TabX();
    return (emissione_ ? QStringLiteral("Contabilizza emissione pagamenti - Utente: ")
                       : QStringLiteral("Contabilizza pagamenti - Utente: ")) +
           s.GetNomeUser() + QStringLiteral(" - Ditta: ") + s.GetDitta();
}

QString TContPagDati::MessaggioCausaleInappropriata() {
    return QStringLiteral("Attenzione, causale inappropriata: richiede valori adatti al caso di contabilizzazione "
                          "singola.\r\nUtilizzare un'altra causale oppure valutare se togliere la spunta \"Genera "
                          "unica reg. nella stessa data\"");
}

// Fills TabAnteprima from the session's rows that are not grouped under another installment and
// not yet posted. The rows must be paid, or marked as an emitted payment request when
// CriterioEmesse holds. The LEFT JOINs keep rows whose subject or account is missing;
// SoggettoCodificato and ContoCodificato record that, and controllaRighe refuses such rows later.
bool TContPagDati::CaricaAnteprima(Avanzamento &avanzamento) {
    FaseAvanzamento fase(avanzamento, QStringLiteral("Caricamento anteprima in corso"));
    const bool storico = Destinazione == DestinazioneMarca::Storico;
    const QString soggetti = tipo_ == 0 ? QStringLiteral("CLIENTI") : QStringLiteral("FORNITO");
    const QString stato = CriterioEmesse() ? QStringLiteral("EMESSARICHIESTAPAGAMENTO=1") : QStringLiteral("PAGATO=1");
    QStringList sql{QStringLiteral("SELECT A.DATADOCUMENTO, A.NUMERODOCUMENTO, A.LINEADOCUMENTO, B.RAGSOC, A.IMPORTORATA,"),
                    QStringLiteral("  A.DATASCADENZA, C.DESCRIZIONE AS TIPOPAG, A.CODICEPAGAMENTO, A.NUMERORATA,"),
                    QStringLiteral("  A.CODICEPERSONA, B.CODICE AS SOGGETTO_CODIFICATO, B.CONTO, A.NOTE, A.CODICEINTERNO,"),
                    QStringLiteral("  D.CODICE AS CONTO_CODIFICATO"),
                    QStringLiteral("FROM EDITASCA A"),
                    QStringLiteral("  LEFT JOIN ") + soggetti + QStringLiteral(" B ON A.CODICEPERSONA=B.CODICE"),
                    QStringLiteral("  LEFT JOIN TIPIPAG C ON A.TIPOPAGAMENTO=C.CODICE"),
                    QStringLiteral("  LEFT JOIN PCONTI D ON B.CONTO=D.CODICE")};
    // In a snapshot session, the state is read from the live installment with the same internal
    // code, alias E.
    if (storico)
        sql << QStringLiteral("  LEFT JOIN ") + rate::Nome(rate::DelTipo(tipo_)) +
                   QStringLiteral(" E ON A.CODICEINTERNO=E.CODICEINTERNO");
    sql << QStringLiteral("WHERE A.CODICESESSIONE=?") << QStringLiteral("  AND COALESCE(A.CODICEINTRAGGRUPP,0)<=0")
        << QStringLiteral("  AND ") + (storico ? QStringLiteral("E.") : QStringLiteral("A.")) + stato
        << QStringLiteral("  AND COALESCE(A.CONTABILIZZATO,0)=0");
    // In a session on a snapshot the marks go to the live installments:
    // those already posted there are not to be posted again.
    if (storico) sql << QStringLiteral("  AND COALESCE(E.CONTABILIZZATO,0)=0");
    sql << QStringLiteral("ORDER BY A.NRIGA, A.CODICEINTERNO");

    std::vector<RigaAnteprima> righe;
    contabilita::leggi(dm_.TabX().IBDatabase1, db::Istruzione(sql, {sessione_}), [&righe](db::Statement &q) {
        RigaAnteprima r;
        r.DataDoc = q.data(0);
        r.NumeroDoc = q.testo(1);
        r.LineaDoc = q.testo(2);
        r.Soggetto = q.testo(3);
        r.ImportoRata = q.centesimi(4);
        r.DataScad = q.data(5);
        // The posting date starts as the due date, until RiassegnaData changes it.
        r.DataContabilizzazione = r.DataScad;
        r.TipoPag = q.testo(6);
        r.CodicePagamento = q.intero(7);
        r.NumeroRata = q.intero(8);
        r.CodiceSoggetto = q.testo(9);
        r.SoggettoCodificato = q.isNull(10) ? 0 : 1;
        r.Conto = q.testo(11).trimmed();
        r.Note = q.testo(12);
        r.CodiceInterno = q.intero64(13);
        r.ContoCodificato = q.isNull(14) ? 0 : 1;
        righe.push_back(std::move(r));
    });
    TabAnteprima = std::move(righe);
    // With two or more rows all on the same date, single-entry mode is switched on. It is never
    // switched off here, so a user's choice or an earlier load stays.
    if (TabAnteprima.size() >= 2) {
        bool uguali = true;
        for (const RigaAnteprima &r : TabAnteprima)
            uguali = uguali && r.DataContabilizzazione == TabAnteprima.front().DataContabilizzazione;
        if (uguali) UnicaRegistrazione = true;
    }
    // True when at least one installment can be posted.
    return !TabAnteprima.empty();
}

// Refuses with a warning when the preview is empty, so there is no date to reassign.
bool TContPagDati::PuoRiassegnareData() {
    if (!TabAnteprima.empty()) return true;
    dm_.messaggi().avviso(QStringLiteral("Nessuna scadenza in anteprima"));
    return false;
}

// Every preview row takes the same date, which also allows single-entry mode.
void TContPagDati::RiassegnaData(const QDate &data) {
    for (RigaAnteprima &r : TabAnteprima) r.DataContabilizzazione = data;
    dm_.messaggi().informazione(QStringLiteral("Data riassegnata"));
}

// Gives (TITOLO, DESCRIZIONE) of the payment causale, or nullopt when the text is not an integer
// or no row matches.
std::optional<std::pair<QString, QString>> TContPagDati::DecodificaCausalePag(const QString &testo) {
    const std::optional<qint64> chiave = contabilita::chiaveIntera(testo);
    if (!chiave) return std::nullopt;
    std::optional<std::pair<QString, QString>> trovata;
    contabilita::leggiPrima(dm_.TabX().IBDatabase1,
                            db::Istruzione(QStringLiteral("SELECT DESCRIZIONE, TITOLO FROM ") + tabellaCausali(tipo_) +
                                               QStringLiteral(" WHERE ID=?"),
                                           {*chiave}),
                            [&trovata](db::Statement &q) { trovata = std::make_pair(q.testo(1), q.testo(0)); });
    return trovata;
}

QString TContPagDati::RicercaCausalePag(const QString &iniziale) {
    // Tipo 0 searches customer payment causali, any other tipo supplier ones.
    return tipo_ == 0 ? contab_->RicercaCauPagC(iniziale) : contab_->RicercaCauPagF(iniziale);
}

// Stops at the first row with an uncoded subject, no account or an uncoded account, and returns
// its message. totale and dateUguali cover the rows seen up to that point.
std::optional<QString> TContPagDati::controllaRighe(Centesimi &totale, bool &dateUguali) const {
    totale = Centesimi(0);
    dateUguali = true;
    for (const RigaAnteprima &r : TabAnteprima) {
        totale += r.ImportoRata;
        dateUguali = dateUguali && r.DataContabilizzazione == TabAnteprima.front().DataContabilizzazione;
        if (r.SoggettoCodificato != 1)
            return (tipo_ == 0 ? QStringLiteral("Attenzione: il cliente ") : QStringLiteral("Attenzione: il fornitore ")) +
                   virgolette(r.CodiceSoggetto) + QStringLiteral(" non è codificato");
        if (r.Conto.isEmpty())
            return QStringLiteral("Attenzione: il soggetto ") + virgolette(r.Soggetto) + QStringLiteral(" non ha il conto");
        if (r.ContoCodificato != 1)
            return QStringLiteral("Attenzione: il soggetto ") + virgolette(r.Soggetto) + QStringLiteral(" ha il conto ") +
                   virgolette(r.Conto) + QStringLiteral(" che non è codificato");
    }
    return std::nullopt;
}

// The checks run from the cheapest to the ones needing the database: an empty preview, an empty
// causale, the rows, the dates, then the causale itself. Nothing is written before all of them
// pass.
bool TContPagDati::Contabilizza(const QString &causaleTesto, Avanzamento &avanzamento) {
    Messaggi &m = dm_.messaggi();
    const QString causale = causaleTesto.trimmed();
    if (TabAnteprima.empty()) {
        m.avviso(kNessunaScadenza);
        return false;
    }
    if (causale.isEmpty()) {
        m.avviso(kImpostaCausale);
        return false;
    }
    Centesimi totale;
    bool dateUguali = true;
    if (const auto rifiuto = controllaRighe(totale, dateUguali)) {
        m.avviso(*rifiuto);
        return false;
    }
    // Every posting date must be a real date: the ledger has none without.
    for (const RigaAnteprima &r : TabAnteprima)
        if (!r.DataContabilizzazione.isValid()) {
            m.avviso(QStringLiteral("Attenzione: la scadenza del documento ") + virgolette(r.NumeroDoc) +
                     QStringLiteral(" non ha la data di contabilizzazione"));
            return false;
        }
    // A single entry carries one date, so single-entry mode needs every row on the same posting
    // date.
    if (UnicaRegistrazione && !dateUguali) {
        m.avviso(kDateDiverse);
        return false;
    }
    TCausalePagamento cp;
    try {
        // A database error while reading the causale is reported as a read error, not thrown on to
        // the window.
        if (const auto rifiuto = LeggiCausalePagamento(*contab_, tipo_, causale, cp)) {
            m.avviso(*rifiuto);
            return false;
        }
    } catch (const db::DbError &e) {
        m.errore(kErroreLettura + e.messaggio());
        return false;
    }
    const TTipoSoggetto proprio = tipo_ == 0 ? TTipoSoggetto::Cliente : TTipoSoggetto::Fornitore;
    // A single entry covers many documents and subjects, so a causale that wants a document date,
    // a document number or a subject on this side cannot be used.
    if (UnicaRegistrazione &&
        (cp.Causale.DATADOCUMENTO || cp.Causale.NUMERODOCUMENTO || cp.Causale.TipoSoggetto == proprio)) {
        m.avviso(MessaggioCausaleInappropriata());
        return false;
    }
    if (!scrivi(cp, avanzamento)) return false;

    // Marked as done before the reload, so a failed reload does not hide that entries were
    // written.
    contabilizzato_ = true;
    m.informazione(kEffettuata);
    try {
        // Reloading drops the posted rows, which are now marked. If the reload fails, the preview
        // is emptied rather than left showing rows already posted.
        CaricaAnteprima(avanzamento);
    } catch (const db::DbError &e) {
        TabAnteprima.clear();
        m.errore(kErroreLettura + e.messaggio());
    }
    return true;
}

// Writes the entries and marks the installments. It returns false on the first failure, after a
// message; whatever was already confirmed stays, and its codes reach registrazioni_.
bool TContPagDati::scrivi(const TCausalePagamento &cp, Avanzamento &avanzamento) {
    Messaggi &m = dm_.messaggi();
    TTabXForm &s = dm_.TabX();
    // Each entry with the marks of its installments in one commit, on the
    // live rows too (see TScritturaRegistrazioni).
    const auto scrittura = TScritturaRegistrazioni::Apri(editazione_);
    // An empty result means the write could not be opened, and nothing is written.
    if (!scrittura) return false;
    db::Transaction &tr = scrittura->Transazione();
    try {
        // The transaction is started only when it is not already active, so one already in use is
        // kept.
        if (!tr.active()) tr.start();
    } catch (const db::DbError &e) {
        m.errore(kErroreMarca + e.messaggio());
        return false;
    }
    std::optional<TSerieRegistrazioni> serie;
    std::optional<TMarcaContabilizzazione> marca;
    try {
        // The series commits every kRegistrazioniPerConferma entries and keeps the lock of the
        // write alive through RinnovoBlocco.
        serie.emplace(tr, *contab_, TSerieRegistrazioni::kRegistrazioniPerConferma,
                      scrittura->RinnovoBlocco());
        marca.emplace(s.IBDatabase1, tr, tipo_, sessione_, Destinazione);
    } catch (const db::DbError &e) {
        m.errore(kErroreMarca + e.messaggio());
        return false;
    }

    // Each entry with its marks in one unit of work; the entries are
    // committed in series, and however the run ends, the codes kept are
    // those of the committed entries.
    const size_t totale = TabAnteprima.size();
    // Turns database and application errors into an error message and false, so every write step
    // reports the same way.
    auto esegui = [&](const std::function<void()> &lavoro) -> bool {
        try {
            lavoro();
        } catch (const db::DbError &e) {
            m.errore(kErroreMarca + e.messaggio());
            return false;
        } catch (const Errore &e) {
            m.errore(e.testo());
            return false;
        }
        return true;
    };
    // Its destructor runs on every way out of scrivi, including the early returns, and appends the
    // codes of the confirmed entries to registrazioni_.
    const struct Tieni {
        std::vector<int> &registrazioni;
        const TSerieRegistrazioni &serie;
        ~Tieni() { registrazioni.insert(registrazioni.end(), serie.Confermate().begin(), serie.Confermate().end()); }
    } tieni{registrazioni_, *serie};

    // One entry; its callback marks every installment with the same entry code. Progress goes 100
    // × done / total, for example 33, 67 and 100 for three rows.
    if (UnicaRegistrazione) {
        FaseAvanzamento fase(avanzamento, QStringLiteral("Composizione registrazione"));
        TRegistrazione r = ComponiRegistrazioneUnica(cp, TabAnteprima);
        size_t fatte = 0;
        const bool ok = esegui([&] {
            serie->Scrivi(r, [&](int codice) {
                for (const RigaAnteprima &riga : TabAnteprima) {
                    marca->Marca(riga.CodiceInterno, codice);
                    avanzamento.posizione(static_cast<int>(std::lround(100.0 * static_cast<double>(++fatte) /
                                                                       static_cast<double>(totale))));
                }
            });
        });
        if (!ok) return false;
    } else {
        FaseAvanzamento fase(avanzamento, QStringLiteral("Composizione registrazioni"));
        size_t fatte = 0;
        for (const RigaAnteprima &riga : TabAnteprima) {
            QString descrizione;
            if (cp.RipDataNumDesc) {
                // With the setting at 1, the grouped description is built from the database;
                // otherwise it is built from the installment's own document.
                if (stdContabScad_ == 1) {
                    try {
                        descrizione = ComponiDescrSupplStd2(s.IBDatabase1, tr, tipo_, sessione_, riga.CodiceInterno);
                    } catch (const db::DbError &e) {
                        m.errore(kErroreLettura + e.messaggio());
                        // The entries written before stay, each with its marks.
                        esegui([&] { serie->Conferma(); });
                        // Stops after a read error; the entries confirmed just before keep their
                        // marks.
                        return false;
                    }
                } else {
                    descrizione = DescrizioneRata(riga.NumeroDoc, riga.DataDoc, riga.Note);
                    // Only the form with notes is cut to 30 characters here.
                    if (!riga.Note.isEmpty()) descrizione = descrizione.left(kLunghezzaDescrizione);
                }
            }
            TRegistrazione r = ComponiRegistrazioneRata(cp, riga, tipo_, descrizione);
            const bool ok = esegui([&] {
                serie->Scrivi(r, [&](int codice) {
                    try {
                        // Each installment is marked with the code of the entry just written, in
                        // the same unit of work.
                        marca->Marca(riga.CodiceInterno, codice);
                    } catch (const db::DbError &e) {
                        // The installment the run stops at, by its document;
                        // another user's change or hold in plain words.
                        const QString motivo =
                            e.conflittoDiLock()
                                ? QStringLiteral("la scadenza con codice interno %1 è in uso o è stata modificata da "
                                                 "un altro utente")
                                      .arg(riga.CodiceInterno)
                                : e.messaggio();
                        // Prefixes the error with the document number and date, and keeps its
                        // codes and SQL code, so the caller can still tell a lock conflict apart.
                        throw db::DbError(QStringLiteral("documento n° %1 del %2: ")
                                              .arg(riga.NumeroDoc, formati::data(riga.DataDoc)) +
                                              motivo,
                                          e.codici(), e.sqlcode());
                    }
                });
            });
            if (!ok) return false;
            // Progress advances after each installment written, for example 50 and 100 for two
            // rows.
            avanzamento.posizione(
                static_cast<int>(std::lround(100.0 * static_cast<double>(++fatte) / static_cast<double>(totale))));
        }
    }
    // The last Conferma commits the entries not yet committed by the series.
    return esegui([&] { serie->Conferma(); });
}
