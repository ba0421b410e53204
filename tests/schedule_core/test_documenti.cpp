// Loading the stored installments of one document from the four
// installment tables, on a real company database.

#include "DMQuiralF.h"
#include "Errore.h"
#include "Installazione.h"
#include "Sessione.h"

#include <DbError.h>

#include <QVariantList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One installation and one window for the whole file; every test writes
// documents of its own numbers.
class Documenti : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        installazione_ = std::make_unique<test::Installazione>();
        finestra_ = std::make_unique<test::Sessione>(installazione_->cartella());
    }
    static void TearDownTestSuite() {
        finestra_.reset();
        installazione_.reset();
    }
    void SetUp() override { ASSERT_TRUE(finestra_); }

    TDataModuleQuiralF &dm() { return *finestra_->dm; }

    // An installment row: the document, the installment number and due
    // date, any other column by name.
    struct Riga {
        QString data, numero, linea, persona;
        int rata = 1;
        QString scadenza; // empty: NULL
        std::vector<std::pair<QString, QVariant>> altre{};
    };

    static int inserisci(const QString &tabella, const Riga &r) {
        const int codice = ++ultimoCodice_;
        QStringList colonne{QStringLiteral("CODICEINTERNO"), QStringLiteral("DATADOCUMENTO"),
                            QStringLiteral("NUMERODOCUMENTO"), QStringLiteral("LINEADOCUMENTO"),
                            QStringLiteral("CODICEPERSONA"), QStringLiteral("NUMERORATA"), QStringLiteral("DATASCADENZA")};
        QVariantList valori{codice,
                            QDate::fromString(r.data, QStringLiteral("dd/MM/yyyy")),
                            r.numero,
                            r.linea,
                            r.persona,
                            r.rata,
                            r.scadenza.isEmpty() ? QVariant() : QVariant(QDate::fromString(r.scadenza, QStringLiteral("dd/MM/yyyy")))};
        for (const auto &[colonna, valore] : r.altre) {
            colonne << colonna;
            valori << valore;
        }
        QStringList segnaposto;
        for (int i = 0; i < colonne.size(); ++i) segnaposto << QStringLiteral("?");
        finestra_->esegui(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(tabella, colonne.join(QLatin1Char(',')), segnaposto.join(QLatin1Char(','))),
                          valori);
        return codice;
    }

    static std::vector<int> codici(const ArrayOfScadenze &a) {
        std::vector<int> v;
        for (const TScadenza &s : a) v.push_back(s.CodiceInterno);
        return v;
    }

private:
    static inline std::unique_ptr<test::Installazione> installazione_;
    static inline std::unique_ptr<test::Sessione> finestra_;
    static inline int ultimoCodice_ = 0;
};

using std::vector;

} // namespace

// A customer invoice of line "A" brings its own installments and those
// stored without line, not those of line "B" nor of another date or number;
// they come back by installment number, whatever their due dates or the
// order in which they were written.
TEST_F(Documenti, CustomerDocumentByDateNumberAndLine) {
    const QString t = QStringLiteral("SCADCLI");
    const int a3 = inserisci(t, {"10/03/2024", "101", "A", "C1", 3, "10/04/2024"});
    const int n1 = inserisci(t, {"10/03/2024", "101", "NO LINEA", "C1", 1, "10/06/2024"});
    const int a2 = inserisci(t, {"10/03/2024", "101", "A", "C1", 2, "10/05/2024"});
    const int b1 = inserisci(t, {"10/03/2024", "101", "B", "C1", 1, "10/06/2024"});
    inserisci(t, {"11/03/2024", "101", "A", "C1", 1, "10/06/2024"});
    inserisci(t, {"10/03/2024", "1010", "A", "C1", 1, "10/06/2024"});

    ArrayOfScadenze s{TScadenza{}}; // emptied by the loader
    dm().CaricaScadCliDocumento(QStringLiteral("10/03/2024"), QStringLiteral("101"), s, QStringLiteral("A"));
    EXPECT_EQ(codici(s), (vector<int>{n1, a2, a3}));

    dm().CaricaScadCliDocumento(QStringLiteral("10/03/2024"), QStringLiteral("101"), s, QStringLiteral("B"));
    EXPECT_EQ(codici(s), (vector<int>{n1, b1}));

    // A document without line loads only the installments stored without one.
    dm().CaricaScadCliDocumento(QStringLiteral("10/03/2024"), QStringLiteral("101"), s, QString());
    EXPECT_EQ(codici(s), (vector<int>{n1}));
}

// Supplier numbers repeat: two suppliers' invoices with the same number and
// date are loaded apart. The same holds for supplier orders.
TEST_F(Documenti, SupplierDocumentsAreTellApartBySupplier) {
    for (const QString &t : {QStringLiteral("SCADFOR"), QStringLiteral("SCADFORO")}) {
        SCOPED_TRACE(t.toStdString());
        const int f1a = inserisci(t, {"05/02/2024", "7", "NO LINEA", "F001", 1, "05/03/2024"});
        const int f1b = inserisci(t, {"05/02/2024", "7", "NO LINEA", "F001", 2, "05/04/2024"});
        const int f2 = inserisci(t, {"05/02/2024", "7", "NO LINEA", "F002", 1, "05/03/2024"});
        ArrayOfScadenze s;
        if (t == QStringLiteral("SCADFOR")) {
            dm().CaricaScadForDocumento(QStringLiteral("05/02/2024"), QStringLiteral("7"), s, QStringLiteral("F001"), {});
            EXPECT_EQ(codici(s), (vector<int>{f1a, f1b}));
            dm().CaricaScadForDocumento(QStringLiteral("05/02/2024"), QStringLiteral("7"), s, QStringLiteral("F002"), {});
            EXPECT_EQ(codici(s), (vector<int>{f2}));
            dm().CaricaScadForDocumento(QStringLiteral("05/02/2024"), QStringLiteral("7"), s, QStringLiteral("F003"), {});
        } else {
            dm().CaricaScadForODocumento(QStringLiteral("05/02/2024"), QStringLiteral("7"), s, QStringLiteral("F001"), {});
            EXPECT_EQ(codici(s), (vector<int>{f1a, f1b}));
            dm().CaricaScadForODocumento(QStringLiteral("05/02/2024"), QStringLiteral("7"), s, QStringLiteral("F002"), {});
            EXPECT_EQ(codici(s), (vector<int>{f2}));
            dm().CaricaScadForODocumento(QStringLiteral("05/02/2024"), QStringLiteral("7"), s, QStringLiteral("F003"), {});
        }
        EXPECT_TRUE(s.empty());
    }
}

// Each loader reads its own table only, and every column lands in its field
// (SCADCLI alone carries the remittance to the bank); NULL columns read as
// 0, false or no date.
TEST_F(Documenti, EachKindReadsItsTableAndEveryField) {
    using Carica = std::function<void(ArrayOfScadenze &)>;
    struct Caso {
        const char *tabella;
        bool giroEffetti;
        Carica carica;
    };
    const QString data = QStringLiteral("20/01/2025"), numero = QStringLiteral("55/X");
    const Caso casi[] = {
        {"SCADCLI", true, [&](ArrayOfScadenze &s) { dm().CaricaScadCliDocumento(data, numero, s, QStringLiteral("L1")); }},
        {"SCADFOR", false,
         [&](ArrayOfScadenze &s) { dm().CaricaScadForDocumento(data, numero, s, QStringLiteral("P"), QStringLiteral("L1")); }},
        {"SCADCLIO", false, [&](ArrayOfScadenze &s) { dm().CaricaScadCliODocumento(data, numero, s, QStringLiteral("L1")); }},
        {"SCADFORO", false,
         [&](ArrayOfScadenze &s) { dm().CaricaScadForODocumento(data, numero, s, QStringLiteral("P"), QStringLiteral("L1")); }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.tabella);
        const QString t = QString::fromLatin1(c.tabella);
        Riga piena{data, numero, QStringLiteral("L1"), QStringLiteral("P"), 1, QStringLiteral("28/02/2025")};
        piena.altre = {
            {QStringLiteral("IMPORTORATA"), QVariant(1234.56)},
            {QStringLiteral("CODICENSBANCA"), 3},
            {QStringLiteral("EMESSARICHIESTAPAGAMENTO"), 1},
            {QStringLiteral("PAGATO"), 2},
            {QStringLiteral("CONTABILIZZATO"), 1},
            {QStringLiteral("NOTE"), QStringLiteral("Pagamento parziale, saldo a fine mese")},
            {QStringLiteral("ID_CONTABILIZZATO"), 41},
            {QStringLiteral("CONTABILIZZATO_INS"), 1},
            {QStringLiteral("ID_CONTABILIZZATO_INS"), 42},
            {QStringLiteral("CONTABILIZZATO_PAGINS"), 1},
            {QStringLiteral("ID_CONTABILIZZATO_PAGINS"), 43},
        };
        if (c.giroEffetti) piena.altre.emplace_back(QStringLiteral("ID_GIRO_EFFETTO_A_BANCA"), 44);
        const int codicePiena = inserisci(t, piena);
        // A flag stored as 2 is not "set": only 1 is.
        const int codiceVuota = inserisci(t, {data, numero, QStringLiteral("L1"), QStringLiteral("P"), 2, QString(),
                                              {{QStringLiteral("CONTABILIZZATO"), 2}}});

        ArrayOfScadenze s;
        c.carica(s);
        ASSERT_EQ(codici(s), (vector<int>{codicePiena, codiceVuota}));

        const TScadenza &p = s[0];
        EXPECT_EQ(p.NRata, 1);
        EXPECT_EQ(p.DataScadenza, QDate(2025, 2, 28));
        EXPECT_EQ(p.Importo, Centesimi(123456));
        EXPECT_EQ(p.CodiceNsBanca, 3);
        EXPECT_TRUE(p.EmessaRichPagamento);
        EXPECT_EQ(p.Pagato, 2);
        EXPECT_TRUE(p.Contabilizzato);
        EXPECT_EQ(p.Note, QStringLiteral("Pagamento parziale, saldo a fine mese"));
        EXPECT_EQ(p.ID_Contabilizzato, 41);
        EXPECT_TRUE(p.Contabilizzato_Ins);
        EXPECT_EQ(p.ID_Contabilizzato_Ins, 42);
        EXPECT_TRUE(p.Contabilizzato_PagIns);
        EXPECT_EQ(p.ID_Contabilizzato_PagIns, 43);
        EXPECT_EQ(p.ID_Giro_Effetto_A_Banca, c.giroEffetti ? 44 : 0);

        const TScadenza &v = s[1];
        EXPECT_EQ(v.NRata, 2);
        EXPECT_FALSE(v.DataScadenza.isValid());
        EXPECT_EQ(v.Importo, Centesimi());
        EXPECT_EQ(v.CodiceNsBanca, 0);
        EXPECT_FALSE(v.EmessaRichPagamento);
        EXPECT_EQ(v.Pagato, 0);
        EXPECT_FALSE(v.Contabilizzato);
        EXPECT_TRUE(v.Note.isEmpty());
        EXPECT_EQ(v.ID_Contabilizzato, 0);
        EXPECT_FALSE(v.Contabilizzato_Ins);
        EXPECT_EQ(v.ID_Giro_Effetto_A_Banca, 0);
    }
}

// Document numbers, lines and codes are values, never SQL: an apostrophe
// matches the acute accent the stored texts carry in its place, and a
// number written like a condition finds nothing.
TEST_F(Documenti, TextValuesAreMatchedAsStored) {
    const QString t = QStringLiteral("SCADCLI");
    const QString accento(QChar(0x00B4));
    const int conApice =
        inserisci(t, {"01/07/2024", QStringLiteral("12") + accento + QStringLiteral("B"), "NO LINEA", "C1", 1, "01/08/2024"});
    inserisci(t, {"01/07/2024", "13", "NO LINEA", "C1", 1, "01/08/2024"});

    ArrayOfScadenze s;
    dm().CaricaScadCliDocumento(QStringLiteral("01/07/2024"), QStringLiteral("12'B"), s, {});
    EXPECT_EQ(codici(s), (vector<int>{conApice}));
    dm().CaricaScadCliDocumento(QStringLiteral("01/07/2024"), QStringLiteral("13' OR '1'='1"), s, {});
    EXPECT_TRUE(s.empty());
    dm().CaricaScadCliDocumento(QStringLiteral("01/07/2024"), QStringLiteral("13"), s, QStringLiteral("X' OR 'A'='A"));
    EXPECT_EQ(s.size(), 1u);
    // Longer than the columns: no such document.
    dm().CaricaScadCliDocumento(QStringLiteral("01/07/2024"), QString(40, QLatin1Char('1')), s, QString(20, QLatin1Char('L')));
    EXPECT_TRUE(s.empty());
    dm().CaricaScadForDocumento(QStringLiteral("01/07/2024"), QStringLiteral("13"), s, QString(30, QLatin1Char('F')), {});
    EXPECT_TRUE(s.empty());
}

// A document date that is not a date is the caller's error; the array is
// left empty.
TEST_F(Documenti, DocumentDateThatIsNotADateIsRefused) {
    for (const QString &d : {QStringLiteral("31/02/2024"), QStringLiteral("2024-03-10"), QString()}) {
        SCOPED_TRACE(d.toStdString());
        ArrayOfScadenze s{TScadenza{}};
        EXPECT_THROW(dm().CaricaScadCliDocumento(d, QStringLiteral("1"), s, {}), Errore);
        EXPECT_TRUE(s.empty());
        s.push_back(TScadenza{});
        EXPECT_THROW(dm().CaricaScadForODocumento(d, QStringLiteral("1"), s, QStringLiteral("F"), {}), Errore);
        EXPECT_TRUE(s.empty());
    }
}
