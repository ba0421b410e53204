// The demo company against real embedded databases made from the schema.

#include "ArchivioTemporaneo.h"
#include "Demo.h"
#include "Sql.h"

#include <Connection.h>
#include <DbError.h>
#include <Statement.h>
#include <Transaction.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Fills a demo company into temporary archives and checks what the fill wrote against rules
// recomputed here. The rules cover row minimums, company parameters, Italian tax codes and bank
// coordinates, document totals rebuilt from their lines, per-line yearly numbering, cross-table
// references, payment-term coverage and progress reports. DittaDemo fills one company once per
// suite, and its tests only read from it, so they can share it. The RiempimentoDemo tests each
// fill fresh archives: they compare SHA-1 fingerprints from impronta to show the fill is
// deterministic and refuses a second run, and that a failure rolls everything back. kOggi is the
// reference day given to every fill, and the period test measures its window back from it.
const QDate kOggi(2025, 3, 14);

// Every table the fill writes, with the order that makes a dump stable.
struct Tabella {
    // Table name, spliced straight into the SQL text.
    const char *nome;
    // Column list for ORDER BY; it must fix a unique row order, or two identical fills could hash
    // differently.
    const char *ordine;
};
// AFailureLeavesNothing also uses this list to decide which tables must be empty after a failed
// fill.
constexpr Tabella kTabelleScritte[] = {
    {"TABX", "CODICE"},
    {"PCONTI", "CODICE"},
    {"CODIVA", "CODICE"},
    {"TIPIPAG", "CODICE"},
    {"PAGAMENT", "CODICE"},
    {"CAUSALI", "CODICE"},
    {"TIPOREG", "CODICE"},
    {"REGIVA", "CODICE,NUMERO"},
    {"LINEE", "NOME"},
    {"TIPIDOC", "LINEA,TIPODOCUMENTO"},
    {"BANCHE", "CODICE"},
    {"CLIENTI", "CODICE"},
    {"FORNITO", "CODICE"},
    {"CAUPAGC", "ID"},
    {"CAUPAGF", "ID"},
    {"FRASISEGNALAZSCAD", "ID"},
    {"LINCON", "CODICE"},
    {"FATTURE", "ID"},
    {"RIGHE", "CODICEFATTURA,NRIGA"},
    {"FATTURECAR", "ID"},
    {"RIGHECAR", "CODICEFATTURACAR,NRIGA"},
    {"ORDC", "ID"},
    {"RIGHEORDC", "CODICEORDINE,NRIGA"},
    {"ORDF", "ID"},
    {"RIGHEORDF", "CODICEORDINE,NRIGA"},
};

// Reads the single value of a COUNT-style query as a 64-bit integer, so the minimums below compare
// against qint64.
qint64 conta(db::Connection &c, const QString &sql, const QVariantList &parametri = {}) {
    return test::valoreSingolo(c, sql, parametri).toLongLong();
}

// SHA-1 of every row of every written table, and the number of rows seen.
std::pair<QByteArray, qint64> impronta(db::Connection &c) {
    // Everything is hashed inside one transaction, so the fingerprint comes from one consistent
    // snapshot of all tables.
    QCryptographicHash h(QCryptographicHash::Sha1);
    qint64 righe = 0;
    db::Transaction tr(c);
    for (const Tabella &t : kTabelleScritte) {
        // Without the ORDER BY, row order would be up to the engine and equal data could give
        // different hashes.
        db::Statement q(
            c, tr, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(t.nome), QLatin1String(t.ordine)));
        q.execute();
        // The table name goes into the hash, so rows that shift from one table to the next still
        // change the fingerprint.
        h.addData(QByteArray(t.nome));
        while (q.fetch()) {
            ++righe;
            // A NULL adds the lone 0x01 byte, while any text, even an empty one, adds its UTF-8
            // followed by 0x02, so NULL and '' hash differently and adjacent columns cannot run
            // together.
            for (int i = 0; i < q.numeroColonne(); ++i)
                h.addData((q.isNull(i) ? QStringLiteral("\x01") : q.testo(i) + QStringLiteral("\x02")).toUtf8());
        }
    }
    // The row count lets the caller confirm the hash covered a substantial fill and not empty
    // tables.
    return {h.result(), righe};
}

// ---- independent checks of the Italian codes

bool partitaIvaValida(const QString &pi) {
    // Exactly eleven ASCII digits; anything else is rejected before the checksum is computed.
    if (!QRegularExpression(QStringLiteral("^\\d{11}$")).match(pi).hasMatch()) return false;
    // Luhn-style sum of the first ten digits. For "01234567897", the even positions add
    // 0+2+4+6+8=20 and the odd positions, doubled and reduced by 9 when above 9, add 2+6+1+5+9=23.
    // That gives 43, and (10-3)%10=7 matches the last digit.
    int somma = 0;
    for (int i = 0; i < 10; ++i) {
        int c = pi.at(i).digitValue();
        if (i % 2 == 1) c = c * 2 > 9 ? c * 2 - 9 : c * 2;
        somma += c;
    }
    // The outer %10 turns a sum already ending in 0 into check digit 0 instead of 10.
    return (10 - somma % 10) % 10 == pi.at(10).digitValue();
}

// Check letter shared by the codice fiscale and the Italian CIN: digits count as their value and
// letters as 0..25 from 'A'. Characters at even (0-based) positions are weighted through kDispari,
// those at odd positions add their plain value, and the total mod 26 picks a letter. The caller
// must pass only digits and uppercase A-Z, or the index into kDispari leaves its range.
QChar carattereControllo(const QString &s) {
    static const int kDispari[26] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                     20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    int somma = 0;
    for (int i = 0; i < s.size(); ++i) {
        const int v = s.at(i).isDigit() ? s.at(i).digitValue() : s.at(i).toLatin1() - 'A';
        somma += i % 2 == 0 ? kDispari[v] : v;
    }
    return QChar(u'A' + somma % 26);
}

bool codiceFiscalePersonaValido(const QString &cf) {
    // Shape of a personal code: six letters, two digits, one of the listed month letters, two day
    // digits, a letter, three digits, and the check letter.
    static const QRegularExpression forma(QStringLiteral("^[A-Z]{6}\\d{2}[ABCDEHLMPRST]\\d{2}[A-Z]\\d{3}[A-Z]$"));
    if (!forma.match(cf).hasMatch()) return false;
    // The day field may fall in 1..31 or 41..71 (day plus 40), and both ranges are accepted. The
    // check letter is computed over the first fifteen characters.
    const int giorno = cf.mid(9, 2).toInt();
    return ((giorno >= 1 && giorno <= 31) || (giorno >= 41 && giorno <= 71)) &&
           carattereControllo(cf.left(15)) == cf.at(15);
}

// ISO 13616 mod-97 check: the first four characters move to the end, and the string is reduced
// digit by digit without building the large number. A letter expands to two digits (A=10 ...
// Z=35), so the running remainder is shifted by 100 instead of 10. A valid IBAN leaves 1.
int resto97(const QString &iban) {
    const QString r = iban.mid(4) + iban.left(4);
    int resto = 0;
    for (const QChar c : r) {
        const int v = c.isDigit() ? c.digitValue() : c.toLatin1() - 'A' + 10;
        resto = v >= 10 ? (resto * 100 + v) % 97 : (resto * 10 + v) % 97;
    }
    return resto;
}

// What is wrong with an Italian IBAN and the coordinates kept beside it;
// empty when everything agrees.
std::string difettiIban(const QString &iban, const QString &cin, const QString &abi, const QString &cab,
                        const QString &conto) {
    // Italian layout only: IT, two check digits, the CIN letter, 5-digit ABI, 5-digit CAB, and a
    // 12-character alphanumeric account.
    if (!QRegularExpression(QStringLiteral("^IT\\d{2}[A-Z]\\d{10}[0-9A-Z]{12}$")).match(iban).hasMatch())
        return "forma";
    // Checked before the CIN, so a wrong CIN letter usually surfaces here as a check-digit
    // failure, as the second IBAN in RecogniseKnownCodes shows.
    if (resto97(iban) != 1) return "cifre di controllo";
    // The CIN is recomputed over the 22 characters of ABI, CAB and account that follow it.
    if (carattereControllo(iban.mid(5, 22)) != iban.at(4)) return "CIN";
    // The separately stored columns must repeat the IBAN's own pieces: CIN at offset 4, ABI at 5,
    // CAB at 10 and the account from 15 to the end.
    if (iban.mid(4, 1) != cin || iban.mid(5, 5) != abi || iban.mid(10, 5) != cab || iban.mid(15) != conto)
        return "coordinate diverse dalle colonne";
    return {};
}

// Pins the checkers above to known good and bad codes, so a wrong checker cannot make the data
// tests pass vacuously.
TEST(ControlliDiRiferimento, RecogniseKnownCodes) {
    EXPECT_TRUE(partitaIvaValida(QStringLiteral("01234567897")));
    EXPECT_FALSE(partitaIvaValida(QStringLiteral("01234567890")));
    EXPECT_TRUE(codiceFiscalePersonaValido(QStringLiteral("RSSMRA80A01H501U")));
    EXPECT_FALSE(codiceFiscalePersonaValido(QStringLiteral("RSSMRA80A01H501V")));
    EXPECT_EQ(difettiIban(QStringLiteral("IT60X0542811101000000123456"), QStringLiteral("X"), QStringLiteral("05428"),
                          QStringLiteral("11101"), QStringLiteral("000000123456")),
              "");
    // The only change is the CIN letter X to Y, and the mod-97 step already rejects it.
    EXPECT_EQ(difettiIban(QStringLiteral("IT60Y0542811101000000123456"), QStringLiteral("Y"), QStringLiteral("05428"),
                          QStringLiteral("11101"), QStringLiteral("000000123456")),
              "cifre di controllo");
}

// ---- one filled company shared by the read-only tests

class DittaDemo : public ::testing::Test {
protected:
    // Runs once for all DittaDemo tests. The fill is the costly part, so every test in the suite
    // shares the same company and none may write to it.
    static void SetUpTestSuite() {
        archivio_ = std::make_unique<test::ArchivioTemporaneo>();
        QElapsedTimer t;
        t.start();
        // The callback receives (percent, phase) pairs, which are kept in order for
        // ProgressGoesFromZeroToAHundred.
        RiempiDittaDemo(archivio_->ditta(), kOggi,
                        [](int p, const QString &fase) { avanzamenti_.emplace_back(p, fase); });
        std::printf("Riempimento della ditta dimostrativa: %lld ms\n", static_cast<long long>(t.elapsed()));
    }
    // Dropping the archive ends the shared company when the suite finishes.
    static void TearDownTestSuite() { archivio_.reset(); }

    // Every test goes through the one archive made in SetUpTestSuite.
    db::Connection &ditta() { return archivio_->ditta(); }

    // Static, because gtest makes a fresh fixture object for each test while the filled archive
    // must outlive them all.
    static std::unique_ptr<test::ArchivioTemporaneo> archivio_;
    // Progress reports in arrival order: percentage and phase text.
    static std::vector<std::pair<int, QString>> avanzamenti_;
};

std::unique_ptr<test::ArchivioTemporaneo> DittaDemo::archivio_;
std::vector<std::pair<int, QString>> DittaDemo::avanzamenti_;

// Each query is a lower bound on what the fill must produce. The bank bound counts only rows with
// NSBANCA=1, and the order bound counts only customer orders that have at least one line.
TEST_F(DittaDemo, ReachesTheMinimumsWithoutInstallments) {
    const std::pair<const char *, qint64> minimi[] = {
        {"SELECT COUNT(*) FROM CLIENTI", 50},
        {"SELECT COUNT(*) FROM FORNITO", 20},
        {"SELECT COUNT(*) FROM BANCHE WHERE NSBANCA=1", 5},
        {"SELECT COUNT(*) FROM FATTURE", 300},
        {"SELECT COUNT(*) FROM FATTURECAR", 100},
        {"SELECT (SELECT COUNT(*) FROM ORDC)+(SELECT COUNT(*) FROM ORDF) FROM RDB$DATABASE", 50},
        {"SELECT COUNT(*) FROM ORDC O WHERE EXISTS (SELECT 1 FROM RIGHEORDC R WHERE R.CODICEORDINE=O.ID)", 50},
        {"SELECT COUNT(*) FROM FATTURE F JOIN TIPIDOC T ON T.LINEA=F.LINEA AND T.TIPODOCUMENTO=F.TIPODOCUMENTO "
         "WHERE T.FATTURANOTACREDITO='N'",
         5},
        {"SELECT COUNT(*) FROM FATTURECAR F JOIN TIPIDOC T ON T.LINEA=F.LINEA AND T.TIPODOCUMENTO=F.TIPODOCUMENTO "
         "WHERE T.FATTURANOTACREDITO='N'",
         1},
        {"SELECT COUNT(*) FROM FATTURECAR WHERE RITACC>0", 1},
        {"SELECT COUNT(*) FROM CAUPAGC", 2},
        {"SELECT COUNT(*) FROM CAUPAGF", 2},
        {"SELECT COUNT(*) FROM CAUSALI", 10},
        {"SELECT COUNT(*) FROM PCONTI WHERE TIPO=3", 80},
        {"SELECT COUNT(DISTINCT CODICEBANCAABI) FROM CLIENTI", 8},
        {"SELECT COUNT(*) FROM CLIENTI WHERE CHAR_LENGTH(CF)=16", 10},
        {"SELECT COUNT(*) FROM CLIENTI WHERE PI IS NULL", 3},
        {"SELECT COUNT(*) FROM CODIVA WHERE ALIQUOTA IN (22,10,4)", 3},
        {"SELECT COUNT(*) FROM CODIVA WHERE ALIQUOTA=0 AND DESCRIZIONERIDOTTA IS NOT NULL", 1},
        {"SELECT COUNT(*) FROM TIPIPAG WHERE REGOLE CONTAINING 'TipoPagamentoRiba=SI'", 1},
        {"SELECT COUNT(*) FROM LINEE WHERE TIPO='FT'", 1},
        {"SELECT COUNT(*) FROM LINEE WHERE TIPO='FCAR'", 1},
        {"SELECT COUNT(*) FROM LINCON WHERE DESCRIZIONE='SEGNALAZIONI'", 1},
        {"SELECT COUNT(*) FROM FRASISEGNALAZSCAD WHERE TESTO CONTAINING '<DATASCADENZA>'", 3},
    };
    // The SQL text is streamed with each failure, so the message names the minimum that was not
    // met.
    for (const auto &[sql, minimo] : minimi) EXPECT_GE(conta(ditta(), QString::fromUtf8(sql)), minimo) << sql;
    // The fill writes no due-date or installment rows, so these four tables must stay empty.
    for (const char *t : {"SCADCLI", "SCADFOR", "SCADCLIO", "SCADFORO"})
        EXPECT_EQ(conta(ditta(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << t;
    // Exactly three reminder texts; with the minimum of three containing the placeholder, this
    // means every one of them carries it.
    EXPECT_EQ(conta(ditta(), QStringLiteral("SELECT COUNT(*) FROM FRASISEGNALAZSCAD")), 3);
}

// Company settings live in TABX as name and text rows; each expected name must hold the given
// global value.
TEST_F(DittaDemo, WritesTheCompanyParameters) {
    const std::pair<const char *, const char *> attesi[] = {
        {"FTE_IndirizzoCedente", "Viale dell\u00b4Industria 27"},
        {"FTE_CittaCedente", "Monza"},
        {"FTE_CapCedente", "20900"},
        {"FTE_ProvinciaCedente", "MB"},
        {"RIBA_CodFissoTestaRiba", "IB"},
        {"RIBA_CodFissoCodaRiba", "EF"},
        {"IntScadSt_RighePerPag", "15"},
        {"IntScadSt_OffsetRighePerPag", "4"},
    };
    // First checks that the name has exactly one row of any user, then reads the row with no user.
    // A per-user copy or a duplicate fails the count even when the global value is right.
    auto leggi = [this](const char *nome) {
        EXPECT_EQ(conta(ditta(), QStringLiteral("SELECT COUNT(*) FROM TABX WHERE NOME=?"), {QString::fromLatin1(nome)}),
                  1)
            << nome;
        return test::valoreSingolo(ditta(), QStringLiteral("SELECT TESTO FROM TABX WHERE NOME=? AND UTENTE IS NULL"),
                                   {QString::fromLatin1(nome)})
            .toString();
    };
    for (const auto &[nome, valore] : attesi) EXPECT_EQ(leggi(nome), QString::fromUtf8(valore)) << nome;
    EXPECT_FALSE(leggi("FTE_RagSocCedente").isEmpty());
    EXPECT_FALSE(leggi("RIBA_NomeSupporto").isEmpty());
    // A fixed length of five is the only shape checked for this code.
    EXPECT_EQ(leggi("RIBA_CodiceSIACliente").size(), 5);
    EXPECT_TRUE(partitaIvaValida(leggi("FTE_PICedente")));
    // The company's fiscal code is expected to equal its VAT number.
    EXPECT_EQ(leggi("FTE_CFCedente"), leggi("FTE_PICedente"));
}

// Checks each customer and supplier IBAN against its own columns and against the bank row it
// points to, then the CIN of the company's own accounts.
TEST_F(DittaDemo, BankCoordinatesAreValid) {
    db::Transaction tr(ditta());
    int controllati = 0;
    for (const char *tabella : {"CLIENTI", "FORNITO"}) {
        // A LEFT JOIN keeps parties whose bank code matches no BANCHE row. Their bank columns come
        // back NULL, so they fail the ABI and CAB comparisons below instead of disappearing.
        db::Statement q(
            ditta(), tr,
            QStringLiteral(
                "SELECT A.CODICE, A.CODICEIBAN, A.CIN, A.CODICEBANCAABI, A.CODICESPORTELLOCAB, A.NCONTOCORRENTE, "
                "B.CODICEBANCAABI, B.CODICESPORTELLOCAB, B.DESCRIZIONE, A.DESCRIZIONEBANCA "
                "FROM %1 A LEFT JOIN BANCHE B ON B.CODICE=A.CODICEBANCA ORDER BY A.CODICE")
                .arg(QLatin1String(tabella)));
        q.execute();
        while (q.fetch()) {
            ++controllati;
            const std::string chi = std::string(tabella) + " " + q.testo(0).toStdString();
            EXPECT_EQ(difettiIban(q.testo(1), q.testo(2), q.testo(3), q.testo(4), q.testo(5)), "")
                << chi << " " << q.testo(1).toStdString();
            EXPECT_EQ(q.testo(6), q.testo(3)) << chi << ": ABI diverso da quello della banca";
            EXPECT_EQ(q.testo(7), q.testo(4)) << chi << ": CAB diverso da quello della banca";
            // The bank description stored on the party must begin with the bank's own description.
            EXPECT_TRUE(q.testo(9).startsWith(q.testo(8))) << chi;
        }
    }
    // 70 is the sum of the 50 customer and 20 supplier minimums, so at least that many rows were
    // really checked.
    EXPECT_GE(controllati, 70);

    // NSBANCA=1 marks the company's own banks. These carry the coordinates without an IBAN, so the
    // CIN is recomputed from ABI, CAB and account.
    db::Statement nostre(
        ditta(), tr,
        QStringLiteral("SELECT CODICE, CODICECIN, CODICEBANCAABI, CODICESPORTELLOCAB, NSNUMCONTOCORRENTE "
                       "FROM BANCHE WHERE NSBANCA=1"));
    nostre.execute();
    while (nostre.fetch()) {
        const QString abi = nostre.testo(2), cab = nostre.testo(3), conto = nostre.testo(4);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{5}$")).match(abi).hasMatch()) << abi.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{5}$")).match(cab).hasMatch()) << cab.toStdString();
        EXPECT_EQ(conto.size(), 12);
        // 5+5+12 characters give the same 22-character input that difettiIban checks inside an
        // IBAN.
        EXPECT_EQ(nostre.testo(1), QString(carattereControllo(abi + cab + conto))) << "banca " << nostre.intero(0);
    }
}

// A 16-character CF is treated as a person's code. Any other CF must have VAT-number form, and it
// either equals the PI or stands alone and counts as a body with no VAT number.
TEST_F(DittaDemo, TaxIdentifiersAreValid) {
    db::Transaction tr(ditta());
    int persone = 0, enti = 0;
    for (const char *tabella : {"CLIENTI", "FORNITO"}) {
        db::Statement q(ditta(), tr,
                        QStringLiteral("SELECT CODICE, PI, CF, RAGSOC FROM %1").arg(QLatin1String(tabella)));
        q.execute();
        while (q.fetch()) {
            const std::string chi = std::string(tabella) + " " + q.testo(0).toStdString();
            const QString pi = q.testo(1), cf = q.testo(2);
            // Every party needs at least one of the two identifiers.
            EXPECT_FALSE(pi.isEmpty() && cf.isEmpty()) << chi;
            if (!pi.isEmpty()) {
                EXPECT_TRUE(partitaIvaValida(pi)) << chi << " PI " << pi.toStdString();
            }
            if (cf.size() == 16) {
                ++persone;
                EXPECT_TRUE(codiceFiscalePersonaValido(cf)) << chi << " CF " << cf.toStdString();
            } else {
                EXPECT_TRUE(partitaIvaValida(cf)) << chi << " CF " << cf.toStdString();
                if (pi.isEmpty()) {
                    ++enti;
                } else {
                    EXPECT_EQ(cf, pi) << chi;
                }
            }
        }
    }
    // At least ten people and one body without PI must appear, so both branches above have really
    // been exercised.
    EXPECT_GE(persone, 10);
    EXPECT_GE(enti, 1);
    // Among customers, each non-NULL VAT number may appear only once.
    EXPECT_EQ(
        conta(ditta(),
              QStringLiteral(
                  "SELECT COUNT(*) FROM (SELECT PI FROM CLIENTI WHERE PI IS NOT NULL GROUP BY PI HAVING COUNT(*)>1)")),
        0);
}

// Stored texts keep the apostrophe as the acute accent.
TEST_F(DittaDemo, ApostrophesAreStoredAsTheAccent) {
    // Table.column pairs, split on the dot; none of them may contain a straight apostrophe.
    const char *colonne[] = {"CLIENTI.RAGSOC",          "CLIENTI.INDIRIZZO",  "FORNITO.RAGSOC",
                             "RIGHE.DESCRIZIONE",       "PCONTI.DESCRIZIONE", "CAUSALI.DESCRIZIONE",
                             "FRASISEGNALAZSCAD.TESTO", "TABX.TESTO",         "CODIVA.DESCRIZIONEESTESA"};
    for (const char *c : colonne) {
        const QStringList parti = QString::fromLatin1(c).split(QLatin1Char('.'));
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 CONTAINING ?").arg(parti[0], parti[1]);
        // The apostrophe is passed as a parameter, so no quoting is needed inside the SQL text.
        EXPECT_EQ(conta(ditta(), sql, {QStringLiteral("'")}), 0) << c;
    }
    // Positive side: some customer names really use the accent, so the zero counts above are not
    // met simply by having no such names.
    EXPECT_GE(conta(ditta(), QStringLiteral("SELECT COUNT(*) FROM CLIENTI WHERE RAGSOC CONTAINING ?"),
                    {QStringLiteral("\u00b4")}),
              3);
    // Exact match on one known name confirms the accent sits where the apostrophe would be.
    EXPECT_EQ(conta(ditta(), QStringLiteral("SELECT COUNT(*) FROM CLIENTI WHERE RAGSOC=?"),
                    {QStringLiteral("Dell\u00b4Acqua Impianti S.r.l.")}),
              1);
}

// Totals of every document from its lines, as the invoice totals compute
// them: one VAT group per code, largest taxable amount first, VAT rounded
// half up per group, exempt codes with their exemption text.
struct TipoDocumenti {
    // Header table, line table, and the column in the line table that holds the header ID.
    const char *testa, *righe, *chiave;
    // True when the header also carries goods totals, withholdings and five per-VAT-code slots.
    bool dettaglioIva;
};

// Rebuilds each document's totals in integer cents from its lines and compares them with the
// stored header. An ASSERT failing here ends only this call, that is, this one document type.
void controllaTotali(db::Connection &c, const TipoDocumenti &t) {
    db::Transaction tr(c);
    // VAT code to whole-number rate. Later at() calls throw for a line whose code is missing from
    // CODIVA.
    std::map<int, int> aliquote;
    {
        db::Statement q(c, tr, QStringLiteral("SELECT CODICE, ALIQUOTA FROM CODIVA"));
        q.execute();
        while (q.fetch()) aliquote[q.intero(0)] = q.intero(1);
    }
    // Document ID, then VAT code, then taxable amount in cents. The inner map keeps one group per
    // code.
    std::map<int, std::map<int, qint64>> perDocumento;
    {
        db::Statement q(c, tr,
                        QStringLiteral("SELECT %1, CODIVA, IMPORTO, QUANTITA, PREZZO FROM %2")
                            .arg(QLatin1String(t.chiave), QLatin1String(t.righe)));
        q.execute();
        while (q.fetch()) {
            const qint64 importo = q.centesimi(2).valore();
            perDocumento[q.intero(0)][q.intero(1)] += importo;
            // Each line amount must equal the integer quantity times the unit price in cents, and
            // it must be positive.
            EXPECT_EQ(importo, q.intero64(3) * q.centesimi(4).valore()) << t.righe << " del documento " << q.intero(0);
            EXPECT_GT(importo, 0) << t.righe << " del documento " << q.intero(0);
        }
    }
    // Fixed column layout: 0 ID, 1 to 3 totals. With the VAT detail, 4 to 7 hold goods, net goods,
    // net payable and the sum of withholdings, and the five slots of five columns each start at 8.
    QString sql = QStringLiteral("SELECT ID, TOTALEIMPONIBILE, TOTALEIVA, TOTALEDOCUMENTO");
    if (t.dettaglioIva) {
        sql += QStringLiteral(", TOTALEMERCE, NETTOMERCE, TOTNETTODAPAGARE, COALESCE(RITACC,0)+COALESCE(ENASARCO,0)");
        for (int n = 1; n <= 5; ++n)
            sql += QStringLiteral(", IMPONIBILE%1, CODIVA%1, PERCIVA%1, IMPOSTA%1, ESENZIONE%1").arg(n);
    }
    db::Statement q(c, tr, sql + QStringLiteral(" FROM %1").arg(QLatin1String(t.testa)));
    q.execute();
    int documenti = 0;
    while (q.fetch()) {
        ++documenti;
        const int id = q.intero(0);
        const std::string chi = std::string(t.testa) + " " + std::to_string(id);
        // A header with no lines stops the check of this type, because nothing could be compared.
        ASSERT_TRUE(perDocumento.count(id)) << chi << " senza righe";
        qint64 imponibile = 0, iva = 0;
        std::vector<std::pair<qint64, int>> gruppi;
        for (const auto &[codice, somma] : perDocumento[id]) {
            imponibile += somma;
            // VAT is rounded half up per group in integer cents. For example, 25 cents at 10%
            // gives (250+50)/100 = 3 cents, where plain truncation would give 2.
            iva += (somma * aliquote.at(codice) + 50) / 100;
            gruppi.emplace_back(somma, codice);
        }
        EXPECT_EQ(q.centesimi(1).valore(), imponibile) << chi;
        EXPECT_EQ(q.centesimi(2).valore(), iva) << chi;
        EXPECT_EQ(q.centesimi(3).valore(), imponibile + iva) << chi;
        if (!t.dettaglioIva) continue;
        EXPECT_EQ(q.centesimi(4).valore(), imponibile) << chi;
        EXPECT_EQ(q.centesimi(5).valore(), imponibile) << chi;
        // Net payable is the document total less withholding and ENASARCO, with NULL taken as
        // zero.
        EXPECT_EQ(q.centesimi(6).valore(), imponibile + iva - q.centesimi(7).valore()) << chi;
        // There are only five slots, so more VAT codes than that on one document cannot be stored.
        ASSERT_LE(gruppi.size(), 5u) << chi;
        qint64 precedente = -1;
        for (size_t n = 0; n < 5; ++n) {
            // Slot n takes columns base..base+4: taxable, code, rate, tax, exemption text. For
            // example, the third slot (n=2) starts at 8+10 = 18.
            const int base = 8 + static_cast<int>(n) * 5;
            // Slots beyond the number of groups must be entirely NULL.
            if (n >= gruppi.size()) {
                for (int k = 0; k < 5; ++k) EXPECT_TRUE(q.isNull(base + k)) << chi << " posizione " << n + 1;
                continue;
            }
            const int codice = q.intero(base + 1);
            ASSERT_TRUE(perDocumento[id].count(codice)) << chi << " codice IVA " << codice << " senza righe";
            const qint64 imponibileGruppo = perDocumento[id][codice];
            EXPECT_EQ(q.centesimi(base).valore(), imponibileGruppo) << chi;
            // Taxable amounts must not increase from slot to slot. A tie is allowed, so two groups
            // with equal amounts may come in either order.
            if (precedente >= 0) {
                EXPECT_LE(imponibileGruppo, precedente) << chi << ": gruppi IVA non in ordine";
            }
            precedente = imponibileGruppo;
            const int aliquota = aliquote.at(codice);
            // A taxed code carries its rate and rounded tax and no exemption text. A zero-rate
            // code carries no rate and no tax, only a non-empty exemption text without commas.
            if (aliquota > 0) {
                EXPECT_EQ(q.intero(base + 2), aliquota) << chi;
                EXPECT_EQ(q.centesimi(base + 3).valore(), (imponibileGruppo * aliquota + 50) / 100) << chi;
                EXPECT_TRUE(q.isNull(base + 4)) << chi;
            } else {
                EXPECT_TRUE(q.isNull(base + 2) && q.isNull(base + 3)) << chi;
                EXPECT_FALSE(q.testo(base + 4).isEmpty()) << chi;
                EXPECT_FALSE(q.testo(base + 4).contains(QLatin1Char(','))) << chi;
            }
        }
    }
    // A type with no documents at all would pass every check above, so at least one is required.
    EXPECT_GT(documenti, 0) << t.testa;
}

TEST_F(DittaDemo, DocumentTotalsAgreeWithTheirLines) {
    const TipoDocumenti tipi[] = {
        {"FATTURE", "RIGHE", "CODICEFATTURA", true},
        {"FATTURECAR", "RIGHECAR", "CODICEFATTURACAR", true},
        {"ORDC", "RIGHEORDC", "CODICEORDINE", false},
        {"ORDF", "RIGHEORDF", "CODICEORDINE", false},
    };
    for (const TipoDocumenti &t : tipi) {
        // Failures are tagged with the header table, since all four types go through the same
        // helper.
        SCOPED_TRACE(t.testa);
        controllaTotali(ditta(), t);
    }
    // Multi-rate and exempt invoices are part of the year.
    EXPECT_GE(conta(ditta(), QStringLiteral("SELECT COUNT(*) FROM FATTURE WHERE CODIVA2 IS NOT NULL")), 10);
    // At least one invoice uses an exempt code, so the zero-rate branch in controllaTotali is
    // exercised on invoices.
    EXPECT_GE(
        conta(ditta(),
              QStringLiteral("SELECT COUNT(*) FROM FATTURE WHERE ESENZIONE1 IS NOT NULL OR ESENZIONE2 IS NOT NULL")),
        1);
}

// Sales documents and orders are numbered from 1 each year within their line,
// in date order; every document falls in the twelve months before today.
TEST_F(DittaDemo, DocumentsFallInThePeriodNumberedByLineAndYear) {
    // One transaction covers the four tables, so all are read from the same snapshot.
    db::Transaction tr(ditta());
    for (const char *tabella : {"FATTURE", "ORDC", "ORDF", "FATTURECAR"}) {
        db::Statement q(ditta(), tr,
                        QStringLiteral("SELECT LINEA, DATADOCUMENTO, NDOCUMENTO FROM %1").arg(QLatin1String(tabella)));
        q.execute();
        // The key is line and year, and the value maps document number to date. The map keeps
        // numbers sorted, and a repeated number fails to insert.
        std::map<std::pair<QString, int>, std::map<int, QDate>> numeri;
        std::set<int> mesi;
        int documenti = 0;
        while (q.fetch()) {
            ++documenti;
            const QDate d = q.data(1);
            // The window runs from one year before kOggi, exclusive, up to kOggi itself,
            // inclusive.
            EXPECT_TRUE(d > kOggi.addYears(-1) && d <= kOggi)
                << tabella << " " << d.toString(Qt::ISODate).toStdString();
            // Year*100+month gives each calendar month a distinct key. Invoices must touch at
            // least twelve different months.
            mesi.insert(d.year() * 100 + d.month());
            // Purchase invoices carry the supplier's own numbers, so only their dates are checked
            // here.
            if (QLatin1String(tabella) == QLatin1String("FATTURECAR")) continue; // supplier numbers
            bool numerico = false;
            const int n = q.testo(2).toInt(&numerico);
            // A non-numeric number stops the scan of this table, because the numbering checks
            // below would be meaningless.
            ASSERT_TRUE(numerico) << tabella << " " << q.testo(2).toStdString();
            const bool nuovo = numeri[std::make_pair(q.testo(0), d.year())].emplace(n, d).second;
            EXPECT_TRUE(nuovo) << tabella << " numero " << n << " ripetuto";
        }
        if (QLatin1String(tabella) == QLatin1String("FATTURE") ||
            QLatin1String(tabella) == QLatin1String("FATTURECAR")) {
            EXPECT_GE(mesi.size(), 12u) << tabella;
        }
        for (const auto &[chiave, perNumero] : numeri) {
            // Numbers are unique per key, so a lowest of 1 and a highest equal to the count mean
            // the numbers run 1..N without gaps. For example, {1,2,4} has size 3 but highest 4.
            EXPECT_EQ(perNumero.begin()->first, 1)
                << tabella << " " << chiave.first.toStdString() << " " << chiave.second;
            EXPECT_EQ(perNumero.rbegin()->first, static_cast<int>(perNumero.size()))
                << tabella << " numeri non consecutivi";
            QDate prima;
            // Walking in number order, dates must never go backwards; equal dates are allowed.
            for (const auto &[n, d] : perNumero) {
                EXPECT_FALSE(prima.isValid() && d < prima) << tabella << " numero " << n << " con data precedente";
                prima = d;
            }
        }
        EXPECT_GT(documenti, 0) << tabella;
    }
    // Purchase invoices instead may not repeat a number for the same supplier within the same
    // year.
    EXPECT_EQ(conta(ditta(),
                    QStringLiteral("SELECT COUNT(*) FROM (SELECT CODICEFORNITORE, NDOCUMENTO FROM FATTURECAR GROUP BY "
                                   "CODICEFORNITORE, EXTRACT(YEAR FROM DATADOCUMENTO), NDOCUMENTO HAVING COUNT(*)>1)")),
              0);
}

// The schema has no foreign keys: every code the data use must exist.
TEST_F(DittaDemo, EveryReferenceExists) {
    // Each query counts rows whose code points at nothing, or that break a rule linking tables,
    // and every count must be zero.
    const char *orfani[] = {
        "SELECT COUNT(*) FROM FATTURE F WHERE NOT EXISTS (SELECT 1 FROM CLIENTI C WHERE C.CODICE=F.CODICECLIENTE)",
        "SELECT COUNT(*) FROM FATTURECAR F WHERE NOT EXISTS (SELECT 1 FROM FORNITO C WHERE C.CODICE=F.CODICEFORNITORE)",
        "SELECT COUNT(*) FROM ORDC F WHERE NOT EXISTS (SELECT 1 FROM CLIENTI C WHERE C.CODICE=F.CODICECLIENTE)",
        "SELECT COUNT(*) FROM ORDF F WHERE NOT EXISTS (SELECT 1 FROM FORNITO C WHERE C.CODICE=F.CODICEFORNITORE)",
        "SELECT COUNT(*) FROM RIGHE R WHERE NOT EXISTS (SELECT 1 FROM FATTURE F WHERE F.ID=R.CODICEFATTURA)",
        "SELECT COUNT(*) FROM RIGHECAR R WHERE NOT EXISTS (SELECT 1 FROM FATTURECAR F WHERE F.ID=R.CODICEFATTURACAR)",
        "SELECT COUNT(*) FROM RIGHEORDC R WHERE NOT EXISTS (SELECT 1 FROM ORDC F WHERE F.ID=R.CODICEORDINE)",
        "SELECT COUNT(*) FROM RIGHEORDF R WHERE NOT EXISTS (SELECT 1 FROM ORDF F WHERE F.ID=R.CODICEORDINE)",
        "SELECT COUNT(*) FROM FATTURE F WHERE NOT EXISTS (SELECT 1 FROM TIPIDOC T WHERE T.LINEA=F.LINEA AND "
        "T.TIPODOCUMENTO=F.TIPODOCUMENTO)",
        "SELECT COUNT(*) FROM FATTURECAR F WHERE NOT EXISTS (SELECT 1 FROM TIPIDOC T WHERE T.LINEA=F.LINEA AND "
        "T.TIPODOCUMENTO=F.TIPODOCUMENTO)",
        "SELECT COUNT(*) FROM ORDC F WHERE NOT EXISTS (SELECT 1 FROM TIPIDOC T WHERE T.LINEA=F.LINEA AND "
        "T.TIPODOCUMENTO=F.TIPODOCUMENTO)",
        "SELECT COUNT(*) FROM ORDF F WHERE NOT EXISTS (SELECT 1 FROM TIPIDOC T WHERE T.LINEA=F.LINEA AND "
        "T.TIPODOCUMENTO=F.TIPODOCUMENTO)",
        "SELECT COUNT(*) FROM FATTURE F WHERE NOT EXISTS (SELECT 1 FROM PAGAMENT P WHERE P.CODICE=F.PAGAMENTO)",
        "SELECT COUNT(*) FROM FATTURECAR F WHERE NOT EXISTS (SELECT 1 FROM PAGAMENT P WHERE P.CODICE=F.PAGAMENTO)",
        "SELECT COUNT(*) FROM FATTURE F JOIN CLIENTI C ON C.CODICE=F.CODICECLIENTE WHERE F.CODICEBANCA<>C.CODICEBANCA "
        "OR F.CODICEBANCAABI<>C.CODICEBANCAABI OR F.CODICESPORTELLOCAB<>C.CODICESPORTELLOCAB OR "
        "F.NCONTOCORRENTE<>C.NCONTOCORRENTE",
        "SELECT COUNT(*) FROM (SELECT CODICEFATTURA C, CODIVA I FROM RIGHE UNION ALL SELECT CODICEFATTURACAR, CODIVA "
        "FROM RIGHECAR "
        "UNION ALL SELECT CODICEORDINE, CODIVA FROM RIGHEORDC UNION ALL SELECT CODICEORDINE, CODIVA FROM RIGHEORDF) R "
        "WHERE NOT EXISTS (SELECT 1 FROM CODIVA V WHERE V.CODICE=R.I)",
        "SELECT COUNT(*) FROM CLIENTI C WHERE NOT EXISTS (SELECT 1 FROM PAGAMENT P WHERE P.CODICE=C.CODICEPAGAMENTO)",
        "SELECT COUNT(*) FROM FORNITO C WHERE NOT EXISTS (SELECT 1 FROM PAGAMENT P WHERE P.CODICE=C.CODICEPAGAMENTO)",
        "SELECT COUNT(*) FROM CLIENTI C WHERE NOT EXISTS (SELECT 1 FROM BANCHE B WHERE B.CODICE=C.NSBANCA AND "
        "B.NSBANCA=1)",
        "SELECT COUNT(*) FROM CLIENTI C JOIN PAGAMENT P ON P.CODICE=C.CODICEPAGAMENTO JOIN TIPIPAG T ON "
        "T.CODICE=P.TIPOPAGAMENTO "
        "JOIN BANCHE B ON B.CODICE=C.NSBANCA WHERE T.REGOLE CONTAINING 'TipoPagamentoRiba=SI' AND "
        "COALESCE(B.EMISSIONERIBA,0)<>1",
        "SELECT COUNT(*) FROM CLIENTI C WHERE C.INFO10 IS NOT NULL AND NOT EXISTS (SELECT 1 FROM CLIENTI A WHERE "
        "A.CODICE=C.INFO10)",
        "SELECT COUNT(*) FROM (SELECT CONTO K FROM CLIENTI UNION ALL SELECT CONTROPARTITAABITUALE FROM CLIENTI "
        "UNION ALL SELECT CONTO FROM FORNITO UNION ALL SELECT CONTROPARTITAABITUALE FROM FORNITO "
        "UNION ALL SELECT CONTO FROM BANCHE WHERE NSBANCA=1 UNION ALL SELECT CONTOSPESEAGGIUNTIVE FROM CAUPAGC "
        "UNION ALL SELECT CONTOSPESEAGGIUNTIVE FROM CAUPAGF UNION ALL SELECT CONTO1 FROM CAUSALI UNION ALL SELECT "
        "CONTO2 FROM CAUSALI "
        "UNION ALL SELECT CONTO3 FROM CAUSALI UNION ALL SELECT CONTO4 FROM CAUSALI UNION ALL SELECT CONTO5 FROM "
        "CAUSALI "
        "UNION ALL SELECT CONTO6 FROM CAUSALI UNION ALL SELECT CONTO7 FROM CAUSALI) X "
        "WHERE X.K IS NOT NULL AND NOT EXISTS (SELECT 1 FROM PCONTI P WHERE P.CODICE=X.K AND P.TIPO=3)",
        "SELECT COUNT(*) FROM PCONTI P WHERE P.TIPO>1 AND NOT EXISTS (SELECT 1 FROM PCONTI Q WHERE "
        "Q.CODICE=LEFT(P.CODICE, "
        "IIF(P.TIPO=3,5,2)) AND Q.TIPO=P.TIPO-1)",
        "SELECT COUNT(*) FROM (SELECT CAUSALECONTABILE K FROM CAUPAGC UNION ALL SELECT CAUSALECONTABILE FROM CAUPAGF "
        "UNION ALL SELECT CAUSALECONTABILEINSOLUTO FROM BANCHE WHERE NSBANCA=1 "
        "UNION ALL SELECT CAUSALE_GIRO_EFFETTI_A_BANCA FROM BANCHE WHERE CAUSALE_GIRO_EFFETTI_A_BANCA IS NOT NULL) X "
        "WHERE NOT EXISTS (SELECT 1 FROM CAUSALI C WHERE C.CODICE=X.K)",
        "SELECT COUNT(*) FROM PAGAMENT P WHERE NOT EXISTS (SELECT 1 FROM TIPIPAG T WHERE T.CODICE=P.TIPOPAGAMENTO)",
        "SELECT COUNT(*) FROM FATTURE WHERE TOTALEDOCUMENTO<=0",
    };
    // The SQL is streamed on failure, so the message shows which link is broken.
    for (const char *sql : orfani) EXPECT_EQ(conta(ditta(), QString::fromUtf8(sql)), 0) << sql;
    // At least one own bank is set up to post RiBa due dates through a transfer-to-bank causal.
    EXPECT_GE(
        conta(ditta(), QStringLiteral("SELECT COUNT(*) FROM BANCHE WHERE NSBANCA=1 AND CRITERI_CONTAB_SCAD_RIBA=1 "
                                      "AND CAUSALE_GIRO_EFFETTI_A_BANCA IS NOT NULL")),
        1);
}

// The payment terms exercise every rule of the due-date calculator.
TEST_F(DittaDemo, PaymentTermsCoverEveryRule) {
    // Filter fragment picking the payment terms whose type has the RiBa rule; the
    // three-installment case and the MP12 case reuse it.
    const char *riba = "TIPOPAGAMENTO IN (SELECT CODICE FROM TIPIPAG WHERE REGOLE CONTAINING 'TipoPagamentoRiba=SI')";
    // Each condition describes one kind of payment term, and at least one PAGAMENT row must match
    // it.
    const QString casi[] = {
        QStringLiteral("DECORRENZA=0 AND DIFFGGRATA1DADECORR=0 AND NUMERORATE=1"), // rimessa diretta
        QStringLiteral("DECORRENZA=0 AND DIFFGGRATA1DADECORR=30 AND NUMERORATE=1 AND TIPOPAGAMENTO IN "
                       "(SELECT CODICE FROM TIPIPAG WHERE DESCRIZIONE CONTAINING 'Bonifico')"),
        QStringLiteral(
            "%1 AND DECORRENZA=1 AND DIFFGGRATA1DADECORR=30 AND INTERVALLOMESITRARATE=1 AND NUMERORATE=3 "
            "AND 8 IN (MESEESCLUSO1,MESEESCLUSO2,MESEESCLUSO3) AND 12 IN (MESEESCLUSO1,MESEESCLUSO2,MESEESCLUSO3)")
            .arg(QLatin1String(riba)),
        QStringLiteral("DECORRENZA=1 AND DIFFGGRATA1DADECORR=30 AND INTERVALLOMESITRARATE=1 AND NUMERORATE=2"),
        QStringLiteral("DIFFGGRATA1DADECORR=60 AND NUMERORATE=1"),
        QStringLiteral("DECORRENZA=2 AND GIORNODECORRENZA>0"),
        QStringLiteral("DECORRENZA=2 AND GIORNODECORRENZA=0"),
        QStringLiteral("MOD(DIFFGGRATA1DADECORR,30)<>0"),
        QStringLiteral("IVASUPRIMARATA=1 AND NUMERORATE>1"),
        QStringLiteral("PRIMARATASOLOIVA=1 AND NUMERORATE>1"),
        QStringLiteral("VALOREMINIMORATA>0 AND NUMERORATE>1"),
        QStringLiteral("RICHIEDENCONTOCORRENTE=1"),
        QStringLiteral("(MESEESCLUSO1>0 AND TIPOESCLUSIONE1=0) OR (MESEESCLUSO2>0 AND TIPOESCLUSIONE2=0) OR "
                       "(MESEESCLUSO3>0 AND TIPOESCLUSIONE3=0)"),
        QStringLiteral("(MESEESCLUSO1>0 AND TIPOESCLUSIONE1=1) OR (MESEESCLUSO2>0 AND TIPOESCLUSIONE2=1) OR "
                       "(MESEESCLUSO3>0 AND TIPOESCLUSIONE3=1)"),
        QStringLiteral("(MESEESCLUSO1>0 AND TIPOESCLUSIONE1=2) OR (MESEESCLUSO2>0 AND TIPOESCLUSIONE2=2) OR "
                       "(MESEESCLUSO3>0 AND TIPOESCLUSIONE3=2)"),
        QStringLiteral("MESEESCLUSO1>0 AND MESEESCLUSO2>0 AND MESEESCLUSO3>0"),
        QStringLiteral("%1 AND MODALITAPAGAMENTO='MP12' AND SPESEBANCARIE>0").arg(QLatin1String(riba)),
    };
    // The condition is appended after WHERE as raw SQL, so each entry must be a complete boolean
    // expression.
    for (const QString &caso : casi)
        EXPECT_GE(conta(ditta(), QStringLiteral("SELECT COUNT(*) FROM PAGAMENT WHERE ") + caso), 1)
            << caso.toStdString();
    // Every term is in use by some customer or supplier.
    EXPECT_EQ(
        conta(ditta(), QStringLiteral("SELECT COUNT(*) FROM PAGAMENT P WHERE NOT EXISTS (SELECT 1 FROM CLIENTI C WHERE "
                                      "C.CODICEPAGAMENTO=P.CODICE) AND NOT EXISTS (SELECT 1 FROM FORNITO F WHERE "
                                      "F.CODICEPAGAMENTO=P.CODICE)")),
        0);
}

// The fill reports at least five steps, starting at 0 and ending at 100, never going backwards,
// each after the first with a phase text.
TEST_F(DittaDemo, ProgressGoesFromZeroToAHundred) {
    ASSERT_GE(avanzamenti_.size(), 5u);
    EXPECT_EQ(avanzamenti_.front().first, 0);
    EXPECT_EQ(avanzamenti_.back().first, 100);
    for (size_t i = 1; i < avanzamenti_.size(); ++i) {
        EXPECT_GE(avanzamenti_[i].first, avanzamenti_[i - 1].first) << i;
        // The first report's phase text is not checked; the loop starts at index 1.
        EXPECT_FALSE(avanzamenti_[i].second.isEmpty());
    }
}

// ---- determinism and atomicity, each on fresh databases

TEST(RiempimentoDemo, SameDateGivesSameDataAndAFullArchiveIsRefused) {
    // Two fresh archives filled for the same day must produce identical data, row for row.
    test::ArchivioTemporaneo primo, secondo;
    RiempiDittaDemo(primo.ditta(), kOggi);
    RiempiDittaDemo(secondo.ditta(), kOggi);
    const auto [improntaPrimo, righe] = impronta(primo.ditta());
    // More than 2000 rows shows the fingerprint covers a full fill and not a few tables.
    EXPECT_GT(righe, 2000);
    // Comparing hex strings puts readable digests in the failure message.
    EXPECT_EQ(improntaPrimo.toHex().toStdString(), impronta(secondo.ditta()).first.toHex().toStdString());

    // A second fill would duplicate the company: it is refused and changes nothing.
    EXPECT_THROW(RiempiDittaDemo(primo.ditta(), kOggi), db::DbError);
    // The refused fill leaves the fingerprint exactly as it was, so it wrote nothing before
    // failing.
    EXPECT_EQ(impronta(primo.ditta()).first, improntaPrimo);

    // The documents follow the date they are made for.
    test::ArchivioTemporaneo terzo;
    // A fill made five months later must give different data, and no invoice dated after its own
    // day.
    RiempiDittaDemo(terzo.ditta(), kOggi.addMonths(5));
    EXPECT_NE(impronta(terzo.ditta()).first, improntaPrimo);
    EXPECT_EQ(conta(terzo.ditta(), QStringLiteral("SELECT COUNT(*) FROM FATTURE WHERE DATADOCUMENTO>?"),
                    {kOggi.addMonths(5)}),
              0);
}

// One transaction: a failure late in the fill leaves every table empty.
TEST(RiempimentoDemo, AFailureLeavesNothing) {
    // Dropping a table the fill writes to makes it fail partway. The test then sums rows across
    // every other written table.
    for (const char *mancante : {"ORDF", "RIGHECAR"}) {
        SCOPED_TRACE(mancante);
        test::ArchivioTemporaneo archivio;
        archivio.ditta().executeImmediate(QStringLiteral("DROP TABLE %1").arg(QLatin1String(mancante)));
        // The fill must throw, and the sum below must be zero, or rows from before the failure
        // were kept.
        EXPECT_THROW(RiempiDittaDemo(archivio.ditta(), kOggi), db::DbError);
        qint64 righe = 0;
        // The dropped table is skipped, since querying it would itself throw.
        for (const Tabella &t : kTabelleScritte)
            if (QLatin1String(t.nome) != QLatin1String(mancante))
                righe += conta(archivio.ditta(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t.nome)));
        EXPECT_EQ(righe, 0);
    }
}

} // namespace
