// The editing session on a real company database: the opening with its
// count, question, fill and locks; the session editor's checks and write;
// writing back with Yes, discarding with No; two windows as two users; the
// clearing of the rows a dead program left; history sessions.

#include "Avanzamento.h"
#include "DMQuiralF.h"
#include "Errore.h"
#include "RateSessione.h"
#include "SessioneEdita.h"
#include "Storicizza.h"
#include "TabX.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace interrogazioni;
using test::ArchivioDitta;
using test::Sessione;
using Tipo = MessaggiRegistrati::Tipo;

const QString kInEditazione = QStringLiteral(
    "Attenzione: una o più scadenze tra quelle selezionate è già in editazione da parte di un altro utente");
const QString kDomandaChiusura = QStringLiteral(
    "Durante la sessione di editazione sono state fatte delle modifiche alle scadenze: procedere con l'aggiornamento?");

// A progress that runs a step of the test when the opening reaches a
// given point.
struct AvanzamentoProva : Avanzamento {
    int quando = -1;
    std::function<void()> azione;
    QStringList fasi;
    void inizio(const QString &testo) override { fasi << testo; }
    void posizione(int percentuale) override {
        if (percentuale == quando && azione) azione();
    }
};

class SessioneEdita : public ::testing::Test {
protected:
    ArchivioDitta archivio;
    AvanzamentoProva avanzamento;

    void SetUp() override {
        archivio.esegui(QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE) VALUES (7, 'Banca di Forlì')"));
        archivio.esegui(QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE) VALUES (5, 'Nostra banca')"));
    }

    // Customer installments 11..15 due in the order 13, 11, 15, 12, 14 and
    // definitions over all the installments (ID 1) and over those due in
    // March (ID 4), by due date.
    void cinqueRate() {
        const int codici[] = {13, 11, 15, 12, 14};
        for (int i = 0; i < 5; ++i) test::rataCompleta(archivio, true, codici[i], QDate(2024, 3, 1 + i), QStringLiteral("C1"));
        test::definizione(archivio, true, 1, QStringLiteral("Tutte"));
        test::definizione(archivio, true, 4, QStringLiteral("Marzo"), {{QStringLiteral("DATASCADENZAFINALE"), QDate(2024, 3, 31)}});
    }

    QStringList scadcli() {
        QStringList tutte;
        for (const QStringList &r : test::righe(archivio, QStringLiteral("SELECT * FROM SCADCLI ORDER BY CODICEINTERNO")))
            tutte << r.join(QLatin1Char('|'));
        return tutte;
    }
    int righeSessione(qint64 codice) {
        return archivio.valore(QStringLiteral("SELECT COUNT(*) FROM EDITASCA WHERE CODICESESSIONE=?"), {codice}).toInt();
    }
    int righeEditaSca() { return archivio.valore(QStringLiteral("SELECT COUNT(*) FROM EDITASCA")).toInt(); }

    // Opens a customer session on the definition, answering Yes.
    std::unique_ptr<TSessioneEditaScad> apri(Sessione &s, qint64 id, int tipo = 0, bool storico = false) {
        auto sessione = std::make_unique<TSessioneEditaScad>(*s.dm, tipo, storico);
        s.messaggi.rispondi(true);
        if (!sessione->Apri(id, avanzamento))
            throw std::runtime_error(s.messaggi.testi().join(QLatin1Char('\n')).toStdString());
        return sessione;
    }

    // The editor's fields of a session row, as the editor would show them.
    static TCampiScadEdit2 campi(TSessioneEditaScad &sessione, qint64 codice) {
        const auto riga = sessione.LeggiRiga(codice);
        if (!riga) throw std::runtime_error("riga assente");
        return TSessioneEditaScad::CampiDaRiga(*riga);
    }
};

TEST(DomandaApertura, ContoConIlPuntoDelleMigliaia) {
    EXPECT_EQ(TSessioneEditaScad::DomandaApertura(7), QStringLiteral("Trovate 7 scadenze: procedere all'editazione?"));
    EXPECT_EQ(TSessioneEditaScad::DomandaApertura(1234), QStringLiteral("Trovate 1.234 scadenze: procedere all'editazione?"));
    EXPECT_EQ(TSessioneEditaScad::DomandaApertura(1234567),
              QStringLiteral("Trovate 1.234.567 scadenze: procedere all'editazione?"));
}

TEST(ColoreRiga, GruppoPrimaDelPagamentoPrimaDellEmissione) {
    const struct {
        int raggruppato, pagato, emessa;
        ColoreRigaSessione atteso;
    } casi[] = {
        {0, 0, 0, ColoreRigaSessione::Normale},     {1, 1, 1, ColoreRigaSessione::Raggruppata},
        {0, 1, 1, ColoreRigaSessione::Pagata},      {0, 3, 0, ColoreRigaSessione::Pagata},
        {0, 2, 1, ColoreRigaSessione::Insoluta},    {0, 0, 1, ColoreRigaSessione::Emessa},
    };
    for (const auto &c : casi)
        EXPECT_EQ(ColoreRiga(c.raggruppato, c.pagato, c.emessa), c.atteso) << c.raggruppato << c.pagato << c.emessa;
}

// The rows are numbered 1 to n in the interrogation's order, here by
// business name (a column of the joined customers, not of the copied
// rows), every column is copied, and the user's session grid sorts by NRIGA.
TEST_F(SessioneEdita, RigheNumerateDaUnoANNellOrdineDellInterrogazione) {
    archivio.esegui(QStringLiteral("UPDATE CLIENTI SET RAGSOC=? WHERE CODICE=?"), {QStringLiteral("Zeta"), QStringLiteral("C1")});
    archivio.esegui(QStringLiteral("UPDATE CLIENTI SET RAGSOC=? WHERE CODICE=?"), {QStringLiteral("Alfa"), QStringLiteral("C2")});
    test::rataCompleta(archivio, true, 21, QDate(2024, 1, 1), QStringLiteral("C1"));
    test::rataCompleta(archivio, true, 22, QDate(2024, 1, 2), QStringLiteral("C2"));
    test::rataCompleta(archivio, true, 20, QDate(2024, 1, 3), QStringLiteral("C1"));
    test::rataCompleta(archivio, true, 23, QDate(2024, 1, 4), QStringLiteral("C2"), {{QStringLiteral("TIPODOC"), 1}});
    test::definizione(archivio, true, 1, QStringLiteral("Per nome"), {{QStringLiteral("ORDINAMENTO"), 2}});
    // A stored layout of the session grid sorted by the due date.
    for (const auto &[posizione, campo, ordine] : {std::tuple{0, "DATASCADENZA", 1}, std::tuple{1, "NRIGA", 0}})
        archivio.esegui(QStringLiteral("INSERT INTO STOASP1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, POSIZIONE, "
                                       "NOMECAMPO, ORDINAMENTO) VALUES (520, 33, 1, ?, ?, ?)"),
                        {posizione, QLatin1String(campo), ordine == 0 ? QVariant() : QVariant(ordine)});

    Sessione s(archivio.cartella());
    auto sessione = apri(s, 1);
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Trovate 3 scadenze: procedere all'editazione?")});
    EXPECT_EQ(avanzamento.fasi, QStringList{QStringLiteral("Caricamento scadenze")});
    const qint64 codice = sessione->CodiceSessione();
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT CODICEINTERNO FROM EDITASCA WHERE CODICESESSIONE=? ORDER BY NRIGA"), {codice}),
              (QStringList{QStringLiteral("22"), QStringLiteral("20"), QStringLiteral("21")}));
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT NRIGA FROM EDITASCA WHERE CODICESESSIONE=? ORDER BY NRIGA"), {codice}),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(sessione->TotaleScadenze(), 3);
    // Column by column the copy is the installment.
    auto ordinate = [](std::vector<QStringList> righe) {
        for (QStringList &r : righe) r.sort();
        return righe;
    };
    EXPECT_EQ(ordinate(test::righe(archivio, QStringLiteral("SELECT * FROM EDITASCA WHERE CODICESESSIONE=? ORDER BY NRIGA"),
                                   {codice}, {QStringLiteral("CODICESESSIONE"), QStringLiteral("NRIGA")})),
              ordinate(test::righe(archivio, QStringLiteral("SELECT * FROM SCADCLI WHERE CODICEINTERNO IN (22, 20, 21) ORDER BY "
                                                            "CASE CODICEINTERNO WHEN 22 THEN 1 WHEN 20 THEN 2 ELSE 3 END"))));
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT COALESCE(ORDINAMENTO, 0) FROM STOASP1 WHERE CODICESITUAZIONE=33 "
                                                     "ORDER BY POSIZIONE")),
              (QStringList{QStringLiteral("0"), QStringLiteral("10")}));
    EXPECT_TRUE(sessione->Chiudi());
    EXPECT_EQ(righeEditaSca(), 0);
}

// A supplier session neither copies nor writes the two customer-only
// columns (SCADFOR lacks them: a statement naming them would fail).
TEST_F(SessioneEdita, FornitoriSenzaLeColonneDeiClienti) {
    test::rataCompleta(archivio, false, 31, QDate(2024, 1, 1), QStringLiteral("F1"));
    test::definizione(archivio, false, 1, QStringLiteral("Fornitori"));
    Sessione s(archivio.cartella());
    auto sessione = apri(s, 1, 1);
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT COALESCE(CODICEPERSONAALTERNATIVO, '') || COALESCE(ID_GIRO_EFFETTO_A_BANCA, '') "
                                            "FROM EDITASCA WHERE CODICEINTERNO=31")),
              QString());
    TCampiScadEdit2 c = campi(*sessione, 31);
    c.ImportoRata = QStringLiteral("77,70");
    ASSERT_TRUE(sessione->Memorizza(c, 31));
    s.messaggi.rispondi(true);
    ASSERT_TRUE(sessione->Chiudi()) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT IMPORTORATA FROM SCADFOR WHERE CODICEINTERNO=31")), QStringLiteral("77.70"));
}

// Many changes, then No at close: the installments are as they were, the
// work rows gone and the installments free for others.
TEST_F(SessioneEdita, NoAllaChiusuraLasciaLeScadenzeInvariate) {
    cinqueRate();
    const QStringList prima = scadcli();
    Sessione s(archivio.cartella());
    auto sessione = apri(s, 1);
    for (int codice : {11, 12, 13, 14, 15}) {
        TCampiScadEdit2 c = campi(*sessione, codice);
        c.ImportoRata = QStringLiteral("1,00");
        c.Pagato = 1;
        c.Note.clear();
        c.DataScadenza = QStringLiteral("31/12/2025");
        c.EmessaRichPagamento = true;
        ASSERT_TRUE(sessione->Memorizza(c, codice)) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(sessione->Modificato);
    EXPECT_EQ(scadcli(), prima); // only the copy changes while the session is open

    s.messaggi.svuota();
    s.messaggi.rispondi(false);
    ASSERT_TRUE(sessione->Chiudi());
    EXPECT_EQ(s.messaggi.testi(), QStringList{kDomandaChiusura});
    EXPECT_EQ(scadcli(), prima);
    EXPECT_EQ(righeEditaSca(), 0);
    EXPECT_FALSE(sessione->Aperta());
    Sessione altro(archivio.cartella(), 2);
    EXPECT_TRUE(altro.dm->CheckLockScadCli(QStringLiteral("11"), true));
    EXPECT_TRUE(altro.dm->CheckLockIntScaC(QStringLiteral("1"), true));
}

// Yes at close writes the session back with one MERGE: an emptied amount
// becomes NULL, a typed amount is exact, a grouping head made in the
// session is inserted, and the document identity of an existing
// installment is never altered, nor is an installment that is gone
// brought back.
TEST_F(SessioneEdita, SiAllaChiusuraScriveLaSessione) {
    cinqueRate();
    Sessione s(archivio.cartella());
    auto sessione = apri(s, 1);
    const qint64 codice = sessione->CodiceSessione();

    TCampiScadEdit2 c = campi(*sessione, 11);
    c.ImportoRata.clear();
    ASSERT_TRUE(sessione->Memorizza(c, 11));
    c = campi(*sessione, 12);
    c.ImportoDocumento.clear();
    c.ImportoRata = QStringLiteral("1234,5");
    c.Note = QStringLiteral("l'ultima");
    ASSERT_TRUE(sessione->Memorizza(c, 12));
    // A grouping of 13 and 14 as the grouping makes it: a head without
    // NRIGA under a new code, the members marked.
    archivio.esegui(QStringLiteral("INSERT INTO EDITASCA (CODICESESSIONE, CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, "
                                   "LINEADOCUMENTO, NUMERORATA, CODICEPERSONA, IMPORTORATA, RIEMISSIONE, CODICEINTRAGGRUPP, "
                                   "RAGGRUPPATO) VALUES (?, 99, '2024-01-10', 'F13*', 'NO LINEA', 1, 'C1', 230.50, 1, -13, 0)"),
                    {codice});
    archivio.esegui(QStringLiteral("UPDATE EDITASCA SET RAGGRUPPATO=1, CODICEINTRAGGRUPP=99 WHERE CODICESESSIONE=? AND "
                                   "CODICEINTERNO IN (13, 14)"),
                    {codice});
    // A work row whose identity differs from its installment's, and one
    // whose installment is no more.
    archivio.esegui(QStringLiteral("UPDATE EDITASCA SET NUMERODOCUMENTO='ALTRO', NUMERORATA=9, CODICEPERSONA='C3', "
                                   "RIEMISSIONE=0 WHERE CODICESESSIONE=? AND CODICEINTERNO=15"),
                    {codice});
    archivio.esegui(QStringLiteral("INSERT INTO EDITASCA (CODICESESSIONE, CODICEINTERNO, NRIGA, NUMERODOCUMENTO) "
                                   "VALUES (?, 98, 6, 'SPARITA')"),
                    {codice});

    s.messaggi.svuota();
    s.messaggi.rispondi(true);
    ASSERT_TRUE(sessione->Chiudi()) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(s.messaggi.testi(), QStringList{kDomandaChiusura});

    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT IMPORTORATA FROM SCADCLI WHERE CODICEINTERNO=11")), QStringLiteral("<NULL>"));
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT IMPORTODOCUMENTO FROM SCADCLI WHERE CODICEINTERNO=11")), QStringLiteral("1220.00"));
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT IMPORTODOCUMENTO FROM SCADCLI WHERE CODICEINTERNO=12")), QStringLiteral("<NULL>"));
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT IMPORTORATA FROM SCADCLI WHERE CODICEINTERNO=12")), QStringLiteral("1234.50"));
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT NOTE FROM SCADCLI WHERE CODICEINTERNO=12")), QStringLiteral("l´ultima"));
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT CODICEINTRAGGRUPP FROM SCADCLI WHERE CODICEINTERNO IN (13, 14, 99) "
                                                     "ORDER BY CODICEINTERNO")),
              (QStringList{QStringLiteral("99"), QStringLiteral("99"), QStringLiteral("-13")}));
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT NUMERODOCUMENTO || '/' || LINEADOCUMENTO || '/' || IMPORTORATA || '/' || "
                                            "RIEMISSIONE FROM SCADCLI WHERE CODICEINTERNO=99")),
              QStringLiteral("F13*/NO LINEA/230.50/1"));
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT NUMERODOCUMENTO || '/' || NUMERORATA || '/' || CODICEPERSONA || '/' || "
                                            "RIEMISSIONE FROM SCADCLI WHERE CODICEINTERNO=15")),
              QStringLiteral("F15/1/C1/1"));
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM SCADCLI WHERE CODICEINTERNO=98")).toInt(), 0);
    EXPECT_EQ(righeEditaSca(), 0);
}

// A write-back the database refuses is shown, the session stays open with
// its rows and its installments locked again, and can still be discarded.
TEST_F(SessioneEdita, ScritturaFallitaLasciaLaSessioneAperta) {
    cinqueRate();
    archivio.esegui(QStringLiteral("ALTER TABLE SCADCLI ADD CONSTRAINT SCADCLI_POSITIVO CHECK (IMPORTORATA >= 0)"));
    Sessione s(archivio.cartella());
    auto sessione = apri(s, 1);
    TCampiScadEdit2 c = campi(*sessione, 11);
    c.ImportoRata = QStringLiteral("-5,00");
    ASSERT_TRUE(sessione->Memorizza(c, 11));
    c = campi(*sessione, 12);
    c.Note = QStringLiteral("cambiata");
    ASSERT_TRUE(sessione->Memorizza(c, 12));
    const QStringList prima = scadcli();

    s.messaggi.svuota();
    s.messaggi.rispondi(true);
    EXPECT_FALSE(sessione->Chiudi());
    ASSERT_EQ(s.messaggi.voci().size(), 2u);
    EXPECT_EQ(s.messaggi.voci()[1].tipo, Tipo::Errore);
    EXPECT_TRUE(s.messaggi.voci()[1].testo.startsWith(QStringLiteral("Errore interno durante l'aggiornamento delle scadenze:\r\n")));
    EXPECT_TRUE(sessione->Aperta());
    EXPECT_TRUE(sessione->Modificato);
    EXPECT_EQ(scadcli(), prima);
    EXPECT_EQ(righeSessione(sessione->CodiceSessione()), 5);
    Sessione altro(archivio.cartella(), 2);
    EXPECT_FALSE(altro.dm->CheckLockScadCli(QStringLiteral("12"), true));

    s.messaggi.rispondi(false);
    EXPECT_TRUE(sessione->Chiudi());
    EXPECT_EQ(scadcli(), prima);
    EXPECT_TRUE(altro.dm->CheckLockScadCli(QStringLiteral("12"), true));
}

// Two windows over overlapping installments: the second is refused at
// once and leaves nothing behind; over the same interrogation it is
// refused by the interrogation lock before anything is counted.
TEST_F(SessioneEdita, DueSessioniSovrapposteLaSecondaRifiutata) {
    cinqueRate();
    test::definizione(archivio, true, 2, QStringLiteral("Da marzo 3"), {{QStringLiteral("DATASCADENZAINIZIALE"), QDate(2024, 3, 3)}});
    test::rataCompleta(archivio, true, 16, QDate(2024, 4, 1), QStringLiteral("C2"));
    test::definizione(archivio, true, 3, QStringLiteral("Aprile"), {{QStringLiteral("DATASCADENZAINIZIALE"), QDate(2024, 4, 1)}});
    Sessione a(archivio.cartella());
    Sessione b(archivio.cartella(), 2);
    auto prima = apri(a, 4);
    EXPECT_EQ(righeSessione(prima->CodiceSessione()), 5);

    TSessioneEditaScad seconda(*b.dm, 0, false);
    b.messaggi.rispondi(true);
    EXPECT_FALSE(seconda.Apri(2, avanzamento));
    EXPECT_EQ(b.messaggi.testi(), (QStringList{QStringLiteral("Trovate 4 scadenze: procedere all'editazione?"), kInEditazione}));
    EXPECT_EQ(b.messaggi.voci().back().tipo, Tipo::Avviso);
    EXPECT_EQ(righeEditaSca(), 5);
    EXPECT_FALSE(seconda.Aperta());
    // Nothing held: its interrogation can be locked by a third window.
    Sessione terzo(archivio.cartella());
    EXPECT_TRUE(terzo.dm->CheckLockIntScaC(QStringLiteral("2"), true));
    EXPECT_TRUE(terzo.dm->CheckLockIntScaC(QStringLiteral("2"), false));

    b.messaggi.svuota();
    EXPECT_FALSE(seconda.Apri(4, avanzamento));
    EXPECT_EQ(b.messaggi.testi(), QStringList{QStringLiteral("Attenzione: l'interrogazione selezionata è in uso da parte di "
                                                            "un altro utente o è stata eliminata")});

    // Installments the first does not hold are free for the second.
    b.messaggi.svuota();
    b.messaggi.rispondi(true);
    EXPECT_TRUE(seconda.Apri(3, avanzamento)) << b.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(seconda.Chiudi());
    EXPECT_TRUE(prima->Chiudi());
}

// The refusals of the opening, each before anything is written.
TEST_F(SessioneEdita, RifiutiDellApertura) {
    test::rataCompleta(archivio, true, 11, QDate(2024, 3, 1), QStringLiteral("C1"));
    test::definizione(archivio, true, 1, QStringLiteral("Nessuna"), {{QStringLiteral("CODICECLIFOR"), QStringLiteral("C3")}});
    test::definizione(archivio, true, 2, QStringLiteral("Una"));
    Sessione s(archivio.cartella());
    TSessioneEditaScad sessione(*s.dm, 0, false);
    EXPECT_FALSE(sessione.Apri(std::nullopt, avanzamento));
    EXPECT_FALSE(sessione.Apri(1, avanzamento));
    s.messaggi.rispondi(false);
    EXPECT_FALSE(sessione.Apri(2, avanzamento));
    EXPECT_EQ(s.messaggi.testi(),
              (QStringList{QStringLiteral("Nessuna interrogazione selezionata"),
                           QStringLiteral("Non sono state trovate scadenze con i criteri impostati nell'interrogazione corrente"),
                           QStringLiteral("Trovate 1 scadenze: procedere all'editazione?")}));
    EXPECT_TRUE(avanzamento.fasi.isEmpty());
    EXPECT_EQ(righeEditaSca(), 0);
    Sessione altro(archivio.cartella(), 2);
    EXPECT_TRUE(altro.dm->CheckLockIntScaC(QStringLiteral("1"), true));
    EXPECT_TRUE(altro.dm->CheckLockIntScaC(QStringLiteral("2"), true));
}

// The session editor: its checks in their order (the installment's own
// fields as the schedule editor checks them, the grouping of a paid
// installment, the ledger identifiers), then the grouping question.
TEST_F(SessioneEdita, ControlliDellEditorInOrdine) {
    cinqueRate();
    Sessione s(archivio.cartella());
    auto sessione = apri(s, 1);
    const TCampiScadEdit2 base = campi(*sessione, 11);
    const struct {
        const char *nome;
        std::function<void(TCampiScadEdit2 &)> imposta;
        QString messaggio;
        CampoScadEdit2 campo;
    } casi[] = {
        {"data", [](auto &c) { c.DataScadenza = QStringLiteral("31/02/2024"); },
         QStringLiteral("Attenzione: impostare una data valida per Data scadenza"), CampoScadEdit2::DataScadenza},
        {"importo", [](auto &c) { c.ImportoRata = QStringLiteral("12,3,4"); },
         QStringLiteral("Attenzione: impostare un numero decimale valido per Importo rata"), CampoScadEdit2::ImportoRata},
        {"banca prima del gruppo", [](auto &c) {
             c.CodiceBanca = QStringLiteral("8");
             c.Raggruppato = true;
             c.Pagato = 1;
         }, QStringLiteral("Attenzione: la banca impostata non esiste"), CampoScadEdit2::CodiceBanca},
        {"ns. banca", [](auto &c) { c.CodiceNsBanca = QStringLiteral("x"); },
         QStringLiteral("Attenzione: impostare un codice valido per Cod. Ns. Banca"), CampoScadEdit2::CodiceNsBanca},
        {"pagata in un gruppo prima degli ID", [](auto &c) {
             c.Raggruppato = true;
             c.Pagato = 1;
             c.IDContabilizzato = QStringLiteral("abc");
         }, QStringLiteral("Attenzione: non è ammesso settare pagata una scadenza che fa parte di un raggruppamento"),
         CampoScadEdit2::Raggruppato},
        {"ID insoluto", [](auto &c) { c.IDContabilizzatoIns = QStringLiteral("1.5"); },
         QStringLiteral("Attenzione: ID PNOTA registrazione di contabilizzazione insoluto non valido"),
         CampoScadEdit2::IDContabilizzatoIns},
    };
    for (const auto &caso : casi) {
        TCampiScadEdit2 c = base;
        caso.imposta(c);
        s.messaggi.svuota();
        CampoScadEdit2 campo = CampoScadEdit2::Nessuno;
        EXPECT_FALSE(sessione->Memorizza(c, 11, &campo)) << caso.nome;
        EXPECT_EQ(s.messaggi.testi(), QStringList{caso.messaggio}) << caso.nome;
        EXPECT_EQ(campo, caso.campo) << caso.nome;
    }
    EXPECT_FALSE(sessione->Modificato);

    // In a group and unpaid: accepted. Unticked with its code kept on No,
    // emptied on Yes.
    TCampiScadEdit2 c = base;
    c.Raggruppato = true;
    c.Pagato = 2;
    c.CodiceRaggruppamento = QStringLiteral("99");
    ASSERT_TRUE(sessione->Memorizza(c, 11));
    for (const bool risposta : {false, true}) {
        c.Raggruppato = false;
        s.messaggi.svuota();
        s.messaggi.rispondi(risposta);
        ASSERT_TRUE(sessione->Memorizza(c, 11));
        EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Il flag raggruppato risulta deselezionato.\r\n"
                                                                 "Posso eliminare il valore in codice raggruppamento?")});
        EXPECT_EQ(archivio.testo(QStringLiteral("SELECT CODICEINTRAGGRUPP FROM EDITASCA WHERE CODICEINTERNO=11")),
                  risposta ? QStringLiteral("<NULL>") : QStringLiteral("99"));
    }
    EXPECT_TRUE(sessione->Modificato);
    s.messaggi.rispondi(false);
    EXPECT_TRUE(sessione->Chiudi());
}

// An installment another user changes between the copy and the lock is
// brought up to date in the session, so that writing the session back
// never undoes that change.
TEST_F(SessioneEdita, ModificaAltruiTraCopiaEBloccoNonVaPersa) {
    cinqueRate();
    avanzamento.quando = 60; // the rows are copied, not yet locked
    avanzamento.azione = [this] {
        archivio.esegui(QStringLiteral("UPDATE SCADCLI SET PAGATO=1, NOTE='pagata da un altro' WHERE CODICEINTERNO=13"));
    };
    Sessione s(archivio.cartella());
    auto sessione = apri(s, 1);
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT PAGATO || ' ' || NOTE FROM EDITASCA WHERE CODICEINTERNO=13")),
              QStringLiteral("1 pagata da un altro"));
    TCampiScadEdit2 c = campi(*sessione, 11);
    c.Note = QStringLiteral("mia");
    ASSERT_TRUE(sessione->Memorizza(c, 11));
    s.messaggi.rispondi(true);
    ASSERT_TRUE(sessione->Chiudi());
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT PAGATO || ' ' || NOTE FROM SCADCLI WHERE CODICEINTERNO=13")),
              QStringLiteral("1 pagata da un altro"));
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT NOTE FROM SCADCLI WHERE CODICEINTERNO=11")), QStringLiteral("mia"));
}

// Rows of EDITASCA whose session is dead (its program ended without
// closing it, or left rows under a code nobody registered) are cleared by
// the next opening; a live session's rows are kept, and it still writes
// back.
TEST_F(SessioneEdita, RigheAbbandonatePuliteQuelleVivePreservate) {
    cinqueRate();
    test::rataCompleta(archivio, true, 16, QDate(2024, 4, 1), QStringLiteral("C2"));
    test::definizione(archivio, true, 2, QStringLiteral("Aprile"), {{QStringLiteral("DATASCADENZAINIZIALE"), QDate(2024, 4, 1)}});
    test::rataCompleta(archivio, true, 17, QDate(2024, 5, 1), QStringLiteral("C3"));
    test::definizione(archivio, true, 3, QStringLiteral("Maggio"), {{QStringLiteral("DATASCADENZAINIZIALE"), QDate(2024, 5, 1)}});

    Sessione viva(archivio.cartella());
    auto sessioneViva = apri(viva, 4);
    qint64 morta = 0;
    {
        auto morente = std::make_unique<Sessione>(archivio.cartella(), 2);
        auto s = apri(*morente, 2);
        morta = s->CodiceSessione();
        // The program dies: its objects go with its connection, the
        // session never closed.
        s.reset();
        morente.reset();
    }
    archivio.esegui(QStringLiteral("INSERT INTO EDITASCA (CODICESESSIONE, CODICEINTERNO, NRIGA) VALUES (777777, 1, 1)"));
    ASSERT_EQ(righeSessione(morta), 2); // 16 and 17
    ASSERT_EQ(righeEditaSca(), 5 + 2 + 1);

    Sessione terza(archivio.cartella(), 2);
    auto nuova = apri(terza, 3);
    EXPECT_EQ(righeSessione(morta), 0);
    EXPECT_EQ(righeSessione(777777), 0);
    EXPECT_EQ(righeSessione(sessioneViva->CodiceSessione()), 5);
    EXPECT_EQ(righeSessione(nuova->CodiceSessione()), 1);
    // Clearing again finds only live sessions.
    EXPECT_EQ(PulisciSessioniAbbandonate(archivio.ditta()), 0);
    EXPECT_EQ(righeEditaSca(), 6);

    TCampiScadEdit2 c = campi(*sessioneViva, 11);
    c.Note = QStringLiteral("sopravvissuta");
    ASSERT_TRUE(sessioneViva->Memorizza(c, 11));
    viva.messaggi.rispondi(true);
    ASSERT_TRUE(sessioneViva->Chiudi());
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT NOTE FROM SCADCLI WHERE CODICEINTERNO=11")), QStringLiteral("sopravvissuta"));
    EXPECT_TRUE(nuova->Chiudi());
    EXPECT_EQ(righeEditaSca(), 0);
}

// A history session holds the frozen rows of a snapshot, locks nothing,
// shows the live states beside them and never writes back.
TEST_F(SessioneEdita, SessioneStoricaSulleRigheCongelate) {
    cinqueRate();
    Sessione s(archivio.cartella());
    const qint64 id = storici::ScriviStoricizzazione(s.sessione->IBDatabase1, 0, 1, QStringLiteral("Marzo"));
    archivio.esegui(QStringLiteral("UPDATE SCADCLI SET PAGATO=1, CONTABILIZZATO=1, EMESSARICHIESTAPAGAMENTO=1, "
                                   "ID_GIRO_EFFETTO_A_BANCA=0 WHERE CODICEINTERNO=12"));
    const QStringList prima = scadcli();

    TSessioneEditaScad vuota(*s.dm, 0, true);
    EXPECT_FALSE(vuota.Apri(id + 1000, avanzamento));
    archivio.esegui(QStringLiteral("INSERT INTO STOSCACLIT (ID, TITOLO) VALUES (?, 'Vuota')"), {id + 1});
    EXPECT_FALSE(vuota.Apri(id + 1, avanzamento));
    EXPECT_EQ(s.messaggi.testi(), (QStringList{QStringLiteral("Nessuna interrogazione selezionata"),
                                               QStringLiteral("Non sono stati trovati dettagli per questa storicizzazione")}));

    s.messaggi.svuota();
    TSessioneEditaScad storica(*s.dm, 0, true);
    ASSERT_TRUE(storica.Apri(id, avanzamento)) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(s.messaggi.testi().isEmpty()); // no question in history mode
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT CODICEINTERNO || ':' || PAGATO FROM EDITASCA WHERE "
                                                     "CODICESESSIONE=? ORDER BY NRIGA"),
                            {storica.CodiceSessione()}),
              (QStringList{QStringLiteral("13:0"), QStringLiteral("11:0"), QStringLiteral("15:0"), QStringLiteral("12:0"),
                           QStringLiteral("14:0")}));
    EXPECT_EQ(storica.LeggiStatiCorrenti(12),
              (StatiCorrenti{QStringLiteral("SI"), QStringLiteral("SI"), QStringLiteral("SI"), QStringLiteral("NO")}));
    EXPECT_EQ(storica.LeggiStatiCorrenti(11),
              (StatiCorrenti{QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("SI")}));
    EXPECT_FALSE(storica.LeggiStatiCorrenti(4242));
    // Nothing locked: another window edits the same installments.
    Sessione altro(archivio.cartella(), 2);
    EXPECT_TRUE(altro.dm->CheckLockScadCli(QStringLiteral("12"), true));
    EXPECT_TRUE(altro.dm->CheckLockScadCli(QStringLiteral("12"), false));

    TCampiScadEdit2 c = campi(storica, 11);
    EXPECT_FALSE(storica.Memorizza(c, 11));
    storica.Modificato = true;
    EXPECT_TRUE(storica.Chiudi());
    EXPECT_TRUE(s.messaggi.testi().isEmpty());
    EXPECT_EQ(scadcli(), prima);
    EXPECT_EQ(righeEditaSca(), 0);
}

} // namespace
