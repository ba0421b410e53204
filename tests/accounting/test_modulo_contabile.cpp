// The accounting data module on a real company database: accounts and
// causali decoded, the registration date proposed, the full causale
// expansion, VAT protocols (two users at once included), balances and the
// closing log, row locks between two windows, print headings and the export
// files of the suite's programs.

#include "ScriviDBRegistrazione.h"
#include "SessioneContabile.h"

#include "ArchivioTemporaneo.h"
#include "Errore.h"
#include "Formati.h"
#include "Sql.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using test::ArchivioDitta;
using test::Registrazione;
using test::Riga;
using test::SessioneContabile;

// The argument is in cents: euro(122000) is 1.220,00.
Centesimi euro(qint64 centesimi) { return Centesimi(centesimi); }

// The fixture writes rows directly through archivio and reaches the data module through a single
// window, created on first use.
class Modulo : public ::testing::Test {
protected:
    void SetUp() override { test::PianoDeiConti(archivio); }

    SessioneContabile &finestra() {
        // The window is created lazily, so rows and parameters written by the test before the
        // first dm() call are already there when it opens.
        if (!finestra_) finestra_ = std::make_unique<SessioneContabile>(archivio.cartella());
        return *finestra_;
    }
    TDataModuleContabF &dm() { return *finestra().dm; }
    // A new window: it sees the parameters written since the last one.
    void nuovaFinestra() { finestra_.reset(); }
    // Deleting first leaves at most one row per parameter name. The window is then dropped, so the
    // next dm() call opens a new one that reads the new value.
    void parametro(const QString &nome, const QString &valore) {
        archivio.esegui(QStringLiteral("DELETE FROM TABX WHERE NOME=?"), {nome});
        archivio.esegui(QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (GEN_ID(CODICETABXCOUNTER,1), ?, ?)"),
                        {nome, valore});
        nuovaFinestra();
    }
    // Writes through the window's main transaction and returns the entry with the fields the
    // writer filled in, such as CODICEINTERNO.
    TRegistrazione scrivi(TRegistrazione r) {
        TScriviDBRegistrazione writer(finestra().principale(), dm());
        writer.ScriviRegistrazione(r);
        return r;
    }
    // Returns the text of an Errore, or an empty string when f raises nothing. Any other exception
    // passes through.
    template <typename F> QString erroreDi(F &&f) {
        try {
            f();
        } catch (const Errore &e) {
            return e.testo();
        }
        return {};
    }

    ArchivioDitta archivio;

private:
    std::unique_ptr<SessioneContabile> finestra_;
};

// The typed levels are padded to 2, 3 and 6 digits: 4.1.15 becomes 04 + 001 + 000015. A missing
// lower level falls back to the level above, written with asterisks.
TEST_F(Modulo, AccountsAreDecodedByTheirLevel) {
    struct Caso {
        const char *digitato, *codice, *descrizione;
        bool esito;
        TTipoConto tipo;
    } casi[] = {
        {"4.1.15", "04001000015", "Cliente C1", true, TTipoConto::Sottoconto},
        {"04001000015", "04001000015", "Cliente C1", true, TTipoConto::Sottoconto},
        {"04", "04***", "", true, TTipoConto::Mastro},
        {"4.1", "04001******", "", true, TTipoConto::Conto},
        {"4.1.99", "04001******", "", true, TTipoConto::Conto},   // no such sottoconto under an existing conto
        {"4.7.1", "04***", "", true, TTipoConto::Mastro},         // no such conto under an existing mastro
        {"7.1.1", "**", "", false, TTipoConto::Qualsiasi},        // unknown mastro
        {"", "**", "", false, TTipoConto::Qualsiasi},
        {"99", "99", "", false, TTipoConto::Qualsiasi},           // a level the chart does not know
        {"4.1.15' OR 1=1", "04001******", "", true, TTipoConto::Conto}, // sottoconto 00015' is not there
    };
    for (const Caso &c : casi) {
        // The description starts as "vecchia" and the type as Conto, so every case proves that
        // both outputs are overwritten, on failure too.
        QString codice = QString::fromLatin1(c.digitato), descrizione = QStringLiteral("vecchia");
        TTipoConto tipo = TTipoConto::Conto;
        EXPECT_EQ(dm().DecodificaConto(codice, descrizione, &tipo), c.esito) << c.digitato;
        EXPECT_EQ(codice, QLatin1String(c.codice)) << c.digitato;
        EXPECT_EQ(descrizione, QString::fromUtf8(c.descrizione)) << c.digitato;
        EXPECT_EQ(tipo, c.tipo) << c.digitato;
    }
}

TEST_F(Modulo, ACausaleIsDecodedIntoItsRecord) {
    // Only CONTO1 and CONTO7 are filled. DIVISA is 2, CONTROLLOIMPORTI is NULL, and CLIENTE 0 with
    // FORNITORE 1 should give a supplier causale.
    archivio.esegui(QStringLiteral(
        "INSERT INTO CAUSALI (CODICE, DESCRIZIONE, TIPOMOVIMENTO, TIPOREGISTROIVA, NREGISTROIVA, NUMEROPROTOCOLLO, DIVISA, "
        "DATADOCUMENTO, NUMERODOCUMENTO, CLIENTE, FORNITORE, IVAAUTOMAZIONI, DACLIFOR, CONTROLLOIMPORTI, CONTO1, DA1, "
        "TIPOIMPORTO1, CONTO7, DA7, TIPOIMPORTO7, MOVIMENTACPARTITA, DESCRIZIONESINTETICA, CLIFORMOVPRINCIPALE, "
        "AUTOCOMPSEPNUMDATA) VALUES (21, 'Incasso', 0, 'V', 1, 1, 2, 1, 1, 0, 1, '22', 'A', NULL, ?, 'D', 6, ?, 'A', 3, 1, "
        "'INC.', 1, '/')"),
        {test::kBanca, test::kSpese});
    TCausale c;
    ASSERT_TRUE(dm().DecodificaCausale(QStringLiteral("21"), c));
    EXPECT_EQ(c.CODICE, QStringLiteral("21"));
    EXPECT_EQ(c.DESCRIZIONE, QStringLiteral("Incasso"));
    EXPECT_EQ(c.TIPOREGISTROIVA, QStringLiteral("V"));
    EXPECT_EQ(c.NREGISTROIVA, 1);
    EXPECT_TRUE(c.NUMEROPROTOCOLLO);
    EXPECT_FALSE(c.DIVISA) << "a flag is set only by the value 1";
    EXPECT_FALSE(c.CONTROLLOIMPORTI) << "NULL is off";
    EXPECT_TRUE(c.DATADOCUMENTO && c.NUMERODOCUMENTO);
    EXPECT_EQ(c.TipoSoggetto, TTipoSoggetto::Fornitore);
    EXPECT_EQ(c.IVAAUTOMAZIONI, QStringLiteral("22"));
    EXPECT_EQ(c.DACLIFOR, QStringLiteral("A"));
    // Causale rows are 0-based: CONTO1 is Righe[0] and CONTO7 is Righe[6].
    EXPECT_EQ(c.Righe[0].CONTO, test::kBanca);
    EXPECT_EQ(c.Righe[0].DA, QStringLiteral("D"));
    EXPECT_EQ(c.Righe[0].TIPOIMPORTO, 6);
    EXPECT_TRUE(c.Righe[3].CONTO.isEmpty());
    EXPECT_EQ(c.Righe[6].CONTO, test::kSpese);
    EXPECT_EQ(c.Righe[6].TIPOIMPORTO, 3);
    EXPECT_EQ(c.MOVIMENTACPARTITA, 1);
    EXPECT_EQ(c.DESCRIZIONESINTETICA, QStringLiteral("INC."));
    EXPECT_TRUE(c.CLIFORMOVPRINCIPALE);
    EXPECT_EQ(c.AUTOCOMPSEPNUMDATA, QStringLiteral("/"));

    // Empty, unknown, non-numeric and injected codes are all refused, and each time the record is
    // cleared, not left holding the previous decode.
    for (const char *codice : {"", "99", "ventuno", "21 OR 1=1"}) {
        EXPECT_FALSE(dm().DecodificaCausale(QString::fromLatin1(codice), c)) << codice;
        EXPECT_TRUE(c.CODICE.isEmpty() && c.Righe[0].CONTO.isEmpty()) << "the record is reset";
        EXPECT_EQ(c.TipoSoggetto, TTipoSoggetto::Nessuno);
    }
}

TEST_F(Modulo, TheRegistrationDateProposedByTheParameter) {
    const QDate schermo(2024, 7, 1);
    // Opening the window here means the rows below are written after it started; nuovaFinestra
    // then makes a new window read them.
    EXPECT_FALSE(dm().ProponiDataRegistrazione(schermo).isValid()) << "an empty ledger gives no date";
    archivio.esegui(QStringLiteral("INSERT INTO PNOTA (CODICEINTERNO, DATAREGISTRAZIONE) VALUES (1, '2024-05-10')"));
    archivio.esegui(QStringLiteral("INSERT INTO PNOTA (CODICEINTERNO, DATAREGISTRAZIONE) VALUES (2, '2024-03-01')"));
    nuovaFinestra();
    // Without the parameter, the date is 2024-03-01, not the later 2024-05-10.
    EXPECT_EQ(dm().ProponiDataRegistrazione(schermo), QDate(2024, 3, 1)) << "the entry inserted last";
    parametro(QStringLiteral("DataRegistrazione"), QStringLiteral("UltimaRegistrazione"));
    EXPECT_EQ(dm().ProponiDataRegistrazione(schermo), QDate(2024, 5, 10));
    parametro(QStringLiteral("DataRegistrazione"), QStringLiteral("UltimaRegistrazioneScherm"));
    EXPECT_EQ(dm().ProponiDataRegistrazione(schermo), schermo);
    parametro(QStringLiteral("DataRegistrazione"), QStringLiteral("GiornoCorrente"));
    EXPECT_EQ(dm().ProponiDataRegistrazione(schermo), QDate::currentDate());
}

// Causale of a customer's entry: its counterpart moved with the second
// amount, VAT code 22 (22%, 40% not deductible) and a row for every kind
// of amount.
class Espansione : public Modulo {
protected:
    // Every case below uses T = 1.220,00 and B = 1.000,00.
    void SetUp() override {
        Modulo::SetUp();
        // VAT code 22 becomes 40% not deductible, so the non-deductible VAT N is 40% of 220,00,
        // which is 88,00.
        archivio.esegui(QStringLiteral("UPDATE CODIVA SET PERCINDETRAIBILITA=40 WHERE CODICE=22"));
        c.CODICE = QStringLiteral("1");
        c.TipoSoggetto = TTipoSoggetto::Cliente;
        c.DACLIFOR = QStringLiteral("D");
        c.MOVIMENTACPARTITA = 1;
        c.IVAAUTOMAZIONI = QStringLiteral("22");
        // The third field is the amount code. The first row's account is given in dotted form to
        // show that it is decoded.
        c.Righe = {TRigaCausale{QStringLiteral("4.1.15"), QStringLiteral("A"), 2},
                   {test::kIvaVendite, QStringLiteral("A"), 5},
                   {test::kBanca, QStringLiteral("D"), 6},
                   {test::kSpese, QStringLiteral("D"), 7},
                   {test::kSpese, QStringLiteral("D"), 9},
                   {QStringLiteral("20003000099"), QStringLiteral("D"), 10},
                   {test::kSpese, QStringLiteral("A"), 11}};
    }
    // Account, side, total, taxable, VAT and VAT code of each line.
    QStringList righe(const QString &soggetto) {
        // m starts with one empty line; the expected lists show the generated lines replacing it.
        TMovimenti m{TPNotaMov{}};
        dm().GeneraPNotaMovCausale(c, soggetto, euro(122000), euro(100000), m);
        QStringList testo;
        for (const TPNotaMov &r : m)
            testo << QStringLiteral("%1 %2 %3 %4 %5 %6")
                         .arg(r.CONTO, r.DAREAVERE)
                         .arg(r.IMPORTOTOTALE.valore())
                         .arg(r.IMPONIBILE.valore())
                         .arg(r.IMPOSTA.valore())
                         .arg(r.CODICEIVA);
        return testo;
    }
    TCausale c;
};

// The worked amounts in cents: VAT 22000; N = 8800; (B + N) / 2 = 108800 / 2 = 54400; deductible
// VAT 22000 - 8800 = 13200; T - B = 22000.
TEST_F(Espansione, EveryAmountCodeOfTheFullExpansion) {
    const QStringList righeCausale{
        "04001000015 A 0 0 0 22",      // 2: VAT line without amounts (its account decoded)
        "10002000001 A 0 100000 22000 22", // 5: taxable B and its VAT
        "05001000001 D 122000 0 0 ",   // 6: T
        "20003000001 D 54400 0 0 ",    // 7: (B + N) / 2
        "20003000001 D 13200 0 0 ",    // 9: the deductible VAT
        "20003000099 D 108800 0 0 ",   // 10: B + N, on an account the chart lacks, kept as given
        "20003000001 A 22000 0 0 ",    // 11: T - B
    };
    // The counterpart (second amount, opposite side) and then the subject.
    EXPECT_EQ(righe(QStringLiteral("C1")),
              QStringList({"30001000001 A 100000 0 0 ", "04001000015 D 122000 0 0 "}) + righeCausale);

    // The subject's line first; the counterpart moved with the total.
    c.CLIFORMOVPRINCIPALE = true;
    // With 2, the counterpart is moved with the total, 122000, instead of the taxable amount.
    c.MOVIMENTACPARTITA = 2;
    EXPECT_EQ(righe(QStringLiteral("C1")),
              QStringList({"04001000015 D 122000 0 0 ", "30001000001 A 122000 0 0 "}) + righeCausale);

    // A subject without an account gets its line at the end, with no
    // account; an unknown subject or none gets no line of its own.
    EXPECT_EQ(righe(QStringLiteral("C2")), righeCausale + QStringList{" D 122000 0 0 "});
    EXPECT_EQ(righe(QStringLiteral("C9")), righeCausale);
    EXPECT_EQ(righe(QString()), righeCausale);
    c.TipoSoggetto = TTipoSoggetto::Nessuno;
    EXPECT_EQ(righe(QStringLiteral("C1")), righeCausale);

    // Without a VAT code known the VAT lines carry none and codes 7 to 10 no amount.
    c.IVAAUTOMAZIONI = QStringLiteral("77");
    // With code 77 unknown, codes 5 and 11 still get their amounts, while codes 7, 9 and 10 get
    // zero.
    EXPECT_EQ(righe(QString()), QStringList({"04001000015 A 0 0 0 ", "10002000001 A 0 100000 0 ", "05001000001 D 122000 0 0 ",
                                             "20003000001 D 0 0 0 ", "20003000001 D 0 0 0 ", "20003000099 D 0 0 0 ",
                                             "20003000001 A 22000 0 0 "}));
    c.CODICE.clear();
    EXPECT_TRUE(righe(QStringLiteral("C1")).isEmpty()) << "no causale, no lines";
}

// Each entry is a 1,00 collection posted to VAT register V 1.
class Protocolli : public Modulo {
protected:
    // An entry of VAT register V 1 on the date.
    int entrata(const QDate &data) {
        TRegistrazione r = test::Incasso(data, 100);
        r.PNota.TIPOREGISTROIVA = QStringLiteral("V");
        r.PNota.NREGISTROIVA = 1;
        return scrivi(r).PNota.CODICEINTERNO;
    }
};

TEST_F(Protocolli, ProtocolsRestartEveryYearPerRegister) {
    // Register V 1 closed last year at 57, and register A 1 is at 9 in 2024.
    archivio.esegui(QStringLiteral("INSERT INTO REGIVA (CODICE, NUMERO, NUMEROULTIMOPROTOCOLLO) VALUES ('V', 1, 57)"));
    archivio.esegui(QStringLiteral("INSERT INTO PNOTA (CODICEINTERNO, DATAREGISTRAZIONE, TIPOREGISTROIVA, NREGISTROIVA, "
                                   "NPROTOCOLLO) VALUES (-1, '2023-12-31', 'V', 1, 57)"));
    archivio.esegui(QStringLiteral("INSERT INTO PNOTA (CODICEINTERNO, DATAREGISTRAZIONE, TIPOREGISTROIVA, NREGISTROIVA, "
                                   "NPROTOCOLLO) VALUES (-2, '2024-01-02', 'A', 1, 9)"));
    // The numbering looks at the year of the date: register V has no entry in 2024, so the next
    // number is 1, while in 2023 it is 57 + 1.
    EXPECT_EQ(dm().CalcolaNProtocolloDaPNota(QStringLiteral("V"), 1, QDate(2024, 1, 3)), 1) << "the first of a new year";
    EXPECT_EQ(dm().CalcolaNProtocolloDaPNota(QStringLiteral("V"), 1, QDate(2023, 6, 1)), 58);
    EXPECT_EQ(dm().CalcolaNProtocolloDaPNota(QStringLiteral("A"), 1, QDate(2024, 6, 1)), 10);
    // Register number 2 of type A has no entries, so it starts at 1.
    EXPECT_EQ(dm().CalcolaNProtocolloDaPNota(QStringLiteral("A"), 2, QDate(2024, 6, 1)), 1);
    EXPECT_EQ(dm().CalcolaNumProtocolloDaRegistro(QStringLiteral("V"), 1), 58);
    // The register's count is read from REGIVA; an unknown register starts at 1.
    EXPECT_EQ(dm().CalcolaNumProtocolloDaRegistro(QStringLiteral("X"), 1), 1) << "an unknown register";

    const int prima = entrata(QDate(2024, 1, 3)), seconda = entrata(QDate(2024, 1, 4));
    // With the flag false a number is still assigned and returned.
    EXPECT_EQ(dm().AssegnaNProtocolloPNota(prima, false, finestra().principale()), 1);
    EXPECT_EQ(dm().AssegnaNProtocolloPNota(seconda, true, finestra().principale()), 2);
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT NPROTOCOLLO FROM PNOTA WHERE CODICEINTERNO=?"), {seconda}).toInt(), 2);
    // The register's last protocol is raised, never lowered (57 of last year stays).
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT NUMEROULTIMOPROTOCOLLO FROM REGIVA WHERE CODICE='V'")).toInt(), 57);
    archivio.esegui(QStringLiteral("UPDATE REGIVA SET NUMEROULTIMOPROTOCOLLO=0"));
    // After the register is reset to 0, renumbering the second entry keeps 2 and raises the
    // register back to 2.
    EXPECT_EQ(dm().AssegnaNProtocolloPNota(seconda, true, finestra().principale()), 2) << "numbered again, it keeps its number";
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT NUMEROULTIMOPROTOCOLLO FROM REGIVA WHERE CODICE='V'")).toInt(), 2);

    // An entry with no VAT register is refused with the same message as a code that does not
    // exist.
    const int senzaRegistro = scrivi(test::Incasso(QDate(2024, 1, 5), 100)).PNota.CODICEINTERNO;
    for (const int codice : {senzaRegistro, 123456})
        EXPECT_EQ(erroreDi([&] { dm().AssegnaNProtocolloPNota(codice, true, finestra().principale()); }),
                  QStringLiteral("Registrazione non trovata"));
}

// Two windows number the entries they wrote, at the same moment.
TEST_F(Protocolli, TwoUsersNumberingAtOnceNeverShareAProtocol) {
    // Both windows share register V 1, which starts at 0.
    archivio.esegui(QStringLiteral("INSERT INTO REGIVA (CODICE, NUMERO, NUMEROULTIMOPROTOCOLLO) VALUES ('V', 1, 0)"));
    constexpr int kPerUtente = 15;
    // Each user writes its 15 entries first and then waits in insieme, so the two numbering loops
    // run at the same moment.
    const auto errori = test::DueUtenti(archivio.cartella(), [&](SessioneContabile &s, const auto &insieme) {
        TScriviDBRegistrazione writer(s.principale(), *s.dm);
        std::vector<int> codici;
        for (int i = 0; i < kPerUtente; ++i) {
            TRegistrazione r = test::Incasso(QDate(2024, 2, 1 + i), 100);
            r.PNota.TIPOREGISTROIVA = QStringLiteral("V");
            r.PNota.NREGISTROIVA = 1;
            writer.ScriviRegistrazione(r);
            codici.push_back(r.PNota.CODICEINTERNO);
        }
        insieme();
        for (int codice : codici) s.dm->AssegnaNProtocolloPNota(codice, true, s.principale());
    });
    EXPECT_TRUE(errori[0].isEmpty()) << errori[0].toStdString();
    EXPECT_TRUE(errori[1].isEmpty()) << errori[1].toStdString();
    // 30 distinct numbers with 30 as the highest means 1 to 30, with no repeats and no gaps.
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(DISTINCT NPROTOCOLLO) FROM PNOTA")).toInt(), 2 * kPerUtente);
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT MAX(NPROTOCOLLO) FROM PNOTA")).toInt(), 2 * kPerUtente) << "no gaps";
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT NUMEROULTIMOPROTOCOLLO FROM REGIVA")).toInt(), 2 * kPerUtente);
}

TEST_F(Modulo, BalancesFromTheLatestClosingAndTheirSide) {
    auto saldo = [&](const QString &conto) {
        Centesimi importo;
        QString segno;
        dm().CalcolaSaldo(conto, importo, segno);
        return formati::importo(importo) + QLatin1Char(' ') + segno;
    };
    EXPECT_EQ(saldo(test::kBanca), QStringLiteral("0,00 "));
    // A 20-digit code matches no account and gives a zero balance with no side.
    EXPECT_EQ(saldo(QString(20, QLatin1Char('9'))), QStringLiteral("0,00 ")) << "longer than any account";
    // In cents: 9000,00 debit in 2022, 1000,00 debit in January 2024 and 300,00 credit in February
    // 2024.
    scrivi(Registrazione(QDate(2022, 12, 31), {Riga(test::kBanca, "D", 900000), Riga(test::kCliente, "A", 900000)}));
    scrivi(Registrazione(QDate(2024, 1, 10), {Riga(test::kBanca, "D", 100000), Riga(test::kCliente, "A", 100000)}));
    scrivi(Registrazione(QDate(2024, 2, 10), {Riga(test::kCliente, "D", 30000), Riga(test::kBanca, "A", 30000)}));
    // A VAT line of the account moves its VAT; one whose VAT code is
    // unknown moves its total.
    TPNotaMov iva;
    iva.CONTO = test::kBanca;
    iva.DAREAVERE = QStringLiteral("D");
    iva.CODICEIVA = QStringLiteral("22");
    iva.IMPONIBILE = euro(10000);
    iva.IMPOSTA = euro(2200);
    iva.IMPORTOTOTALE = euro(12200);
    TPNotaMov ignota = iva;
    ignota.CODICEIVA = QStringLiteral("77");
    ignota.IMPOSTA = euro(0);
    ignota.IMPORTOTOTALE = euro(500);
    scrivi(Registrazione(QDate(2024, 3, 1), {iva, Riga(test::kCliente, "A", 2200)}));
    // The line with unknown VAT code 77 is inserted directly, with no tax and a 5,00 total, so its
    // total is what counts.
    archivio.esegui(QStringLiteral("INSERT INTO PNOTA (CODICEINTERNO, DATAREGISTRAZIONE) VALUES (-5, '2024-03-02')"));
    archivio.esegui(QStringLiteral("INSERT INTO PNOTAMOV (CODICEREGISTRAZIONE, NRIGA, CONTO, DAREAVERE, CODICEIVA, IMPOSTA, "
                                   "IMPORTOTOTALE) VALUES (-5, 1, ?, 'D', 77, 0, 5.00)"),
                    {test::kBanca});

    // Without a closing everything counts: 9000 + 1000 - 300 + 22 + 5 in debit,
    // carried on the credit side by default.
    EXPECT_EQ(saldo(test::kBanca), QStringLiteral("9.727,00 A"));
    archivio.esegui(QStringLiteral("INSERT INTO LOGCHIUAPECONT (DATACHIUSURA, DATAAPERTURA) VALUES ('2022-12-31', '2023-01-01')"));
    archivio.esegui(QStringLiteral("INSERT INTO LOGCHIUAPECONT (DATACHIUSURA) VALUES ('2023-12-31')"));
    // From the day after the 2023-12-31 closing: 1000 - 300 + 22 + 5 = 727. The customer has 1000
    // + 22 credit against 300 debit, 722 in credit.
    EXPECT_EQ(saldo(test::kBanca), QStringLiteral("727,00 A"));
    EXPECT_EQ(saldo(test::kCliente), QStringLiteral("722,00 D")) << "a credit balance is carried in debit";

    // Up to a date: from the day after the latest closing before it.
    const TSaldoConto alGennaio = dm().CalcolaSaldoConto(test::kBanca, QDate(2024, 1, 31));
    // The latest closing before 2024-01-31 is 2023-12-31, so the period starts 2024-01-01 and only
    // the 1000,00 of January counts.
    EXPECT_EQ(alGennaio.Dal, QDate(2024, 1, 1));
    EXPECT_EQ(alGennaio.Al, QDate(2024, 1, 31));
    EXPECT_EQ(alGennaio.Progressivi.TotaleDare, euro(100000));
    EXPECT_TRUE(alGennaio.Progressivi.TotaleAvere.zero());
    EXPECT_EQ(alGennaio.Progressivi.SaldoDare, euro(100000));
    const TSaldoConto al2022 = dm().CalcolaSaldoConto(test::kBanca, QDate(2022, 12, 31));
    // The 2022-12-31 closing is not strictly before 2022-12-31, so the period starts in 1900 and
    // only the 9000,00 of 2022 counts.
    EXPECT_EQ(al2022.Dal, QDate(1900, 1, 1));
    EXPECT_EQ(al2022.Importo, euro(900000));

    // Setting the parameter to 1 swaps the side each balance is carried on.
    parametro(QStringLiteral("ColonnaRiportoSaldo"), QStringLiteral("1"));
    EXPECT_EQ(saldo(test::kBanca), QStringLiteral("727,00 D"));
    EXPECT_EQ(saldo(test::kCliente), QStringLiteral("722,00 A"));

    // Equal totals: no balance and no side.
    scrivi(Registrazione(QDate(2024, 4, 1), {Riga(test::kCliente, "D", 72200), Riga(test::kSpese, "A", 72200)}));
    EXPECT_EQ(saldo(test::kCliente), QStringLiteral("0,00 "));
}

TEST_F(Modulo, TheClosingLog) {
    // The outputs start valid, to prove they are cleared when the log is empty.
    QDate chiusura(2000, 1, 1), apertura(2000, 1, 1);
    // An invalid date sets no upper limit.
    dm().LeggiUltimaChiusura(QDate(), chiusura, apertura);
    EXPECT_FALSE(chiusura.isValid() || apertura.isValid());
    archivio.esegui(QStringLiteral("INSERT INTO LOGCHIUAPECONT (DATACHIUSURA, DATAAPERTURA) VALUES ('2022-12-31', '2023-01-01')"));
    archivio.esegui(QStringLiteral("INSERT INTO LOGCHIUAPECONT (DATACHIUSURA) VALUES ('2023-12-31')"));
    dm().LeggiUltimaChiusura(QDate(), chiusura, apertura);
    EXPECT_EQ(chiusura, QDate(2023, 12, 31));
    // The latest closing row has no opening date.
    EXPECT_FALSE(apertura.isValid());
    dm().LeggiUltimaChiusura(QDate(2023, 12, 31), chiusura, apertura);
    EXPECT_EQ(chiusura, QDate(2022, 12, 31)) << "strictly before the date";
    EXPECT_EQ(apertura, QDate(2023, 1, 1));
    // No closing lies strictly before 2022-12-31, so the result is a null date.
    EXPECT_EQ(dm().DataUltimaChiusuraPrima(QDate(2022, 12, 31)), QDate());
    EXPECT_EQ(dm().DataUltimaChiusura(), QDate(2023, 12, 31));
}

TEST_F(Modulo, RowLocksHoldAgainstAnotherWindowUntilReleased) {
    // One row per locked table, with the keys used below.
    archivio.esegui(QStringLiteral("INSERT INTO PNOTA (CODICEINTERNO) VALUES (7)"));
    archivio.esegui(QStringLiteral("INSERT INTO TIPOREG (CODICE) VALUES ('V')"));
    archivio.esegui(QStringLiteral("INSERT INTO REGIVA (CODICE, NUMERO) VALUES ('V', 1)"));
    archivio.esegui(QStringLiteral("INSERT INTO CAUSALI (CODICE) VALUES (21)"));
    archivio.esegui(QStringLiteral("INSERT INTO INIFTINT (TIPO) VALUES ('FTI')"));
    archivio.esegui(QStringLiteral("INSERT INTO CAUPAGC (ID) VALUES (3)"));
    archivio.esegui(QStringLiteral("INSERT INTO CAUPAGF (ID) VALUES (4)"));
    archivio.esegui(QStringLiteral("INSERT INTO FATTRA (ID) VALUES (5)"));
    archivio.esegui(QStringLiteral("INSERT INTO CAURITA (CODICE) VALUES (6)"));
    // A second window, of user 2, competes for the same rows.
    SessioneContabile altra(archivio.cartella(), 2);
    using Blocco = std::function<bool(TDataModuleContabF &, bool)>;
    // Adapts the single-key lock functions to the common form used by the loop.
    auto semplice = [](bool (TDataModuleContabF::*f)(const QString &, bool), const char *chiave) -> Blocco {
        return [f, chiave](TDataModuleContabF &d, bool blocca) { return (d.*f)(QString::fromLatin1(chiave), blocca); };
    };
    const std::pair<const char *, Blocco> blocchi[] = {
        {"PNOTA", semplice(&TDataModuleContabF::CheckLockPNota, "7")},
        {"TIPOREG", semplice(&TDataModuleContabF::CheckLockTipoReg, "V")},
        {"REGIVA", [](TDataModuleContabF &d, bool b) { return d.CheckLockRegIva(QStringLiteral("V"), QStringLiteral("1"), b); }},
        {"CAUSALI", semplice(&TDataModuleContabF::CheckLockCausali, "21")},
        {"PCONTI", semplice(&TDataModuleContabF::CheckLockPConti, "05001000001")},
        {"INIFTINT", semplice(&TDataModuleContabF::CheckLockIniFtInt, "FTI")},
        {"CAUPAGC", semplice(&TDataModuleContabF::CheckLockCauPagC, "3")},
        {"CAUPAGF", semplice(&TDataModuleContabF::CheckLockCauPagF, "4")},
        {"FATTRA", semplice(&TDataModuleContabF::CheckLockFattRa, "5")},
        {"CAURITA", semplice(&TDataModuleContabF::CheckLockCauRita, "6")},
    };
    // For each table: the first window locks; the second is refused but may still release; once
    // the first releases, the second locks and the first is refused.
    for (const auto &[tabella, blocco] : blocchi) {
        EXPECT_TRUE(blocco(dm(), true)) << tabella;
        EXPECT_FALSE(blocco(*altra.dm, true)) << tabella << ": held by the first window";
        EXPECT_TRUE(blocco(*altra.dm, false)) << tabella << ": a release always succeeds";
        EXPECT_TRUE(blocco(dm(), false)) << tabella;
        EXPECT_TRUE(blocco(*altra.dm, true)) << tabella << ": free once released";
        EXPECT_FALSE(blocco(dm(), true)) << tabella;
        EXPECT_TRUE(blocco(*altra.dm, false)) << tabella;
    }
    // Every lock of one window is a slot of its own.
    EXPECT_TRUE(dm().CheckLockPNota(QStringLiteral("7"), true));
    EXPECT_TRUE(dm().CheckLockCausali(QStringLiteral("21"), true));
    EXPECT_FALSE(altra.dm->CheckLockPNota(QStringLiteral("7"), true));
    EXPECT_FALSE(altra.dm->CheckLockCausali(QStringLiteral("21"), true));
    // A key that names no row locks nothing and is not refused; a key that
    // cannot be one is.
    EXPECT_TRUE(dm().CheckLockPConti(QStringLiteral("x' OR '1'='1"), true));
    // The quoted text locked nothing: the account is still free for the other window.
    EXPECT_TRUE(altra.dm->CheckLockPConti(QStringLiteral("05001000001"), true));
    // Non-numeric keys for numeric columns are refused.
    EXPECT_FALSE(dm().CheckLockCauPagC(QStringLiteral("tre"), true));
    EXPECT_FALSE(dm().CheckLockRegIva(QStringLiteral("V"), QStringLiteral("uno"), true));
}

TEST_F(Modulo, PrintHeadingsAreStoredByKind) {
    // Both outputs start non-empty, to prove an absent heading empties them.
    QString a = QStringLiteral("x"), b = QStringLiteral("x");
    dm().LeggiIntestazioneStampa(TTipoIntestazioneStampa::LibroGiornale, a, b);
    EXPECT_TRUE(a.isEmpty() && b.isEmpty());
    // An empty second line is stored as NULL. The apostrophe comes back as ´.
    dm().ScriviIntestazioneStampa(QStringLiteral("Tecnoforniture dell'Adda"), QString(), TTipoIntestazioneStampa::LibroGiornale);
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT INTESTAZIONE2 FROM INTSTMP WHERE TIPOSTAMPA='LIBRO GIORNALE'")),
              QStringLiteral("<NULL>"));
    // Bilanci is a separate kind and leaves the Libro Giornale heading untouched.
    dm().ScriviIntestazioneStampa(QStringLiteral("Riga uno"), QStringLiteral("Riga due"), TTipoIntestazioneStampa::Bilanci);
    dm().LeggiIntestazioneStampa(TTipoIntestazioneStampa::LibroGiornale, a, b);
    EXPECT_EQ(a, QStringLiteral("Tecnoforniture dell´Adda"));
    EXPECT_TRUE(b.isEmpty());
    // Writing again to the same kind overwrites the existing row instead of adding one.
    dm().ScriviIntestazioneStampa(QStringLiteral("Nuova"), QStringLiteral("Seconda"), TTipoIntestazioneStampa::LibroGiornale);
    dm().LeggiIntestazioneStampa(TTipoIntestazioneStampa::LibroGiornale, a, b);
    EXPECT_EQ(a + QLatin1Char('|') + b, QStringLiteral("Nuova|Seconda"));
    dm().LeggiIntestazioneStampa(TTipoIntestazioneStampa::Nessuna, a, b);
    EXPECT_TRUE(a.isEmpty() && b.isEmpty());
    // 101 characters are refused, so the count of 2 rows shows nothing was written.
    EXPECT_EQ(erroreDi([&] {
                  dm().ScriviIntestazioneStampa(QString(101, QLatin1Char('x')), {}, TTipoIntestazioneStampa::Partitari);
              }),
              QStringLiteral("Attenzione: l'intestazione \"%1\" supera i 100 caratteri").arg(QString(101, QLatin1Char('x'))));
    EXPECT_EQ(archivio.valore(QStringLiteral("SELECT COUNT(*) FROM INTSTMP")).toInt(), 2);
}

TEST_F(Modulo, ExportFilesOfTheSuitesProgramsByUserOrForAll) {
    const QString file = archivio.cartella() + QStringLiteral("/tmp/giornale.csv");
    // User 1 has their own path, and UTENTE -1 holds the path shared by all users.
    archivio.esegui(QStringLiteral("INSERT INTO PERCORSIPROGRAMMI (UTENTE, PROGRAMMA, NOME, PERCORSO) VALUES (1, 7, 'Giornale', ?)"),
                    {file});
    archivio.esegui(QStringLiteral("INSERT INTO PERCORSIPROGRAMMI (UTENTE, PROGRAMMA, NOME, PERCORSO) VALUES (-1, 7, 'Giornale', "
                                   "'/non/esiste.csv')"));
    // true takes the user's own row and false takes the shared one.
    EXPECT_EQ(dm().CaricaNomeFileExport(true, 7, QStringLiteral("Giornale")), file);
    EXPECT_EQ(dm().CaricaNomeFileExport(false, 7, QStringLiteral("Giornale")), QStringLiteral("/non/esiste.csv"));
    EXPECT_TRUE(finestra().messaggi.testi().isEmpty());
    // A program with no row gives an empty name and one warning.
    EXPECT_EQ(dm().CaricaNomeFileExport(true, 8, QStringLiteral("Giornale")), QString());
    EXPECT_EQ(finestra().messaggi.testi(),
              QStringList{QStringLiteral("Attenzione: il percorso del file \"Giornale\" non è impostato per il programma 8")});
    finestra().messaggi.svuota();

    QStringList aperti;
    // The opener is replaced, so opening a file only records its path.
    dm().ApriConProgramma = [&](const QString &percorso) {
        aperti << percorso;
        return true;
    };
    EXPECT_EQ(dm().FileDaAprireDopoExport(true, 7, QStringLiteral("Giornale")), 0) << "the file is not there yet";
    EXPECT_FALSE(dm().ApriFile(true, 7, QStringLiteral("Giornale")));
    // The missing file is reported once by each of the two calls above.
    EXPECT_EQ(finestra().messaggi.testi(), QStringList(2, QStringLiteral("Attenzione: il file \"%1\" non esiste").arg(file)));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    finestra().messaggi.svuota();
    EXPECT_EQ(dm().FileDaAprireDopoExport(true, 7, QStringLiteral("Giornale")), 1);
    EXPECT_TRUE(dm().ApriFile(true, 7, QStringLiteral("Giornale")));
    EXPECT_EQ(aperti, QStringList{file});
    // When the opener fails, ApriFile returns false and warns.
    dm().ApriConProgramma = [](const QString &) { return false; };
    EXPECT_FALSE(dm().ApriFile(true, 7, QStringLiteral("Giornale")));
    EXPECT_EQ(finestra().messaggi.testi(), QStringList{QStringLiteral("Attenzione: impossibile aprire il file \"%1\"").arg(file)});
}

TEST(ModuloSenzaArchivio, TheUserIsToldAndTheModuleIsNotConnected) {
    ArchivioDitta archivio;
    {
        db::Connection utenti;
        // The connection to the users' database is closed at the end of the block, before the
        // session opens that database.
        utenti.attach(archivio.cartella() + QStringLiteral("/user/user.fdb"), test::utenteSysdba(), test::passwordSysdba());
        test::esegui(utenti, QStringLiteral("UPDATE TABMERIVO SET VALORE=? WHERE PARAMETRO='Archivio'"),
                     {archivio.cartella() + QStringLiteral("/manca.fdb")});
    }
    MessaggiRegistrati messaggi;
    TTabXForm sessione(archivio.cartella(), messaggi);
    sessione.SetUserPerNum(1);
    TDataModuleContabF dm(sessione, messaggi);
    EXPECT_FALSE(dm.Connesso());
    // The message uses a CR LF line break.
    EXPECT_EQ(messaggi.testi(),
              QStringList{QStringLiteral("Attenzione: l'archivio non è stato trovato.\r\nImpossibile procedere")});
    EXPECT_EQ(sessione.GetV(QStringLiteral("BinDir")), archivio.cartella() + QLatin1Char('/'))
        << "the installation values are taken all the same";
    // The project code and situations are set even without a company database; situation 63 maps
    // to 63.
    EXPECT_EQ(dm.CodiceProgetto, 519);
    EXPECT_EQ(dm.Situazione(63), 63);
}

} // namespace
