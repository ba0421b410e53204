// The interrogation page's definitions: new with its title prompt, edit and
// delete under the interrogation lock, the editor's checks and write,
// cancel, with the window's messages; two windows act as two users.

#include "Archivio.h"
#include "DMQuiralF.h"
#include "Formati.h"
#include "IntScadDati.h"
#include "TabX.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace interrogazioni;
using test::ArchivioDitta;
using test::Sessione;
using Tipo = MessaggiRegistrati::Tipo;

// The same warning covers two cases: a definition locked by another window and one that no longer
// exists.
const QString kInUso = QStringLiteral(
    "Attenzione: l'interrogazione selezionata è in uso da parte di un altro utente o è già stata eliminata");

// A title prompt that answers from a list, then cancels; it keeps the
// texts it was shown.
struct Prompt {
    // The answers are consumed from the front. Every text the prompt was shown is recorded,
    // including the last one, which is answered by cancelling.
    std::deque<QString> risposte;
    QStringList mostrati;
    RichiestaTitolo richiesta() {
        // The function captures this, so the Prompt must outlive every call made through it.
        return [this](const QString &testo) -> std::optional<QString> {
            mostrati << testo;
            // Running out of answers means cancelling, so a Prompt with no answers cancels on its
            // very first question.
            if (risposte.empty()) return std::nullopt;
            QString r = risposte.front();
            risposte.pop_front();
            return r;
        };
    }
};

class Definizioni : public ::testing::Test {
protected:
    ArchivioDitta archivio;

    void SetUp() override {
        // Banks 7 and 5 exist because completo() uses them. Codes 8 and 6 are left absent so that
        // the refusal cases can name them.
        archivio.esegui(QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE) VALUES (7, 'Banca di Forlì')"));
        archivio.esegui(QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE) VALUES (5, 'Nostra banca')"));
    }

    int righe(const QString &tabella = QStringLiteral("INTSCAC")) {
        return archivio.valore(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabella)).toInt();
    }

    // A definition created as "Nuovo" would, with that title.
    qint64 nuova(Sessione &s, TIntScadDati &dati, const QString &titolo) {
        // Only one answer is given, so a refused title makes the second question cancel and Nuovo
        // return empty. The throw carries the messages that explain why.
        Prompt p{{titolo}, {}};
        const auto id = dati.Nuovo(p.richiesta());
        if (!id) throw std::runtime_error(s.messaggi.testi().join(QLatin1Char('\n')).toStdString());
        return *id;
    }

    // An editor with every field set to an acceptable value.
    static DatiEditorInterrogazione completo() {
        // Every field passes the editor's checks on the customer side. C1 is refused on the
        // supplier side, which UnknownSupplierIsRefused relies on.
        DatiEditorInterrogazione d;
        d.Titolo = QStringLiteral("Riba del mese");
        d.DataStampa = QStringLiteral("05/03/2024");
        d.DataScadenzaInizio = QStringLiteral("01/03/2024");
        d.DataScadenzaFine = QStringLiteral("31/03/2024");
        d.DataDocumentoInizio = QStringLiteral("01/01/2024");
        d.DataDocumentoFine = QStringLiteral("29/02/2024");
        d.CodiceCliFor = QStringLiteral("C1");
        d.Banca = QStringLiteral("7");
        d.Pagamento = QStringLiteral("1");
        d.NsBanca = QStringLiteral("5");
        d.CodiceTipoPagamento = 1;
        d.TipoReport = kReportConNote;
        d.Ordinamento = kOrdinaRagioneSociale;
        d.Selezione = kSoloNonPagato;
        d.Selezione1 = kFattureENoteCredito;
        d.NoteCreditoDetr = true;
        return d;
    }
};

// The answers are tried in turn. The blank one, the 41-character one and the taken title "Scadute"
// are each refused with one warning. The 40-character title is accepted, so 40 is the longest
// allowed.
TEST_F(Definizioni, NuovoAsksUntilAValidTitle) {
    archivio.esegui(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO) VALUES (90, 'Scadute')"));
    Sessione s(archivio.cartella());
    TIntScadDati dati(*s.dm, 0, false);
    const QString quaranta(40, QLatin1Char('x'));
    Prompt p{{QStringLiteral("  "), quaranta + QLatin1Char('y'), QStringLiteral("Scadute"), quaranta}, {}};
    const auto id = dati.Nuovo(p.richiesta());
    ASSERT_TRUE(id) << s.messaggi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(s.messaggi.testi(), (QStringList{QStringLiteral("Attenzione: è necessario inserire un titolo"),
                                               QStringLiteral("Attenzione: il titolo inserito è troppo lungo (max 40 car.)"),
                                               QStringLiteral("Attenzione: il titolo inserito è già stato usato")}));
    for (const auto &v : s.messaggi.voci()) EXPECT_EQ(v.tipo, Tipo::Avviso);
    // After a refusal the prompt shows what was typed.
    EXPECT_EQ(p.mostrati.at(3), QStringLiteral("Scadute"));

    // The row holds the ID from the side's generator and the title only.
    EXPECT_EQ(*id, archivio.valore(QStringLiteral("SELECT GEN_ID(IDINTSCACCOUNTER,0) FROM RDB$DATABASE")).toLongLong());
    const auto def = dati.Leggi(*id);
    ASSERT_TRUE(def);
    DefinizioneInterrogazione attesa;
    attesa.ID = *id;
    attesa.TITOLO = quaranta;
    // Apart from the ID and the title, every field of the new row is empty.
    EXPECT_EQ(*def, attesa);
}

// A cancelled prompt is asked only once. On the history variant, Nuovo does not ask at all,
// Modifica and Elimina refuse, and none of them shows a message.
TEST_F(Definizioni, NuovoCancelledOrInHistoryWritesNothing) {
    Sessione s(archivio.cartella());
    TIntScadDati dati(*s.dm, 0, false);
    Prompt annullato;
    EXPECT_FALSE(dati.Nuovo(annullato.richiesta()));
    EXPECT_EQ(annullato.mostrati.size(), 1);

    TIntScadDati storico(*s.dm, 0, true);
    Prompt p{{QStringLiteral("Storico")}, {}};
    EXPECT_FALSE(storico.Nuovo(p.richiesta()));
    EXPECT_TRUE(p.mostrati.isEmpty());
    EXPECT_FALSE(storico.Modifica(1));
    EXPECT_FALSE(storico.Elimina(1));
    EXPECT_EQ(righe() + righe(QStringLiteral("STOSCACLIT")), 0);
    EXPECT_TRUE(s.messaggi.testi().isEmpty());
}

// The connection lost under the list: "&Nuovo" (the title's look-up),
// "Edit &X" and "&Elimina" (the definition read once the lock is held) tell
// it through the message interface instead of throwing at the click.
TEST_F(Definizioni, ALostConnectionIsToldByNuovoEditAndElimina) {
    archivio.esegui(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO) VALUES (90, 'Scadute')"));
    Sessione s(archivio.cartella());
    TIntScadDati dati(*s.dm, 0, false);
    // Detaching the connection makes the next database access fail, which is how a lost connection
    // is simulated under an open page.
    s.dm->TabX().IBDatabase1.detach();

    Prompt p{{QStringLiteral("Nuova")}, {}};
    std::optional<qint64> id;
    EXPECT_NO_THROW(id = dati.Nuovo(p.richiesta()));
    EXPECT_FALSE(id);
    // Exactly one message is shown, of the error kind, and its text starts with the fixed prefix
    // followed by \r\n.
    ASSERT_EQ(s.messaggi.voci().size(), 1u) << s.messaggi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(s.messaggi.voci().front().tipo, Tipo::Errore);
    EXPECT_TRUE(s.messaggi.testi().first().startsWith(
        QStringLiteral("Errore interno durante la lettura delle interrogazioni:\r\n")));
    // Editing and deleting the existing ID 90 both return false and show at least one message,
    // without throwing.
    for (const bool elimina : {false, true}) {
        s.messaggi.svuota();
        bool fatto = true;
        EXPECT_NO_THROW(fatto = elimina ? dati.Elimina(90) : dati.Modifica(90));
        EXPECT_FALSE(fatto);
        EXPECT_FALSE(s.messaggi.voci().empty());
    }
    // Row 90 survives all the failed actions.
    EXPECT_EQ(righe(), 1);
}

// The apostrophe is stored as an acute accent, and the uniqueness check compares titles after that
// conversion, so typing "Dell'Orto" again is refused.
TEST_F(Definizioni, TitleWithApostropheIsStoredWithTheAccentAndUniquePerTable) {
    Sessione s(archivio.cartella());
    TIntScadDati clienti(*s.dm, 0, false);
    const qint64 id = nuova(s, clienti, QStringLiteral("Dell'Orto"));
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT TITOLO FROM INTSCAC WHERE ID=?"), {id}).toString(),
              QStringLiteral("Dell´Orto"));
    Prompt ancora{{QStringLiteral("Dell'Orto")}, {}};
    EXPECT_FALSE(clienti.Nuovo(ancora.richiesta()));
    EXPECT_EQ(s.messaggi.testi().last(), QStringLiteral("Attenzione: il titolo inserito è già stato usato"));
    // The same title on the other side is another table.
    TIntScadDati fornitori(*s.dm, 1, false);
    // Supplier definitions are kept in their own table, so the customer side's title is still free
    // there.
    EXPECT_GT(nuova(s, fornitori, QStringLiteral("Dell'Orto")), 0);
}

TEST_F(Definizioni, MemorizzaWritesEveryColumn) {
    Sessione s(archivio.cartella());
    TIntScadDati dati(*s.dm, 0, false);
    const qint64 id = nuova(s, dati, QStringLiteral("Riba"));
    // A new definition opens in the editor with its title and today's date, in the application's
    // date format, as the print date.
    EXPECT_EQ(dati.PerInserimento(id).Titolo, QStringLiteral("Riba"));
    EXPECT_EQ(dati.PerInserimento(id).DataStampa, formati::data(QDate::currentDate()));

    ASSERT_TRUE(dati.Memorizza(id, ModoInterrogazione::Inserimento, completo())) << s.messaggi.testi().join('|').toStdString();
    const auto def = dati.Leggi(id);
    ASSERT_TRUE(def);
    EXPECT_EQ(def->TITOLO, QStringLiteral("Riba del mese"));
    EXPECT_EQ(def->DATASTAMPA, QDate(2024, 3, 5));
    EXPECT_EQ(def->DATASCADENZAINIZIALE, QDate(2024, 3, 1));
    EXPECT_EQ(def->DATASCADENZAFINALE, QDate(2024, 3, 31));
    EXPECT_EQ(def->DATADOCUMENTOINIZIALE, QDate(2024, 1, 1));
    EXPECT_EQ(def->DATADOCUMENTOFINALE, QDate(2024, 2, 29));
    EXPECT_EQ(def->CODICECLIFOR, QStringLiteral("C1"));
    EXPECT_EQ(def->CODICEBANCA, 7);
    EXPECT_EQ(def->CODICEPAGAMENTO, 1);
    EXPECT_EQ(def->CODICETIPOPAGAMENTO, 1);
    EXPECT_EQ(def->CODICENSBANCA, 5);
    // kReportConNote is stored as 2 and kOrdinaRagioneSociale as 2.
    EXPECT_EQ(def->TIPOREPORT, 2);
    EXPECT_EQ(def->ORDINAMENTO, 2);
    EXPECT_EQ(def->SELEZIONE, 2);
    EXPECT_EQ(def->SELEZIONE1, 2);
    EXPECT_EQ(def->NOTECREDITODETR, 1);
    // The editor reads back what it wrote.
    EXPECT_EQ(TIntScadDati::PerEditazione(*def), completo());

    // Emptied fields are written as NULL; "Totali" always stores the due
    // date ordering.
    ASSERT_TRUE(dati.Modifica(id));
    DatiEditorInterrogazione vuoto;
    vuoto.Titolo = QStringLiteral("Riba del mese");
    vuoto.TipoReport = kReportTotali;
    // Although ordering by invoice number is chosen, the Totali report stores the ordering by due
    // date. The default editor's selections are stored as kSoloNonEmessa and kSoloFatture, and its
    // unchecked box as 0.
    vuoto.Ordinamento = kOrdinaNumeroFattura;
    ASSERT_TRUE(dati.Memorizza(id, ModoInterrogazione::Editazione, vuoto));
    DefinizioneInterrogazione attesa;
    attesa.ID = id;
    attesa.TITOLO = QStringLiteral("Riba del mese");
    attesa.TIPOREPORT = kReportTotali;
    attesa.ORDINAMENTO = kOrdinaDataScadenza;
    attesa.SELEZIONE = kSoloNonEmessa;
    attesa.SELEZIONE1 = kSoloFatture;
    attesa.NOTECREDITODETR = 0;
    EXPECT_EQ(*dati.Leggi(id), attesa);
    // The editor disables the ordering field for Totali only, among the report kinds checked here.
    EXPECT_FALSE(TIntScadDati::OrdinamentoAbilitato(kReportTotali));
    EXPECT_TRUE(TIntScadDati::OrdinamentoAbilitato(kReportBonifici));
}

// Stored values outside the editor's choices fall back to the defaults. Report 7 reads as
// standard, ordering 1 as due date, selection 0 as non emessa and selection1 5 as invoices, while
// NOTECREDITODETR 2 reads as unchecked.
TEST_F(Definizioni, PerEditazioneFollowsTheStoredValues) {
    DefinizioneInterrogazione def;
    def.TITOLO = QStringLiteral("x");
    def.TIPOREPORT = 7;
    def.ORDINAMENTO = 1;
    def.SELEZIONE = 0;
    def.SELEZIONE1 = 5;
    def.NOTECREDITODETR = 2;
    const auto d = TIntScadDati::PerEditazione(def);
    EXPECT_EQ(d.TipoReport, kReportStandard);
    EXPECT_EQ(d.Ordinamento, kOrdinaDataScadenza);
    EXPECT_EQ(d.Selezione, kSoloNonEmessa);
    EXPECT_EQ(d.Selezione1, kSoloFatture);
    EXPECT_FALSE(d.NoteCreditoDetr);
    // "Totali" shows the ordering by due date, whatever is stored.
    def.TIPOREPORT = kReportTotali;
    def.ORDINAMENTO = kOrdinaRagioneSociale;
    EXPECT_EQ(TIntScadDati::PerEditazione(def).Ordinamento, kOrdinaDataScadenza);
}

// Each wrong field must be refused with one warning, and CampoErrato must name that field so the
// editor can focus it. The stored row stays unchanged throughout.
TEST_F(Definizioni, MemorizzaRefusesWrongFields) {
    archivio.esegui(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO) VALUES (90, 'Altra')"));
    Sessione s(archivio.cartella());
    TIntScadDati dati(*s.dm, 0, false);
    const qint64 id = nuova(s, dati, QStringLiteral("Mia"));
    ASSERT_TRUE(dati.Memorizza(id, ModoInterrogazione::Inserimento, completo()));
    const auto prima = dati.Leggi(id);
    ASSERT_TRUE(dati.Modifica(id));

    using C = CampoInterrogazione;
    // The lambdas capture nothing, so each one converts to this plain function pointer.
    const struct {
        void (*imposta)(DatiEditorInterrogazione &);
        C campo;
        const char *messaggio;
    } casi[] = {
        {[](auto &d) { d.DataStampa = QStringLiteral("31/02/2024"); }, C::DataStampa,
         "Attenzione: impostare una data valida per Data stampa"},
        {[](auto &d) { d.DataScadenzaInizio = QStringLiteral("domani"); }, C::DataScadenzaInizio,
         "Attenzione: impostare una data valida per Data scadenza inizio"},
        {[](auto &d) { d.DataScadenzaFine = QStringLiteral("32/01/2024"); }, C::DataScadenzaFine,
         "Attenzione: impostare una data valida per Data scadenza fine"},
        {[](auto &d) { d.DataDocumentoInizio = QStringLiteral("1/13/2024"); }, C::DataDocumentoInizio,
         "Attenzione: impostare una data valida per Data documento inizio"},
        {[](auto &d) { d.DataDocumentoFine = QStringLiteral("00/01/2024"); }, C::DataDocumentoFine,
         "Attenzione: impostare una data valida per Data documento fine"},
        {[](auto &d) { d.CodiceCliFor = QStringLiteral("F1"); }, C::CodiceCliFor,
         "Attenzione: il cliente impostato non esiste"},
        {[](auto &d) { d.Banca = QStringLiteral("7a"); }, C::Banca, "Attenzione: impostare un codice valido per Banca"},
        {[](auto &d) { d.Banca = QStringLiteral("99999999999"); }, C::Banca,
         "Attenzione: impostare un codice valido per Banca"},
        {[](auto &d) { d.Banca = QStringLiteral("8"); }, C::Banca, "Attenzione: la banca impostata non esiste"},
        {[](auto &d) { d.Pagamento = QStringLiteral("1,5"); }, C::Pagamento,
         "Attenzione: impostare un codice valido per Pagamento"},
        {[](auto &d) { d.Pagamento = QStringLiteral("77"); }, C::Pagamento,
         "Attenzione: il pagamento impostato non esiste"},
        {[](auto &d) { d.NsBanca = QStringLiteral("x"); }, C::NsBanca,
         "Attenzione: impostare un codice valido per Cod. Ns. Banca"},
        {[](auto &d) { d.NsBanca = QStringLiteral("6"); }, C::NsBanca, "Attenzione: la ns. banca impostata non esiste"},
        {[](auto &d) { d.Titolo = QStringLiteral(" "); }, C::Titolo, "Attenzione: specificare un titolo"},
        {[](auto &d) { d.Titolo = QString(41, QLatin1Char('t')); }, C::Titolo,
         "Attenzione: il titolo inserito è troppo lungo (max 40 car.)"},
        {[](auto &d) { d.Titolo = QStringLiteral("Altra"); }, C::Titolo,
         "Attenzione: il titolo inserito è già stato usato"},
        // The first failure is the one shown.
        {[](auto &d) {
             // Checks run with the date fields before the bank and the title, so only the wrong
             // date is reported even though the other two are also wrong.
             d.Titolo.clear();
             d.Banca = QStringLiteral("8");
             d.DataDocumentoFine = QStringLiteral("x");
         }, C::DataDocumentoFine, "Attenzione: impostare una data valida per Data documento fine"},
    };
    for (const auto &c : casi) {
        s.messaggi.svuota();
        // Every case starts from completo(), so exactly one field is wrong at a time, apart from
        // the last case.
        DatiEditorInterrogazione d = completo();
        c.imposta(d);
        EXPECT_FALSE(dati.Memorizza(id, ModoInterrogazione::Editazione, d)) << c.messaggio;
        EXPECT_EQ(dati.CampoErrato, c.campo) << c.messaggio;
        ASSERT_EQ(s.messaggi.voci().size(), 1u) << c.messaggio;
        EXPECT_EQ(s.messaggi.voci().front().tipo, Tipo::Avviso);
        EXPECT_EQ(s.messaggi.voci().front().testo, QString::fromUtf8(c.messaggio));
    }
    // None of the refused saves wrote anything.
    EXPECT_EQ(dati.Leggi(id), prima);

    // The editor stays open under the lock: another window cannot edit.
    Sessione altra(archivio.cartella(), 2);
    TIntScadDati suaPagina(*altra.dm, 0, false);
    EXPECT_FALSE(suaPagina.Modifica(id));
    EXPECT_EQ(altra.messaggi.testi(), QStringList{kInUso});

    // A definition may keep its own title; saving releases the lock.
    DatiEditorInterrogazione stesso = completo();
    // The spaces around C2 are trimmed before the code is stored. The definition's own title "Riba
    // del mese" is not counted as already used.
    stesso.CodiceCliFor = QStringLiteral(" C2 ");
    ASSERT_TRUE(dati.Memorizza(id, ModoInterrogazione::Editazione, stesso));
    EXPECT_EQ(dati.Leggi(id)->CODICECLIFOR, QStringLiteral("C2"));
    // A successful save releases the lock, so the other window can now edit.
    EXPECT_TRUE(suaPagina.Modifica(id));
}

TEST_F(Definizioni, UnknownSupplierIsRefused) {
    Sessione s(archivio.cartella());
    TIntScadDati dati(*s.dm, 1, false);
    const qint64 id = nuova(s, dati, QStringLiteral("Fornitori"));
    DatiEditorInterrogazione d = completo();
    // C1 is not a supplier, while F2 exists in the supplier register.
    EXPECT_FALSE(dati.Memorizza(id, ModoInterrogazione::Inserimento, d));
    EXPECT_EQ(s.messaggi.testi().last(), QStringLiteral("Attenzione: il fornitore impostato non esiste"));
    d.CodiceCliFor = QStringLiteral("F2");
    EXPECT_TRUE(dati.Memorizza(id, ModoInterrogazione::Inserimento, d));
    EXPECT_EQ(righe(QStringLiteral("INTSCAF")), 1);
}

TEST_F(Definizioni, AnnullaRemovesTheNewOneAndKeepsTheEditedOne) {
    Sessione s(archivio.cartella());
    TIntScadDati dati(*s.dm, 0, false);
    const qint64 nuovaId = nuova(s, dati, QStringLiteral("Da togliere"));
    // Cancelling an insertion deletes the row that Nuovo created.
    dati.Annulla(nuovaId, ModoInterrogazione::Inserimento);
    EXPECT_FALSE(dati.Leggi(nuovaId));

    const qint64 id = nuova(s, dati, QStringLiteral("Da tenere"));
    ASSERT_TRUE(dati.Memorizza(id, ModoInterrogazione::Inserimento, completo()));
    const auto prima = dati.Leggi(id);
    ASSERT_TRUE(dati.Modifica(id));
    // Cancelling an edit leaves the stored row as it was and releases the lock.
    dati.Annulla(id, ModoInterrogazione::Editazione);
    EXPECT_EQ(dati.Leggi(id), prima);
    // The lock is gone with the cancel.
    Sessione altra(archivio.cartella(), 2);
    EXPECT_TRUE(TIntScadDati(*altra.dm, 0, false).Modifica(id));
    EXPECT_TRUE(s.messaggi.testi().isEmpty());
}

TEST_F(Definizioni, FailedWriteOfANewOneLeavesNoRowAndARetryWritesIt) {
    Sessione s(archivio.cartella());
    TIntScadDati dati(*s.dm, 0, false);
    const qint64 id = nuova(s, dati, QStringLiteral("Nuova"));
    // A payment type that the column cannot hold makes the write fail.
    DatiEditorInterrogazione d = completo();
    // A value of 2^40 cannot fit the column, so the database rejects the write after the editor's
    // checks have passed.
    d.CodiceTipoPagamento = qint64(1) << 40;
    EXPECT_FALSE(dati.Memorizza(id, ModoInterrogazione::Inserimento, d));
    ASSERT_EQ(s.messaggi.voci().size(), 1u);
    EXPECT_EQ(s.messaggi.voci().front().tipo, Tipo::Errore);
    EXPECT_TRUE(s.messaggi.voci().front().testo.startsWith(
        QStringLiteral("Errore interno durante il salvataggio dei dati:\r\n")));
    // The failed write also removes the row that Nuovo created. The ID stays usable, and the retry
    // inserts the row again as the only row.
    EXPECT_FALSE(dati.Leggi(id));
    // The editor is still open on that ID: saving again writes the row.
    EXPECT_TRUE(dati.Memorizza(id, ModoInterrogazione::Inserimento, completo()));
    EXPECT_EQ(dati.Leggi(id)->TITOLO, QStringLiteral("Riba del mese"));
    EXPECT_EQ(righe(), 1);
}

TEST_F(Definizioni, WriteIsBlockedByAnotherUser) {
    Sessione s(archivio.cartella());
    TIntScadDati dati(*s.dm, 0, false);
    const qint64 id = nuova(s, dati, QStringLiteral("Contesa"));
    Sessione altra(archivio.cartella(), 2);
    // The other window holds the lock on the new row, which blocks this window both from writing
    // it and from removing it after the failure.
    ASSERT_TRUE(TIntScadDati(*altra.dm, 0, false).Modifica(id));
    // Neither the write nor the removal of the new row can go through.
    EXPECT_FALSE(dati.Memorizza(id, ModoInterrogazione::Inserimento, completo()));
    ASSERT_EQ(s.messaggi.voci().size(), 1u);
    const QString testo = s.messaggi.voci().front().testo;
    EXPECT_TRUE(testo.startsWith(QStringLiteral("Errore interno durante l'annullamento:\r\n"))) << testo.toStdString();
    // The message ends by asking for the row to be deleted by hand, naming its ID.
    EXPECT_TRUE(testo.endsWith(QStringLiteral("\r\n\r\nCancellare manualmente il record con ID ") + QString::number(id)));
    EXPECT_EQ(dati.Leggi(id)->TITOLO, QStringLiteral("Contesa"));
    // Once the other window lets go, the save goes through.
    altra.dm->CheckLockIntScaC(QString::number(id), false);
    EXPECT_TRUE(dati.Memorizza(id, ModoInterrogazione::Inserimento, completo()));
}

TEST_F(Definizioni, EliminaChecksTheLockAndAsksForConfirmation) {
    Sessione s(archivio.cartella());
    TIntScadDati dati(*s.dm, 0, false);
    // With nothing selected, both actions refuse before touching the database, which produces one
    // message each.
    EXPECT_FALSE(dati.Elimina(std::nullopt));
    EXPECT_FALSE(dati.Modifica(std::nullopt));
    EXPECT_EQ(s.messaggi.testi(), QStringList(2, QStringLiteral("Nessuna interrogazione selezionata")));

    const qint64 id = nuova(s, dati, QStringLiteral("Vecchia"));
    // In use in another window.
    Sessione altra(archivio.cartella(), 2);
    TIntScadDati suaPagina(*altra.dm, 0, false);
    ASSERT_TRUE(suaPagina.Modifica(id));
    s.messaggi.svuota();
    // The lock is checked before any confirmation is asked.
    EXPECT_FALSE(dati.Elimina(id));
    EXPECT_EQ(s.messaggi.testi(), QStringList{kInUso});
    suaPagina.Annulla(id, ModoInterrogazione::Editazione);

    // Answered No: kept.
    s.messaggi.svuota();
    // The answer is set before Elimina asks for confirmation, and it decides the outcome.
    s.messaggi.rispondi(false);
    EXPECT_FALSE(dati.Elimina(id));
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Confermare l'eliminazione dell'interrogazione?")});
    EXPECT_TRUE(dati.Leggi(id));

    // Answered Yes: gone, for the other window too.
    s.messaggi.rispondi(true);
    EXPECT_TRUE(dati.Elimina(id));
    EXPECT_FALSE(dati.Leggi(id));
    altra.messaggi.svuota();
    // Once the row is deleted, the other window gets the in-use warning from both actions.
    EXPECT_FALSE(suaPagina.Modifica(id));
    EXPECT_FALSE(suaPagina.Elimina(id));
    EXPECT_EQ(altra.messaggi.testi(), QStringList(2, kInUso));
}

TEST_F(Definizioni, CountsTheStoredDefinition) {
    // Rows 1 and 2 belong to C1 and row 3 to C2. Row 2 carries a positive grouping link, which
    // makes it a member rather than a head.
    for (int i = 1; i <= 3; ++i)
        archivio.esegui(QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, CODICEPERSONA, DATASCADENZA, TIPODOC, "
                                       "CODICEINTRAGGRUPP) VALUES (?, ?, ?, 0, ?)"),
                        {i, i == 3 ? QStringLiteral("C2") : QStringLiteral("C1"), QDate(2024, 3, i),
                         i == 2 ? QVariant(1) : QVariant()});
    Sessione s(archivio.cartella());
    TIntScadDati dati(*s.dm, 0, false);
    const qint64 id = nuova(s, dati, QStringLiteral("Tutte"));
    EXPECT_EQ(dati.Conteggio(id, false), 3);
    // Counting heads only drops row 2, so 3 rows become 2.
    EXPECT_EQ(dati.Conteggio(id, true), 2);
    DatiEditorInterrogazione d;
    d.Titolo = QStringLiteral("Tutte");
    d.CodiceCliFor = QStringLiteral("C1");
    ASSERT_TRUE(dati.Memorizza(id, ModoInterrogazione::Inserimento, d));
    // With the C1 filter, rows 1 and 2 remain. An ID with no definition counts 0.
    EXPECT_EQ(dati.Conteggio(id, false), 2);
    EXPECT_EQ(dati.Conteggio(id + 1, false), 0);
}

} // namespace
