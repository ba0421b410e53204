// quiral contabilizza-pagamenti, run as an office script runs it: the
// installments to post listed, posted with --si on one date or each on its
// own, the entries' codes printed and the installments written back; a
// refused causale on the error stream with exit 1 and nothing written.

#include "Quiral.h"
#include "RatePagamenti.h"

#include <gtest/gtest.h>

namespace {

using test::ArchivioDitta;

// Fixture: each test gets its own company archive holding the payment causali and three
// installments, and runs the command against that archive through test::eseguiQuiral.
class ComandoContabilizzaPagamenti : public ::testing::Test {
protected:
    // The archive the command is pointed at through --installazione; the tests read the command's
    // writes back through it after each run.
    ArchivioDitta archivio;

    // Builds the full command line as "contabilizza-pagamenti", then the caller's options, then
    // "--installazione" with the archive's folder.
    test::EsitoComando esegui(QStringList argomenti) {
        // The test's own connection is closed before every run, so each run starts from that
        // state; the later valore and colonna calls then read what the command wrote.
        archivio.chiudi();
        argomenti << QStringLiteral("--installazione") << archivio.cartella();
        return test::eseguiQuiral(QStringList{QStringLiteral("contabilizza-pagamenti")} + argomenti);
    }

    // Installment 1 is C1's, due 31/01/2024 for 100.00. Installment 2 is C2's, due 29/02/2024 for
    // 50.50. Installment 3 is C2's, due 29/02/2024 for 9.00, but with PAGATO 0, so only 1 and 2
    // are listed and 3 stays "3:0:0" in every test.
    void SetUp() override {
        test::CausaliPagamento(archivio);
        test::rataPagata(archivio, 1, QDate(2024, 1, 31), "100.00");
        test::rataPagata(archivio, 2, QDate(2024, 2, 29), "50.50", QStringLiteral("C2"));
        test::rataPagata(archivio, 3, QDate(2024, 2, 29), "9.00", QStringLiteral("C2"), {{QStringLiteral("PAGATO"), 0}});
    }

    // Gives one "code:CONTABILIZZATO:ID_CONTABILIZZATO" string per SCADCLI row, with NULLs as 0.
    // For example, an untouched installment reads "3:0:0". The rows are sorted on the whole
    // string.
    QStringList scadenze() {
        return test::colonna(archivio, QStringLiteral("SELECT CODICEINTERNO || ':' || COALESCE(CONTABILIZZATO, 0) || ':' "
                                                      "|| COALESCE(ID_CONTABILIZZATO, 0) FROM SCADCLI ORDER BY 1"));
    }
};

TEST_F(ComandoContabilizzaPagamenti, ListsThenPostsAndWritesTheSessionBack) {
    const QStringList argomenti{QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--titolo"),
                                QStringLiteral("Tutte"), QStringLiteral("--causale"), QStringLiteral("2")};
    // Without --data and --si the command only lists: exit 0 and no row in PNOTA.
    const test::EsitoComando elenco = esegui(argomenti);
    ASSERT_EQ(elenco.codice, 0) << elenco.errori.toStdString();
    const QStringList righe{QStringLiteral("10/01/2024;1;FT;C1;Cliente C1;100,00;31/01/2024;31/01/2024;1"),
                            QStringLiteral("10/01/2024;2;FT;C2;Cliente C2;50,50;29/02/2024;29/02/2024;2")};
    // mid(1) drops the first output line. The rows use ';' and decimal commas, and their eighth
    // field is the posting date, here still equal to the due date.
    EXPECT_EQ(elenco.righe().mid(1), righe);
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM PNOTA")).toInt(), 0);

    // --data gives every listed row the posting date 05/03/2024, and --si answers yes, so this run
    // posts.
    const test::EsitoComando fatto = esegui(argomenti + QStringList{QStringLiteral("--data"), QStringLiteral("05/03/2024"),
                                                                    QStringLiteral("--si")});
    ASSERT_EQ(fatto.codice, 0) << fatto.errori.toStdString();
    const QStringList codici = test::colonna(archivio, QStringLiteral("SELECT CODICEINTERNO FROM PNOTA ORDER BY 1"));
    ASSERT_EQ(codici.size(), 2);
    // The command ends its output with the new entries' codes. They are compared with PNOTA's
    // codes in ascending order.
    EXPECT_EQ(fatto.righe().mid(fatto.righe().size() - 2), codici);
    // Installment 2's row now shows 05/03/2024 as its posting date instead of its due date
    // 29/02/2024.
    EXPECT_TRUE(fatto.righe().contains(QStringLiteral("10/01/2024;2;FT;C2;Cliente C2;50,50;29/02/2024;05/03/2024;2")));
    EXPECT_EQ(test::colonna(archivio, QStringLiteral("SELECT DISTINCT DATAREGISTRAZIONE FROM PNOTA")),
              QStringList{QStringLiteral("05/03/2024")});
    // Each posted installment carries CONTABILIZZATO 1 and its own entry's code; the lower entry
    // code goes with installment 1. Installment 3 was never listed, so it is untouched.
    EXPECT_EQ(scadenze(), (QStringList{QStringLiteral("1:1:") + codici[0], QStringLiteral("2:1:") + codici[1],
                                      QStringLiteral("3:0:0")}));
    // No editing-session rows are left in EDITASCA after the run.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM EDITASCA")).toInt(), 0);

    // Nothing left to post: told on the error stream.
    const test::EsitoComando ancora = esegui(argomenti + QStringList{QStringLiteral("--si")});
    // The same options after everything was posted give exit 1 and the message on the error
    // stream.
    EXPECT_EQ(ancora.codice, 1);
    EXPECT_EQ(ancora.righeErrori(), QStringList{QStringLiteral("Non è stata individuata nessuna scadenza "
                                                               "contabilizzabile nella sessione di editazione corrente")});
}

TEST_F(ComandoContabilizzaPagamenti, RefusalsGoToTheErrorStreamAndWriteNothing) {
    const QStringList base{QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--id"), QStringLiteral("1"),
                           QStringLiteral("--si")};
    // Causale 4 has charges of amount 0, so it is refused with exit 1.
    const test::EsitoComando zero = esegui(base + QStringList{QStringLiteral("--causale"), QStringLiteral("4")});
    EXPECT_EQ(zero.codice, 1);
    EXPECT_EQ(zero.righeErrori(), QStringList{QStringLiteral("Attenzione: la causale pagamento \"4\" ha le spese "
                                                             "aggiuntive con importo \"0\" non valido")});
    // Two due dates and one entry.
    const test::EsitoComando unica =
        esegui(base + QStringList{QStringLiteral("--causale"), QStringLiteral("1"), QStringLiteral("--unica")});
    // --unica over installments due on 31/01 and 29/02 is refused, because one entry needs one
    // date.
    EXPECT_EQ(unica.codice, 1);
    EXPECT_EQ(unica.righeErrori(), QStringList{QStringLiteral("Attenzione: non tutte le scadenze hanno la stessa data "
                                                              "di contabilizzazione")});
    // After both refusals PNOTA is still empty and every installment is unmarked.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM PNOTA")).toInt(), 0);
    EXPECT_EQ(scadenze(), (QStringList{QStringLiteral("1:0:0"), QStringLiteral("2:0:0"), QStringLiteral("3:0:0")}));

    const test::EsitoComando uso = esegui({QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--id"),
                                           QStringLiteral("1")});
    // The options without --causale give exit 2, apart from the refusals' exit 1.
    EXPECT_EQ(uso.codice, 2);
    const test::EsitoComando data = esegui(base + QStringList{QStringLiteral("--causale"), QStringLiteral("1"),
                                                              QStringLiteral("--data"), QStringLiteral("31/02/2024")});
    // "31/02/2024" is not a date, so the run ends with exit 2 as well.
    EXPECT_EQ(data.codice, 2);
}

// A snapshot whose bills are not all paid is posted only with --si, which
// sets them paid first: without it the refusal says why on standard error.
TEST_F(ComandoContabilizzaPagamenti, SnapshotWithoutSiIsRefusedSayingWhy) {
    // Snapshot 1 is built from every SCADCLI row with PAGATO forced to 0, so it holds unpaid
    // installments.
    archivio.esegui(QStringLiteral("INSERT INTO STOSCACLIT (ID, TITOLO) VALUES (1, 'Distinta')"));
    archivio.esegui(QStringLiteral("INSERT INTO STOSCACLIR (CODICETESTATA, CODICEINTERNO, NRIGA, DATADOCUMENTO, "
                                   "NUMERODOCUMENTO, LINEADOCUMENTO, NUMERORATA, CODICEPERSONA, DATASCADENZA, "
                                   "CODICEPAGAMENTO, IMPORTORATA, TIPODOC, PAGATO, TIPOPAGAMENTO) "
                                   "SELECT 1, CODICEINTERNO, CODICEINTERNO, DATADOCUMENTO, NUMERODOCUMENTO, "
                                   "LINEADOCUMENTO, NUMERORATA, CODICEPERSONA, DATASCADENZA, CODICEPAGAMENTO, "
                                   "IMPORTORATA, TIPODOC, 0, TIPOPAGAMENTO FROM SCADCLI"));
    // The snapshot is posted with --storico, without --si, so the question about setting the rows
    // paid is answered No.
    const test::EsitoComando e = esegui({QStringLiteral("--tipo"), QStringLiteral("0"), QStringLiteral("--id"),
                                         QStringLiteral("1"), QStringLiteral("--storico"), QStringLiteral("--causale"),
                                         QStringLiteral("1")});
    EXPECT_EQ(e.codice, 1);
    // The refusal quotes the question on one line, then the answer taken and the one --si would
    // give.
    EXPECT_EQ(e.righeErrori(),
              QStringList{QStringLiteral("Operazione non eseguita: alla domanda \"Nella distinta sono state trovate 1 o più "
                                         "scadenze non pagate. Procedo a settare pagate tali scadenze? (Operazione "
                                         "necessaria per procedere alla contabilizzazione)\" la risposta è No (con --si è "
                                         "Sì)")});
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM PNOTA")).toInt(), 0);
    EXPECT_EQ(scadenze(), (QStringList{QStringLiteral("1:0:0"), QStringLiteral("2:0:0"), QStringLiteral("3:0:0")}));
}

} // namespace
