#include "PagInsoluto.h"

#include "DMContabF.h"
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

QString DescrizionePagInsoluto(const TScadDaContab &s, const std::optional<QString> &raggruppata) {
    const QString prefisso = QStringLiteral("*PAG. INS.* ");
    if (raggruppata) return prefisso + *raggruppata;
    return prefisso + DescrizioneRata(s.NUMERODOCUMENTO, s.DATADOCUMENTO, s.NOTE);
}

TRegistrazione RegistrazionePagInsoluto(const TCausalePagamento &causale, const TScadDaContab &s,
                                        const QString &cliente, const QString &contoCliente, const QDate &data,
                                        const QString &descrizione) {
    RigaAnteprima riga;
    riga.DataDoc = s.DATADOCUMENTO;
    riga.NumeroDoc = s.NUMERODOCUMENTO;
    riga.LineaDoc = s.LINEADOCUMENTO;
    riga.ImportoRata = s.IMPORTORATA;
    riga.DataScad = s.DATASCADENZA;
    riga.DataContabilizzazione = data;
    riga.NumeroRata = s.NUMERORATA;
    riga.CodiceSoggetto = cliente;
    riga.Conto = contoCliente;
    riga.Note = s.NOTE;
    riga.CodiceInterno = s.CODICEINTERNO;
    return ComponiRegistrazioneRata(causale, riga, 0, descrizione);
}

std::optional<std::pair<QString, QString>> DecodificaCausalePagC(TDataModuleContabF &contab, const QString &testo) {
    const std::optional<qint64> chiave = contabilita::chiaveIntera(testo);
    if (!chiave) return std::nullopt;
    std::optional<std::pair<QString, QString>> trovata;
    contabilita::leggiPrima(contab.TabX().IBDatabase1,
                            db::Istruzione(QStringLiteral("SELECT DESCRIZIONE, TITOLO FROM CAUPAGC WHERE ID=?"), {*chiave}),
                            [&trovata](const db::Statement &q) { trovata = std::make_pair(q.testo(1), q.testo(0)); });
    return trovata;
}

} // namespace insoluti

namespace {

const QString kErroreLettura = QStringLiteral("Errore interno durante la lettura dei dati:\r\n");
const QString kErroreSessione =
    QStringLiteral("Errore interno durante l'aggiornamento della sessione di editazione scadenze:\r");

insoluti::TAnagraficaInsoluto leggiAnagrafica(TSessioneEditaScad &s, qint64 codice) {
    insoluti::TAnagraficaInsoluto a;
    contabilita::leggiPrima(
        s.DataModule().TabX().IBDatabase1,
        db::Istruzione(QStringList{QStringLiteral("SELECT"),
                                   QStringLiteral("  A.CODICEPAGAMENTO, P.CODICE, P.MODALITAPAGAMENTO,"),
                                   QStringLiteral("  A.CODICEPERSONA, K.CODICE, K.RAGSOC, K.CONTO, PK.CODICE"),
                                   QStringLiteral("FROM EDITASCA A"),
                                   QStringLiteral("  LEFT JOIN PAGAMENT P ON P.CODICE=A.CODICEPAGAMENTO"),
                                   QStringLiteral("  LEFT JOIN CLIENTI K ON K.CODICE=A.CODICEPERSONA"),
                                   QStringLiteral("  LEFT JOIN PCONTI PK ON PK.CODICE=K.CONTO"),
                                   QStringLiteral("WHERE A.CODICESESSIONE=? AND A.CODICEINTERNO=?")},
                       {s.CodiceSessione(), codice}),
        [&a](const db::Statement &q) {
            a.CodicePagamento = q.intero64(0);
            a.PagamentoTrovato = !q.isNull(1);
            a.ModalitaPagamento = q.testo(2).trimmed();
            a.Cliente = q.testo(3);
            a.ClienteTrovato = !q.isNull(4);
            a.RagSoc = q.testo(5);
            a.ContoCliente = q.testo(6);
            a.ContoClienteTrovato = !q.isNull(7);
        });
    return a;
}

} // namespace

TContPagInsoluto::TContPagInsoluto(TSessioneEditaScad &sessione) : sessione_(sessione) {}

TContPagInsoluto::Esito TContPagInsoluto::Esegui(std::optional<qint64> codiceCorrente, const ChiediPagInsoluto &chiedi,
                                                 const std::function<void()> &annullaRicerca) {
    using namespace insoluti;
    Esito esito;
    registrazioni_.clear();
    if (!sessione_.Clienti() || !sessione_.Aperta() || sessione_.Storico()) return esito;
    TDataModuleQuiralF &dm = sessione_.DataModule();
    Messaggi &m = dm.messaggi();
    TTabXForm &t = dm.TabX();

    std::optional<TRigaInsoluto> riga;
    TAnagraficaInsoluto anagrafica;
    std::vector<TScadDaContab> scadenze;
    try {
        riga = RigaCorrente(sessione_, Posting::PagamentoInsoluto, codiceCorrente, annullaRicerca, esito.posizione);
        if (!riga) return esito;
        esito.posizione = riga->CODICEINTERNO;
        const char *rifiuto = nullptr;
        if (riga->PAGATO != 3)
            rifiuto = "Per la scadenza selezionata non risulta pagato l'insoluto";
        else if (riga->CONTABILIZZATO_PAGINS == 1)
            rifiuto = "La scadenza selezionata ha già il pagamento dell'insoluto contabilizzato";
        else if (!riga->CODICEPAGAMENTO)
            rifiuto = "La scadenza selezionata non ha un pagamento assegnato";
        if (rifiuto) {
            m.avviso(QString::fromUtf8(rifiuto));
            return esito;
        }
        anagrafica = leggiAnagrafica(sessione_, riga->CODICEINTERNO);
        if (auto a = ControllaAnagrafica(anagrafica)) {
            m.avviso(*a);
            return esito;
        }
        scadenze = ScadenzeDaContabilizzare(sessione_, Posting::PagamentoInsoluto, *riga);
    } catch (const db::DbError &e) {
        m.errore(kErroreLettura + e.messaggio());
        return esito;
    }
    std::erase_if(scadenze, [](const TScadDaContab &s) { return s.GiaContabilizzata; });

    TDataModuleContabF contab(t, m);
    if (!contab.Connesso()) return esito;
    db::Transaction &tr = t.IBTransaction1;
    const auto segnaCapogruppo = [&] {
        MarcaRiga(t.IBDatabase1, tr, sessione_.CodiceSessione(), Posting::PagamentoInsoluto, riga->CODICEINTERNO,
                  std::nullopt);
    };

    // A head whose members an earlier run posted all: only its own mark is
    // missing.
    if (scadenze.empty()) {
        if (!riga->Capogruppo()) return esito;
        try {
            if (!tr.active()) tr.start();
            segnaCapogruppo();
            tr.commitRetaining();
            esito.scritto = true;
            sessione_.Modificato = sessione_.MarcheRegistrate = true;
        } catch (const db::DbError &e) {
            if (tr.active()) tr.rollbackRetaining();
            m.errore(kErroreSessione + e.messaggio());
        }
        return esito;
    }

    TRiepilogoPagInsoluto riepilogo;
    riepilogo.ClienteCodice = anagrafica.Cliente;
    riepilogo.ClienteRagSoc = anagrafica.RagSoc;
    riepilogo.DataProposta = scadenze.front().DATASCADENZA;
    for (const TScadDaContab &s : scadenze) {
        riepilogo.Righe << TestaRiepilogo(s) << ChiusuraRiepilogo();
        if (s.TIPODOC == 1) riepilogo.NotaCredito = true;
    }
    const std::optional<TDatiPagInsoluto> dati = chiedi ? chiedi(riepilogo, contab) : std::nullopt;
    if (!dati || !dati->Data.isValid()) return esito;

    const bool raggruppata = t.ValoreTabX(QStringLiteral("StdContabScad")).trimmed().toInt() == 1;
    std::optional<TSerieRegistrazioni> serie;
    try {
        serie.emplace(tr, contab);
    } catch (const db::DbError &e) {
        m.errore(kErroreSessione + e.messaggio());
        return esito;
    }
    for (size_t i = 0; i < scadenze.size(); ++i) {
        const TScadDaContab &s = scadenze[i];
        const bool ultima = i + 1 == scadenze.size();
        QString descrizione;
        if (dati->Causale.RipDataNumDesc) {
            try {
                descrizione = DescrizionePagInsoluto(
                    s, raggruppata ? std::optional<QString>(ComponiDescrSupplStd2(
                                         t.IBDatabase1, tr, 0, sessione_.CodiceSessione(), s.CODICEINTERNO))
                                   : std::nullopt);
            } catch (const db::DbError &e) {
                m.errore(kErroreLettura + e.messaggio());
                break;
            }
        }
        TRegistrazione r = RegistrazionePagInsoluto(dati->Causale, s, anagrafica.Cliente, anagrafica.ContoCliente,
                                                    dati->Data, descrizione);
        try {
            serie->Scrivi(r, [&](int registrazione) {
                MarcaRiga(t.IBDatabase1, tr, sessione_.CodiceSessione(), Posting::PagamentoInsoluto, s.CODICEINTERNO,
                          registrazione);
                if (riga->Capogruppo() && ultima) segnaCapogruppo();
            });
        } catch (const db::DbError &e) {
            m.errore(kErroreSessione + e.messaggio());
            break;
        } catch (const Errore &e) {
            m.errore(e.testo());
            break;
        }
    }
    try {
        serie->Conferma();
    } catch (const Errore &e) {
        m.errore(e.testo());
    }
    registrazioni_ = serie->Confermate();
    if (!registrazioni_.empty()) {
        esito.scritto = true;
        // The marks stand for entries already in the ledger: the session is
        // written back at closing without asking.
        sessione_.Modificato = sessione_.MarcheRegistrate = true;
    }
    return esito;
}
