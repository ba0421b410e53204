/*
 * Reads from the company database what a RiBa file needs: the company's identity from its
 * parameters, our bank through the data module, and the session's bills in one query. The query's
 * rows become RicevutaRiba values in the statement's order, with every flag true only for the
 * value 1. The condition that picks the batch here matches the one the marking UPDATE uses through
 * kCondizioneLotto, so the count of bills read and the count later marked can be compared.
 */
#include "DatiRiba.h"

#include "DMQuiralF.h"
#include "TabX.h"

#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>

namespace riba {

// Values are taken as stored, untrimmed; CheckRiBa trims them when it tests for blanks.
DittaRiba LeggiDittaRiba(TTabXForm &s) {
    DittaRiba d;
    d.RagSoc = s.ValoreTabX(QStringLiteral("FTE_RagSocCedente"));
    d.Indirizzo = s.ValoreTabX(QStringLiteral("FTE_IndirizzoCedente"));
    d.Cap = s.ValoreTabX(QStringLiteral("FTE_CapCedente"));
    d.Citta = s.ValoreTabX(QStringLiteral("FTE_CittaCedente"));
    d.Provincia = s.ValoreTabX(QStringLiteral("FTE_ProvinciaCedente"));
    d.PI = s.ValoreTabX(QStringLiteral("FTE_PICedente"));
    d.CF = s.ValoreTabX(QStringLiteral("FTE_CFCedente"));
    return d;
}

std::optional<BancaRiba> LeggiBancaRiba(TDataModuleQuiralF &dm, int codice) {
    TBanca b;
    if (!dm.DecodificaBanca(codice, b)) return std::nullopt;
    return BancaRiba{b.Codice, b.Descrizione, b.CodiceBancaABI, b.CodiceSportelloCAB, b.CodiceCIN, b.NsNumContoCorrente};
}

// Only the exact text "1" enables it; "0", an empty value or " 1" do not.
bool CodiceAlternativoAbilitato(TTabXForm &s) {
    return s.ValoreTabX(QStringLiteral("AbilitaCodPersAlternativo")) == QLatin1String("1");
}

std::vector<RicevutaRiba> LeggiRicevuteRiba(db::Connection &c, qint64 codiceSessione, bool alternativo) {
    // The debtor's code, from fixed text: the alternate customer only when
    // the company works with them and the installment names one.
    const QString debitore = alternativo ? QStringLiteral("COALESCE(NULLIF(A.CODICEPERSONAALTERNATIVO,''),A.CODICEPERSONA)")
                                         : QStringLiteral("A.CODICEPERSONA");
    // %1 is replaced in both the select list and the join, so the debtor read and the customer
    // joined are always the same code. The parameters bind in the order of the question marks: the
    // RiBa rule text first, then the session.
    const db::Istruzione i(
        QStringLiteral("SELECT A.CODICEINTERNO, A.DATADOCUMENTO, A.NUMERODOCUMENTO, A.NUMERORATA, A.DATASCADENZA,\n"
                       "  A.IMPORTORATA, A.CODICEBANCAABI, A.CODICESPORTELLOCAB, A.NCONTOCORRENTE, A.DESCRIZIONEBANCA,\n"
                       "  A.NOTE, %1 AS DEBITORE, C.CODICE AS TROVATO, C.RAGSOC, C.PI, C.PIESTERA, C.CF,\n"
                       "  C.INDIRIZZO, C.CAP, C.CITTA, C.PROVINCIA,\n"
                       "  COALESCE(A.PAGATO,0), COALESCE(A.TIPODOC,0), COALESCE(A.EMESSARICHIESTAPAGAMENTO,0),\n"
                       "  COALESCE(A.RIEMISSIONE,0), A.TIPOPAGAMENTO,\n"
                       "  IIF(T.REGOLE CONTAINING CAST(? AS VARCHAR(40)), 1, 0)\n"
                       "FROM EDITASCA A\n"
                       "LEFT JOIN CLIENTI C ON C.CODICE=%1\n"
                       "LEFT JOIN TIPIPAG T ON T.CODICE=A.TIPOPAGAMENTO\n"
                       "WHERE A.CODICESESSIONE=? AND COALESCE(A.CODICEINTRAGGRUPP,0)<=0\n"
                       "ORDER BY A.NRIGA, A.CODICEINTERNO")
            .arg(debitore),
        {kRegolaTipoRiba, codiceSessione});
    db::Transaction tr(c, db::kMascheraLettura);
    tr.start();
    std::vector<RicevutaRiba> ricevute;
    auto q = i.apri(c, tr);
    while (q->fetch()) {
        RicevutaRiba r;
        r.CodiceInterno = q->intero64(0);
        r.DataDocumento = q->data(1);
        r.NumeroDocumento = q->testo(2);
        r.NumeroRata = q->intero(3);
        r.DataScadenza = q->data(4);
        r.Importo = q->centesimi(5);
        r.ABI = q->testo(6);
        r.CAB = q->testo(7);
        r.ContoCorrente = q->testo(8);
        r.DescrizioneBanca = q->testo(9);
        r.Note = q->testo(10);
        r.CodiceDebitore = q->testo(11);
        // A null customer code means the join found no CLIENTI row for the debtor.
        r.DebitoreTrovato = !q->isNull(12);
        r.RagSoc = q->testo(13);
        r.PI = q->testo(14);
        r.PIEstera = q->testo(15);
        r.CF = q->testo(16);
        r.Indirizzo = q->testo(17);
        r.Cap = q->testo(18);
        r.Citta = q->testo(19);
        r.Provincia = q->testo(20);
        // COALESCE turns a null flag into 0, so null and any value other than 1 read as false.
        r.Pagato = q->intero(21) == 1;
        r.NotaCredito = q->intero(22) == 1;
        r.Emessa = q->intero(23) == 1;
        r.Riemissione = q->intero(24) == 1;
        // A null payment type becomes an empty string, which CheckRiBa reports as a missing type
        // rather than a non-RiBa one.
        r.TipoPagamento = q->isNull(25) ? QString() : QString::number(q->intero(25));
        r.TipoRiba = q->intero(26) == 1;
        ricevute.push_back(std::move(r));
    }
    q->close();
    tr.commit();
    return ricevute;
}

} // namespace riba
