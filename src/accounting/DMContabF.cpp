// The accounting data module: creation, registration date and numbers,
// accounts, causali and their expansion into journal lines, reading an
// entry back.

#include "DMContabF.h"

#include "Lettura.h"
#include "Messaggi.h"
#include "RegoleContabili.h"
#include "TabX.h"

#include <DbError.h>
#include <Utilita.h>

#include <QProcess>

#include <limits>

using contabilita::chiaveIntera;
using contabilita::leggiPrima;

// All ten lock transactions live on the company database. When ApriArchivio fails, connesso_ is
// false and none of them is started.
TDataModuleContabF::TDataModuleContabF(TTabXForm &sessione, Messaggi &messaggi)
    : TransactionLockPNota(sessione.IBDatabase1), TransactionLockTipoReg(sessione.IBDatabase1),
      TransactionLockRegIva(sessione.IBDatabase1), TransactionLockCausali(sessione.IBDatabase1),
      TransactionLockPConti(sessione.IBDatabase1), TransactionLockIniFtInt(sessione.IBDatabase1),
      TransactionLockCauPagC(sessione.IBDatabase1), TransactionLockCauPagF(sessione.IBDatabase1),
      TransactionLockFattRa(sessione.IBDatabase1), TransactionLockCauRita(sessione.IBDatabase1), sessione_(sessione),
      messaggi_(messaggi) {
    // By default a path is opened with xdg-open, detached from this process. The result tells only
    // whether the program could be started.
    ApriConProgramma = [](const QString &percorso) {
        return QProcess::startDetached(QStringLiteral("xdg-open"), {percorso});
    };
    CodiceProgetto = kCodiceProgetto;
    // Situazioni holds the numbers 1 to kNumeroSituazioni, in order.
    for (int i = 0; i < kNumeroSituazioni; ++i) Situazioni[static_cast<size_t>(i)] = i + 1;

    connesso_ = sessione_.ApriArchivio();
    if (!connesso_) return;
    // With NO WAIT, a lock that conflicts with another transaction fails at once instead of
    // blocking.
    for (db::Transaction *t : slot()) {
        t->setMaschera(db::kMascheraConcurrencyNoWait);
        t->start();
    }
}

TDataModuleContabF::~TDataModuleContabF() {
    // Each rollback has its own try, so one failure still lets the others roll back. This includes
    // transactions that were never started.
    for (db::Transaction *t : slot()) {
        try {
            t->rollback();
        } catch (const db::DbError &) {
        }
    }
}

// The ten lock transactions in one fixed order. Both the constructor and the destructor walk this
// list.
std::array<db::Transaction *, 10> TDataModuleContabF::slot() {
    return {&TransactionLockPNota,   &TransactionLockTipoReg, &TransactionLockRegIva, &TransactionLockCausali,
            &TransactionLockPConti,  &TransactionLockIniFtInt, &TransactionLockCauPagC, &TransactionLockCauPagF,
            &TransactionLockFattRa,  &TransactionLockCauRita};
}

// ---------------------------------------------------------------- registration date and numbers

QDate TDataModuleContabF::ProponiDataRegistrazione(const QDate &dataSchermo) {
    // Two criteria return at once. "UltimaRegistrazione" sorts by registration date. Any other
    // value, including an empty one, sorts by internal code, which means the entry inserted last.
    const QString criterio = sessione_.ValoreTabX(QStringLiteral("DataRegistrazione"));
    if (criterio == QLatin1String("GiornoCorrente")) return QDate::currentDate();
    if (criterio == QLatin1String("UltimaRegistrazioneScherm")) return dataSchermo;
    // The latest registration date, or the date of the entry inserted last.
    const QString ordine = criterio == QLatin1String("UltimaRegistrazione") ? QStringLiteral("DATAREGISTRAZIONE")
                                                                             : QStringLiteral("CODICEINTERNO");
    QDate data;
    leggiPrima(sessione_.IBDatabase1,
               db::Istruzione(QStringLiteral("SELECT FIRST 1 COALESCE(DATAREGISTRAZIONE,CURRENT_DATE) AS DATA FROM PNOTA\n"
                                             "ORDER BY %1 DESC")
                                  .arg(ordine)),
               [&](const db::Statement &q) { data = q.data(0); });
    // An empty PNOTA table leaves this date null.
    return data;
}

QString TDataModuleContabF::CalcolaNRegistrazione(const QDate &data) {
    // When the query returns no row, the proposed number is 1.
    int numero = 1;
    leggiPrima(sessione_.IBDatabase1, db::Istruzione(contabilita::kSqlProssimoNRegistrazione, {data}),
               [&](const db::Statement &q) { numero = q.intero(0); });
    return QString::number(numero);
}

// ---------------------------------------------------------------- chart of accounts

bool TDataModuleContabF::DecodificaConto(QString &codice, QString &descrizione, TTipoConto *tipo) {
    descrizione.clear();
    if (tipo) *tipo = TTipoConto::Qualsiasi;
    const contabilita::CodiceConto c = contabilita::NormalizzaConto(codice);
    db::Connection &ditta = sessione_.IBDatabase1;
    const QString completo = c.codice();

    int tipoTrovato = 0;
    QString descrizioneTrovata;
    const bool trovato = leggiPrima(
        ditta, db::Istruzione(QStringLiteral("SELECT DESCRIZIONE, TIPO FROM PCONTI\nWHERE CODICE=") + db::kParametroTesto, {completo}),
        [&](const db::Statement &q) {
            descrizioneTrovata = q.testo(0);
            tipoTrovato = q.intero(1);
        });
    if (trovato) {
        // Type 1 shows the master as "mastro***". Type 2 shows the account padded with "******".
        // Type 3 gives the full code and its description. Any other type returns false with
        // 'codice' unchanged.
        switch (tipoTrovato) {
        case 1:
            codice = c.mastro + QStringLiteral("***");
            break;
        case 2:
            codice = c.mastro + c.conto + QStringLiteral("******");
            break;
        case 3:
            codice = completo;
            descrizione = descrizioneTrovata;
            break;
        default:
            return false;
        }
        if (tipo) *tipo = IntToTipoConto(tipoTrovato);
        return true;
    }
    // A row count, so a code is looked up only for whether it exists.
    auto esiste = [&](const QString &cercato) {
        qint64 quanti = 0;
        leggiPrima(ditta,
                   db::Istruzione(QStringLiteral("SELECT COUNT(*) AS TOT FROM PCONTI\nWHERE CODICE=") + db::kParametroTesto,
                                  {cercato}),
                   [&](const db::Statement &q) { quanti = q.intero64(0); });
        return quanti > 0;
    };
    // When the full code is not in the chart, the account and then the master are tried. A match
    // there leaves the description empty.
    if (esiste(c.mastro + c.conto)) {
        codice = c.mastro + c.conto + QStringLiteral("******");
        if (tipo) *tipo = TTipoConto::Conto;
        return true;
    }
    if (esiste(c.mastro)) {
        codice = c.mastro + QStringLiteral("***");
        if (tipo) *tipo = TTipoConto::Mastro;
        return true;
    }
    // Nothing found: the code becomes "**" and the result is false.
    codice = QStringLiteral("**");
    return false;
}

// ---------------------------------------------------------------- causali and lines

void TDataModuleContabF::ResetCausale(TCausale &causale) { causale = TCausale{}; }
// Each Reset replaces the whole record with a default-constructed one.
void TDataModuleContabF::ResetPNota(TPNota &pnota) { pnota = TPNota{}; }
void TDataModuleContabF::ResetProgrPConti(TProgrPConti &progressivi) { progressivi = TProgrPConti{}; }
void TDataModuleContabF::ResetPartitario(TPartitario &partitario) { partitario = TPartitario{}; }

bool TDataModuleContabF::DecodificaCausale(const QString &codice, TCausale &c) {
    // The record is reset first, so a causale that is not found leaves all fields at their
    // defaults.
    ResetCausale(c);
    // The code is a number: a text that is not one names no causale.
    const auto numero = chiaveIntera(codice);
    if (codice.isEmpty() || !numero) return false;
    return leggiPrima(
        sessione_.IBDatabase1, db::Istruzione(QStringLiteral("SELECT * FROM CAUSALI\nWHERE CODICE=?"), {*numero}),
        [&](const db::Statement &q) {
            auto testo = [&](const char *colonna) { return q.testo(QLatin1String(colonna)); };
            auto intero = [&](const char *colonna) { return static_cast<qint16>(q.intero(QLatin1String(colonna))); };
            // Only the value 1 counts as set. A NULL or any other number is false.
            auto flag = [&](const char *colonna) { return q.intero(QLatin1String(colonna)) == 1; };
            c.CODICE = codice;
            c.DESCRIZIONE = testo("DESCRIZIONE");
            c.TIPOMOVIMENTO = intero("TIPOMOVIMENTO");
            c.TIPOREGISTROIVA = testo("TIPOREGISTROIVA");
            c.NREGISTROIVA = intero("NREGISTROIVA");
            c.NUMEROPROTOCOLLO = flag("NUMEROPROTOCOLLO");
            c.DIVISA = flag("DIVISA");
            c.CODICEPAGAMENTO = flag("CODICEPAGAMENTO");
            c.DATADOCUMENTO = flag("DATADOCUMENTO");
            c.NUMERODOCUMENTO = flag("NUMERODOCUMENTO");
            c.NUMEROFATTURA = flag("NUMEROFATTURA");
            // CLIENTE is tested first, so a row with both flags is taken as a customer causale.
            c.TipoSoggetto = flag("CLIENTE")     ? TTipoSoggetto::Cliente
                             : flag("FORNITORE") ? TTipoSoggetto::Fornitore
                                                 : TTipoSoggetto::Nessuno;
            c.IVAAUTOMAZIONI = testo("IVAAUTOMAZIONI");
            c.DACLIFOR = testo("DACLIFOR");
            c.DESCRIZIONEAGGIUNTIVA = flag("DESCRIZIONEAGGIUNTIVA");
            c.CONTROLLOIMPORTI = flag("CONTROLLOIMPORTI");
            c.IMPONIBILE = flag("IMPONIBILE");
            // Columns CONTO1 to CONTO7 fill Righe[0] to Righe[6].
            for (int n = 1; n <= 7; ++n) {
                TRigaCausale &r = c.Righe[static_cast<size_t>(n - 1)];
                r.CONTO = q.testo(QStringLiteral("CONTO%1").arg(n));
                r.DA = q.testo(QStringLiteral("DA%1").arg(n));
                r.TIPOIMPORTO = static_cast<qint16>(q.intero(QStringLiteral("TIPOIMPORTO%1").arg(n)));
            }
            c.MOVIMENTACPARTITA = intero("MOVIMENTACPARTITA");
            c.DESCRIZIONESINTETICA = testo("DESCRIZIONESINTETICA");
            c.CLIFORMOVPRINCIPALE = flag("CLIFORMOVPRINCIPALE");
            c.PULSANTESCADENZARIO = testo("PULSANTESCADENZARIO");
            c.AUTOCOMPDESCRSINT = flag("AUTOCOMPDESCRSINT");
            c.AUTOCOMPNUMDOC = flag("AUTOCOMPNUMDOC");
            c.AUTOCOMPSEPNUMDATA = testo("AUTOCOMPSEPNUMDATA");
            c.AUTOCOMPDATADOC = flag("AUTOCOMPDATADOC");
        });
}

TPNotaMov &TDataModuleContabF::AggiungiMovimento(TMovimenti &movimenti) {
    movimenti.emplace_back();
    return movimenti.back();
}

// Only rows of amount type 1, 3 or 6 make lines. Type 6 gets 'primo' and type 3 gets 'secondo'.
// The first type 1 row gets 'terzo', but only when MOVIMENTACPARTITA is 0. For example, rows of
// types 1, 1, 6 give terzo, no amount, primo.
void TDataModuleContabF::AggiungiMovimentiCausale(TMovimenti &movimenti, const TCausale &causale, Centesimi primo,
                                                  Centesimi secondo, Centesimi terzo) {
    bool primoCodiceUno = true;
    for (const TRigaCausale &r : causale.Righe) {
        if (r.CONTO.isEmpty() && r.TIPOIMPORTO <= 0) continue;
        if (r.TIPOIMPORTO != 1 && r.TIPOIMPORTO != 3 && r.TIPOIMPORTO != 6) continue;
        TPNotaMov &m = AggiungiMovimento(movimenti);
        m.CONTO = r.CONTO;
        m.DAREAVERE = r.DA;
        if (r.TIPOIMPORTO == 6) m.IMPORTOTOTALE = primo;
        else if (r.TIPOIMPORTO == 3) m.IMPORTOTOTALE = secondo;
        else {
            if (primoCodiceUno && causale.MOVIMENTACPARTITA == 0) m.IMPORTOTOTALE = terzo;
            // The flag is cleared at the first type 1 row even when MOVIMENTACPARTITA is not 0, so
            // no later type 1 row ever gets 'terzo'.
            primoCodiceUno = false;
        }
    }
}

void TDataModuleContabF::GeneraPNotaMovCausale(const TCausale &causale, const QString &soggetto, Centesimi totale,
                                               Centesimi secondo, TMovimenti &movimenti) {
    // The list is always cleared first. A causale with no code gives no lines.
    movimenti.clear();
    if (causale.CODICE.isEmpty()) return;
    db::Connection &ditta = sessione_.IBDatabase1;

    // An account as the lines carry it: its full code and description when
    // it is a sottoconto of the chart, otherwise the code as it was given
    // (a code the chart does not hold is never turned into "**").
    struct Conto {
        QString codice, descrizione;
    };
    auto conto = [this](const QString &codice) {
        QString decodificato = codice, descrizione;
        TTipoConto tipo = TTipoConto::Qualsiasi;
        // DecodificaConto rewrites its copy of the code. That result is kept only for a
        // sottoconto, and otherwise the given code is returned untouched.
        if (!codice.isEmpty() && DecodificaConto(decodificato, descrizione, &tipo) && tipo == TTipoConto::Sottoconto)
            return Conto{decodificato, descrizione};
        return Conto{codice, {}};
    };

    // 1. The subject's own account and habitual counterpart.
    bool soggettoInSospeso = false;
    QString contoSoggetto, contropartita;
    if (causale.TipoSoggetto != TTipoSoggetto::Nessuno && !soggetto.isEmpty()) {
        const QString tabella =
            causale.TipoSoggetto == TTipoSoggetto::Cliente ? QStringLiteral("CLIENTI") : QStringLiteral("FORNITO");
        // True only when the subject's row was found. It marks that the subject's line still has
        // to be placed.
        soggettoInSospeso =
            leggiPrima(ditta,
                       db::Istruzione(QStringLiteral("SELECT CONTO, CONTROPARTITAABITUALE FROM %1\nWHERE CODICE=%2")
                                          .arg(tabella, db::kParametroTesto),
                                      {soggetto}),
                       [&](const db::Statement &q) {
                           contoSoggetto = q.testo(0);
                           contropartita = q.testo(1);
                       });
    }
    // An empty or missing subject account gives a Conto with an empty code. In that case step 4
    // can still add a subject line with no account.
    const Conto propria = conto(contoSoggetto);
    auto rigaSoggetto = [&] {
        TPNotaMov &m = AggiungiMovimento(movimenti);
        m.CONTO = propria.codice;
        m.DescrizioneConto = propria.descrizione;
        m.DAREAVERE = causale.DACLIFOR;
        m.IMPORTOTOTALE = totale;
        soggettoInSospeso = false;
    };

    // 2. The subject's line first, and the counterpart moved with it.
    if (!contoSoggetto.isEmpty()) {
        // With CLIFORMOVPRINCIPALE, the subject's line is always the first line.
        if (causale.CLIFORMOVPRINCIPALE) rigaSoggetto();
        if (causale.MOVIMENTACPARTITA > 0 && !contropartita.isEmpty()) {
            const Conto cpar = conto(contropartita);
            TPNotaMov &m = AggiungiMovimento(movimenti);
            m.CONTO = cpar.codice;
            m.DescrizioneConto = cpar.descrizione;
            m.DAREAVERE = contabilita::SegnoOpposto(causale.DACLIFOR);
            // MOVIMENTACPARTITA 1 moves 'secondo'. Any larger value moves the whole total.
            m.IMPORTOTOTALE = causale.MOVIMENTACPARTITA == 1 ? secondo : totale;
            // Without CLIFORMOVPRINCIPALE, the subject's line comes right after the counterpart.
            if (soggettoInSospeso) rigaSoggetto();
        }
    }

    // 3. The causale's rows. The VAT code is read once, when a row needs it.
    struct CodiceIva {
        bool letto = false, trovato = false;
        QString descrizione;
        Percentuale aliquota = 0, indetraibile = 0;
    } iva;
    auto leggiIva = [&] {
        if (iva.letto) return;
        iva.letto = true;
        const auto codice = chiaveIntera(causale.IVAAUTOMAZIONI);
        // A VAT code that is not a whole number counts as not found, and no read is made.
        if (causale.IVAAUTOMAZIONI.isEmpty() || !codice) return;
        iva.trovato = leggiPrima(
            ditta,
            db::Istruzione(QStringLiteral("SELECT CAST(COALESCE(ALIQUOTA,0)*10000 AS BIGINT), DESCRIZIONERIDOTTA,\n"
                                          "  CAST(COALESCE(PERCINDETRAIBILITA,0)*10000 AS BIGINT)\n"
                                          "FROM CODIVA\nWHERE CODICE=?"),
                           {*codice}),
            [&](const db::Statement &q) {
                iva.aliquota = q.intero64(0);
                iva.descrizione = q.testo(1);
                iva.indetraibile = q.intero64(2);
            });
    };
    for (const TRigaCausale &r : causale.Righe) {
        if (r.CONTO.isEmpty() && r.TIPOIMPORTO <= 0) continue;
        const int codice = r.TIPOIMPORTO;
        const bool rigaIva = codice == 2 || codice == 4 || codice == 5;
        const bool rigaSemplice = codice == 1 || codice == 3 || (codice >= 6 && codice <= 11);
        // Codes 2, 4 and 5 are VAT rows. Codes 1, 3 and 6 to 11 are plain rows. Any other code
        // adds no line.
        if (!rigaIva && !rigaSemplice) continue;
        const Conto c = conto(r.CONTO);
        TPNotaMov &m = AggiungiMovimento(movimenti);
        m.CONTO = c.codice;
        m.DAREAVERE = r.DA;
        // This is called for every row, but the VAT code is read at most once per call of
        // GeneraPNotaMovCausale.
        leggiIva();
        if (rigaIva) {
            if (iva.trovato) {
                m.CODICEIVA = causale.IVAAUTOMAZIONI.trimmed();
                m.DescrizioneIva = iva.descrizione;
                m.AliquotaIva = iva.aliquota;
            }
            // Only code 5 gets a taxable amount and a tax. Its tax uses a rate of 0 when the VAT
            // code is unknown. Codes 2 and 4 get no amount here.
            if (codice == 5) {
                m.IMPONIBILE = secondo;
                m.IMPOSTA = contabilita::ImpostaIva(secondo, iva.trovato ? iva.aliquota : 0);
            }
        } else {
            m.DescrizioneConto = c.descrizione;
            const bool conIva = codice >= 7 && codice <= 10;
            // Codes 7 to 10 need the VAT code: without it the line has no amount.
            if (conIva && !iva.trovato) continue;
            m.IMPORTOTOTALE =
                contabilita::ImportoRigaCausale(codice, totale, secondo, iva.aliquota, iva.indetraibile);
        }
    }

    // 4. The subject's line when nothing placed it yet.
    if (soggettoInSospeso) rigaSoggetto();
}

void TDataModuleContabF::OttieniMovimentiPNota(int codiceInterno, TMovimenti &movimenti) {
    movimenti.clear();
    // A code of 0 gives an empty list, and no query is made.
    if (codiceInterno == 0) return;
    contabilita::leggi(
        sessione_.IBDatabase1,
        db::Istruzione(QStringLiteral("SELECT A.CONTO, B.CODICE AS CONTO_CODICE, B.DESCRIZIONE AS CONTO_DESCRIZIONE,\n"
                                      "  A.DAREAVERE, A.IMPONIBILE, A.CODICEIVA, C.CODICE AS IVA_CODICE,\n"
                                      "  C.DESCRIZIONERIDOTTA AS IVA_DESCRIZIONE,\n"
                                      "  CAST(COALESCE(C.ALIQUOTA,0)*10000 AS BIGINT) AS IVA_ALIQUOTA,\n"
                                      "  A.IMPOSTA, A.IMPORTOTOTALE, A.DESCRIZIONESUPPLEMENTARE\n"
                                      "FROM PNOTAMOV A\n"
                                      "LEFT JOIN PCONTI B ON A.CONTO=B.CODICE\n"
                                      "LEFT JOIN CODIVA C ON A.CODICEIVA=C.CODICE\n"
                                      "WHERE A.CODICEREGISTRAZIONE=?\n"
                                      "ORDER BY A.NRIGA"),
                       {codiceInterno}),
        [&](const db::Statement &q) {
            TPNotaMov &m = AggiungiMovimento(movimenti);
            m.CONTO = q.testo(QStringLiteral("CONTO"));
            m.DAREAVERE = q.testo(QStringLiteral("DAREAVERE"));
            m.DESCRIZIONESUPPLEMENTARE = q.testo(QStringLiteral("DESCRIZIONESUPPLEMENTARE"));
            // A line with a VAT code carries VAT fields only, and its total is not read. An
            // unknown VAT code shows "SCONOSCIUTA" with rate 0. A line without one shows its
            // account description, or "CONTO NON RICONOSCIUTO" when the account is not in the
            // chart.
            if (!q.isNull(QStringLiteral("CODICEIVA"))) {
                m.CODICEIVA = q.testo(QStringLiteral("CODICEIVA"));
                const bool nota = !q.isNull(QStringLiteral("IVA_CODICE"));
                m.DescrizioneIva = nota ? q.testo(QStringLiteral("IVA_DESCRIZIONE")) : QStringLiteral("SCONOSCIUTA");
                m.AliquotaIva = nota ? q.intero64(QStringLiteral("IVA_ALIQUOTA")) : 0;
                m.IMPOSTA = q.centesimi(QStringLiteral("IMPOSTA"));
                m.IMPONIBILE = q.centesimi(QStringLiteral("IMPONIBILE"));
            } else {
                m.DescrizioneConto = q.isNull(QStringLiteral("CONTO_CODICE"))
                                         ? QStringLiteral("CONTO NON RICONOSCIUTO")
                                         : q.testo(QStringLiteral("CONTO_DESCRIZIONE"));
                m.IMPORTOTOTALE = q.centesimi(QStringLiteral("IMPORTOTOTALE"));
            }
        });
}

void TDataModuleContabF::CalcolaQuadratura(const TMovimenti &movimenti, TQuadratura &quadratura) {
    quadratura = contabilita::Quadratura(movimenti);
}

void TDataModuleContabF::OttieniSegnoContoCParCausale(const TCausale &causale, QString &segno, QString &conto) {
    segno.clear();
    conto.clear();
    // The first VAT row, of type 2, 4 or 5, gives the sign and account. A causale with none leaves
    // both empty.
    for (const TRigaCausale &r : causale.Righe) {
        if (r.TIPOIMPORTO == 2 || r.TIPOIMPORTO == 4 || r.TIPOIMPORTO == 5) {
            segno = r.DA;
            conto = r.CONTO;
            return;
        }
    }
}

int TDataModuleContabF::EstraiNProtocolloDaNDocumento(const QString &numeroDocumento) {
    qint64 numero = 0;
    // Only the leading digits count. "123/A" gives 123 and "A12" gives 0. The 64-bit accumulator
    // lets a value such as "3000000000" be seen past the int range, and it then returns 0.
    for (const QChar c : numeroDocumento) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        numero = numero * 10 + (c.unicode() - u'0');
        // A protocol is an INTEGER: digits beyond it are not a protocol.
        if (numero > std::numeric_limits<int>::max()) return 0;
    }
    return static_cast<int>(numero);
}
