// The journal writer on a real company database: entries written whole or
// not at all, the head's rules, registration numbers per day, and two
// users numbering on the same date at the same moment.

#include "ScriviDBRegistrazione.h"
#include "SessioneContabile.h"

#include "ArchivioTemporaneo.h"
#include "Errore.h"

#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using test::ArchivioDitta;
using test::Incasso;
using test::Registrazione;
using test::Riga;
using test::SessioneContabile;

// Registration numbers are counted per date, so most tests post on this one day and compare
// numbers against it.
const QDate kGiorno(2024, 3, 15);

class Scrittura : public ::testing::Test {
protected:
    // The chart of accounts that the test::k account codes name, whose descriptions the read-back
    // checks compare.
    void SetUp() override { test::PianoDeiConti(archivio); }

    // Writes on the window's main transaction, as the postings do.
    void scrivi(TRegistrazione &r) {
        // A new writer for each call; HeadRulesOfEmptyValuesAndDescriptions builds one writer by
        // hand to check what carries over from one entry to the next.
        TScriviDBRegistrazione writer(finestra().principale(), *finestra().dm);
        writer.ScriviRegistrazione(r);
    }
    // The text of an Errore the call raises, empty when it raises none.
    template <typename F> QString erroreDi(F &&f) {
        try {
            f();
        } catch (const Errore &e) {
            return e.testo();
        }
        return {};
    }
    // Counted through the archive's own access, not through the window's transaction.
    int righe(const char *tabella) {
        return archivio.valore(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabella))).toInt();
    }
    // Reads one head column as text; a NULL reads as "<NULL>", which is what the checks for unset
    // columns compare against.
    QString colonna(const char *col, int codice) {
        return archivio.testo(QStringLiteral("SELECT %1 FROM PNOTA WHERE CODICEINTERNO=?").arg(QLatin1String(col)), {codice});
    }
    // Opened on first use, so a test can put data such as an installment into the archive before
    // the session starts.
    SessioneContabile &finestra() {
        if (!finestra_) finestra_ = std::make_unique<SessioneContabile>(archivio.cartella());
        return *finestra_;
    }

    ArchivioDitta archivio;

private:
    std::unique_ptr<SessioneContabile> finestra_;
};

TEST_F(Scrittura, ABalancedEntryIsWrittenAndReadBack) {
    // Three lines: a debit, a credit of the same 1234.50, and a third line with no account, no
    // side and amount 0 that carries only a description.
    TRegistrazione r = Registrazione(kGiorno,
                                     {Riga(test::kBanca, "D", 123450, QStringLiteral("Incasso FT 7")),
                                      Riga(test::kCliente, "A", 123450), Riga(QString(), "", 0, QStringLiteral("Nota dell'ufficio"))},
                                     QStringLiteral("Incasso fattura"));
    r.PNota.CAUSALE = QStringLiteral("21");
    r.PNota.IMPORTO = Centesimi(123450);
    r.PNota.CODICECLIENTE = QStringLiteral("C1");
    // Cliente is stored as "0"; the head rules test shows Fornitore stored as "1".
    r.PNota.FLAGCLIFOR = TTipoSoggetto::Cliente;
    r.PNota.DATADOCUMENTO = QDate(2024, 2, 1);
    r.PNota.NDOCUMENTO = QStringLiteral("7");
    r.PNota.ANNOCOMPLIQIVA = 2024;
    r.PNota.MESECOMPLIQIVA = 3;
    scrivi(r);

    ASSERT_GT(r.PNota.CODICEINTERNO, 0) << "the internal code is stored back";
    EXPECT_EQ(r.PNota.NREGISTRAZIONE, 1) << "the first entry of a date gets 1";
    const int codice = r.PNota.CODICEINTERNO;
    EXPECT_EQ(colonna("IMPORTO", codice), QStringLiteral("1234.50"));
    EXPECT_EQ(colonna("CAUSALE", codice), QStringLiteral("21"));
    EXPECT_EQ(colonna("FLAGCLIFOR", codice), QStringLiteral("0"));
    EXPECT_EQ(colonna("ANNOCOMPLIQIVA", codice), QStringLiteral("2024"));
    // The month is stored with two digits: 3 reads as "03".
    EXPECT_EQ(colonna("MESECOMPLIQIVA", codice), QStringLiteral("03"));
    // Head columns the entry never sets are written as NULL, not as empty text or zero.
    for (const char *nullo : {"LINEADOCUMENTO", "IDDOCUMENTO", "NPROTOCOLLO", "IMPONIBILE", "CAMBIO", "DIVISA",
                              "TIPOREGISTROIVA", "NREGISTROIVA", "CODICEFORNITORE", "NUMEROPARTITA", "PAGAMENTO"})
        EXPECT_EQ(colonna(nullo, codice), QStringLiteral("<NULL>")) << nullo;

    TMovimenti letti;
    // The lines come back in the order they were written, so index 2 is the description-only line.
    finestra().dm->OttieniMovimentiPNota(codice, letti);
    ASSERT_EQ(letti.size(), 3u);
    EXPECT_EQ(letti[0].CONTO, test::kBanca);
    EXPECT_EQ(letti[0].DescrizioneConto, QStringLiteral("Banca d'Italia c/c"));
    EXPECT_EQ(letti[0].DAREAVERE, QStringLiteral("D"));
    EXPECT_EQ(letti[0].IMPORTOTOTALE, Centesimi(123450));
    EXPECT_EQ(letti[0].DESCRIZIONESUPPLEMENTARE, QStringLiteral("Incasso FT 7"));
    EXPECT_EQ(letti[1].CONTO, test::kCliente);
    EXPECT_EQ(letti[1].DAREAVERE, QStringLiteral("A"));
    // A line with a description and no side keeps its description; its
    // missing account reads as unknown.
    EXPECT_EQ(letti[2].DESCRIZIONESUPPLEMENTARE, QStringLiteral("Nota dell´ufficio"));
    // The straight apostrophe comes back as "´", as the head's NOTE does in the head rules test.
    EXPECT_EQ(letti[2].DescrizioneConto, QStringLiteral("CONTO NON RICONOSCIUTO"));
    // The side of a line without one is written NULL, while its amount is written as 0.00, unlike
    // the head's amount of 0, which is written NULL.
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT DAREAVERE FROM PNOTAMOV WHERE CODICEREGISTRAZIONE=? AND NRIGA=3"), {codice}),
              QStringLiteral("<NULL>"));
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT IMPORTOTOTALE FROM PNOTAMOV WHERE CODICEREGISTRAZIONE=? AND NRIGA=3"), {codice}),
              QStringLiteral("0.00"))
        << "a line of 0 writes 0";

    // An entry with a VAT line reads back its VAT code, description and rate.
    TPNotaMov iva;
    iva.CONTO = test::kIvaVendite;
    iva.DAREAVERE = QStringLiteral("A");
    iva.CODICEIVA = QStringLiteral("22");
    iva.IMPONIBILE = Centesimi(10000);
    iva.IMPOSTA = Centesimi(2200);
    // A copy of the VAT line with a code the database does not know and no tax.
    TPNotaMov sconosciuta = iva;
    sconosciuta.CODICEIVA = QStringLiteral("77");
    sconosciuta.IMPOSTA = Centesimi();
    TRegistrazione f = Registrazione(kGiorno, {Riga(test::kCliente, "D", 12200), Riga(test::kVendite, "A", 10000), iva, sconosciuta});
    scrivi(f);
    finestra().dm->OttieniMovimentiPNota(f.PNota.CODICEINTERNO, letti);
    ASSERT_EQ(letti.size(), 4u);
    EXPECT_EQ(letti[2].CODICEIVA, QStringLiteral("22"));
    EXPECT_EQ(letti[2].DescrizioneIva, QStringLiteral("Iva 22%"));
    EXPECT_EQ(letti[2].AliquotaIva, 22 * kUnPercento);
    EXPECT_EQ(letti[2].IMPOSTA, Centesimi(2200));
    EXPECT_EQ(letti[2].IMPONIBILE, Centesimi(10000));
    // A code with no VAT record reads as "SCONOSCIUTA" with rate 0.
    EXPECT_EQ(letti[3].DescrizioneIva, QStringLiteral("SCONOSCIUTA"));
    EXPECT_EQ(letti[3].AliquotaIva, 0);
    // The second entry written on kGiorno in this test gets 2.
    EXPECT_EQ(f.PNota.NREGISTRAZIONE, 2);
    // Code 0 matches no entry, and the list, which held 4 lines, comes back empty: the call
    // replaces the contents rather than appending.
    finestra().dm->OttieniMovimentiPNota(0, letti);
    EXPECT_TRUE(letti.empty());
}

TEST_F(Scrittura, NumbersRestartEveryDayWhateverOtherDatesHold) {
    for (int i = 0; i < 3; ++i) {
        // Three entries on the day before take its numbers 1 to 3, so that day's next number is 4,
        // while kGiorno still starts at 1.
        TRegistrazione altro = Incasso(kGiorno.addDays(-1), 100);
        scrivi(altro);
    }
    TRegistrazione prima = Incasso(kGiorno, 100), seconda = Incasso(kGiorno, 200);
    // The next number is given as text and can be asked for before anything is written.
    EXPECT_EQ(finestra().dm->CalcolaNRegistrazione(kGiorno), QStringLiteral("1"));
    scrivi(prima);
    EXPECT_EQ(finestra().dm->CalcolaNRegistrazione(kGiorno), QStringLiteral("2"));
    scrivi(seconda);
    EXPECT_EQ(prima.PNota.NREGISTRAZIONE, 1);
    EXPECT_EQ(seconda.PNota.NREGISTRAZIONE, 2);
    EXPECT_EQ(finestra().dm->CalcolaNRegistrazione(kGiorno.addDays(-1)), QStringLiteral("4"));
    EXPECT_EQ(finestra().dm->CalcolaNRegistrazione(kGiorno.addDays(1)), QStringLiteral("1"));

    // A number given by the caller is kept.
    TRegistrazione data = Incasso(kGiorno, 300);
    data.PNota.NREGISTRAZIONE = 40;
    scrivi(data);
    EXPECT_EQ(data.PNota.NREGISTRAZIONE, 40);
    // After a caller-given 40 the next number is 41, not 4: it follows the highest number of the
    // date, not the count of its entries.
    EXPECT_EQ(finestra().dm->CalcolaNRegistrazione(kGiorno), QStringLiteral("41"));
}

TEST_F(Scrittura, HeadRulesOfEmptyValuesAndDescriptions) {
    // 45 characters with an apostrophe: NOTE holds them all, the head's
    // description the first 30.
    const QString descrizione = QStringLiteral("Pagamento dell'insoluto n. 123 del cliente C1");
    ASSERT_EQ(descrizione.size(), 45);
    TRegistrazione r = Registrazione(kGiorno, {}, descrizione);
    r.PNota.FLAGCLIFOR = TTipoSoggetto::Fornitore;
    r.PNota.CAMBIO = 0.004;
    // Both the zero amount and the 0.004 exchange rate are written NULL below.
    r.PNota.IMPORTO = Centesimi(0);
    scrivi(r);
    const int codice = r.PNota.CODICEINTERNO;
    EXPECT_EQ(colonna("NOTE", codice), QStringLiteral("Pagamento dell´insoluto n. 123 del cliente C1"));
    // The first 30 characters: "Pagamento" (9), a space (10), "dell´insoluto" (23), a space (24),
    // "n." (26), a space (27), "123" (30).
    EXPECT_EQ(colonna("DESCRIZIONESUPPLEMENTARE", codice), QStringLiteral("Pagamento dell´insoluto n. 123"));
    EXPECT_EQ(colonna("FLAGCLIFOR", codice), QStringLiteral("1"));
    EXPECT_EQ(colonna("IMPORTO", codice), QStringLiteral("<NULL>")) << "an amount under a cent is NULL";
    EXPECT_EQ(colonna("CAMBIO", codice), QStringLiteral("<NULL>"));
    EXPECT_EQ(colonna("ESERCIZIO", codice), QStringLiteral("C"));
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM PNOTAMOV WHERE CODICEREGISTRAZIONE=?"), {codice}).toInt(), 0)
        << "an entry with no lines writes its head alone";

    // The next entry of the same writer says neither customer nor supplier.
    TScriviDBRegistrazione writer(finestra().principale(), *finestra().dm);
    TRegistrazione a = Incasso(kGiorno, 500);
    a.PNota.FLAGCLIFOR = TTipoSoggetto::Fornitore;
    a.PNota.CAMBIO = 1.1;
    writer.ScriviRegistrazione(a);
    TRegistrazione b = Incasso(kGiorno, 500);
    writer.ScriviRegistrazione(b);
    EXPECT_EQ(colonna("FLAGCLIFOR", a.PNota.CODICEINTERNO), QStringLiteral("1"));
    // The exchange rate is written with four decimals.
    EXPECT_EQ(colonna("CAMBIO", a.PNota.CODICEINTERNO), QStringLiteral("1.1000"));
    EXPECT_EQ(colonna("FLAGCLIFOR", b.PNota.CODICEINTERNO), QStringLiteral("<NULL>"));
    EXPECT_EQ(colonna("CAMBIO", b.PNota.CODICEINTERNO), QStringLiteral("<NULL>"));
    EXPECT_EQ(colonna("NOTE", b.PNota.CODICEINTERNO), QStringLiteral("<NULL>"));
    EXPECT_EQ(b.PNota.NREGISTRAZIONE, a.PNota.NREGISTRAZIONE + 1) << "the second entry of a run sees the first";
}

TEST_F(Scrittura, AnEntryThatDoesNotBalanceIsRefusedAndNothingIsWritten) {
    // The caller's marks for the entry go with the refusal: a later commit
    // of the same transaction must not make them permanent without it.
    archivio.scadenza(false, QDate(2024, 1, 15), QStringLiteral("7"), QStringLiteral("FT"));
    // The mark is made on the same window transaction the writer uses, and is not committed.
    db::Statement segna(finestra().ditta(), finestra().principale(), QStringLiteral("UPDATE SCADCLI SET CONTABILIZZATO=1"));
    segna.execute();

    TRegistrazione r = Registrazione(kGiorno, {Riga(test::kBanca, "D", 10000), Riga(test::kCliente, "A", 9000)});
    // The totals are given in the message with a decimal comma, 100,00 against 90,00.
    EXPECT_EQ(erroreDi([&] { scrivi(r); }),
              QStringLiteral("La registrazione non quadra: il totale Dare (100,00) differisce dal totale Avere (90,00)"));
    TRegistrazione senzaData = Incasso(QDate(), 100);
    EXPECT_EQ(erroreDi([&] { scrivi(senzaData); }),
              QStringLiteral("La registrazione non ha la data di registrazione"));
    // A refused record keeps its zero code and number.
    EXPECT_EQ(r.PNota.CODICEINTERNO, 0);
    EXPECT_EQ(r.PNota.NREGISTRAZIONE, 0);
    EXPECT_EQ(righe("PNOTA"), 0);
    // Committing after the refusal leaves the installment unmarked, so the refusal took the
    // caller's earlier mark with it.
    finestra().principale().commit();
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT CONTABILIZZATO FROM SCADCLI")), QStringLiteral("<NULL>"));
}

// The accounts closed on a date take no entry on or before it, whichever
// way the entry is written; the caller's marks go with the refusal. The
// closing committed after the writer was made counts too.
TEST_F(Scrittura, AnEntryOnOrBeforeTheLatestClosingIsRefusedNamingIt) {
    archivio.scadenza(false, QDate(2023, 1, 15), QStringLiteral("7"), QStringLiteral("FT"));
    // The earlier closing exists before the writer is built; the later one is inserted after it.
    archivio.esegui(QStringLiteral("INSERT INTO LOGCHIUAPECONT (DATACHIUSURA, DATAAPERTURA) VALUES ('2022-12-31', '2023-01-01')"));
    TScriviDBRegistrazione writer(finestra().principale(), *finestra().dm);
    // Every refusal below names this later closing, 31/12/2023, even for the 2022 date, which is
    // also before the earlier closing.
    archivio.esegui(QStringLiteral("INSERT INTO LOGCHIUAPECONT (DATACHIUSURA) VALUES ('2023-12-31')"));

    const struct {
        QDate data;
        bool inSerie;
        bool rifiutata;
    } casi[] = {
        {QDate(2023, 12, 31), false, true}, {QDate(2023, 6, 30), false, true}, {QDate(2022, 5, 2), false, true},
        {QDate(2023, 12, 31), true, true},  {QDate(2024, 1, 1), false, false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.data.toString(Qt::ISODate).toStdString() + (c.inSerie ? " in serie" : ""));
        db::Statement segna(finestra().ditta(), finestra().principale(), QStringLiteral("UPDATE SCADCLI SET CONTABILIZZATO=1"));
        segna.execute();
        TRegistrazione r = Incasso(c.data, 100);
        const QString errore = erroreDi([&] {
            // ScriviRegistrazione is called on its own; ScriviInSerie is followed by the caller's
            // commitRetaining.
            if (!c.inSerie) return writer.ScriviRegistrazione(r);
            writer.ScriviInSerie(r);
            finestra().principale().commitRetaining();
        });
        if (!c.rifiutata) {
            EXPECT_TRUE(errore.isEmpty()) << errore.toStdString();
            continue;
        }
        // In series the test rolls the transaction back itself before checking that the mark is
        // gone.
        if (c.inSerie) finestra().principale().rollbackRetaining();
        EXPECT_EQ(errore, QStringLiteral("Impossibile registrare in data %1: i conti sono chiusi al 31/12/2023 (ultima "
                                         "chiusura dei conti). La data di registrazione deve essere successiva alla "
                                         "chiusura.")
                              .arg(c.data.toString(QStringLiteral("dd/MM/yyyy"))));
        EXPECT_EQ(r.PNota.CODICEINTERNO, 0);
        EXPECT_EQ(righe("PNOTA"), 0);
        EXPECT_EQ(archivio.testo(QStringLiteral("SELECT CONTABILIZZATO FROM SCADCLI")), QStringLiteral("<NULL>"));
    }
    // Only the entry dated 2024-01-01 was accepted.
    EXPECT_EQ(righe("PNOTA"), 1);
}

TEST_F(Scrittura, AFailureHalfWayLeavesNothingAndUndoesTheMarksMadeBeforeIt) {
    archivio.scadenza(false, QDate(2024, 1, 15), QStringLiteral("7"), QStringLiteral("FT"));
    TScriviDBRegistrazione writer(finestra().principale(), *finestra().dm);
    // A good entry first: it must survive the failures that follow.
    TRegistrazione buona = Incasso(kGiorno, 100);
    writer.ScriviRegistrazione(buona);

    // The installment is marked with the entry's code drawn in advance; the
    // third line's description does not fit its column.
    TRegistrazione r = Registrazione(kGiorno, {Riga(test::kBanca, "D", 5000), Riga(test::kCliente, "A", 5000),
                                               Riga(QString(), "", 0, QString(101, QLatin1Char('x')))});
    // The code is drawn before writing so that the installment can be marked with it in advance.
    const int codice = writer.NuovoCodiceInterno();
    r.PNota.CODICEINTERNO = codice;
    db::Statement segna(finestra().ditta(), finestra().principale(),
                        QStringLiteral("UPDATE SCADCLI SET CONTABILIZZATO=1, ID_CONTABILIZZATO=?"));
    segna.set(0, codice).execute();
    const QString errore = erroreDi([&] { writer.ScriviRegistrazione(r); });
    EXPECT_TRUE(errore.startsWith(QStringLiteral("Errore interno durante l'inserimento della riga n° 3 della registrazione "
                                                 "cod.int. %1.\r")
                                      .arg(codice)))
        << errore.toStdString();
    EXPECT_EQ(r.PNota.CODICEINTERNO, codice) << "the record is left as it was given";
    EXPECT_EQ(r.PNota.NREGISTRAZIONE, 0);
    // The 1 head and 2 lines are those of the good entry, since an Incasso writes two lines;
    // nothing of r remains.
    EXPECT_EQ(righe("PNOTA"), 1);
    EXPECT_EQ(righe("PNOTAMOV"), 2);
    // The mark was made before the call, yet the failure undoes it.
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT CONTABILIZZATO FROM SCADCLI")), QStringLiteral("<NULL>"));

    // A head the database refuses names the internal code.
    TRegistrazione causale = Incasso(kGiorno, 100);
    causale.PNota.CAUSALE = QStringLiteral("giro");
    const QString erroreTestata = erroreDi([&] { writer.ScriviRegistrazione(causale); });
    EXPECT_TRUE(erroreTestata.startsWith(QStringLiteral("Errore interno durante l'inserimento della registrazione cod.int. ")))
        << erroreTestata.toStdString();
    // The refused head adds no row to PNOTA.
    EXPECT_EQ(righe("PNOTA"), 1);

    // The writer goes on after a failure: the same record written again.
    r.Movimenti.pop_back();
    writer.ScriviRegistrazione(r);
    EXPECT_EQ(r.PNota.CODICEINTERNO, codice);
    // The two failures used no number: the good entry has 1, this one 2.
    EXPECT_EQ(r.PNota.NREGISTRAZIONE, 2);
}

// Another user's entry holds number 1 of the day and is not committed yet:
// the writer waits for it, then takes 2; had it been rolled back, 1.
TEST_F(Scrittura, ANumberHeldByAnotherUsersEntryInProgressIsWaitedFor) {
    for (const bool conferma : {true, false}) {
        // Each pass posts on its own date, so the row committed in the first pass does not hold
        // number 1 of the second pass's date.
        const QDate giorno = kGiorno.addDays(conferma ? 10 : 20);
        auto altra = std::make_unique<db::Connection>();
        altra->attach(archivio.percorsoDitta(), test::utenteSysdba(), test::passwordSysdba());
        auto tr = std::make_unique<db::Transaction>(*altra, db::kMascheraConcurrencyNoWait);
        {
            db::Statement q(*altra, *tr,
                            QStringLiteral("INSERT INTO PNOTA (CODICEINTERNO, DATAREGISTRAZIONE, NREGISTRAZIONE) VALUES (?, ?, 1)"));
            // The first pass commits its row, so the second pass uses another code.
            q.set(0, conferma ? -1 : -2).set(1, giorno).execute();
        }
        std::atomic<bool> finito{false};
        std::thread altroUtente([&] {
            // The delay lets scrivi start and wait on the held number before the other transaction
            // ends.
            QThread::msleep(300);
            if (conferma) tr->commit();
            else tr->rollback();
            finito = true;
        });
        TRegistrazione r = Incasso(giorno, 100);
        scrivi(r);
        altroUtente.join();
        // The writer returned only after the other transaction had ended.
        EXPECT_TRUE(finito);
        EXPECT_EQ(r.PNota.NREGISTRAZIONE, conferma ? 2 : 1) << (conferma ? "committed" : "rolled back");
        // The transaction is released before its attachment is detached.
        tr.reset();
        altra->detach();
    }
}

// Two windows (two attachments, two threads) post on the same date at once:
// every entry gets its own number and no number is skipped.
TEST_F(Scrittura, TwoUsersPostingOnTheSameDateAtOnceNeverShareANumber) {
    constexpr int kPerUtente = 25;
    const auto errori = test::DueUtenti(archivio.cartella(), [&](SessioneContabile &s, const auto &insieme) {
        TScriviDBRegistrazione writer(s.principale(), *s.dm);
        // Called after each window has made its writer, before the two start posting.
        insieme();
        for (int i = 0; i < kPerUtente; ++i) {
            TRegistrazione r = Incasso(kGiorno, 100 + i);
            writer.ScriviRegistrazione(r);
        }
    });
    EXPECT_TRUE(errori[0].isEmpty()) << errori[0].toStdString();
    EXPECT_TRUE(errori[1].isEmpty()) << errori[1].toStdString();
    // 2 × 25 = 50 heads, 50 distinct numbers on kGiorno and a highest number of 50: the numbers
    // are exactly 1 to 50.
    EXPECT_EQ(righe("PNOTA"), 2 * kPerUtente);
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(DISTINCT NREGISTRAZIONE) FROM PNOTA WHERE DATAREGISTRAZIONE=?"),
                              {kGiorno})
                  .toInt(),
              2 * kPerUtente);
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT MAX(NREGISTRAZIONE) FROM PNOTA")).toInt(), 2 * kPerUtente);
    // Two lines for each Incasso entry, 100 in all.
    EXPECT_EQ(righe("PNOTAMOV"), 4 * kPerUtente);
}

} // namespace
