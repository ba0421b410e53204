// The installment editor without its widgets: the checks of a save with
// their messages, the one UPDATE of each kind's table, the grouping
// question and what a failed write undoes, on a real company database.

#include "Archivio.h"
#include "DMQuiralF.h"
#include "Errore.h"
#include "RigaSessione.h"
#include "ScadEdit2Dati.h"
#include "TabX.h"
#include "TipiScadenza.h"

#include <Statement.h>
#include <Transaction.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using test::ArchivioDitta;
using test::Sessione;

// Checks TScadEdit2Dati, the installment editor's logic, on a real company database. Controlla
// validates the fields in a fixed order and reports the first refusal as a message and a
// CampoScadEdit2. Memorizza runs those checks and may ask the grouping question through the
// session's registered messages. It then runs the kind's single UPDATE and throws Errore on a
// database failure, deleting a new row only in state 1. The fixture opens its Sessione lazily,
// creates rows with nuovaRiga and reads them back through the archive's other attachment, so only
// committed writes count.
const QString kMaltese = QStringLiteral("MT84MALT011000012345MTLCAST001S"); // 31 characters
// The grouping question exactly as Memorizza registers it, compared whole, CRLF line break
// included.
const QString kDomanda = QStringLiteral("Il flag raggruppato risulta deselezionato.\r\n"
                                        "Posso eliminare il valore in codice raggruppamento?");

class ScadEdit2Dati : public ::testing::Test {
protected:
    void SetUp() override {
        // Bank 5 carries ABI, CAB and CIN, while bank 7 has only a description. The valid fields
        // use 5 as our bank and 7 as the support bank; codes 8 and 99 are absent and draw the 'non
        // esiste' messages.
        archivio.esegui(QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE, CODICEBANCAABI, CODICESPORTELLOCAB, "
                                       "CODICECIN) VALUES (5, 'Banca Nostra', '03069', '11101', 'X')"));
        archivio.esegui(QStringLiteral("INSERT INTO BANCHE (CODICE, DESCRIZIONE) VALUES (7, 'Banca di Forlì')"));
    }

    // The session is opened when first needed, so that a test can change
    // the schema before.
    Sessione &sessione() {
        // Created on the first call and kept for the whole test, so
        // FailedWriteDeletesTheNewRowOnlyInInsertion can add its constraint with ALTER TABLE
        // before anything calls this.
        if (!sessione_) sessione_ = std::make_unique<Sessione>(archivio.cartella());
        return *sessione_;
    }
    // dm and messaggi both go through sessione, so whichever is used first opens the session.
    TDataModuleQuiralF &dm() { return *sessione().dm; }
    // Holds every warning and question Memorizza shows; rispondi sets the answer a question
    // receives.
    MessaggiRegistrati &messaggi() { return sessione().messaggi; }

    QString nuovaRiga(int tipo, const QString &persona = QStringLiteral("C1")) {
        // The row gets the references campiValidi also uses (date 15/03/2024,
        // kNumeroDocumentoLungo, line FT, installment 2, document 41), the given persona and no
        // amount. ReadsTheReferencesOfTheNewRow and the IMPORTORATA checks show these values.
        return test::nuovaRigaDiSessione(dm(), tipo, persona);
    }

    // A statement of the window's own, on the session's main transaction
    // (a change committed by another attachment after the transaction
    // started would be a conflict for it).
    void nellaSessione(const QString &sql, qint64 codice) {
        db::Statement q(dm().TabX().IBDatabase1, dm().TabX().IBTransaction1);
        // The code is bound as the only parameter, at index 0.
        q.prepare(sql, false);
        q.set(0, codice).execute();
        // commitRetaining makes the change visible to the archive's attachment while the editor's
        // main transaction keeps running.
        dm().TabX().IBTransaction1.commitRetaining();
    }

    // Fields that pass every check, as the editor shows a customer's row.
    static TCampiScadEdit2 campiValidi() {
        // The references match nuovaRiga's, and C1 is a customer, so supplier kinds must swap in
        // F1 before saving.
        TCampiScadEdit2 c;
        c.DataDocumento = QStringLiteral("15/03/2024");
        c.NumeroDocumento = test::kNumeroDocumentoLungo;
        c.LineaDocumento = QStringLiteral("FT");
        c.IDDocumento = QStringLiteral("41");
        c.NumeroRata = QStringLiteral("2");
        c.CodicePersona = QStringLiteral("C1");
        c.ImportoRata = QStringLiteral("100");
        return c;
    }

    // A column of a row, as text (amounts "1234.50", dates "dd/MM/yyyy",
    // NULL as "<NULL>"), read by another attachment: only committed data.
    QString colonna(int tipo, const QString &codice, const QString &nome) {
        // The table name comes from Descrizione(tipo), so one helper serves all four kinds; the
        // code is bound as a 64-bit integer.
        return archivio.testo(QStringLiteral("SELECT %1 FROM %2 WHERE CODICEINTERNO=?")
                                  .arg(nome, scadenze::Descrizione(tipo).tabella),
                              {codice.toLongLong()});
    }
    // Gives 0 or 1, which tells whether the row with that code still exists after a failed save.
    int righe(int tipo, const QString &codice) {
        return archivio.valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODICEINTERNO=?")
                                   .arg(scadenze::Descrizione(tipo).tabella),
                               {codice.toLongLong()})
            .toInt();
    }

    ArchivioDitta archivio;
    // Stays null until sessione() first runs.
    std::unique_ptr<Sessione> sessione_;
};

// ------------------------------------------------------------------ checks

TEST_F(ScadEdit2Dati, ValidFieldsPassEveryCheck) {
    for (int tipo : {0, 1, 2, 3}) {
        TScadEdit2Dati dati(dm(), tipo);
        TCampiScadEdit2 c = campiValidi();
        // Clienti() decides the side of the kind: C1 for customer kinds, F1 for supplier kinds.
        c.CodicePersona = dati.Clienti() ? QStringLiteral("C1") : QStringLiteral("F1");
        c.DataScadenza = QStringLiteral("31/03/2024");
        c.TotaleRate = QStringLiteral("3");
        // Italian notation, where '.' groups thousands and ',' marks decimals, so this value is
        // 1234.50.
        c.ImportoDocumento = QStringLiteral("1.234,50");
        c.CodiceBanca = QStringLiteral("7");
        c.IBAN = QStringLiteral("it60x0542811101000000123456"); // lower case passes
        c.CodicePagamento = QStringLiteral("1");
        c.CodiceNsBanca = QStringLiteral("5");
        // A negative accounting id passes; the '1,5' case below shows that only non-integers are
        // refused.
        c.IDContabilizzato = QStringLiteral("-3");
        c.IDGiroEffetto = QStringLiteral("12");
        const auto esito = dati.Controlla(c);
        // Controlla gives an empty result when every check passes. The message is streamed only on
        // failure, when esito holds a refusal.
        EXPECT_FALSE(esito) << tipo << ": " << esito->Messaggio.toStdString();
    }
}

// Each refused field gives its own message and field; the first refusal in
// the order of the checks wins.
TEST_F(ScadEdit2Dati, EachCheckRefusesWithItsMessageAndField) {
    using C = CampoScadEdit2;
    // Each case spoils the valid fields through modifica, and names the message and field
    // Controlla must report.
    struct Caso {
        int tipo;
        std::function<void(TCampiScadEdit2 &)> modifica;
        QString messaggio;
        C campo;
    };
    // Builds a modifier that sets only the persona; the lambda copies the pointer to a string
    // literal.
    auto persona = [](const char *codice) { return [codice](TCampiScadEdit2 &c) { c.CodicePersona = QString::fromUtf8(codice); }; };
    // Blanks count as empty, and C1, being a customer, is no supplier for kind 1. '1234.5' fails
    // because '.' groups thousands. 10.000.000.000.000 is one cent past the 9.999.999.999.999,99
    // limit, and 99999999999 is beyond an integer. The IBAN IT61 case differs from the valid one
    // at 347 only in its check digits, and spaces inside an IBAN are refused by name.
    const Caso casi[] = {
        {0, persona(""), QStringLiteral("E' necessario impostare un codice cliente"), C::CodicePersona},
        {2, persona("  "), QStringLiteral("E' necessario impostare un codice cliente"), C::CodicePersona},
        {1, persona(""), QStringLiteral("E' necessario impostare un codice fornitore"), C::CodicePersona},
        {0, persona("ZZ"), QStringLiteral("Attenzione: il cliente impostato non esiste"), C::CodicePersona},
        {0, persona("CODICE-TROPPO-LUNGO"), QStringLiteral("Attenzione: il cliente impostato non esiste"), C::CodicePersona},
        {0, persona("C'1"), QStringLiteral("Attenzione: il cliente impostato non esiste"), C::CodicePersona},
        {1, persona("C1"), QStringLiteral("Attenzione: il fornitore impostato non esiste"), C::CodicePersona},
        {3, persona("ZZ"), QStringLiteral("Attenzione: il fornitore impostato non esiste"), C::CodicePersona},
        {0, [](auto &c) { c.DataScadenza = QStringLiteral("31/02/2024"); },
         QStringLiteral("Attenzione: impostare una data valida per Data scadenza"), C::DataScadenza},
        {0, [](auto &c) { c.TotaleRate = QStringLiteral("3,5"); },
         QStringLiteral("Attenzione: impostare un numero intero valido per Tot.rate"), C::TotaleRate},
        // The column holds a small integer.
        {0, [](auto &c) { c.TotaleRate = QStringLiteral("70000"); },
         QStringLiteral("Attenzione: impostare un numero intero valido per Tot.rate"), C::TotaleRate},
        {0, [](auto &c) { c.ImportoRata = QStringLiteral("12a"); },
         QStringLiteral("Attenzione: impostare un numero decimale valido per Importo rata"), C::ImportoRata},
        {0, [](auto &c) { c.ImportoRata = QStringLiteral("1234.5"); }, // "." is the thousands separator
         QStringLiteral("Attenzione: impostare un numero decimale valido per Importo rata"), C::ImportoRata},
        {0, [](auto &c) { c.ImportoDocumento = QStringLiteral("mille"); },
         QStringLiteral("Attenzione: impostare un numero decimale valido per Importo doc."), C::ImportoDocumento},
        // Amounts the column cannot store, one cent beyond its limits and more.
        {0, [](auto &c) { c.ImportoRata = QStringLiteral("10.000.000.000.000"); },
         QStringLiteral("Attenzione: Importo rata fuori dai limiti gestiti "
                        "(da -9.999.999.999.999,99 a 9.999.999.999.999,99)"),
         C::ImportoRata},
        {0, [](auto &c) { c.ImportoDocumento = QStringLiteral("-99999999999999,99"); },
         QStringLiteral("Attenzione: Importo doc. fuori dai limiti gestiti "
                        "(da -9.999.999.999.999,99 a 9.999.999.999.999,99)"),
         C::ImportoDocumento},
        {0, [](auto &c) { c.CodiceBanca = QStringLiteral("7a"); },
         QStringLiteral("Attenzione: impostare un codice valido per Banca"), C::CodiceBanca},
        {0, [](auto &c) { c.CodiceBanca = QStringLiteral("99999999999"); },
         QStringLiteral("Attenzione: impostare un codice valido per Banca"), C::CodiceBanca},
        {0, [](auto &c) { c.CodiceBanca = QStringLiteral("99"); }, QStringLiteral("Attenzione: la banca impostata non esiste"),
         C::CodiceBanca},
        {0, [](auto &c) { c.IBAN = QStringLiteral("IT61X0542811101000000123456"); }, QStringLiteral("Codice IBAN errato"),
         C::IBAN},
        {0, [](auto &c) { c.IBAN = QStringLiteral("IT60 X054 2811 1010 0000 0123 456"); },
         QStringLiteral("Codice IBAN errato: il carattere \" \" non èvalido"), C::IBAN},
        {0, [](auto &c) { c.CodicePagamento = QStringLiteral("uno"); },
         QStringLiteral("Attenzione: impostare un codice valido per Pagamento"), C::CodicePagamento},
        // A customer without terms leaves "0" in the field: no such terms.
        {0, [](auto &c) { c.CodicePagamento = QStringLiteral("0"); },
         QStringLiteral("Attenzione: il pagamento impostato non esiste"), C::CodicePagamento},
        {0, [](auto &c) { c.CodiceNsBanca = QStringLiteral("5x"); },
         QStringLiteral("Attenzione: impostare un codice valido per Cod. Ns. Banca"), C::CodiceNsBanca},
        {0, [](auto &c) { c.CodiceNsBanca = QStringLiteral("8"); },
         QStringLiteral("Attenzione: la ns. banca impostata non esiste"), C::CodiceNsBanca},
        {0, [](auto &c) { c.IDContabilizzato = QStringLiteral("1,5"); },
         QStringLiteral("Attenzione: ID PNOTA registrazione di contabilizzazione non valido"), C::IDContabilizzato},
        {0, [](auto &c) { c.IDContabilizzatoIns = QStringLiteral("x"); },
         QStringLiteral("Attenzione: ID PNOTA registrazione di contabilizzazione insoluto non valido"),
         C::IDContabilizzatoIns},
        {0, [](auto &c) { c.IDContabilizzatoPagIns = QStringLiteral("x"); },
         QStringLiteral("Attenzione: ID PNOTA registrazione di contabilizzazione pagamento insoluto non valido"),
         C::IDContabilizzatoPagIns},
        {0, [](auto &c) { c.IDGiroEffetto = QStringLiteral("x"); },
         QStringLiteral("Attenzione: ID PNOTA registrazione di contabilizzazione giro effetto a banca non valido"),
         C::IDGiroEffetto},
        // Two faults: the earlier check speaks.
        {0,
         [](auto &c) {
             // Both the terms and the due date are wrong. The due date is checked first, so its
             // message and field are the ones expected.
             c.CodicePagamento = QStringLiteral("99");
             c.DataScadenza = QStringLiteral("32/01/2024");
         },
         QStringLiteral("Attenzione: impostare una data valida per Data scadenza"), C::DataScadenza},
    };
    for (const Caso &caso : casi) {
        TCampiScadEdit2 c = campiValidi();
        // For supplier kinds the persona becomes F1 before modifica, so each case carries exactly
        // one fault; the persona cases overwrite it.
        if (!scadenze::Descrizione(caso.tipo).clienti) c.CodicePersona = QStringLiteral("F1");
        caso.modifica(c);
        SCOPED_TRACE(caso.messaggio.toStdString());
        TScadEdit2Dati dati(dm(), caso.tipo);
        const auto esito = dati.Controlla(c);
        // ASSERT stops the test at the first case that unexpectedly passes, because esito would
        // then have no message to compare.
        ASSERT_TRUE(esito);
        EXPECT_EQ(esito->Messaggio, caso.messaggio);
        EXPECT_EQ(esito->Campo, caso.campo);
    }
}

// The remittance identifier exists for kind 0 alone: elsewhere it is
// neither checked nor written.
TEST_F(ScadEdit2Dati, RemittanceIdentifierIsIgnoredOutsideKindZero) {
    TCampiScadEdit2 c = campiValidi();
    c.IDGiroEffetto = QStringLiteral("x");
    // Kind 2 skips the remittance id, so the invalid 'x' produces no refusal.
    EXPECT_FALSE(TScadEdit2Dati(dm(), 2).Controlla(c));
}

// A refused check shows its warning and leaves the new row as it is.
TEST_F(ScadEdit2Dati, RefusedCheckWritesNothingAndKeepsTheNewRow) {
    const QString codice = nuovaRiga(0);
    TScadEdit2Dati dati(dm(), 0);
    TCampiScadEdit2 c = campiValidi();
    // An empty persona is the first check to fail, and the note must not reach the database.
    c.CodicePersona.clear();
    c.Note = QStringLiteral("da non scrivere");
    CampoScadEdit2 campo = CampoScadEdit2::Nessuno;
    // State 1 is the insertion state. Memorizza returns false and reports the refused field
    // through the out-pointer.
    EXPECT_FALSE(dati.Memorizza(c, codice, 1, &campo));
    EXPECT_EQ(campo, CampoScadEdit2::CodicePersona);
    // Exactly one message is registered, a warning with the check's text, so nothing else is asked
    // or shown.
    ASSERT_EQ(messaggi().voci().size(), 1u);
    EXPECT_EQ(messaggi().voci().front().tipo, MessaggiRegistrati::Tipo::Avviso);
    EXPECT_EQ(messaggi().voci().front().testo, QStringLiteral("E' necessario impostare un codice cliente"));
    // A refusal is not a failed write, so even in state 1 the new row stays, unchanged.
    EXPECT_EQ(righe(0, codice), 1);
    EXPECT_EQ(colonna(0, codice, QStringLiteral("NOTE")), QStringLiteral("<NULL>"));
}

// ------------------------------------------------------------------ write

// Every field reaches its column: amounts exact, texts cut to their
// columns with the apostrophe stored as the acute accent, the document
// number and a long foreign IBAN whole, empty fields as NULL, flags and
// states as numbers. The alternate customer and the re-issue mark stay.
TEST_F(ScadEdit2Dati, SaveWritesEveryColumnAsEncoded) {
    const QString codice = nuovaRiga(0);
    // Sets values the editor never writes, on the main transaction. TOTALERATE and DATASCADENZA
    // will be overwritten with NULL by the empty fields below.
    nellaSessione(QStringLiteral("UPDATE SCADCLI SET CODICEPERSONAALTERNATIVO='C3', RIEMISSIONE=1, TOTALERATE=4, "
                                 "DATASCADENZA='2024-01-01' WHERE CODICEINTERNO=?"),
                  codice.toLongLong());
    TCampiScadEdit2 c = campiValidi();
    c.LineaDocumento = QStringLiteral("FT");
    c.CodicePersona = QStringLiteral("C2");
    c.DataScadenza.clear();
    // A blank count is saved as NULL, like the cleared due date.
    c.TotaleRate = QStringLiteral(" ");
    c.ImportoRata = QStringLiteral("1234,5");
    c.ImportoDocumento = QStringLiteral("1.234.567,89");
    c.CodiceBanca = QStringLiteral("7");
    c.DescrizioneBanca = QStringLiteral("Banca dell'Emilia") + QString(50, QLatin1Char('x'));
    // Only the first five characters reach CODICEBANCAABI.
    c.ABI = QStringLiteral("12345678"); // a German bank code from the IBAN window
    c.CAB = QStringLiteral("11101");
    // CIN keeps only its first character.
    c.CIN = QStringLiteral("XY");
    // 14 digits, of which NCONTOCORRENTE keeps the first 12.
    c.ContoCorrente = QStringLiteral("00000012345678");
    // 31 characters, stored whole in CODICEIBAN.
    c.IBAN = kMaltese;
    c.CodicePagamento = QStringLiteral("2");
    c.TipoPagamento = 2;
    c.CodiceNsBanca = QStringLiteral("5");
    // The newline survives, and the apostrophe is stored as the acute accent.
    c.Note = QStringLiteral("Pagherà l'anno prossimo\nforse");
    c.TipoDocumento = 1;
    c.EmessaRichPagamento = true;
    c.Pagato = 3;
    c.Contabilizzato = true;
    c.IDContabilizzato = QStringLiteral("101");
    c.ContabilizzatoIns = false;
    // An empty id is written as NULL.
    c.IDContabilizzatoIns = QString();
    c.ContabilizzatoPagIns = true;
    c.IDContabilizzatoPagIns = QStringLiteral("103");
    c.IDGiroEffetto = QStringLiteral("104");
    // Ticked, with a negative code, so no grouping question is asked.
    c.Raggruppato = true;
    c.CodiceRaggruppamento = QStringLiteral("-77");

    TScadEdit2Dati dati(dm(), 0);
    // State 2 is the editing state; on failure, the registered messages are joined into the
    // failure text.
    ASSERT_TRUE(dati.Memorizza(c, codice, 2)) << messaggi().testi().join(QLatin1Char('|')).toStdString();
    // A valid save registers no message at all.
    EXPECT_TRUE(messaggi().voci().empty());

    // Amounts come back with two decimals, so '1234,5' reads 1234.50 and '1.234.567,89' reads
    // 1234567.89. DESCRIZIONEBANCA is cut to 55 characters after the accent replaces the
    // apostrophe. 'C3' and RIEMISSIONE 1 are the values set above, untouched by the save.
    const std::pair<const char *, QString> attesi[] = {
        {"DATADOCUMENTO", QStringLiteral("15/03/2024")},
        {"NUMERODOCUMENTO", test::kNumeroDocumentoLungo},
        {"LINEADOCUMENTO", QStringLiteral("FT")},
        {"NUMERORATA", QStringLiteral("2")},
        {"IDDOCUMENTO", QStringLiteral("41")},
        {"CODICEPERSONA", QStringLiteral("C2")},
        {"CODICEPERSONAALTERNATIVO", QStringLiteral("C3")},
        {"TOTALERATE", QStringLiteral("<NULL>")},
        {"DATASCADENZA", QStringLiteral("<NULL>")},
        {"CODICEPAGAMENTO", QStringLiteral("2")},
        {"TIPOPAGAMENTO", QStringLiteral("2")},
        {"IMPORTORATA", QStringLiteral("1234.50")},
        {"IMPORTODOCUMENTO", QStringLiteral("1234567.89")},
        {"CODICEBANCAAPPOGGIO", QStringLiteral("7")},
        {"DESCRIZIONEBANCA", (QStringLiteral("Banca dell´Emilia") + QString(50, QLatin1Char('x'))).left(55)},
        {"CODICEBANCAABI", QStringLiteral("12345")},
        {"CODICESPORTELLOCAB", QStringLiteral("11101")},
        {"NCONTOCORRENTE", QStringLiteral("000000123456")},
        {"NOTE", QStringLiteral("Pagherà l´anno prossimo\nforse")},
        {"EMESSARICHIESTAPAGAMENTO", QStringLiteral("1")},
        {"PAGATO", QStringLiteral("3")},
        {"CODICENSBANCA", QStringLiteral("5")},
        {"CONTABILIZZATO", QStringLiteral("1")},
        {"ID_CONTABILIZZATO", QStringLiteral("101")},
        {"CONTABILIZZATO_INS", QStringLiteral("0")},
        {"ID_CONTABILIZZATO_INS", QStringLiteral("<NULL>")},
        {"CONTABILIZZATO_PAGINS", QStringLiteral("1")},
        {"ID_CONTABILIZZATO_PAGINS", QStringLiteral("103")},
        {"TIPODOC", QStringLiteral("1")},
        {"RAGGRUPPATO", QStringLiteral("1")},
        {"CODICEINTRAGGRUPP", QStringLiteral("-77")},
        {"CIN", QStringLiteral("X")},
        {"CODICEIBAN", kMaltese},
        {"ID_GIRO_EFFETTO_A_BANCA", QStringLiteral("104")},
        {"RIEMISSIONE", QStringLiteral("1")},
    };
    // Every column is read back committed, and its name is printed on a mismatch.
    for (const auto &[nome, valore] : attesi)
        EXPECT_EQ(colonna(0, codice, QLatin1String(nome)), valore) << nome;
}

// Each kind's UPDATE names only the columns of its table and runs on it;
// the alternate customer and the re-issue mark are never written.
TEST_F(ScadEdit2Dati, EachKindWritesOnlyColumnsOfItsTable) {
    for (int tipo : {0, 1, 2, 3}) {
        SCOPED_TRACE(tipo);
        // The column list and the statement text are static, so they are checked without any row.
        const QStringList colonne = TScadEdit2Dati::ColonneAggiornate(tipo);
        // Only kind 0 has the remittance id column.
        EXPECT_EQ(colonne.contains(QStringLiteral("ID_GIRO_EFFETTO_A_BANCA")), tipo == 0);
        EXPECT_FALSE(colonne.contains(QStringLiteral("CODICEPERSONAALTERNATIVO")));
        EXPECT_FALSE(colonne.contains(QStringLiteral("RIEMISSIONE")));
        const QString sql = TScadEdit2Dati::IstruzioneAggiornamento(tipo);
        // The statement runs on the kind's own table.
        EXPECT_TRUE(sql.startsWith(QStringLiteral("UPDATE ") + scadenze::Descrizione(tipo).tabella + QStringLiteral(" SET")));
        EXPECT_EQ(sql.contains(QStringLiteral("ID_GIRO_EFFETTO_A_BANCA")), tipo == 0);
        EXPECT_FALSE(sql.contains(QStringLiteral("CODICEPERSONAALTERNATIVO")));

        const bool clienti = scadenze::Descrizione(tipo).clienti;
        // A new row of the kind with a persona of its side, then a save of it in state 2.
        const QString codice = nuovaRiga(tipo, clienti ? QStringLiteral("C1") : QStringLiteral("F1"));
        TCampiScadEdit2 c = campiValidi();
        c.CodicePersona = clienti ? QStringLiteral("C1") : QStringLiteral("F1");
        // '12,3' is stored as 12.30 in every kind's table.
        c.ImportoRata = QStringLiteral("12,3");
        // Set for all kinds, but read back only for kind 0, the one whose table has the column.
        c.IDGiroEffetto = QStringLiteral("55");
        TScadEdit2Dati dati(dm(), tipo);
        ASSERT_TRUE(dati.Memorizza(c, codice, 2)) << messaggi().testi().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(colonna(tipo, codice, QStringLiteral("IMPORTORATA")), QStringLiteral("12.30"));
        EXPECT_EQ(colonna(tipo, codice, QStringLiteral("CODICEPERSONA")), c.CodicePersona);
        if (tipo == 0) {
            EXPECT_EQ(colonna(tipo, codice, QStringLiteral("ID_GIRO_EFFETTO_A_BANCA")), QStringLiteral("55"));
        }
    }
}

// "Raggruppato" unchecked over a grouping code greater than 0 asks whether
// to drop it: Yes writes NULL and empties the field, No keeps 812. A ticked
// box or a head's negative code asks nothing.
TEST_F(ScadEdit2Dati, UncheckedGroupingAsksWhetherToDropTheCode) {
    struct Caso {
        // Each case gives the box, the typed code, the queued answer and the column value expected
        // after the save.
        bool raggruppato;
        QString codice;
        std::optional<bool> risposta; // nothing: no question expected
        QString scritto;
    };
    const Caso casi[] = {
        {false, QStringLiteral("812"), true, QStringLiteral("<NULL>")},
        {false, QStringLiteral("812"), false, QStringLiteral("812")},
        {true, QStringLiteral("812"), std::nullopt, QStringLiteral("812")},
        {false, QStringLiteral("-812"), std::nullopt, QStringLiteral("-812")},
        {false, QString(), std::nullopt, QStringLiteral("<NULL>")},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.codice.toStdString() + (caso.raggruppato ? " spuntato" : " non spuntato"));
        const QString codice = nuovaRiga(0);
        // Clears the previous case's messages, so the checks below see only this save.
        messaggi().svuota();
        // The answer is queued before the save; cases without one expect no question.
        if (caso.risposta) messaggi().rispondi(*caso.risposta);
        TCampiScadEdit2 c = campiValidi();
        c.Raggruppato = caso.raggruppato;
        c.CodiceRaggruppamento = caso.codice;
        // Memorizza takes the fields by reference, because a Yes empties the grouping code in c
        // itself.
        ASSERT_TRUE(TScadEdit2Dati(dm(), 0).Memorizza(c, codice, 2));
        if (caso.risposta) {
            ASSERT_EQ(messaggi().voci().size(), 1u);
            EXPECT_EQ(messaggi().voci().front().tipo, MessaggiRegistrati::Tipo::Domanda);
            EXPECT_EQ(messaggi().voci().front().testo, kDomanda);
        } else {
            EXPECT_TRUE(messaggi().voci().empty());
        }
        // After a Yes the field is empty. In every other case it keeps the typed code: 812 for No
        // or when ticked, -812, or empty.
        EXPECT_EQ(c.CodiceRaggruppamento, caso.scritto == QLatin1String("<NULL>") ? QString() : caso.codice);
        EXPECT_EQ(colonna(0, codice, QStringLiteral("RAGGRUPPATO")), caso.raggruppato ? QStringLiteral("1") : QStringLiteral("0"));
        // Yes stores NULL. No, a ticked box and a negative code keep the code as typed, and an
        // empty code is NULL anyway.
        EXPECT_EQ(colonna(0, codice, QStringLiteral("CODICEINTRAGGRUPP")), caso.scritto);
    }
}

// ------------------------------------------------------------------ failures

// Another user holds the row: the save fails with the database's message,
// nothing is written, and the main transaction goes on working once the
// row is free.
TEST_F(ScadEdit2Dati, SaveOnARowHeldByAnotherUserFailsAndChangesNothing) {
    const QString codice = nuovaRiga(0);
    TCampiScadEdit2 c = campiValidi();
    c.Note = QStringLiteral("modifica");
    {
        db::Transaction altro(archivio.ditta(), db::kMascheraConcurrencyNoWait);
        altro.start();
        db::Statement blocco(archivio.ditta(), altro);
        // NOTE=NOTE changes no value, but it makes this transaction hold the row until its
        // rollback.
        blocco.prepare(QStringLiteral("UPDATE SCADCLI SET NOTE=NOTE WHERE CODICEINTERNO=?"), false);
        blocco.set(0, codice.toLongLong()).execute();

        try {
            // State 2, so the row must survive the failure.
            TScadEdit2Dati(dm(), 0).Memorizza(c, codice, 2);
            FAIL() << "salvataggio riuscito su una riga bloccata";
        } catch (const Errore &e) {
            EXPECT_TRUE(e.testo().startsWith(QStringLiteral("Errore interno durante il salvataggio dei dati:\r\n")))
                << e.testo().toStdString();
            // 'concurrent' comes from the database's lock message, which follows the fixed prefix.
            EXPECT_TRUE(e.testo().contains(QStringLiteral("concurrent"))) << e.testo().toStdString();
        }
        // Rolling back releases the row.
        altro.rollback();
    }
    EXPECT_EQ(righe(0, codice), 1);
    // The amount the save would have written is absent, so nothing of the save was committed.
    EXPECT_EQ(colonna(0, codice, QStringLiteral("IMPORTORATA")), QStringLiteral("<NULL>"));

    // The same fields, saved again once the row is free, succeed, so the failure left the main
    // transaction usable.
    ASSERT_TRUE(TScadEdit2Dati(dm(), 0).Memorizza(c, codice, 2));
    EXPECT_EQ(colonna(0, codice, QStringLiteral("NOTE")), QStringLiteral("modifica"));
}

// In the insertion state a failed write removes the row created for the
// new installment; in the editing state the row stays.
TEST_F(ScadEdit2Dati, FailedWriteDeletesTheNewRowOnlyInInsertion) {
    // A company database that refuses negative amounts, as installments
    // are magnitudes.
    archivio.esegui(QStringLiteral("ALTER TABLE SCADCLI ADD CONSTRAINT SCADCLI_IMPORTO_POSITIVO "
                                   "CHECK (IMPORTORATA IS NULL OR IMPORTORATA >= 0)"));
    // Negative amounts pass Controlla, so only the constraint makes the UPDATE fail, in both the
    // insertion state 1 and the editing state 2.
    for (int stato : {1, 2}) {
        SCOPED_TRACE(stato);
        const QString codice = nuovaRiga(0);
        TCampiScadEdit2 c = campiValidi();
        c.ImportoRata = QStringLiteral("-5");
        try {
            TScadEdit2Dati(dm(), 0).Memorizza(c, codice, stato);
            FAIL() << "salvataggio riuscito";
        } catch (const Errore &e) {
            EXPECT_TRUE(e.testo().startsWith(QStringLiteral("Errore interno durante il salvataggio dei dati:\r\n")));
            // The error text carries the constraint's name from the database message.
            EXPECT_TRUE(e.testo().contains(QStringLiteral("SCADCLI_IMPORTO_POSITIVO"))) << e.testo().toStdString();
        }
        // After the failure, state 1 deletes the new row and state 2 leaves it.
        EXPECT_EQ(righe(0, codice), stato == 1 ? 0 : 1);
    }
}

// When the new row cannot be deleted either, the user is told to delete it
// by hand, with its code.
TEST_F(ScadEdit2Dati, UndeletableNewRowIsReportedWithItsCode) {
    const QString codice = nuovaRiga(0);
    // The row is held by another transaction, so both the UPDATE and the delete of the new row
    // fail.
    db::Transaction altro(archivio.ditta(), db::kMascheraConcurrencyNoWait);
    altro.start();
    db::Statement blocco(archivio.ditta(), altro);
    blocco.prepare(QStringLiteral("UPDATE SCADCLI SET NOTE=NOTE WHERE CODICEINTERNO=?"), false);
    blocco.set(0, codice.toLongLong()).execute();
    try {
        TCampiScadEdit2 c = campiValidi();
        // State 1: after the failed save, Memorizza tries to delete the new row, and the lock
        // refuses that too.
        TScadEdit2Dati(dm(), 0).Memorizza(c, codice, 1);
        FAIL() << "salvataggio riuscito su una riga bloccata";
    } catch (const Errore &e) {
        // The failure is then reported as one of the undo, with the database message between the
        // prefix and the closing line.
        EXPECT_TRUE(e.testo().startsWith(QStringLiteral("Errore interno durante l'annullamento:\r\n"))) << e.testo().toStdString();
        // The closing line names the row's code, so the row can be removed by hand.
        EXPECT_TRUE(e.testo().endsWith(QStringLiteral("\r\n\r\nCancellare manualmente il record con CODICEINTERNO ") + codice))
            << e.testo().toStdString();
    }
    altro.rollback();
    // The row is still there once the lock is released.
    EXPECT_EQ(righe(0, codice), 1);
}

// A row that is gone (deleted by another user, or by an earlier failed
// save of a new installment) is not reported as saved.
TEST_F(ScadEdit2Dati, SavingARowThatIsGoneFails) {
    const QString codice = nuovaRiga(0);
    // The delete runs on the main transaction and is committed, so the editor's own UPDATE finds
    // no row.
    nellaSessione(QStringLiteral("DELETE FROM SCADCLI WHERE CODICEINTERNO=?"), codice.toLongLong());
    TCampiScadEdit2 campi = campiValidi();
    try {
        TScadEdit2Dati(dm(), 0).Memorizza(campi, codice, 2);
        FAIL() << "salvataggio riuscito su una riga inesistente";
    } catch (const Errore &e) {
        // An UPDATE that finds no row becomes this exact error, which quotes the code.
        EXPECT_EQ(e.testo(), QStringLiteral("Errore interno durante il salvataggio dei dati:\r\n"
                                            "la scadenza con CODICEINTERNO \"%1\" non esiste più")
                                 .arg(codice));
    }
}

// ------------------------------------------------------------------ references

TEST_F(ScadEdit2Dati, ReadsTheReferencesOfTheNewRow) {
    // A kind-3 row for supplier F2.
    const QString codice = nuovaRiga(3, QStringLiteral("F2"));
    TScadEdit2Dati dati(dm(), 3);
    // Returns the row's references, or nothing when the kind's table has no row with that code.
    const auto r = dati.LeggiRiferimenti(codice);
    ASSERT_TRUE(r);
    // These are the references nuovaRiga wrote, the same as campiValidi's.
    EXPECT_EQ(r->DataDocumento, QDate(2024, 3, 15));
    EXPECT_EQ(r->NumeroDocumento, test::kNumeroDocumentoLungo);
    EXPECT_EQ(r->LineaDocumento, QStringLiteral("FT"));
    EXPECT_EQ(r->NumeroRata, QStringLiteral("2"));
    EXPECT_EQ(r->IDDocumento, QStringLiteral("41"));
    EXPECT_EQ(r->CodicePersona, QStringLiteral("F2"));
    // A code with no row gives an empty result.
    EXPECT_FALSE(dati.LeggiRiferimenti(QStringLiteral("999999")));
    // Kind 0 looks in SCADCLI, where this kind-3 code has no row.
    EXPECT_FALSE(TScadEdit2Dati(dm(), 0).LeggiRiferimenti(codice)) << "another kind's table";
}

} // namespace
