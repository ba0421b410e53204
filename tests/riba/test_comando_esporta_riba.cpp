// quiral esporta-riba, run as an office script runs it on a small
// installation: the file read back record by record, the bills marked, and
// the refusals that leave no file and no mark.

#include "ArchivioRiba.h"
#include "Quiral.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ComandoEsportaRiba : public ::testing::Test {
protected:
    test::ArchivioDitta archivio;
    QTemporaryDir cartella;

    void SetUp() override {
        test::preparaDittaRiba(archivio);
        test::scadenzaRiba(archivio, 10, QStringLiteral("C1"), QDate(2024, 2, 29), QStringLiteral("1234.56"));
        test::scadenzaRiba(archivio, 11, QStringLiteral("C2"), QDate(2024, 3, 31), QStringLiteral("100.00"));
        archivio.esegui(QStringLiteral("INSERT INTO INTSCAC (ID, TITOLO, CODICENSBANCA) VALUES (1, 'Riba marzo', 7)"));
    }

    QString file() const { return cartella.filePath(QStringLiteral("RIBA.TXT")); }

    // The test's own attachment is closed first: an embedded database opens
    // in one process only.
    test::EsitoComando esegui(QStringList argomenti) {
        archivio.chiudi();
        argomenti << QStringLiteral("--installazione") << archivio.cartella();
        return test::eseguiQuiral(QStringList{QStringLiteral("esporta-riba")} + argomenti);
    }
    test::EsitoComando esporta(const QStringList &altri = {}) {
        return esegui(QStringList{QStringLiteral("--titolo"), QStringLiteral("Riba marzo"), QStringLiteral("--file"), file()} +
                      altri);
    }

    QString emesse() {
        return archivio.testo(QStringLiteral("SELECT LIST(CODICEINTERNO || ':' || EMESSARICHIESTAPAGAMENTO, ' ') FROM "
                                             "(SELECT * FROM SCADCLI ORDER BY CODICEINTERNO)"));
    }
};

TEST_F(ComandoEsportaRiba, WritesTheFileRecordByRecordAndMarksTheBills) {
    const auto esito = esporta({QStringLiteral("--segna-emessa")});
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    EXPECT_EQ(esito.righe().last(), QStringLiteral("2;1334,56"));

    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray contenuto = f.readAll();
    ASSERT_TRUE(contenuto.endsWith("\r\n"));
    QList<QByteArray> record = contenuto.split('\n');
    ASSERT_TRUE(record.takeLast().isEmpty());
    ASSERT_EQ(record.size(), 16);
    const QByteArray tipi[] = {"IB", "14", "20", "30", "40", "50", "51", "70"};
    for (int i = 0; i < record.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(record[i].endsWith('\r'));
        const QByteArray r = record[i].chopped(1);
        EXPECT_EQ(r.size(), 120);
        const QByteArray tipo = i == 0 ? QByteArray("IB") : i == 15 ? QByteArray("EF") : tipi[1 + (i - 1) % 7];
        EXPECT_EQ(r.mid(1, 2), tipo);
        if (i > 0 && i < 15) {
            EXPECT_EQ(r.mid(3, 7), QByteArray::number(1 + (i - 1) / 7).rightJustified(7, '0'));
        }
    }
    // The header: sender code and our bank's ABI.
    EXPECT_EQ(record[0].mid(3, 10), "A1B2C05034");
    // The first bill's disposition: due date, amount in cents (separator
    // choice 2), our bank, the debtor's bank and our account.
    EXPECT_EQ(record[1].mid(22, 6), "290224");
    EXPECT_EQ(record[1].mid(33, 13), "0000000123456");
    EXPECT_EQ(record[1].mid(47, 10), "0503420400");
    EXPECT_EQ(record[1].mid(69, 10), "0306901600");
    // The debtor: its name and tax data from CLIENTI.
    EXPECT_EQ(record[3].mid(3, 7), "0000001");
    // The trailer: count, total and records.
    EXPECT_EQ(record[15].mid(45, 7), "0000002");
    EXPECT_EQ(record[15].mid(52, 15), "000000000133456");
    EXPECT_EQ(record[15].mid(82, 7), "0000016");

    EXPECT_EQ(emesse(), QStringLiteral("10:1 11:1"));
    EXPECT_EQ(archivio.testo(QStringLiteral("SELECT COUNT(*) FROM EDITASCA")), QStringLiteral("0"));
}

TEST_F(ComandoEsportaRiba, WarningsGoOnOnlyWithSiAndBlockingFindingsNever) {
    // A 4-digit ABI is a warning: the file gets its leading zero.
    archivio.esegui(QStringLiteral("UPDATE SCADCLI SET CODICEBANCAABI='3069' WHERE CODICEINTERNO=11"));
    const auto senzaSi = esporta({QStringLiteral("--segna-emessa")});
    EXPECT_EQ(senzaSi.codice, 1);
    EXPECT_TRUE(senzaSi.errori.contains(QStringLiteral("Doc. 11 del 15/01/2024, cliente C2, rata 1:")))
        << senzaSi.errori.toStdString();
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(emesse(), QStringLiteral("10:0 11:0"));

    const auto conSi = esporta({QStringLiteral("--si")});
    ASSERT_EQ(conSi.codice, 0) << conSi.errori.toStdString();
    EXPECT_EQ(conSi.righe().last(), QStringLiteral("2;1334,56"));
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().split('\n').value(8).mid(69, 5), "03069");
    f.close();
    EXPECT_EQ(emesse(), QStringLiteral("10:0 11:0")); // not asked to mark

    // A 3-digit ABI blocks, --si or not; the file already there stays.
    QFile::remove(file());
    archivio.esegui(QStringLiteral("UPDATE SCADCLI SET CODICEBANCAABI='306' WHERE CODICEINTERNO=11"));
    const auto bloccata = esporta({QStringLiteral("--si"), QStringLiteral("--segna-emessa")});
    EXPECT_EQ(bloccata.codice, 1);
    EXPECT_TRUE(bloccata.errori.contains(QStringLiteral("errore BLOCCANTE"))) << bloccata.errori.toStdString();
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(emesse(), QStringLiteral("10:0 11:0"));
}

TEST_F(ComandoEsportaRiba, ExistingFileIsOverwrittenOnlyWithSi) {
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("vecchio");
    }
    const auto esito = esporta({QStringLiteral("--segna-emessa")});
    EXPECT_EQ(esito.codice, 1);
    // The refusal says why on standard error.
    EXPECT_FALSE(esito.righeErrori().isEmpty()) << esito.uscita.toStdString();
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "vecchio");
    EXPECT_EQ(emesse(), QStringLiteral("10:0 11:0"));
}

TEST_F(ComandoEsportaRiba, WrongUsageAndUnknownInterrogation) {
    EXPECT_EQ(esegui({QStringLiteral("--titolo"), QStringLiteral("Riba marzo")}).codice, 2);
    EXPECT_EQ(esegui({QStringLiteral("--file"), file()}).codice, 2);
    const auto ignota = esegui({QStringLiteral("--id"), QStringLiteral("9"), QStringLiteral("--file"), file()});
    EXPECT_EQ(ignota.codice, 1);
    EXPECT_FALSE(ignota.errori.isEmpty());
    // Without our bank in the interrogation nothing is written.
    archivio.esegui(QStringLiteral("UPDATE INTSCAC SET CODICENSBANCA=NULL"));
    const auto senzaBanca = esporta();
    EXPECT_EQ(senzaBanca.codice, 1);
    EXPECT_TRUE(senzaBanca.errori.contains(QStringLiteral("senza indicare il codice ns. banca")));
    EXPECT_FALSE(QFile::exists(file()));
}

// Bills the bank cannot collect, and codes the file would hold cut or
// wrong: blocking findings stop the export even with --si; warnings stop
// it without --si and name the bill.
struct CasoLotto {
    const char *nome;
    const char *modifica; // SQL run on the archive before the export
    bool bloccante;
    const char *messaggio;
};

class LottoNonEsportabile : public ComandoEsportaRiba, public ::testing::WithParamInterface<CasoLotto> {};

TEST_P(LottoNonEsportabile, IsRefusedWithTheFindingAndNoFile) {
    const CasoLotto &c = GetParam();
    for (const QString &sql : QString::fromUtf8(c.modifica).split(QLatin1Char(';'))) archivio.esegui(sql);
    const QString emesseprima = emesse();
    const auto esito = esporta(c.bloccante ? QStringList{QStringLiteral("--si"), QStringLiteral("--segna-emessa")}
                                           : QStringList{QStringLiteral("--segna-emessa")});
    EXPECT_EQ(esito.codice, 1) << esito.uscita.toStdString();
    EXPECT_TRUE(esito.errori.contains(QString::fromUtf8(c.messaggio))) << esito.errori.toStdString();
    if (c.bloccante) {
        EXPECT_TRUE(esito.errori.contains(QStringLiteral("BLOCCANTE")) || esito.errori.contains(QStringLiteral("ns. banca")))
            << esito.errori.toStdString();
    }
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(emesse(), emesseprima);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, LottoNonEsportabile,
    ::testing::Values(
        CasoLotto{"Pagata", "UPDATE SCADCLI SET PAGATO=1 WHERE CODICEINTERNO=11", true,
                  "Doc. 11 del 15/01/2024, cliente C2, rata 1: Scadenza già pagata"},
        CasoLotto{"ImportoZero", "UPDATE SCADCLI SET IMPORTORATA=0 WHERE CODICEINTERNO=11", true,
                  "Importo rata \"0,00\" non valido"},
        CasoLotto{"NotaCredito", "UPDATE SCADCLI SET TIPODOC=1 WHERE CODICEINTERNO=11;UPDATE INTSCAC SET SELEZIONE1=2", true,
                  "Doc. 11 del 15/01/2024, cliente C2, rata 1: Nota credito"},
        CasoLotto{"GiaEmessa", "UPDATE SCADCLI SET EMESSARICHIESTAPAGAMENTO=1 WHERE CODICEINTERNO=11", false,
                  "Doc. 11 del 15/01/2024, cliente C2, rata 1: Richiesta di pagamento già emessa"},
        CasoLotto{"TipoNonRiba", "UPDATE SCADCLI SET TIPOPAGAMENTO=2 WHERE CODICEINTERNO=11", false,
                  "Doc. 11 del 15/01/2024, cliente C2, rata 1: Tipo pagamento \"2\" non di tipo RiBa"},
        CasoLotto{"AbiNsBancaCorto", "UPDATE BANCHE SET CODICEBANCAABI='503' WHERE CODICE=7", true,
                  "Codice ABI ns. banca (\"7\") \"503\" errato"},
        CasoLotto{"CabNsBancaNonNumerico", "UPDATE BANCHE SET CODICESPORTELLOCAB='2040X' WHERE CODICE=7", true,
                  "Codice CAB ns. banca (\"7\") \"2040X\" errato"},
        CasoLotto{"AbiDebitoreNonNumerico", "UPDATE SCADCLI SET CODICEBANCAABI='3X69' WHERE CODICEINTERNO=11", true,
                  "Codice ABI \"3X69\" errato"},
        CasoLotto{"CabDebitoreNonNumerico", "UPDATE SCADCLI SET CODICESPORTELLOCAB='016O0' WHERE CODICEINTERNO=11", true,
                  "Codice CAB \"016O0\" errato"}),
    [](const ::testing::TestParamInfo<CasoLotto> &i) { return std::string(i.param.nome); });

// A bill issued before and marked to be issued again goes into the file
// without a question.
TEST_F(ComandoEsportaRiba, BillMarkedForReissueIsExportedAgain) {
    archivio.esegui(QStringLiteral("UPDATE SCADCLI SET EMESSARICHIESTAPAGAMENTO=1, RIEMISSIONE=1 WHERE CODICEINTERNO=11"));
    const auto esito = esporta();
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    EXPECT_EQ(esito.righe().last(), QStringLiteral("2;1334,56"));
    EXPECT_TRUE(QFile::exists(file()));
}

} // namespace
