/*
 * Manages the stored definitions of the installment interrogations for customers or suppliers,
 * normal or history, with the tables and generator chosen by Descrizione. Nuovo, Elimina,
 * Memorizza and Annulla write the list table in TabX's main transaction with commitRetaining, roll
 * back on failure, and do nothing in history mode. Editing pairs with a row lock taken through the
 * data module's CheckLock calls: Modifica takes it, Memorizza releases it before writing and takes
 * it back after a failed edit, and Annulla releases it and deletes a new row never saved.
 * controlla validates the editor's texts field by field, and aggiorna refreshes the view.
 */
#include "IntScadDati.h"

#include "DMQuiralF.h"
#include "Formati.h"
#include "Messaggi.h"
#include "TabX.h"
#include "TestiArchivio.h"

#include <DbError.h>
#include <Istruzione.h>
#include <Statement.h>
#include <Transaction.h>
#include <Utilita.h>

using namespace interrogazioni;

namespace {

// Shown when the lock is refused, and also when the row turns out to be gone after locking.
const QString kInUso = QStringLiteral(
    "Attenzione: l'interrogazione selezionata è in uso da parte di un altro utente o è già stata eliminata");
const QString kNessunaSelezionata = QStringLiteral("Nessuna interrogazione selezionata");
const QString kTitoloUsato = QStringLiteral("Attenzione: il titolo inserito è già stato usato");
// Titles hold neither control characters (a line break would forge a line
// of the lists printed for scripts) nor characters the database lacks.
const QString kIlTitolo = QStringLiteral("il titolo inserito");
// The limit itself is kLunghezzaTitolo; only this text states 40.
const QString kTitoloLungo = QStringLiteral("Attenzione: il titolo inserito è troppo lungo (max 40 car.)");

// The title as stored: no surrounding blanks, apostrophes as the acute
// accent (the rule of every text the module writes, which the title
// look-ups of the data module follow too).
QString titoloMemorizzato(const QString &titolo) { return formati::apiciInAccenti(titolo.trimmed()); }

// A typed date: nothing when empty, false in 'valida' when not a date.
std::optional<QDate> dataDigitata(const QString &testo, bool &valida) {
    // valida starts true, so an empty text is valid and gives nothing. Only a non-empty text that
    // leggiData rejects sets it false.
    valida = true;
    if (testo.trimmed().isEmpty()) return std::nullopt;
    const auto data = formati::leggiData(testo.trimmed());
    valida = data.has_value();
    return data;
}

// A typed code of an INTEGER column: nothing when empty, false in 'valido'
// when it is not a whole number that the column can hold.
std::optional<qint64> codiceDigitato(const QString &testo, bool &valido) {
    valido = true;
    if (testo.trimmed().isEmpty()) return std::nullopt;
    // toInt fails on non-digits and on values beyond int: "3000000000" exceeds 2147483647 and
    // gives valido false.
    const int codice = testo.trimmed().toInt(&valido);
    if (!valido) return std::nullopt;
    return codice;
}

// Blank input becomes nothing, which is stored as NULL.
std::optional<QString> testoDigitato(const QString &testo) {
    const QString t = testo.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// Used by every failing write below before its error is shown or rethrown.
void annullaRetaining(db::Transaction &tr) {
    try {
        tr.rollbackRetaining();
    } catch (const db::DbError &) {
        // The statement's own failure is the one reported.
    }
}

} // namespace

// A tipo of 0 means customers, as the messages of controlla and the lock choice in blocca show.
TIntScadDati::TIntScadDati(TDataModuleQuiralF &dm, int tipo, bool storico)
    : dm_(dm), descrizione_(interrogazioni::Descrizione(tipo, storico)) {}

std::optional<DefinizioneInterrogazione> TIntScadDati::Leggi(qint64 id) {
    return LeggiDefinizione(dm_.TabX().IBDatabase1, descrizione_, id);
}

// The key is the id in decimal text; prendi false releases the lock instead of taking it.
bool TIntScadDati::blocca(qint64 id, bool prendi) {
    const QString chiave = QString::number(id);
    return descrizione_.tipo == 0 ? dm_.CheckLockIntScaC(chiave, prendi) : dm_.CheckLockIntScaF(chiave, prendi);
}

// The dialog is asked again, pre-filled with the last text, until the title is non-empty, short
// enough, free of refused characters and unused. No answer (Cancel) or a read error ends with
// nothing. Example: "  Rate marzo  " is checked as "Rate marzo".
std::optional<qint64> TIntScadDati::Nuovo(const RichiestaTitolo &chiediTitolo) {
    if (Storico()) return std::nullopt;
    Messaggi &m = dm_.messaggi();
    QString testo;
    for (;;) {
        const auto risposta = chiediTitolo(testo);
        if (!risposta) return std::nullopt;
        testo = *risposta;
        const QString titolo = testo.trimmed();
        if (titolo.isEmpty()) {
            m.avviso(QStringLiteral("Attenzione: è necessario inserire un titolo"));
        } else if (titolo.size() > kLunghezzaTitolo) {
            m.avviso(kTitoloLungo);
        } else if (const QString p = ProblemaTestoArchivio(kIlTitolo, titolo); !p.isEmpty()) {
            m.avviso(p);
        } else {
            qint64 usato = 0;
            try {
                usato = IDPerTitolo(dm_, descrizione_, titolo);
            } catch (const db::DbError &e) {
                m.errore(QStringLiteral("Errore interno durante la lettura delle interrogazioni:\r\n") + e.messaggio());
                return std::nullopt;
            }
            // An id of 0 from IDPerTitolo means no definition holds the title.
            if (usato == 0) break;
            m.avviso(kTitoloUsato);
        }
    }

    TTabXForm &s = dm_.TabX();
    db::Transaction &tr = s.IBTransaction1;
    try {
        // The id is drawn from the generator first; when the insert then fails, the value drawn is
        // not reused.
        const qint64 id = s.ValoreGeneratore(descrizione_.generatore).toLongLong();
        // Only ID and the stored title are written now. The other fields come when Memorizza saves
        // in Inserimento mode, which is why scrivi uses UPDATE OR INSERT.
        db::Istruzione(QStringLiteral("INSERT INTO %1\n  (ID, TITOLO)\nVALUES\n  (?, ?)").arg(descrizione_.tabellaElenco),
                       {id, titoloMemorizzato(testo)})
            .esegui(s.IBDatabase1, tr);
        tr.commitRetaining();
        return id;
    } catch (const db::DbError &e) {
        annullaRetaining(tr);
        m.errore(QStringLiteral("Errore interno durante l'inserimento della nuova interrogazione:\r\n") + e.messaggio());
        return std::nullopt;
    }
}

// On success the lock stays held; the editor's Memorizza or Annulla releases it.
bool TIntScadDati::Modifica(std::optional<qint64> id) {
    if (Storico()) return false;
    if (!id) {
        dm_.messaggi().avviso(kNessunaSelezionata);
        return false;
    }
    // A lock on a row that is gone holds nothing: such a row counts as
    // deleted by someone else.
    if (!blocca(*id, true)) {
        dm_.messaggi().avviso(kInUso);
        return false;
    }
    const auto letta = leggiDopoBlocco(*id);
    // Nothing from leggiDopoBlocco means a read error, already shown; false means the row is gone.
    // Both release the lock, and only the gone row gets the in-use warning.
    if (!letta || !*letta) {
        blocca(*id, false);
        if (letta) dm_.messaggi().avviso(kInUso);
        return false;
    }
    aggiorna();
    return true;
}

// Three answers: true when present, false when gone, nothing on a read error after showing it.
std::optional<bool> TIntScadDati::leggiDopoBlocco(qint64 id) {
    try {
        return Leggi(id).has_value();
    } catch (const db::DbError &e) {
        dm_.messaggi().errore(QStringLiteral("Errore interno durante la lettura dell'interrogazione:\r\n") +
                              e.messaggio());
        return std::nullopt;
    }
}

// The lock is taken only to test that the row is free and present. It is released before the
// question, so the DELETE runs without it.
bool TIntScadDati::Elimina(std::optional<qint64> id) {
    if (Storico()) return false;
    Messaggi &m = dm_.messaggi();
    if (!id) {
        m.avviso(kNessunaSelezionata);
        return false;
    }
    const bool bloccata = blocca(*id, true);
    // A refused lock counts as false, that is, as in use.
    const std::optional<bool> letta = bloccata ? leggiDopoBlocco(*id) : std::optional<bool>(false);
    blocca(*id, false);
    if (!letta) return false; // the error is shown
    if (!*letta) {
        m.avviso(kInUso);
        return false;
    }
    // The list is refreshed before the question is asked.
    aggiorna();
    if (!m.domanda(QStringLiteral("Confermare l'eliminazione dell'interrogazione?"))) return false;

    TTabXForm &s = dm_.TabX();
    db::Transaction &tr = s.IBTransaction1;
    try {
        db::Istruzione(QStringLiteral("DELETE FROM %1\nWHERE\n  ID=?").arg(descrizione_.tabellaElenco), {*id})
            .esegui(s.IBDatabase1, tr);
        tr.commitRetaining();
        return true;
    } catch (const db::DbError &e) {
        annullaRetaining(tr);
        m.errore(QStringLiteral("Errore interno durante l'eliminazione:\r\n") + e.messaggio());
        return false;
    }
}

// The stored title, if the row still exists, and today's date as print date; every other field
// keeps its default.
DatiEditorInterrogazione TIntScadDati::PerInserimento(qint64 id) {
    DatiEditorInterrogazione dati;
    if (const auto def = Leggi(id)) dati.Titolo = def->TITOLO;
    dati.DataStampa = formati::data(QDate::currentDate());
    return dati;
}

// Null columns become empty texts, and stored numbers outside the accepted ranges fall back to the
// defaults: a TIPOREPORT outside kReportConNote..kReportBonifici becomes kReportStandard. A report
// type that disables ordering forces ordering by due date.
DatiEditorInterrogazione TIntScadDati::PerEditazione(const DefinizioneInterrogazione &def) {
    DatiEditorInterrogazione dati;
    const auto data = [](const std::optional<QDate> &d) { return d ? formati::data(*d) : QString(); };
    const auto codice = [](const std::optional<qint64> &c) { return c ? QString::number(*c) : QString(); };
    dati.Titolo = def.TITOLO;
    dati.DataStampa = data(def.DATASTAMPA);
    dati.DataScadenzaInizio = data(def.DATASCADENZAINIZIALE);
    dati.DataScadenzaFine = data(def.DATASCADENZAFINALE);
    dati.DataDocumentoInizio = data(def.DATADOCUMENTOINIZIALE);
    dati.DataDocumentoFine = data(def.DATADOCUMENTOFINALE);
    dati.CodiceCliFor = def.CODICECLIFOR.value_or(QString());
    dati.Banca = codice(def.CODICEBANCA);
    dati.Pagamento = codice(def.CODICEPAGAMENTO);
    dati.NsBanca = codice(def.CODICENSBANCA);
    dati.CodiceTipoPagamento = def.CODICETIPOPAGAMENTO;
    const int report = def.TIPOREPORT.value_or(kReportStandard);
    dati.TipoReport = report >= kReportConNote && report <= kReportBonifici ? report : kReportStandard;
    const int ordine = def.ORDINAMENTO.value_or(kOrdinaDataScadenza);
    dati.Ordinamento = ordine == kOrdinaRagioneSociale || ordine == kOrdinaNumeroFattura ? ordine : kOrdinaDataScadenza;
    const int selezione = def.SELEZIONE.value_or(kSoloNonEmessa);
    dati.Selezione = selezione >= kSoloNonPagato && selezione <= kTutto ? selezione : kSoloNonEmessa;
    const int documenti = def.SELEZIONE1.value_or(kSoloFatture);
    dati.Selezione1 = documenti >= kSoloFatture && documenti <= kFattureENoteCredito ? documenti : kSoloFatture;
    // Only the stored value 1 reads as true.
    dati.NoteCreditoDetr = def.NOTECREDITODETR.value_or(0) == 1;
    if (!OrdinamentoAbilitato(dati.TipoReport)) dati.Ordinamento = kOrdinaDataScadenza;
    return dati;
}

// Counts rows with that CODICE in a read transaction of its own, committed at the end. Numeric
// codes are bound as integers, text codes through kParametroTesto. A database error propagates to
// the caller.
bool TIntScadDati::esiste(const QString &tabella, const QString &codice, bool numerico) {
    db::Connection &c = dm_.TabX().IBDatabase1;
    db::Transaction tr(c, db::kMascheraLettura);
    const QString parametro = numerico ? QStringLiteral("?") : db::kParametroTesto;
    db::Istruzione conta(QStringLiteral("SELECT\n  COUNT(*)\nFROM\n  %1\nWHERE\n  CODICE=%2").arg(tabella, parametro),
                         {numerico ? db::Valore(codice.toLongLong()) : db::Valore(codice)});
    auto q = conta.apri(c, tr);
    const bool trovato = q->fetch() && q->intero64(0) > 0;
    q->close();
    tr.commit();
    return trovato;
}

// Order of checks: dates, person, the three codes, title. The first failure sets CampoErrato and
// returns its warning; nothing means valid. Database errors from the lookups propagate to
// Memorizza.
std::optional<QString> TIntScadDati::controlla(qint64 id, const DatiEditorInterrogazione &dati) {
    const struct {
        const QString &testo;
        CampoInterrogazione campo;
        const char *nome;
    } date[] = {
        {dati.DataStampa, CampoInterrogazione::DataStampa, "Data stampa"},
        {dati.DataScadenzaInizio, CampoInterrogazione::DataScadenzaInizio, "Data scadenza inizio"},
        {dati.DataScadenzaFine, CampoInterrogazione::DataScadenzaFine, "Data scadenza fine"},
        {dati.DataDocumentoInizio, CampoInterrogazione::DataDocumentoInizio, "Data documento inizio"},
        {dati.DataDocumentoFine, CampoInterrogazione::DataDocumentoFine, "Data documento fine"},
    };
    for (const auto &d : date) {
        bool valida = true;
        dataDigitata(d.testo, valida);
        if (!valida) {
            CampoErrato = d.campo;
            return QStringLiteral("Attenzione: impostare una data valida per ") + QString::fromUtf8(d.nome);
        }
    }

    // A blank person code is not looked up.
    if (const auto persona = testoDigitato(dati.CodiceCliFor)) {
        const bool clienti = descrizione_.tipo == 0;
        if (!esiste(descrizione_.tabellaPersone, *persona, false)) {
            CampoErrato = CampoInterrogazione::CodiceCliFor;
            return clienti ? QStringLiteral("Attenzione: il cliente impostato non esiste")
                           : QStringLiteral("Attenzione: il fornitore impostato non esiste");
        }
    }

    const struct {
        const QString &testo;
        CampoInterrogazione campo;
        const char *tabella;
        const char *nome;
        const char *mancante;
    } codici[] = {
        {dati.Banca, CampoInterrogazione::Banca, "BANCHE", "Banca", "Attenzione: la banca impostata non esiste"},
        {dati.Pagamento, CampoInterrogazione::Pagamento, "PAGAMENT", "Pagamento",
         "Attenzione: il pagamento impostato non esiste"},
        {dati.NsBanca, CampoInterrogazione::NsBanca, "BANCHE", "Cod. Ns. Banca",
         "Attenzione: la ns. banca impostata non esiste"},
    };
    // Example: "12a" for Banca gives the invalid-code warning; "99" absent from BANCHE gives "la
    // banca impostata non esiste".
    for (const auto &c : codici) {
        bool valido = true;
        const auto codice = codiceDigitato(c.testo, valido);
        if (!valido) {
            CampoErrato = c.campo;
            return QStringLiteral("Attenzione: impostare un codice valido per ") + QString::fromUtf8(c.nome);
        }
        if (codice && !esiste(QString::fromLatin1(c.tabella), QString::number(*codice), true)) {
            CampoErrato = c.campo;
            return QString::fromUtf8(c.mancante);
        }
    }

    const QString titolo = dati.Titolo.trimmed();
    if (titolo.isEmpty()) {
        CampoErrato = CampoInterrogazione::Titolo;
        return QStringLiteral("Attenzione: specificare un titolo");
    }
    // The editor cuts the title to its length; a longer one (typed anywhere
    // else) is refused as at creation.
    if (titolo.size() > kLunghezzaTitolo) {
        CampoErrato = CampoInterrogazione::Titolo;
        return kTitoloLungo;
    }
    if (const QString p = ProblemaTestoArchivio(kIlTitolo, titolo); !p.isEmpty()) {
        CampoErrato = CampoInterrogazione::Titolo;
        return p;
    }
    // Another definition with the same title, as committed by anyone.
    db::Connection &c = dm_.TabX().IBDatabase1;
    db::Transaction tr(c, db::kMascheraLettura);
    // The count excludes the definition's own id, so saving under an unchanged title passes. The
    // title is compared in its stored form.
    auto q = db::Istruzione(QStringLiteral("SELECT\n  COUNT(*)\nFROM\n  %1\nWHERE\n  TITOLO=%2\n  AND\n  ID<>?")
                                .arg(descrizione_.tabellaElenco, db::kParametroTesto),
                            {titoloMemorizzato(titolo), id})
                 .apri(c, tr);
    const bool usato = q->fetch() && q->intero64(0) > 0;
    q->close();
    tr.commit();
    if (usato) {
        CampoErrato = CampoInterrogazione::Titolo;
        return kTitoloUsato;
    }
    return std::nullopt;
}

// The settings are brought into range again before writing. On failure a DbError carrying a text
// ready for display is thrown.
void TIntScadDati::scrivi(qint64 id, ModoInterrogazione modo, const DatiEditorInterrogazione &dati) {
    bool ok = true;
    // The texts were already validated by controlla; empty ones become NULL.
    const auto data = [&ok](const QString &t) { return db::Valore(dataDigitata(t, ok)); };
    const auto codice = [&ok](const QString &t) { return db::Valore(codiceDigitato(t, ok)); };
    const int report = dati.TipoReport >= kReportStandard && dati.TipoReport <= kReportBonifici ? dati.TipoReport
                                                                                                 : kReportStandard;
    // "Totali" lists by due date whatever ordering the editor held.
    const int ordine = !OrdinamentoAbilitato(report) ? kOrdinaDataScadenza
                       : dati.Ordinamento == kOrdinaRagioneSociale || dati.Ordinamento == kOrdinaNumeroFattura
                           ? dati.Ordinamento
                           : kOrdinaDataScadenza;
    const int selezione = dati.Selezione >= kSoloNonEmessa && dati.Selezione <= kTutto ? dati.Selezione : kSoloNonEmessa;
    const int documenti =
        dati.Selezione1 >= kSoloFatture && dati.Selezione1 <= kFattureENoteCredito ? dati.Selezione1 : kSoloFatture;

    // colonne and valori pair by position: both the INSERT and the SET list depend on the two
    // orders matching.
    const QStringList colonne{QStringLiteral("TITOLO"),
                              QStringLiteral("DATASTAMPA"),
                              QStringLiteral("DATASCADENZAINIZIALE"),
                              QStringLiteral("DATASCADENZAFINALE"),
                              QStringLiteral("DATADOCUMENTOINIZIALE"),
                              QStringLiteral("DATADOCUMENTOFINALE"),
                              QStringLiteral("CODICECLIFOR"),
                              QStringLiteral("CODICEBANCA"),
                              QStringLiteral("CODICEPAGAMENTO"),
                              QStringLiteral("CODICETIPOPAGAMENTO"),
                              QStringLiteral("CODICENSBANCA"),
                              QStringLiteral("TIPOREPORT"),
                              QStringLiteral("ORDINAMENTO"),
                              QStringLiteral("SELEZIONE"),
                              QStringLiteral("SELEZIONE1"),
                              QStringLiteral("NOTECREDITODETR")};
    const db::Valori valori{titoloMemorizzato(dati.Titolo),
                      data(dati.DataStampa),
                      data(dati.DataScadenzaInizio),
                      data(dati.DataScadenzaFine),
                      data(dati.DataDocumentoInizio),
                      data(dati.DataDocumentoFine),
                      db::Valore(testoDigitato(dati.CodiceCliFor)),
                      codice(dati.Banca),
                      codice(dati.Pagamento),
                      db::Valore(dati.CodiceTipoPagamento),
                      codice(dati.NsBanca),
                      report,
                      ordine,
                      selezione,
                      documenti,
                      dati.NoteCreditoDetr ? 1 : 0};

    TTabXForm &s = dm_.TabX();
    db::Transaction &tr = s.IBTransaction1;
    try {
        // UPDATE OR INSERT matching ID writes the row whether or not Nuovo's row is still there.
        if (modo == ModoInterrogazione::Inserimento) {
            // A new definition whose first save failed has lost its row (it
            // is removed then, as on cancel): the next save puts it back.
            QStringList segnaposti;
            for (int i = 0; i < colonne.size(); ++i) segnaposti << QStringLiteral("?");
            db::Istruzione(QStringLiteral("UPDATE OR INSERT INTO %1\n  (ID, %2)\nVALUES\n  (:ID, %3)\nMATCHING (ID)")
                               .arg(descrizione_.tabellaElenco, colonne.join(QStringLiteral(", ")),
                                    segnaposti.join(QStringLiteral(", "))),
                           valori)
                .imposta(QStringLiteral("ID"), id)
                .esegui(s.IBDatabase1, tr);
        } else {
            // Exactly one row must be updated; 0 means the definition was deleted meanwhile.
            const int scritte =
                db::Istruzione(QStringLiteral("UPDATE %1 SET\n  %2\nWHERE\n  ID=:ID")
                                   .arg(descrizione_.tabellaElenco, colonne.join(QStringLiteral("=?,\n  ")) +
                                                                        QStringLiteral("=?")),
                               valori)
                    .imposta(QStringLiteral("ID"), id)
                    .esegui(s.IBDatabase1, tr);
            // Nothing written must not read as saved.
            if (scritte != 1)
                throw db::DbError(QStringLiteral("l'interrogazione con ID %1 non esiste più").arg(id));
        }
        tr.commitRetaining();
    } catch (const db::DbError &e) {
        annullaRetaining(tr);
        QString testo = QStringLiteral("Errore interno durante il salvataggio dei dati:\r\n") + e.messaggio();
        // A failed first save of a new definition also deletes its row, as Annulla does. If that
        // fails too, the message names the id to delete by hand. The rethrown error keeps the
        // original error codes.
        if (modo == ModoInterrogazione::Inserimento) {
            try {
                db::Istruzione(QStringLiteral("DELETE FROM %1\nWHERE\n  ID=?").arg(descrizione_.tabellaElenco), {id})
                    .esegui(s.IBDatabase1, tr);
                tr.commitRetaining();
            } catch (const db::DbError &e2) {
                annullaRetaining(tr);
                testo = QStringLiteral("Errore interno durante l'annullamento:\r\n") + e2.messaggio() +
                        QStringLiteral("\r\n\r\nCancellare manualmente il record con ID ") + QString::number(id);
            }
        }
        throw db::DbError(testo, e.codici(), e.sqlcode());
    }
}

// History mode and Lista mode return false. CampoErrato is reset first, so it names a field only
// after a refusal.
bool TIntScadDati::Memorizza(qint64 id, ModoInterrogazione modo, const DatiEditorInterrogazione &dati) {
    if (Storico() || modo == ModoInterrogazione::Lista) return false;
    CampoErrato = CampoInterrogazione::Nessuno;
    Messaggi &m = dm_.messaggi();
    try {
        if (const auto rifiuto = controlla(id, dati)) {
            m.avviso(*rifiuto);
            return false;
        }
    } catch (const db::DbError &e) {
        m.errore(QStringLiteral("Errore interno durante il salvataggio dei dati:\r\n") + e.messaggio());
        return false;
    }
    // The lock is a pending update of the row in a transaction of its own:
    // it is released before the main transaction writes the row, and taken
    // again when the editor stays open.
    blocca(id, false);
    try {
        scrivi(id, modo, dati);
        return true;
    } catch (const db::DbError &e) {
        // Only Editazione takes the lock back, since the editor stays open on the row being
        // edited.
        if (modo == ModoInterrogazione::Editazione) blocca(id, true);
        m.errore(e.messaggio());
        return false;
    }
}

// The lock is released in every mode; a new definition's row is also deleted, and if that fails
// the message names the id to delete by hand.
void TIntScadDati::Annulla(qint64 id, ModoInterrogazione modo) {
    if (Storico()) return;
    blocca(id, false);
    if (modo != ModoInterrogazione::Inserimento) return;
    TTabXForm &s = dm_.TabX();
    db::Transaction &tr = s.IBTransaction1;
    try {
        db::Istruzione(QStringLiteral("DELETE FROM %1\nWHERE\n  ID=?").arg(descrizione_.tabellaElenco), {id})
            .esegui(s.IBDatabase1, tr);
        tr.commitRetaining();
    } catch (const db::DbError &e) {
        annullaRetaining(tr);
        dm_.messaggi().errore(QStringLiteral("Errore interno:\r\n") + e.messaggio() +
                              QStringLiteral("\r\n\r\ncancellare manualmente il record con ID ") + QString::number(id));
    }
}

// A definition that is gone counts 0; otherwise soloTeste is passed through to the counting query.
qint64 TIntScadDati::Conteggio(qint64 id, bool soloTeste) {
    const auto def = Leggi(id);
    if (!def) return 0;
    return EditaSca_ConteggioInterrogazione(dm_.TabX().IBDatabase1, descrizione_, *def, soloTeste);
}

void TIntScadDati::aggiorna() {
    // Without an Aggiornamento callback, the main transaction is restarted instead.
    if (Aggiornamento) Aggiornamento();
    else RiavviaTransazione();
}

void TIntScadDati::RiavviaTransazione() {
    db::riavviaTransazione(dm_.TabX().IBTransaction1);
}
