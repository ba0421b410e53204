// The mail reminders of a customer interrogation on a real company
// database: the placeholders, the opening checks, the generation of the
// contact list (all or nothing) and what it writes.

#include "MailScadCliDati.h"

#include "Archivio.h"
#include "Avanzamento.h"
#include "DMQuiralF.h"
#include "Interrogazione.h"
#include "StampaQt.h"
#include "TabX.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;
using test::Sessione;

// Each template is filled by CompilaTesto from the six parallel columns and values. A placeholder
// is replaced only when the text between its angle brackets equals a column name exactly, so
// `<numerorata>`, `<NumeroRata>`, `< NUMERORATA>` and the unknown `<CODICEBANCA>` stay as written.
// A name may repeat, and each occurrence is filled. Dates print as dd/MM/yyyy, timestamps add
// hh:mm:ss, and a null value prints as nothing.
TEST(Segnaposti, PlaceholdersAreFilledByExactNameAndTheOthersLeftAsWritten) {
    // Column i names the placeholder that value i fills, so the two lists must stay the same
    // length and in the same order.
    const QStringList colonne{QStringLiteral("NUMERORATA"), QStringLiteral("NUMERODOCUMENTO"), QStringLiteral("DATASCADENZA"),
                              QStringLiteral("IMPORTORATA"), QStringLiteral("NOTE"), QStringLiteral("DATAORA")};
    // The NOTE value is a null QVariant, which is why `<NOTE>|<DATAORA>` becomes "|02/01/2024
    // 08:05:00" with nothing before the bar.
    const std::vector<QVariant> valori{QVariant(qint64(2)), QVariant(QStringLiteral("FT/15")), QVariant(QDate(2024, 3, 5)),
                                       QVariant(1220.5),     QVariant(),                        QVariant(QDateTime(QDate(2024, 1, 2), QTime(8, 5, 0)))};
    const struct {
        const char *modello, *atteso;
    } casi[] = {
        {"Rata <NUMERORATA> della fattura <NUMERODOCUMENTO>, scadenza <DATASCADENZA>",
         "Rata 2 della fattura FT/15, scadenza 05/03/2024"},
        {"<IMPORTORATA> euro; <NUMERORATA>/<NUMERORATA>", "1220,5 euro; 2/2"},
        {"<NOTE>|<DATAORA>", "|02/01/2024 08:05:00"},
        {"<CODICEBANCA> e <numerorata> e <NumeroRata> e < NUMERORATA>", "<CODICEBANCA> e <numerorata> e <NumeroRata> e < NUMERORATA>"},
        {"", ""},
    };
    // SCOPED_TRACE attaches the template to any failure, so a failing case can be told apart from
    // the others in the loop.
    for (const auto &c : casi) {
        SCOPED_TRACE(c.modello);
        EXPECT_EQ(segnalazioni::CompilaTesto(QString::fromUtf8(c.modello), colonne, valori), QString::fromUtf8(c.atteso));
    }
    // Scaled numbers to their scale, the others to 15 significant digits.
    EXPECT_EQ(segnalazioni::CompilaTesto(QStringLiteral("<IMPORTORATA>"), colonne, {{}, {}, {}, QVariant(99.9)}, {-1, -1, -1, 2}),
              QStringLiteral("99,9"));
    // Without a scale, 99.9 prints with a comma as decimal separator and no trailing digits from
    // its binary form.
    EXPECT_EQ(segnalazioni::TestoSegnaposto(QVariant(99.9)), QStringLiteral("99,9"));
    // 0.1 + 0.2 is not exactly 0.3 as a double, but rounding to 15 significant digits hides the
    // error and gives "0,3".
    EXPECT_EQ(segnalazioni::TestoSegnaposto(QVariant(0.1 + 0.2)), QStringLiteral("0,3"));
    // With scale 2, 1234567.125 is exactly representable, and the tie in the third decimal rounds
    // up to ",13".
    EXPECT_EQ(segnalazioni::TestoSegnaposto(QVariant(1234567.125), 2), QStringLiteral("1234567,13"));
    // Trailing zeros are dropped, so 10.0 prints as "10" and not "10,0".
    EXPECT_EQ(segnalazioni::TestoSegnaposto(QVariant(10.0)), QStringLiteral("10"));
    // The sign and the leading zero are kept for negative fractions.
    EXPECT_EQ(segnalazioni::TestoSegnaposto(QVariant(-0.25)), QStringLiteral("-0,25"));
}

// The fixture builds a fresh company database for each test and seeds what generation reads. It
// seeds two contact lines, one operator with code '1', and a name for customer C1. It also seeds
// profile 7, whose description becomes the contact title and whose template becomes the note, and
// customer interrogation 1.
class Segnalazioni : public ::testing::Test {
protected:
    void SetUp() override {
        archivio.esegui(QStringLiteral("INSERT INTO LINCON (CODICE, DESCRIZIONE, COLORE) VALUES (1, 'TELEFONATE', 255)"));
        // This colour value is the one expected in the COLORE column of every generated contact.
        archivio.esegui(QStringLiteral("INSERT INTO LINCON (CODICE, DESCRIZIONE, COLORE) VALUES (2, 'SEGNALAZIONI', 12632319)"));
        // The operator's description is what OPERATORE and DESTINATARIO hold in the generated
        // contacts, while OP1 and OP2 hold its code 1.
        archivio.esegui(QStringLiteral("INSERT INTO OPERATOR (CODICE, DESCRIZIONE) VALUES ('1', 'Mario Rossi')"));
        archivio.esegui(QStringLiteral("UPDATE CLIENTI SET RAGSOC='Bianchi S.p.A.' WHERE CODICE='C1'"));
        // `<ALTRO>` matches no installment column, so it survives into the note unchanged, as the
        // expected notes show.
        archivio.esegui(QStringLiteral("INSERT INTO FRASISEGNALAZSCAD (ID, TITOLO, DESCRIZIONE, TESTO) VALUES (7, 'SOLL', "
                                       "'Sollecito pagamento', 'Fattura <NUMERODOCUMENTO> rata <NUMERORATA> del <DATADOCUMENTO>: "
                                       "<IMPORTORATA> euro. <ALTRO>')"));
        // Interrogation 1 is the id that rate() reads when none is given.
        archivio.esegui(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO, SELEZIONE, SELEZIONE1) VALUES (1, 'Tutte', 4, 0)"));
    }
    // The customer interrogation's installments, as the window gets them.
    std::optional<db::Istruzione> rate(Sessione &s, qint64 id = 1, bool storico = false) {
        // Kind 0 is the customer interrogation; the first test shows that kind 1 is refused as the
        // suppliers' one.
        const auto &d = interrogazioni::Descrizione(0, storico);
        // ControllaApertura posts a message and returns nothing when it refuses; otherwise its
        // statement is what TMailScadCliDati is built on.
        return segnalazioni::ControllaApertura(*s.dm, d, interrogazioni::LeggiDefinizione(s.sessione->IBDatabase1, d, id));
    }
    // The table name is pasted into the SQL text, so it is called only with the literal names used
    // in these tests.
    qint64 conta(const char *tabella) {
        return archivio.valore(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabella))).toLongLong();
    }
    // GEN_ID with a step of 0 reads a generator's current value without advancing it, so looking
    // does not disturb what is checked.
    qint64 generatore(const char *nome) {
        return archivio.valore(QStringLiteral("SELECT GEN_ID(%1,0) FROM RDB$DATABASE").arg(QLatin1String(nome))).toLongLong();
    }
    // The four counter values as strings, compared before and after a run to prove that no value
    // was drawn.
    QStringList generatori() {
        QStringList g;
        for (const char *n : {"IDCONTATT_LISTECOUNTER", "CODICECONTATTCOUNTER", "IDCONTATT_LISTE_DETTCOUNTER", "PRAUTOCOUNTER"})
            g << QString::number(generatore(n));
        return g;
    }

    // gtest builds a new fixture for every test, so each test starts from this seeded database.
    ArchivioDitta archivio;
    // The progress object handed to every GeneraSegnalazioni call.
    Avanzamento avanzamento;
};

// Four refusals in a row, each leaving exactly one message, followed by an opening that succeeds
// once an installment exists.
TEST_F(Segnalazioni, OpeningIsRefusedWithoutInterrogationForSuppliersAndWithoutInstallments) {
    // Supplier interrogation 1 exists, so the supplier case is refused because of the kind and not
    // for lack of a definition.
    archivio.esegui(QStringLiteral("INSERT INTO INTSCAF (ID, TITOLO) VALUES (1, 'Fornitori')"));
    // History 4 exists but has no details, which gives the fourth message.
    archivio.esegui(QStringLiteral("INSERT INTO STOSCACLIT (ID, TITOLO) VALUES (4, 'Vuota')"));
    Sessione s(archivio.cartella());
    const auto &clienti = interrogazioni::Descrizione(0, false);
    // A definition of nullopt means no interrogation is selected.
    EXPECT_FALSE(segnalazioni::ControllaApertura(*s.dm, clienti, std::nullopt));
    const auto &fornitori = interrogazioni::Descrizione(1, false);
    EXPECT_FALSE(segnalazioni::ControllaApertura(*s.dm, fornitori,
                                                 interrogazioni::LeggiDefinizione(s.sessione->IBDatabase1, fornitori, 1)));
    // Interrogation 1 exists but no installment matches it yet.
    EXPECT_FALSE(rate(s));
    // storico=true reads history 4 instead of the live interrogation.
    EXPECT_FALSE(rate(s, 4, true));
    // Messages are recorded in call order, so this list also checks that each refusal produced one
    // message and no more.
    EXPECT_EQ(s.messaggi.testi(),
              (QStringList{QStringLiteral("Nessuna interrogazione selezionata"),
                           QStringLiteral("Funzione non disponibile per le scadenze fornitori"),
                           QStringLiteral("Non sono state trovate scadenze con i criteri impostati nell'interrogazione corrente"),
                           QStringLiteral("Non sono stati trovati dettagli per questa storicizzazione")}));
    // A single installment is enough for the same interrogation to open.
    archivio.scadenza(false, QDate(2024, 1, 15), QStringLiteral("15"), QStringLiteral("FT"));
    EXPECT_TRUE(rate(s));
}

// One installment with customer C1 comes from the helper; the second is inserted without a
// customer, to show the NULL code and name.
TEST_F(Segnalazioni, TwoInstallmentsGiveTwoFilledContactsInOneListCommittedTogether) {
    archivio.scadenza(false, QDate(2024, 1, 15), QStringLiteral("15"), QStringLiteral("FT"), QStringLiteral("C1"));
    // No CODICECLIFOR is given, and 99.9 checks the decimal comma in the filled note.
    archivio.esegui(QStringLiteral("INSERT INTO SCADCLI (CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, NUMERORATA, IMPORTORATA) "
                                   "VALUES (GEN_ID(CODICEINTERNOSCADCLICOUNTER,1), '2024-02-01', '16', 2, 99.9)"));
    Sessione s(archivio.cartella());
    const auto istruzione = rate(s);
    ASSERT_TRUE(istruzione);
    // The data object works on the statement that ControllaApertura returned.
    TMailScadCliDati dati(*s.dm, *istruzione);
    // The recorded messages answer yes to the confirmation question.
    s.messaggi.rispondi(true);
    // The profile " 7 " has spaces around it and is still accepted as profile 7.
    const auto lista = dati.GeneraSegnalazioni(QStringLiteral("Solleciti dell'anno"), QStringLiteral(" 7 "), avanzamento);
    // On failure the recorded messages are printed, because they say which check refused.
    ASSERT_TRUE(lista) << s.messaggi.testi().join(QLatin1Char('\n')).toStdString();
    // The confirmation is the only message, and it counts the 2 installments of the preview.
    EXPECT_EQ(s.messaggi.testi(),
              QStringList{QStringLiteral("Generare i contatti di segnalazione per le 2 scadenze visualizzate in anteprima?")});

    EXPECT_EQ(conta("CONTATT_LISTE"), 1);
    // The apostrophe of the title is stored as an acute accent (´), and DATAORA is filled.
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT ID||'|'||OPERATORE||'|'||TITOLO||'|'||IIF(DATAORA IS NULL,'no','si') FROM CONTATT_LISTE")),
              QStringLiteral("%1|1|Solleciti dell´anno|si").arg(*lista));
    // One contact per installment, in the interrogation's order, each in the list.
    const QString riga = QStringLiteral(
        "SELECT C.LINEA||'|'||C.ORACONTATTO||'|'||C.OPERATORE||'|'||C.DESTINATARIO||'|'||C.CLIFOR||'|'||"
        "COALESCE(C.CODICECLIFOR,'<NULL>')||'|'||COALESCE(C.RAGSOC,'<NULL>')||'|'||C.TITOLO||'|'||C.NOTE||'|'||"
        "C.OP1||'|'||C.OP2||'|'||C.CODICEDESTPERRAGG||'|'||C.COLORE||'|'||C.PRATICA||'|'||"
        "IIF(C.DATACONTATTO=CURRENT_DATE,'oggi','ieri')||'|'||DATEDIFF(SECOND FROM C.INIZIOCONTATTO TO C.FINECONTATTO) "
        "FROM CONTATT C JOIN CONTATT_LISTE_DETT D ON D.CODICECONTATTO=C.CODICE AND D.IDLISTA=? ORDER BY C.CODICE ROWS %1 TO %1");
    // The line and the time of day vary, so the regex checks "2|hh:mm|" and mid(8) skips those
    // 2+5+1 = 8 characters before comparing the rest.
    const QRegularExpression ora(QStringLiteral("^2\\|\\d\\d:\\d\\d\\|"));
    // ROWS 1 TO 1 takes the first contact by CONTATT.CODICE, which follows the interrogation's
    // order.
    const QString primo = archivio.testo(riga.arg(1), {*lista});
    EXPECT_TRUE(ora.match(primo).hasMatch()) << primo.toStdString();
    // The note is the template filled from the first installment. PRATICA draws one PRAUTO number
    // per contact, DATACONTATTO is today, and the end is 60 seconds after the start.
    EXPECT_EQ(primo.mid(8), QStringLiteral("Mario Rossi|Mario Rossi|C|C1|Bianchi S.p.A.|Sollecito pagamento|"
                                           "Fattura 15 rata 1 del 15/01/2024: 10 euro. <ALTRO>|1|1|1|12632319|PRAUTO00000001|oggi|60"));
    // Without a customer: NULL code and name.
    EXPECT_EQ(archivio.testo(riga.arg(2), {*lista}).mid(8),
              QStringLiteral("Mario Rossi|Mario Rossi|C|<NULL>|<NULL>|Sollecito pagamento|"
                             "Fattura 16 rata 2 del 01/02/2024: 99,9 euro. <ALTRO>|1|1|1|12632319|PRAUTO00000002|oggi|60"));
    // Two installments give exactly two contacts and two list details.
    EXPECT_EQ(conta("CONTATT"), 2);
    EXPECT_EQ(conta("CONTATT_LISTE_DETT"), 2);
}

// Each invalid input, and a "no" to the question, leaves the database and its generators
// untouched.
TEST_F(Segnalazioni, RefusalsAndANoAnswerWriteNothingAndDrawNoGeneratorValue) {
    archivio.scadenza(false, QDate(2024, 1, 15), QStringLiteral("15"), QStringLiteral("FT"));
    Sessione s(archivio.cartella());
    const auto istruzione = rate(s);
    ASSERT_TRUE(istruzione);
    TMailScadCliDati dati(*s.dm, *istruzione);
    // This snapshot is compared after all the cases.
    const QStringList prima = generatori();
    const struct {
        const char *titolo, *profilo, *messaggio;
        TMailScadCliDati::Campo campo;
    } casi[] = {
        {" ", "7", "E' necessario inserire un titolo operazione", TMailScadCliDati::Campo::TitoloOperazione},
        {"Solleciti", "", "E' necessario inserire un profilo segnalazione", TMailScadCliDati::Campo::Profilo},
        {"Solleciti", "7a", "E' necessario inserire un profilo segnalazione valido", TMailScadCliDati::Campo::Profilo},
        {"Solleciti", "8", "Attenzione: il profilo segnalazione indicato non è codificato", TMailScadCliDati::Campo::Profilo},
        {"Solleciti", "7", "Generare i contatti di segnalazione per le 1 scadenze visualizzate in anteprima?",
         TMailScadCliDati::Campo::Nessuno},
    };
    // Every case clears the messages and answers no. Only the last case passes all the checks and
    // is then stopped by that "no", so its field is Nessuno. A title of one space counts as empty,
    // "7a" is not a valid profile, and "8" is valid but has no row.
    for (const auto &c : casi) {
        SCOPED_TRACE(c.messaggio);
        s.messaggi.svuota();
        s.messaggi.rispondi(false);
        EXPECT_FALSE(dati.GeneraSegnalazioni(QString::fromUtf8(c.titolo), QString::fromUtf8(c.profilo), avanzamento));
        EXPECT_EQ(s.messaggi.testi(), QStringList{QString::fromUtf8(c.messaggio)});
        // CampoErrato names the field whose check refused, or Nessuno when the checks passed.
        EXPECT_EQ(dati.CampoErrato, c.campo);
    }
    // Every check and the question come before any generator is touched.
    EXPECT_EQ(generatori(), prima);
    // Nothing was written in any of the three tables.
    EXPECT_EQ(conta("CONTATT_LISTE") + conta("CONTATT") + conta("CONTATT_LISTE_DETT"), 0);
}

TEST_F(Segnalazioni, AFailureOnTheSecondContactLeavesNothingOfTheRun) {
    for (int i = 1; i <= 3; ++i)
        archivio.scadenza(false, QDate(2024, 1, i), QString::number(i), QStringLiteral("FT"));
    // The code the second contact will draw is taken already.
    archivio.esegui(QStringLiteral("INSERT INTO CONTATT (CODICE, TITOLO) VALUES (GEN_ID(CODICECONTATTCOUNTER,0)+2, 'Occupato')"));
    // The session opens after the occupied code was inserted.
    Sessione s(archivio.cartella());
    const auto istruzione = rate(s);
    ASSERT_TRUE(istruzione);
    TMailScadCliDati dati(*s.dm, *istruzione);
    // The code of the second installment, which the error message must name.
    const qint64 secondaRata = archivio.valore(QStringLiteral("SELECT CODICEINTERNO FROM SCADCLI WHERE NUMERODOCUMENTO='2'")).toLongLong();
    s.messaggi.rispondi(true);
    // The second contact's insert fails on the taken code, and the whole run is rolled back.
    EXPECT_FALSE(dati.GeneraSegnalazioni(QStringLiteral("Solleciti"), QStringLiteral("7"), avanzamento));
    // Two messages: the confirmation question, then the error.
    ASSERT_EQ(s.messaggi.voci().size(), 2u);
    EXPECT_EQ(s.messaggi.voci()[1].tipo, MessaggiRegistrati::Tipo::Errore);
    // The text after "\r" is the database's own error, so only the beginning is compared.
    EXPECT_TRUE(s.messaggi.voci()[1].testo.startsWith(
        QStringLiteral("Errore interno durante la creazione della segnalazione per la scadenza cod. int. %1:\r").arg(secondaRata)))
        << s.messaggi.voci()[1].testo.toStdString();
    // The list and its details are gone with the rollback.
    EXPECT_EQ(conta("CONTATT_LISTE"), 0);
    EXPECT_EQ(conta("CONTATT"), 1) << "only the row that was there";
    EXPECT_EQ(conta("CONTATT_LISTE_DETT"), 0);
    // Firebird generators are not rolled back with the transaction, so the list's id stays drawn.
    EXPECT_EQ(generatore("IDCONTATT_LISTECOUNTER"), 1) << "generator values drawn are used up";
}

// Without contact lines, operators or template text, generation still writes a list and a contact,
// with those columns NULL.
TEST_F(Segnalazioni, MissingContactLineOperatorAndModuleLeaveTheirColumnsEmptyAndTheListKept) {
    archivio.esegui(QStringLiteral("DELETE FROM LINCON"));
    archivio.esegui(QStringLiteral("DELETE FROM OPERATOR"));
    // With both fields NULL, the contact gets neither a title nor a note.
    archivio.esegui(QStringLiteral("UPDATE FRASISEGNALAZSCAD SET TESTO=NULL, DESCRIZIONE=NULL WHERE ID=7"));
    archivio.scadenza(false, QDate(2024, 1, 15), QStringLiteral("15"), QStringLiteral("FT"));
    Sessione s(archivio.cartella());
    const auto istruzione = rate(s);
    ASSERT_TRUE(istruzione);
    TMailScadCliDati dati(*s.dm, *istruzione);
    s.messaggi.rispondi(true);
    const auto lista = dati.GeneraSegnalazioni(QStringLiteral("Solleciti"), QStringLiteral("7"), avanzamento);
    ASSERT_TRUE(lista);
    // COALESCE turns each NULL into 0 or "-", so the expected row means all five columns are NULL.
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT COALESCE(LINEA,0)||'|'||COALESCE(OPERATORE,'-')||'|'||COALESCE(COLORE,0)||'|'||"
                                            "COALESCE(TITOLO,'-')||'|'||COALESCE(NOTE,'-') FROM CONTATT")),
              QStringLiteral("0|-|0|-|-"));
    s.messaggi.svuota();
    // The contacts module cannot be loaded here, so opening it for list 1 only posts a warning.
    segnalazioni::ApriModuloContatti(1, *lista, s.messaggi);
    EXPECT_EQ(s.messaggi.testi(), QStringList{QStringLiteral("Attenzione: file \"libClFoCont.so\" mancante")});
    // A failure to open the module does not remove the list.
    EXPECT_EQ(conta("CONTATT_LISTE"), 1);
}

} // namespace
