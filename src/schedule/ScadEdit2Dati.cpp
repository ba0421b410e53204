/*
 * Checks and saves the fields of the installment editor for one of the four kinds, writing the
 * whole row with a single UPDATE. Memorizza runs Controlla, which checks the person, then
 * ControllaRata, then ControllaIdentificativi, and stops at the first refusal. It may then clear
 * the grouping code after asking, and finally calls Scrivi. The list built by colonne drives both
 * the statement text and the parameter binding, so the two agree in order and count. Existence
 * checks each use their own read transaction through conta; Scrivi and LeggiRiferimenti use the
 * data module's main transaction.
 */
#include "ScadEdit2Dati.h"

#include "DMQuiralF.h"
#include "Errore.h"
#include "Formati.h"
#include "VerificaIban.h"
#include "Messaggi.h"
#include "TabX.h"
#include "TabelleRate.h"
#include "TipiScadenza.h"

#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>
#include <Valore.h>

#include <QRegularExpression>

#include <limits>
#include <vector>

namespace {

// Prefixes of the Errore texts; the database message or the reason is appended after the line
// break.
const QString kErroreSalvataggio = QStringLiteral("Errore interno durante il salvataggio dei dati:\r\n");
const QString kErroreAnnullamento = QStringLiteral("Errore interno durante l'annullamento:\r\n");

// A field counts as given only when it holds something besides whitespace, so "  " is treated as
// empty and written as NULL.
bool presente(const QString &testo) { return !testo.trimmed().isEmpty(); }

// After trimming, only an optional sign and 1 to 18 digits pass the pattern, so "12.0", "1e3" and
// "" are refused before conversion. Eighteen digits always fit in qint64, so the range check
// decides the rest. Example: " -5 " with range -32768..32767 gives -5, while "40000" gives
// nothing.
std::optional<qint64> leggiInteroTra(const QString &testo, qint64 minimo, qint64 massimo) {
    static const QRegularExpression re(QStringLiteral("^[+-]?\\d{1,18}$"));
    const QString t = testo.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < minimo || v > massimo) return std::nullopt;
    return v;
}

// One value of the UPDATE: NULL, text, integer, date or amount in cents.
using Valore = db::Valore;

// A column name paired with the value bound to its "?" in the UPDATE.
struct Colonna {
    QString nome;
    Valore valore;
};

// A text column: empty is NULL; otherwise cut to the column's width with
// every apostrophe stored as the acute accent. A note, or a text given
// without its column, is written whole.
Valore testo(const QString &t, const char *colonna) {
    if (!presente(t)) return {};
    // A null column name skips the lookup, which leaves the width at 0 and keeps the text whole.
    const rate::Colonna *c = colonna ? rate::Cerca(QLatin1String(colonna)) : nullptr;
    const int larghezza = c ? c->larghezza : 0;
    // The cut is made on the typed text, before apostrophes are replaced.
    return formati::apiciInAccenti(larghezza > 0 ? t.left(larghezza) : t);
}

// Text that is not a whole number in 32-bit range becomes NULL rather than an error; Controlla
// refuses such text earlier for the fields it checks.
Valore intero(const QString &t) {
    if (!presente(t)) return {};
    if (const auto v = TScadEdit2Dati::LeggiIntero(t)) return static_cast<qint64>(*v);
    return {};
}

// Same as intero, but in the small-integer range -32768..32767.
Valore interoCorto(const QString &t) {
    if (!presente(t)) return {};
    if (const auto v = TScadEdit2Dati::LeggiInteroCorto(t)) return static_cast<qint64>(*v);
    return {};
}

// Any text formati::leggiData does not read is written as NULL.
Valore data(const QString &t) {
    if (const auto d = formati::leggiData(t)) return *d;
    return {};
}

// Any text formati::leggiImporto does not read is written as NULL.
Valore importo(const QString &t) {
    if (const auto c = formati::leggiImporto(t)) return *c;
    return {};
}

// Check boxes are stored as 1 or 0, never as NULL.
Valore flag(bool b) { return qint64(b ? 1 : 0); }

// The columns of the UPDATE with their values, in the order they are
// written. A column the kind's table lacks is never named:
// ID_GIRO_EFFETTO_A_BANCA belongs to kind 0 alone. The alternate customer
// and the re-issue mark are not written by the editor.
std::vector<Colonna> colonne(const TCampiScadEdit2 &c, int tipo) {
    // Whether the kind's table has this column decides whether it is appended after the fixed
    // columns.
    const bool giro = rate::Ha(rate::DelTipo(tipo), u"ID_GIRO_EFFETTO_A_BANCA");
    // This order is the parameter order: Scrivi binds the values in the same sequence and puts
    // CODICEINTERNO after the last one. PAGATO outside 0..3 is stored as 0. TIPODOC is 1 only for
    // a credit note (TipoDocumento 1). TIPOPAGAMENTO is NULL when no payment type is selected.
    std::vector<Colonna> v{
        {QStringLiteral("DATADOCUMENTO"), data(c.DataDocumento)},
        // Unchanged: cutting it would move the row to another document.
        {QStringLiteral("NUMERODOCUMENTO"), testo(c.NumeroDocumento, nullptr)},
        {QStringLiteral("LINEADOCUMENTO"), testo(c.LineaDocumento, "LINEADOCUMENTO")},
        {QStringLiteral("NUMERORATA"), interoCorto(c.NumeroRata)},
        {QStringLiteral("IDDOCUMENTO"), intero(c.IDDocumento)},
        {QStringLiteral("CODICEPERSONA"), testo(c.CodicePersona, "CODICEPERSONA")},
        {QStringLiteral("TOTALERATE"), interoCorto(c.TotaleRate)},
        {QStringLiteral("DATASCADENZA"), data(c.DataScadenza)},
        {QStringLiteral("CODICEPAGAMENTO"), intero(c.CodicePagamento)},
        {QStringLiteral("TIPOPAGAMENTO"),
         c.TipoPagamento ? Valore(static_cast<qint64>(*c.TipoPagamento)) : Valore()},
        {QStringLiteral("IMPORTORATA"), importo(c.ImportoRata)},
        {QStringLiteral("IMPORTODOCUMENTO"), importo(c.ImportoDocumento)},
        {QStringLiteral("CODICEBANCAAPPOGGIO"), intero(c.CodiceBanca)},
        {QStringLiteral("DESCRIZIONEBANCA"), testo(c.DescrizioneBanca, "DESCRIZIONEBANCA")},
        {QStringLiteral("CODICEBANCAABI"), testo(c.ABI, "CODICEBANCAABI")},
        {QStringLiteral("CODICESPORTELLOCAB"), testo(c.CAB, "CODICESPORTELLOCAB")},
        {QStringLiteral("NCONTOCORRENTE"), testo(c.ContoCorrente, "NCONTOCORRENTE")},
        {QStringLiteral("NOTE"), testo(c.Note, "NOTE")},
        {QStringLiteral("EMESSARICHIESTAPAGAMENTO"), flag(c.EmessaRichPagamento)},
        {QStringLiteral("PAGATO"), qint64(c.Pagato >= 0 && c.Pagato <= 3 ? c.Pagato : 0)},
        {QStringLiteral("CODICENSBANCA"), intero(c.CodiceNsBanca)},
        {QStringLiteral("CONTABILIZZATO"), flag(c.Contabilizzato)},
        {QStringLiteral("ID_CONTABILIZZATO"), intero(c.IDContabilizzato)},
        {QStringLiteral("CONTABILIZZATO_INS"), flag(c.ContabilizzatoIns)},
        {QStringLiteral("ID_CONTABILIZZATO_INS"), intero(c.IDContabilizzatoIns)},
        {QStringLiteral("CONTABILIZZATO_PAGINS"), flag(c.ContabilizzatoPagIns)},
        {QStringLiteral("ID_CONTABILIZZATO_PAGINS"), intero(c.IDContabilizzatoPagIns)},
        {QStringLiteral("TIPODOC"), flag(c.TipoDocumento == 1)},
        {QStringLiteral("RAGGRUPPATO"), flag(c.Raggruppato)},
        {QStringLiteral("CODICEINTRAGGRUPP"), intero(c.CodiceRaggruppamento)},
        {QStringLiteral("CIN"), testo(c.CIN, "CIN")},
        // A foreign IBAN has up to 34 characters: the column's own width.
        {QStringLiteral("CODICEIBAN"), testo(c.IBAN, "CODICEIBAN")},
    };
    // Appended last, so when present it takes the parameter just before CODICEINTERNO.
    if (giro) v.push_back({QStringLiteral("ID_GIRO_EFFETTO_A_BANCA"), intero(c.IDGiroEffetto)});
    return v;
}

// Rolls back only when a transaction is open, so it can be called after any failure, even a
// repeated one.
void annullaTransazione(db::Transaction &tr) {
    try {
        if (tr.active()) tr.rollbackRetaining();
    } catch (const db::DbError &) {
        // The transaction is lost with its connection: nothing left to undo.
    }
}

} // namespace

// dm is held by reference and must outlive this object.
TScadEdit2Dati::TScadEdit2Dati(TDataModuleQuiralF &dm, int tipo) : dm_(dm), tipo_(tipo) {
    scadenze::Descrizione(tipo); // refuses a kind outside 0..3
}

// The customer flag picks CLIENTI over FORNITO and the wording of the person messages.
bool TScadEdit2Dati::Clienti() const { return scadenze::Descrizione(tipo_).clienti; }

// The range is checked on the 64-bit value before narrowing, so the cast never truncates.
std::optional<int> TScadEdit2Dati::LeggiIntero(const QString &testo) {
    const auto v = leggiInteroTra(testo, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
}

// Example: "32767" and "-1" are accepted, while "32768" is refused.
std::optional<int> TScadEdit2Dati::LeggiInteroCorto(const QString &testo) {
    const auto v = leggiInteroTra(testo, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
}

// Runs a one-parameter COUNT in a read transaction of its own on the main connection, apart from
// the session's main transaction. Returns true when the count is at least one.
bool TScadEdit2Dati::conta(const QString &sql, const QVariant &codice) {
    db::Connection &c = dm_.TabX().IBDatabase1;
    db::Transaction tr(c, db::kMascheraLettura);
    tr.start();
    qint64 n = 0;
    {
        // The inner block ends the statement's lifetime before the transaction is committed.
        db::Statement q(c, tr);
        q.prepare(sql, false);
        q.set(0, codice);
        try {
            q.execute();
        } catch (const db::DbError &e) {
            // A code longer than the column matches no stored code.
            if (!e.testoTroncato()) throw;
            // Returns without committing, and the code counts as not found.
            return false;
        }
        // If no row is fetched, n stays 0 and the answer is false.
        if (q.fetch()) n = q.intero64(0);
        q.close();
    }
    tr.commit();
    return n > 0;
}

// Customer kinds look in CLIENTI and supplier kinds in FORNITO.
bool TScadEdit2Dati::EsistePersona(const QString &codice) {
    return conta(Clienti() ? QStringLiteral("SELECT COUNT(*) FROM CLIENTI WHERE CODICE=?")
                           : QStringLiteral("SELECT COUNT(*) FROM FORNITO WHERE CODICE=?"),
                 codice);
}

bool TScadEdit2Dati::EsisteBanca(int codice) {
    return conta(QStringLiteral("SELECT COUNT(*) FROM BANCHE WHERE CODICE=?"), codice);
}

bool TScadEdit2Dati::EsistePagamento(int codice) {
    return conta(QStringLiteral("SELECT COUNT(*) FROM PAGAMENT WHERE CODICE=?"), codice);
}

// The person is required and must exist before any other field is looked at. The first refusal
// returns at once, so later database lookups do not run. The remittance identifier is checked only
// when the kind's description sets giroEffetto.
std::optional<TControlloScadEdit2> TScadEdit2Dati::Controlla(const TCampiScadEdit2 &c) {
    using C = CampoScadEdit2;
    auto rifiuto = [](const QString &messaggio, C campo) {
        return std::optional<TControlloScadEdit2>(TControlloScadEdit2{messaggio, campo});
    };
    const bool clienti = Clienti();

    if (!presente(c.CodicePersona))
        return rifiuto(clienti ? QStringLiteral("E' necessario impostare un codice cliente")
                               : QStringLiteral("E' necessario impostare un codice fornitore"),
                       C::CodicePersona);
    if (!EsistePersona(c.CodicePersona))
        return rifiuto(clienti ? QStringLiteral("Attenzione: il cliente impostato non esiste")
                               : QStringLiteral("Attenzione: il fornitore impostato non esiste"),
                       C::CodicePersona);
    // ControllaRata returns a value only on a refusal.
    if (auto rifiutoRata = ControllaRata(c)) return rifiutoRata;
    return ControllaIdentificativi(c, scadenze::Descrizione(tipo_).giroEffetto);
}

// Each field is checked only when given, in a fixed order: due date, Tot.rate, the two amounts,
// bank, IBAN, payment terms and our bank. An empty field passes and is written as NULL.
std::optional<TControlloScadEdit2> TScadEdit2Dati::ControllaRata(const TCampiScadEdit2 &c) {
    using C = CampoScadEdit2;
    auto rifiuto = [](const QString &messaggio, C campo) {
        return std::optional<TControlloScadEdit2>(TControlloScadEdit2{messaggio, campo});
    };
    if (presente(c.DataScadenza) && !formati::leggiData(c.DataScadenza))
        return rifiuto(QStringLiteral("Attenzione: impostare una data valida per Data scadenza"), C::DataScadenza);
    // The column is a small integer: a larger number is no valid count.
    if (presente(c.TotaleRate) && !LeggiInteroCorto(c.TotaleRate))
        return rifiuto(QStringLiteral("Attenzione: impostare un numero intero valido per Tot.rate"), C::TotaleRate);
    // An amount must be a number, and one the column can store.
    const auto importoErrato = [](const QString &testo, const QString &campo) -> std::optional<QString> {
        if (!presente(testo)) return std::nullopt;
        const auto letto = formati::leggiImporto(testo);
        if (!letto) return QStringLiteral("Attenzione: impostare un numero decimale valido per ") + campo;
        // A readable amount is still refused when entroArchivio says it exceeds what the column
        // stores; the message quotes formati::limitiImporti.
        if (!letto->entroArchivio())
            return QStringLiteral("Attenzione: ") + campo + QStringLiteral(" fuori dai limiti gestiti (") +
                   formati::limitiImporti() + QLatin1Char(')');
        return std::nullopt;
    };
    if (const auto m = importoErrato(c.ImportoRata, QStringLiteral("Importo rata"))) return rifiuto(*m, C::ImportoRata);
    if (const auto m = importoErrato(c.ImportoDocumento, QStringLiteral("Importo doc.")))
        return rifiuto(*m, C::ImportoDocumento);
    // A bank code is parsed as an int first, so text that is not a number never reaches the
    // database.
    if (presente(c.CodiceBanca)) {
        const auto banca = LeggiIntero(c.CodiceBanca);
        if (!banca) return rifiuto(QStringLiteral("Attenzione: impostare un codice valido per Banca"), C::CodiceBanca);
        if (!EsisteBanca(*banca))
            return rifiuto(QStringLiteral("Attenzione: la banca impostata non esiste"), C::CodiceBanca);
    }
    if (presente(c.IBAN)) {
        // CheckCodiceIBAN gives empty text when it has nothing to report; any other text is shown
        // as the refusal.
        const QString avviso = CheckCodiceIBAN(c.IBAN);
        if (!avviso.isEmpty()) return rifiuto(avviso, C::IBAN);
    }
    if (presente(c.CodicePagamento)) {
        const auto pagamento = LeggiIntero(c.CodicePagamento);
        if (!pagamento)
            return rifiuto(QStringLiteral("Attenzione: impostare un codice valido per Pagamento"), C::CodicePagamento);
        if (!EsistePagamento(*pagamento))
            return rifiuto(QStringLiteral("Attenzione: il pagamento impostato non esiste"), C::CodicePagamento);
    }
    // Our bank is looked up in the same BANCHE table as the customer's bank.
    if (presente(c.CodiceNsBanca)) {
        const auto nsBanca = LeggiIntero(c.CodiceNsBanca);
        if (!nsBanca)
            return rifiuto(QStringLiteral("Attenzione: impostare un codice valido per Cod. Ns. Banca"), C::CodiceNsBanca);
        if (!EsisteBanca(*nsBanca))
            return rifiuto(QStringLiteral("Attenzione: la ns. banca impostata non esiste"), C::CodiceNsBanca);
    }
    return std::nullopt;
}

// Needs no database: the ledger identifiers are only parsed as 32-bit integers and never looked
// up.
std::optional<TControlloScadEdit2> TScadEdit2Dati::ControllaIdentificativi(const TCampiScadEdit2 &c, bool giroEffetto) {
    using C = CampoScadEdit2;
    auto rifiuto = [](const QString &messaggio, C campo) {
        return std::optional<TControlloScadEdit2>(TControlloScadEdit2{messaggio, campo});
    };
    if (presente(c.IDContabilizzato) && !LeggiIntero(c.IDContabilizzato))
        return rifiuto(QStringLiteral("Attenzione: ID PNOTA registrazione di contabilizzazione non valido"),
                       C::IDContabilizzato);
    if (presente(c.IDContabilizzatoIns) && !LeggiIntero(c.IDContabilizzatoIns))
        return rifiuto(QStringLiteral("Attenzione: ID PNOTA registrazione di contabilizzazione insoluto non valido"),
                       C::IDContabilizzatoIns);
    if (presente(c.IDContabilizzatoPagIns) && !LeggiIntero(c.IDContabilizzatoPagIns))
        return rifiuto(
            QStringLiteral("Attenzione: ID PNOTA registrazione di contabilizzazione pagamento insoluto non valido"),
            C::IDContabilizzatoPagIns);
    // When giroEffetto is false, the remittance identifier is ignored even if it is malformed.
    if (giroEffetto && presente(c.IDGiroEffetto) && !LeggiIntero(c.IDGiroEffetto))
        return rifiuto(
            QStringLiteral("Attenzione: ID PNOTA registrazione di contabilizzazione giro effetto a banca non valido"),
            C::IDGiroEffetto);
    return std::nullopt;
}

// Example: unchecked with "7" gives true, while unchecked with "0", "-3" or "x" gives false.
bool TScadEdit2Dati::RaggruppamentoDaChiedere(const TCampiScadEdit2 &c) {
    if (c.Raggruppato) return false;
    const auto codice = LeggiIntero(c.CodiceRaggruppamento);
    return codice && *codice > 0;
}

bool TScadEdit2Dati::Memorizza(TCampiScadEdit2 &campi, const QString &codiceInterno, int stato,
                               CampoScadEdit2 *campoErrato) {
    // Reset first, so a caller sees Nessuno after a success or an exception.
    if (campoErrato) *campoErrato = CampoScadEdit2::Nessuno;
    std::optional<TControlloScadEdit2> rifiuto;
    try {
        // The existence checks can throw db::DbError, which is turned into Errore here.
        rifiuto = Controlla(campi);
    } catch (const db::DbError &e) {
        // Nothing was written: the row stays as it is, whatever the state.
        throw Errore(kErroreSalvataggio + e.messaggio());
    }
    if (rifiuto) {
        // The warning is shown here, and the caller only gets false and the field.
        dm_.messaggi().avviso(rifiuto->Messaggio);
        if (campoErrato) *campoErrato = rifiuto->Campo;
        return false;
    }
    // If the user answers No, the code is kept and written even though Raggruppato is unchecked.
    if (RaggruppamentoDaChiedere(campi) &&
        dm_.messaggi().domanda(QStringLiteral("Il flag raggruppato risulta deselezionato.\r\n"
                                              "Posso eliminare il valore in codice raggruppamento?")))
        campi.CodiceRaggruppamento.clear();
    // Scrivi throws on any failure, so true means the write was committed.
    Scrivi(campi, codiceInterno, stato);
    return true;
}

std::vector<std::pair<QString, db::Valore>> TScadEdit2Dati::ValoriAggiornati(const TCampiScadEdit2 &campi, int tipo) {
    std::vector<std::pair<QString, db::Valore>> valori;
    // Moves the names and values out of the temporary list that colonne returns.
    for (Colonna &c : colonne(campi, tipo)) valori.emplace_back(std::move(c.nome), std::move(c.valore));
    return valori;
}

QStringList TScadEdit2Dati::ColonneAggiornate(int tipo) {
    QStringList nomi;
    // Empty fields are enough here: the set of names depends only on the kind, not on the values.
    for (const Colonna &c : colonne(TCampiScadEdit2{}, tipo)) nomi << c.nome;
    return nomi;
}

QString TScadEdit2Dati::IstruzioneAggiornamento(int tipo) {
    return rate::Aggiornamento(rate::DelTipo(tipo), ColonneAggiornate(tipo));
}

void TScadEdit2Dati::Scrivi(const TCampiScadEdit2 &campi, const QString &codiceInterno, int stato) {
    const QString tabella = scadenze::Descrizione(tipo_).tabella;
    bool ok = false;
    // A CODICEINTERNO that is not a number throws Errore before any database access.
    const qint64 codice = codiceInterno.trimmed().toLongLong(&ok);
    if (!ok)
        throw Errore(kErroreSalvataggio + QStringLiteral("codice della scadenza \"%1\" non valido").arg(codiceInterno));

    db::Connection &c = dm_.TabX().IBDatabase1;
    db::Transaction &tr = dm_.TabX().IBTransaction1;
    bool fallito = false;
    QString errore;
    try {
        // Reuses the session's main transaction and starts it only if none is open.
        if (!tr.active()) tr.start();
        const std::vector<Colonna> valori = colonne(campi, tipo_);
        db::Statement q(c, tr);
        q.prepare(IstruzioneAggiornamento(tipo_), false);
        int i = 0;
        // Values take positions 0..n-1 in colonne order, and the key takes position n. With the 32
        // fixed columns the key is at index 32, or 33 when ID_GIRO_EFFETTO_A_BANCA is appended.
        for (const Colonna &v : valori) q.set(i++, v.valore);
        q.set(i, codice);
        q.execute();
        // No row changed is no save: the row was deleted meanwhile (by
        // another user, or by a previous failed save of a new row).
        if (q.rowsAffected() == 0) {
            fallito = true;
            errore = QStringLiteral("la scadenza con CODICEINTERNO \"%1\" non esiste più").arg(codice);
        } else tr.commitRetaining();
    } catch (const db::DbError &e) {
        fallito = true;
        errore = e.messaggio();
    }
    // Success returns here; every path below ends in a throw.
    if (!fallito) return;

    // The failed UPDATE is rolled back before anything else is attempted.
    annullaTransazione(tr);
    // Only the insertion state deletes the row; in other states the row keeps what was stored
    // before.
    if (stato == 1) {
        // The row created for the new installment is not kept half filled.
        try {
            if (!tr.active()) tr.start();
            db::Statement d(c, tr);
            // The table comes from the kind's description, and the key is bound as a parameter.
            d.prepare(QStringLiteral("DELETE FROM ") + tabella + QStringLiteral(" WHERE CODICEINTERNO=?"), false);
            d.set(0, codice);
            d.execute();
            tr.commitRetaining();
        } catch (const db::DbError &e) {
            annullaTransazione(tr);
            // If the DELETE fails too, this Errore carries the DELETE's error and the key to
            // delete by hand, in place of the save error.
            throw Errore(kErroreAnnullamento + e.messaggio() +
                         QStringLiteral("\r\n\r\nCancellare manualmente il record con CODICEINTERNO ") +
                         QString::number(codice));
        }
    }
    // Carries either the database message or the missing-row reason.
    throw Errore(kErroreSalvataggio + errore);
}

std::optional<TRiferimentiScadEdit2> TScadEdit2Dati::LeggiRiferimenti(const QString &codiceInterno) {
    bool ok = false;
    const qint64 codice = codiceInterno.trimmed().toLongLong(&ok);
    // A key that is not a number gives nothing without touching the database.
    if (!ok) return std::nullopt;
    db::Connection &c = dm_.TabX().IBDatabase1;
    db::Transaction &tr = dm_.TabX().IBTransaction1;
    // Reads on the main transaction, started if needed and not committed here.
    if (!tr.active()) tr.start();
    db::Statement q(c, tr);
    q.prepare(QStringLiteral("SELECT DATADOCUMENTO, NUMERODOCUMENTO, LINEADOCUMENTO, NUMERORATA, IDDOCUMENTO, "
                             "CODICEPERSONA\nFROM\n  ") +
                  scadenze::Descrizione(tipo_).tabella + QStringLiteral("\nWHERE\n  CODICEINTERNO=?"),
              false);
    q.set(0, codice);
    q.execute();
    if (!q.fetch()) return std::nullopt;
    TRiferimentiScadEdit2 r;
    r.DataDocumento = q.data(0);
    r.NumeroDocumento = q.testo(1);
    r.LineaDocumento = q.testo(2);
    // NULL integers become empty text, and others become decimal text.
    r.NumeroRata = q.isNull(3) ? QString() : QString::number(q.intero64(3));
    r.IDDocumento = q.isNull(4) ? QString() : QString::number(q.intero64(4));
    r.CodicePersona = q.testo(5);
    q.close();
    return r;
}
