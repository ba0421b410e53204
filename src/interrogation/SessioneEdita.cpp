#include "SessioneEdita.h"

#include "Avanzamento.h"
#include "DMQuiralF.h"
#include "Errore.h"
#include "Formati.h"
#include "GiroEffetti.h"
#include "Messaggi.h"
#include "TabX.h"
#include "TabelleRate.h"

#include <Connection.h>
#include <DbError.h>
#include <Statement.h>
#include <Utilita.h>

#include <QLocale>

#include <vector>

using namespace interrogazioni;

namespace {

const QString kNessunaSelezionata = QStringLiteral("Nessuna interrogazione selezionata");
const QString kInterrogazioneInUso = QStringLiteral(
    "Attenzione: l'interrogazione selezionata è in uso da parte di un altro utente o è stata eliminata");
const QString kScadenzeInEditazione = QStringLiteral(
    "Attenzione: una o più scadenze tra quelle selezionate è già in editazione da parte di un altro utente");
const QString kErroreAzzeramento =
    QStringLiteral("Errore interno durante l'azzeramento della sessione di editazione scadenze:\r\n");
const QString kErroreInizializzazione =
    QStringLiteral("Errore interno durante l'inizializzazione della sessione di editazione scadenze:\r\n");
const QString kErroreSalvataggio = QStringLiteral("Errore interno durante il salvataggio dei dati:\r\n");
const QString kErroreAggiornamento = QStringLiteral("Errore interno durante l'aggiornamento delle scadenze:\r\n");
const QString kBloccoPerso = QStringLiteral(
    "Attenzione: un altro utente ha preso in editazione una o più scadenze della sessione. Le registrazioni scritte "
    "fin qui restano in contabilità con le loro scadenze segnate; le altre non sono state scritte");

const QString kGeneratoreSessioni = QStringLiteral("CODICESESSIONEEDITASCACOUNTER");
const QString kRegistrazioni = QStringLiteral("EDITASCASESSIONI");

// The document identity of an installment: never changed by a write-back.
const QStringList kIdentita{QStringLiteral("CODICEINTERNO"),  QStringLiteral("DATADOCUMENTO"),
                            QStringLiteral("NUMERODOCUMENTO"), QStringLiteral("LINEADOCUMENTO"),
                            QStringLiteral("NUMERORATA"),      QStringLiteral("IDDOCUMENTO"),
                            QStringLiteral("CODICEPERSONA")};

// The columns a session shares with its side's installment table, in the
// table's order: what the fill copies and the write-back writes.
QStringList colonneCondivise(int tipo) { return rate::ColonneComuni(rate::DelTipo(tipo), rate::Tabella::EditaSca); }

void annullaRetaining(db::Transaction &tr) {
    try {
        if (tr.active()) tr.rollbackRetaining();
    } catch (const db::DbError &) {
        // The transaction is lost with its connection: nothing left to undo.
    }
}

void annulla(db::Transaction &tr) {
    try {
        if (tr.active()) tr.rollback();
    } catch (const db::DbError &) {
        // The handle is forgotten even when the server fails to end it.
    }
}

// Registers a session code as live: the row is inserted and left
// uncommitted in 'tr', which stays open.
void inserisciRegistrazione(db::Connection &connessione, db::Transaction &tr, qint64 codice) {
    if (!tr.active()) tr.start();
    db::Istruzione(QStringLiteral("INSERT INTO %1 (CODICESESSIONE) VALUES (?)").arg(kRegistrazioni), {codice})
        .esegui(connessione, tr);
}

QString siNo(bool si) { return si ? QStringLiteral("SI") : QStringLiteral("NO"); }

} // namespace

ColoreRigaSessione ColoreRiga(int raggruppato, int pagato, int emessa) {
    if (raggruppato > 0) return ColoreRigaSessione::Raggruppata;
    if (pagato == 1 || pagato == 3) return ColoreRigaSessione::Pagata;
    if (pagato == 2) return ColoreRigaSessione::Insoluta;
    if (emessa > 0) return ColoreRigaSessione::Emessa;
    return ColoreRigaSessione::Normale;
}

TSessioneEditaScad::TSessioneEditaScad(TDataModuleQuiralF &dm, int tipo, bool storico)
    : dm_(dm), tipo_(interrogazioni::Descrizione(tipo, storico).tipo), storico_(storico), editor_(dm, tipo_),
      registrazione_(dm.TabX().IBDatabase1, db::kMascheraConcurrencyNoWait) {}

TSessioneEditaScad::~TSessioneEditaScad() {
    // The locks live in the data module's slots: they are released here so
    // that the window's data module does not keep them. The work rows are
    // not cleared: a window that closes with its session open has already
    // lost it, and the clearing of abandoned sessions will take them.
    if (bloccoScadenze_) BloccaScadenze(false);
    if (bloccoInterrogazione_) BloccaInterrogazione(idInterrogazione_, false);
    annulla(registrazione_);
}

const DescrizioneInterrogazioni &TSessioneEditaScad::Descrizione() const {
    return interrogazioni::Descrizione(tipo_, storico_);
}

QString TSessioneEditaScad::DomandaApertura(qint64 scadenze) {
    return QStringLiteral("Trovate ") + QLocale(QLocale::Italian, QLocale::Italy).toString(scadenze) +
           QStringLiteral(" scadenze: procedere all'editazione?");
}

// ---- Opening ----

bool TSessioneEditaScad::BloccaInterrogazione(qint64 id, bool prendi) {
    if (storico_) return true;
    const QString chiave = QString::number(id);
    const bool ok = tipo_ == 0 ? dm_.CheckLockIntScaC(chiave, prendi) : dm_.CheckLockIntScaF(chiave, prendi);
    bloccoInterrogazione_ = prendi && ok;
    return ok;
}

bool TSessioneEditaScad::BloccaScadenze(bool prendi) {
    if (storico_) return true;
    const QString chiave = QString::number(codice_);
    auto blocca = [&](bool p) {
        return tipo_ == 0 ? dm_.CheckLockEditaScaCli(chiave, p) : dm_.CheckLockEditaScaFor(chiave, p);
    };
    const bool ok = blocca(prendi);
    bloccoScadenze_ = prendi && ok;
    return ok;
}

// The work rows were copied before the installments were locked: an
// installment another user changed and committed in between would be
// written back with its old values. Now that they are locked nobody can
// change them, and a transaction started now sees them as they stay: the
// work rows that differ are brought up to date, in one statement that
// reads every row but writes only those.
void TSessioneEditaScad::aggiornaDaScadenze() {
    QStringList colonne = colonneCondivise(tipo_);
    colonne.removeAll(QStringLiteral("CODICEINTERNO"));
    QStringList diversi, assegnazioni;
    for (const QString &c : colonne) {
        diversi << QStringLiteral("A.%1 IS DISTINCT FROM E.%1").arg(c);
        assegnazioni << QStringLiteral("  %1=S.%1").arg(c);
    }
    const QString tabella = rate::Nome(rate::DelTipo(tipo_));
    const db::Istruzione aggiorna(
        QStringList{QStringLiteral("MERGE INTO EDITASCA B"), QStringLiteral("USING ("),
                    QStringLiteral("  SELECT A.* FROM ") + tabella + QStringLiteral(" A"),
                    QStringLiteral("    JOIN EDITASCA E ON E.CODICEINTERNO=A.CODICEINTERNO"),
                    QStringLiteral("  WHERE E.CODICESESSIONE=?"),
                    QStringLiteral("    AND (") + diversi.join(QStringLiteral("\n      OR ")) + QLatin1Char(')'),
                    QStringLiteral(") S"),
                    QStringLiteral("ON B.CODICESESSIONE=? AND B.CODICEINTERNO=S.CODICEINTERNO"),
                    QStringLiteral("WHEN MATCHED THEN UPDATE SET")}
            << assegnazioni.join(QStringLiteral(",\n")).split(QLatin1Char('\n')),
        {codice_, codice_});
    db::Connection &c = dm_.TabX().IBDatabase1;
    db::Transaction tr(c, db::kMascheraConcurrencyNoWait);
    tr.start();
    aggiorna.esegui(c, tr);
    tr.commit();
}

qint64 TSessioneEditaScad::NuovoCodiceSessione() {
    db::Connection &c = dm_.TabX().IBDatabase1;
    annulla(registrazione_);
    codice_ = db::valoreGeneratoreConPasso(c, kGeneratoreSessioni, 1);
    // An archive made before sessions were registered has no table for
    // them: its sessions run unregistered, and nobody clears anything.
    if (db::esisteTabella(c, kRegistrazioni)) {
        try {
            inserisciRegistrazione(c, registrazione_, codice_);
        } catch (...) {
            annulla(registrazione_);
            throw;
        }
    }
    return codice_;
}

void TSessioneEditaScad::EditaScad_AzzeraSessione() {
    if (codice_ == 0) return;
    db::Connection &c = dm_.TabX().IBDatabase1;
    db::Transaction tr(c, db::kMascheraConcurrencyNoWait);
    tr.start();
    db::Istruzione(QStringLiteral("DELETE FROM EDITASCA\nWHERE\n  CODICESESSIONE=?"), {codice_}).esegui(c, tr);
    tr.commit();
}

void TSessioneEditaScad::EditaScad_InizializzaSessione(const DefinizioneInterrogazione &def) {
    db::Connection &c = dm_.TabX().IBDatabase1;
    const QStringList comuni = colonneCondivise(tipo_);
    QStringList destinazione{QStringLiteral("CODICESESSIONE"), QStringLiteral("NRIGA")};
    QStringList espressioni{QStringLiteral("CAST(? AS INTEGER)"), kColonnaPosizione};
    destinazione << comuni;
    espressioni << comuni;
    {
        db::Transaction tr(c, db::kMascheraConcurrencyNoWait);
        tr.start();
        ComponiSQLInterrogazioneNumerata(Descrizione(), def)
            .inserimentoIn(QStringLiteral("EDITASCA"), destinazione, espressioni, {codice_})
            .esegui(c, tr);
        tr.commit();
    }
    azzeraOrdinamentoGriglia();
}

// The session grid lists the rows by NRIGA when it opens: the user's
// stored sort of that grid is replaced by NRIGA alone. Only the look of
// the grid depends on it, so a failure here does not stop the session.
void TSessioneEditaScad::azzeraOrdinamentoGriglia() {
    TTabXForm &s = dm_.TabX();
    db::Transaction &tr = s.IBTransaction1;
    const db::Valori chiave{TDataModuleQuiralF::kCodiceProgetto, Descrizione().situazioneSessione, s.GetNumUser()};
    try {
        if (!tr.active()) tr.start();
        db::Istruzione(QStringLiteral("UPDATE STOASP1 SET\n  ORDINAMENTO=NULL\nWHERE\n  CODICEPROGETTO=?\n"
                                      "  AND CODICESITUAZIONE=?\n  AND CODICEUTENTE=?"),
                       chiave)
            .esegui(s.IBDatabase1, tr);
        db::Valori nriga = chiave;
        nriga.emplace_back(QStringLiteral("NRIGA"));
        db::Istruzione(QStringLiteral("UPDATE STOASP1 SET\n  ORDINAMENTO=10\nWHERE\n  CODICEPROGETTO=?\n"
                                      "  AND CODICESITUAZIONE=?\n  AND CODICEUTENTE=?\n  AND NOMECAMPO=?"),
                       nriga)
            .esegui(s.IBDatabase1, tr);
        tr.commitRetaining();
    } catch (const db::DbError &) {
        annullaRetaining(tr);
    }
}

// Everything the session holds goes: the installment and interrogation
// locks, the work rows copied so far, the registration. Used when an
// opening stops half-way.
void TSessioneEditaScad::abbandona() {
    rilasciaTutto();
    try {
        EditaScad_AzzeraSessione();
    } catch (const db::DbError &) {
        // Left to the clearing of abandoned sessions: the registration
        // ends below, so the rows are clearly nobody's.
    }
    annulla(registrazione_);
    codice_ = 0;
}

void TSessioneEditaScad::rilasciaTutto() {
    if (bloccoScadenze_) BloccaScadenze(false);
    if (bloccoInterrogazione_) BloccaInterrogazione(idInterrogazione_, false);
}

bool TSessioneEditaScad::Apri(std::optional<qint64> idInterrogazione, Avanzamento &avanzamento) {
    return Apri(idInterrogazione, avanzamento, Apertura{});
}

bool TSessioneEditaScad::Apri(std::optional<qint64> idInterrogazione, Avanzamento &avanzamento,
                              const Apertura &apertura) {
    Messaggi &m = dm_.messaggi();
    db::Connection &c = dm_.TabX().IBDatabase1;
    if (aperta_) return true;
    if (!idInterrogazione) {
        m.avviso(kNessunaSelezionata);
        return false;
    }
    idInterrogazione_ = *idInterrogazione;
    if (!storico_ && !BloccaInterrogazione(idInterrogazione_, true)) {
        m.avviso(kInterrogazioneInUso);
        return false;
    }

    std::optional<DefinizioneInterrogazione> def;
    try {
        def = LeggiDefinizione(c, Descrizione(), idInterrogazione_);
        if (!def) {
            rilasciaTutto();
            m.avviso(storico_ ? kNessunaSelezionata : kInterrogazioneInUso);
            return false;
        }
        const qint64 scadenze = EditaSca_ConteggioInterrogazione(c, Descrizione(), *def, apertura.soloTeste);
        if (scadenze == 0) {
            rilasciaTutto();
            m.avviso(storico_ ? QStringLiteral("Non sono stati trovati dettagli per questa storicizzazione")
                              : QStringLiteral("Non sono state trovate scadenze con i criteri impostati "
                                               "nell'interrogazione corrente"));
            return false;
        }
        const bool conferma = apertura.conferma ? apertura.conferma(*def, scadenze)
                                                : storico_ || m.domanda(DomandaApertura(scadenze));
        if (!conferma) {
            rilasciaTutto();
            return false;
        }
    } catch (const db::DbError &e) {
        rilasciaTutto();
        m.errore(kErroreInizializzazione + e.messaggio());
        return false;
    }

    FaseAvanzamento fase(avanzamento, QStringLiteral("Caricamento scadenze"));
    try {
        NuovoCodiceSessione();
    } catch (const db::DbError &e) {
        abbandona();
        m.errore(kErroreInizializzazione + e.messaggio());
        return false;
    }
    try {
        PulisciSessioniAbbandonate(c);
    } catch (const db::DbError &) {
        // Clearing others' leftovers is no reason to refuse this session.
    }
    try {
        EditaScad_AzzeraSessione();
    } catch (const db::DbError &e) {
        abbandona();
        m.errore(kErroreAzzeramento + e.messaggio());
        return false;
    }
    avanzamento.posizione(10);
    try {
        EditaScad_InizializzaSessione(*def);
    } catch (const db::DbError &e) {
        abbandona();
        m.errore(kErroreInizializzazione + e.messaggio());
        return false;
    }
    avanzamento.posizione(60);
    try {
        if (!BloccaScadenze(true)) {
            abbandona();
            m.avviso(kScadenzeInEditazione);
            return false;
        }
        avanzamento.posizione(80);
        if (!storico_) aggiornaDaScadenze();
    } catch (const db::DbError &e) {
        abbandona();
        m.errore(kErroreInizializzazione + e.messaggio());
        return false;
    }
    avanzamento.posizione(100);
    aperta_ = true;
    Modificato = false;
    GiroCassaEffetti = TGiroEffettiBanca(*this).CheckGiroCassaEffetti();
    return true;
}

// ---- The session's rows ----

db::Istruzione TSessioneEditaScad::IstruzioneGriglia() const {
    return db::Istruzione(QStringList{QStringLiteral("SELECT"), QStringLiteral("  *"), QStringLiteral("FROM"),
                                      QStringLiteral("  EDITASCA"), QStringLiteral("WHERE"),
                                      QStringLiteral("  CODICESESSIONE=?")},
                          {codice_});
}

qint64 TSessioneEditaScad::TotaleScadenze() {
    db::Transaction &tr = dm_.TabX().IBTransaction1;
    return IstruzioneGriglia().conta(dm_.TabX().IBDatabase1, tr);
}

std::optional<scadenze::RigaScadenza> TSessioneEditaScad::LeggiRiga(qint64 codiceInterno) {
    db::Transaction &tr = dm_.TabX().IBTransaction1;
    db::Istruzione riga = IstruzioneGriglia();
    riga.aggiungiCondizione(QStringLiteral("(CODICEINTERNO=?)"), {codiceInterno});
    auto q = riga.apri(dm_.TabX().IBDatabase1, tr);
    if (!q->fetch()) return std::nullopt;
    scadenze::RigaScadenza r;
    for (int i = 0; i < q->numeroColonne(); ++i) r.insert(q->nomeColonna(i).toUpper(), q->valore(i));
    q->close();
    return r;
}

TCampiScadEdit2 TSessioneEditaScad::CampiDaRiga(const scadenze::RigaScadenza &riga) {
    auto testo = [&riga](const char *colonna, bool importo = false) -> QString {
        const QVariant v = riga.value(QLatin1String(colonna));
        if (!v.isValid() || v.isNull()) return {};
        switch (v.typeId()) {
        case QMetaType::QDate: return formati::data(v.toDate());
        case QMetaType::Double:
        case QMetaType::Float: return formati::numero(v.toDouble(), importo ? 2 : 15);
        default: return v.toString();
        }
    };
    auto spuntato = [&](const char *colonna) { return testo(colonna) == QLatin1String("1"); };
    TCampiScadEdit2 c;
    c.DataDocumento = testo("DATADOCUMENTO");
    c.NumeroDocumento = testo("NUMERODOCUMENTO");
    c.LineaDocumento = testo("LINEADOCUMENTO");
    c.IDDocumento = testo("IDDOCUMENTO");
    c.NumeroRata = testo("NUMERORATA");
    c.CodicePersona = testo("CODICEPERSONA");
    c.DataScadenza = testo("DATASCADENZA");
    c.TotaleRate = testo("TOTALERATE");
    c.ImportoRata = testo("IMPORTORATA", true);
    c.ImportoDocumento = testo("IMPORTODOCUMENTO", true);
    c.CodiceBanca = testo("CODICEBANCAAPPOGGIO");
    c.DescrizioneBanca = testo("DESCRIZIONEBANCA");
    c.ABI = testo("CODICEBANCAABI");
    c.CAB = testo("CODICESPORTELLOCAB");
    c.CIN = testo("CIN");
    c.ContoCorrente = testo("NCONTOCORRENTE");
    c.IBAN = testo("CODICEIBAN");
    c.CodicePagamento = testo("CODICEPAGAMENTO");
    c.TipoPagamento = TScadEdit2Dati::LeggiIntero(testo("TIPOPAGAMENTO"));
    c.CodiceNsBanca = testo("CODICENSBANCA");
    c.Note = testo("NOTE");
    c.TipoDocumento = testo("TIPODOC") == QLatin1String("1") ? 1 : 0;
    c.EmessaRichPagamento = spuntato("EMESSARICHIESTAPAGAMENTO");
    const int pagato = TScadEdit2Dati::LeggiIntero(testo("PAGATO")).value_or(0);
    c.Pagato = pagato >= 0 && pagato <= 3 ? pagato : 0;
    c.Contabilizzato = spuntato("CONTABILIZZATO");
    c.IDContabilizzato = testo("ID_CONTABILIZZATO");
    c.ContabilizzatoIns = spuntato("CONTABILIZZATO_INS");
    c.IDContabilizzatoIns = testo("ID_CONTABILIZZATO_INS");
    c.ContabilizzatoPagIns = spuntato("CONTABILIZZATO_PAGINS");
    c.IDContabilizzatoPagIns = testo("ID_CONTABILIZZATO_PAGINS");
    c.IDGiroEffetto = testo("ID_GIRO_EFFETTO_A_BANCA");
    c.Raggruppato = spuntato("RAGGRUPPATO");
    c.CodiceRaggruppamento = testo("CODICEINTRAGGRUPP");
    return c;
}

// ---- Editing one installment ----

std::optional<TControlloScadEdit2> TSessioneEditaScad::Controlla(const TCampiScadEdit2 &campi) {
    if (auto rifiuto = editor_.ControllaRata(campi)) return rifiuto;
    if (campi.Raggruppato && campi.Pagato == 1)
        return TControlloScadEdit2{
            QStringLiteral("Attenzione: non è ammesso settare pagata una scadenza che fa parte di un raggruppamento"),
            CampoScadEdit2::Raggruppato};
    return TScadEdit2Dati::ControllaIdentificativi(campi, Clienti());
}

bool TSessioneEditaScad::Memorizza(TCampiScadEdit2 &campi, qint64 codiceInterno, CampoScadEdit2 *campoErrato) {
    if (campoErrato) *campoErrato = CampoScadEdit2::Nessuno;
    if (storico_ || !aperta_) return false;
    Messaggi &m = dm_.messaggi();
    std::optional<TControlloScadEdit2> rifiuto;
    try {
        rifiuto = Controlla(campi);
    } catch (const db::DbError &e) {
        throw Errore(kErroreSalvataggio + e.messaggio());
    }
    if (rifiuto) {
        m.avviso(rifiuto->Messaggio);
        if (campoErrato) *campoErrato = rifiuto->Campo;
        return false;
    }
    if (TScadEdit2Dati::RaggruppamentoDaChiedere(campi) &&
        m.domanda(QStringLiteral("Il flag raggruppato risulta deselezionato.\r\n"
                                 "Posso eliminare il valore in codice raggruppamento?")))
        campi.CodiceRaggruppamento.clear();

    // Every column of the editor, as the installment editor writes them
    // (the remittance's for customer sessions only), but the person: it is
    // shown, not edited.
    QStringList colonne;
    db::Valori valori;
    for (auto &[colonna, valore] : TScadEdit2Dati::ValoriAggiornati(campi, tipo_)) {
        if (colonna == QLatin1String("CODICEPERSONA")) continue;
        colonne << colonna;
        valori.push_back(valore);
    }
    valori.emplace_back(codiceInterno);
    valori.emplace_back(codice_);
    TTabXForm &s = dm_.TabX();
    db::Transaction &tr = s.IBTransaction1;
    QString errore;
    try {
        if (!tr.active()) tr.start();
        const int righe = db::Istruzione(rate::Aggiornamento(rate::Tabella::EditaSca, colonne) +
                                             QStringLiteral("\n  AND CODICESESSIONE=?"),
                                         valori)
                              .esegui(s.IBDatabase1, tr);
        if (righe == 1) {
            tr.commitRetaining();
            Modificato = true;
            return true;
        }
        errore = QStringLiteral("la scadenza con CODICEINTERNO \"%1\" non è nella sessione").arg(codiceInterno);
    } catch (const db::DbError &e) {
        errore = e.messaggio();
    }
    annullaRetaining(tr);
    throw Errore(kErroreSalvataggio + errore);
}

// ---- Closing ----

void TSessioneEditaScad::EditaStad_SalvaSessione() {
    if (storico_ || codice_ == 0) return;
    const QStringList comuni = colonneCondivise(tipo_);
    QStringList aggiornate;
    for (const QString &c : comuni)
        if (!kIdentita.contains(c) && c != QLatin1String("RIEMISSIONE")) aggiornate << QStringLiteral("  %1=B.%1").arg(c);
    QStringList valori;
    for (const QString &c : comuni) valori << QStringLiteral("B.") + c;

    // Only the rows the session added (grouping heads, which have no place
    // in the interrogation's order) are inserted: a row copied from an
    // installment that someone deleted is not brought back.
    const db::Istruzione merge(
        QStringList{QStringLiteral("MERGE INTO ") + rate::Nome(rate::DelTipo(tipo_)) + QStringLiteral(" A"),
                    QStringLiteral("USING ("), QStringLiteral("  SELECT * FROM EDITASCA WHERE CODICESESSIONE=?"),
                    QStringLiteral(") B"), QStringLiteral("ON A.CODICEINTERNO=B.CODICEINTERNO"),
                    QStringLiteral("WHEN MATCHED THEN UPDATE SET")}
            << aggiornate.join(QStringLiteral(",\n")).split(QLatin1Char('\n'))
            << QStringList{QStringLiteral("WHEN NOT MATCHED AND B.NRIGA IS NULL THEN INSERT"),
                           QStringLiteral("  (") + comuni.join(QStringLiteral(", ")) + QLatin1Char(')'),
                           QStringLiteral("VALUES"),
                           QStringLiteral("  (") + valori.join(QStringLiteral(", ")) + QLatin1Char(')')},
        {codice_});

    db::Connection &c = dm_.TabX().IBDatabase1;
    if (bloccoScadenze_) {
        // The write runs in the transaction that holds the installments'
        // lock, which reads the session's rows as committed now: its commit
        // writes them and releases the lock at once. A failed MERGE undoes
        // itself alone, and the installments stay locked.
        db::Transaction &blocco = tipo_ == 0 ? dm_.TransactionLockEditaScaCli : dm_.TransactionLockEditaScaFor;
        merge.esegui(c, blocco);
        blocco.commit();
        bloccoScadenze_ = false;
        return;
    }
    // Without the lock (it could not be taken again after a failure) the
    // write is a transaction of its own, which fails on any installment
    // another user holds or changed since it started.
    db::Transaction tr(c, db::kMascheraConcurrencyNoWait);
    tr.start();
    merge.esegui(c, tr);
    tr.commit();
}

bool TSessioneEditaScad::Chiudi() {
    if (!aperta_) return true;
    Messaggi &m = dm_.messaggi();
    // The question comes while the installments are still locked, so that
    // nobody changes them while the user decides.
    bool aggiorna = !storico_ && Modificato;
    if (aggiorna)
        aggiorna = m.domanda(QStringLiteral("Durante la sessione di editazione sono state fatte delle modifiche alle "
                                            "scadenze: procedere con l'aggiornamento?"));
    if (aggiorna) {
        try {
            EditaStad_SalvaSessione();
        } catch (const db::DbError &e) {
            m.errore(kErroreAggiornamento + e.messaggio());
            if (!bloccoScadenze_ && !BloccaScadenze(true)) m.avviso(kScadenzeInEditazione);
            return false;
        }
        Modificato = false;
    }
    // The installments stay locked until the session's rows are gone: a
    // session that could not be cleared stays open, and holds them.
    try {
        EditaScad_AzzeraSessione();
    } catch (const db::DbError &e) {
        m.errore(kErroreAzzeramento + e.messaggio());
        if (!storico_ && !bloccoScadenze_ && !BloccaScadenze(true)) m.avviso(kScadenzeInEditazione);
        return false;
    }
    if (bloccoScadenze_) BloccaScadenze(false);
    Modificato = false;
    if (bloccoInterrogazione_) BloccaInterrogazione(idInterrogazione_, false);
    annulla(registrazione_);
    codice_ = 0;
    aperta_ = false;
    return true;
}

bool TSessioneEditaScad::Termina(bool salva) {
    if (!aperta_) return true;
    bool scritta = true;
    if (salva && !storico_) {
        try {
            EditaStad_SalvaSessione();
        } catch (const db::DbError &e) {
            scritta = false;
            dm_.messaggi().errore(kErroreAggiornamento + e.messaggio());
        }
    }
    rilasciaTutto();
    if (scritta) {
        try {
            EditaScad_AzzeraSessione();
        } catch (const db::DbError &) {
            // Left to the clearing of abandoned sessions once the code is
            // given up below.
        }
    }
    annulla(registrazione_);
    codice_ = 0;
    aperta_ = false;
    Modificato = false;
    return scritta;
}

// ---- Writing entries with their marks ----

TScritturaRegistrazioni::TScritturaRegistrazioni(TSessioneEditaScad &sessione)
    : sessione_(sessione),
      transazione_(sessione.storico_ ? sessione.dm_.TabX().IBTransaction1
                   : sessione.tipo_ == 0 ? sessione.dm_.TransactionLockEditaScaCli
                                         : sessione.dm_.TransactionLockEditaScaFor) {
    TSessioneEditaScad &s = sessione_;
    if (s.storico_) return;
    // Nothing is written where the installments are not held.
    if (!s.bloccoScadenze_ && !s.BloccaScadenze(true)) throw Errore(kScadenzeInEditazione);
    if (s.Modificato) {
        try {
            s.EditaStad_SalvaSessione();
        } catch (const db::DbError &e) {
            throw Errore(kErroreAggiornamento + e.messaggio());
        }
        s.Modificato = false;
        if (!s.BloccaScadenze(true)) throw Errore(kScadenzeInEditazione);
    }
}

std::unique_ptr<TScritturaRegistrazioni> TScritturaRegistrazioni::Apri(TSessioneEditaScad &sessione) {
    try {
        return std::make_unique<TScritturaRegistrazioni>(sessione);
    } catch (const Errore &e) {
        sessione.dm_.messaggi().errore(e.testo());
        return nullptr;
    }
}

TScritturaRegistrazioni::~TScritturaRegistrazioni() {
    try {
        db::riavviaTransazione(sessione_.dm_.TabX().IBTransaction1);
    } catch (const db::DbError &) {
        // Lost with its connection: the next reading says so.
    }
}

void TScritturaRegistrazioni::DopoConferma() {
    TSessioneEditaScad &s = sessione_;
    if (s.storico_) return;
    if (s.dm_.RinnovaLockEditaSca(s.tipo_, QString::number(s.codice_))) return;
    s.BloccaScadenze(false);
    throw Errore(kBloccoPerso);
}

// ---- History mode ----

std::optional<StatiCorrenti> TSessioneEditaScad::LeggiStatiCorrenti(qint64 codiceInterno) {
    const rate::Tabella t = rate::DelTipo(tipo_);
    const bool giro = rate::Ha(t, u"ID_GIRO_EFFETTO_A_BANCA");
    QStringList colonne{QStringLiteral("EMESSARICHIESTAPAGAMENTO"), QStringLiteral("PAGATO"),
                        QStringLiteral("CONTABILIZZATO")};
    if (giro) colonne << QStringLiteral("ID_GIRO_EFFETTO_A_BANCA");
    db::Connection &c = dm_.TabX().IBDatabase1;
    db::Transaction tr(c, db::kMascheraLettura);
    auto q = db::Istruzione(rate::Selezione(t, colonne) + QStringLiteral("\nWHERE\n  CODICEINTERNO=?"), {codiceInterno})
                 .apri(c, tr);
    std::optional<StatiCorrenti> stati;
    if (q->fetch()) {
        const int pagato = q->intero(1);
        stati = StatiCorrenti{siNo(q->intero(0) == 1), siNo(pagato == 1 || pagato == 3), siNo(q->intero(2) == 1),
                              siNo(giro && q->intero64(3) > 0)};
    }
    q->close();
    tr.commit();
    return stati;
}

// ---- Abandoned sessions ----

int PulisciSessioniAbbandonate(db::Connection &connessione) {
    if (!db::esisteTabella(connessione, kRegistrazioni)) return 0;
    std::vector<qint64> codici;
    {
        db::Transaction tr(connessione, db::kMascheraLettura);
        auto q = db::Istruzione(QStringLiteral("SELECT DISTINCT CODICESESSIONE FROM EDITASCA")).apri(connessione, tr);
        while (q->fetch()) codici.push_back(q->intero64(0));
        q->close();
        tr.commit();
    }
    int pulite = 0;
    for (const qint64 codice : codici) {
        db::Transaction tr(connessione, db::kMascheraConcurrencyNoWait);
        tr.start();
        try {
            inserisciRegistrazione(connessione, tr, codice);
        } catch (const db::DbError &) {
            // A live session holds the code (or the server refuses it for
            // a reason of its own): its rows are not touched.
            annulla(tr);
            continue;
        }
        db::Istruzione(QStringLiteral("DELETE FROM EDITASCA\nWHERE\n  CODICESESSIONE=?"), {codice}).esegui(connessione, tr);
        db::Istruzione(QStringLiteral("DELETE FROM %1\nWHERE\n  CODICESESSIONE=?").arg(kRegistrazioni), {codice})
            .esegui(connessione, tr);
        tr.commit();
        ++pulite;
    }
    return pulite;
}
