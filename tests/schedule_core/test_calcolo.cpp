// Due-date calculator, rounding helper and the calcola-scadenze command.
// The calculator reads its payment terms from a company database built by
// the installation builder from the project's schema.

#include "Arrotonda.h"
#include "CreaArchivio.h"
#include "DMQuiralF.h"
#include "Errore.h"
#include "Formati.h"
#include "Messaggi.h"
#include "Sql.h"
#include "StampaQt.h"
#include "TabX.h"


#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// ================================================================ rounding

struct CasoArrotonda {
    double valore;
    int decimali;
    double atteso;
};

class ArrotondaTest : public ::testing::TestWithParam<CasoArrotonda> {};

// The result is compared exactly: it must be the double nearest to the
// rounded decimal text, which is what the literal on the right is.
TEST_P(ArrotondaTest, HalvesAwayFromZeroWithTheBias) {
    const CasoArrotonda &c = GetParam();
    const double r = Arrotonda(c.valore, c.decimali);
    EXPECT_EQ(r, c.atteso) << c.valore << " con " << c.decimali << " decimali";
    EXPECT_EQ(std::signbit(r), std::signbit(c.atteso)) << "segno di " << r;
}

INSTANTIATE_TEST_SUITE_P(Casi, ArrotondaTest,
                         ::testing::Values(CasoArrotonda{2.345, 2, 2.35},
                                           // a hair below the half, within the bias: up
                                           CasoArrotonda{2.3449999995, 2, 2.35},
                                           // clearly below the half: down
                                           CasoArrotonda{2.3449, 2, 2.34}, CasoArrotonda{2.344999, 2, 2.34},
                                           CasoArrotonda{-2.345, 2, -2.35}, CasoArrotonda{-2.3449999995, 2, -2.35},
                                           CasoArrotonda{-2.3449, 2, -2.34},
                                           // binary values just below their decimal half
                                           CasoArrotonda{1.005, 2, 1.01}, CasoArrotonda{0.285, 2, 0.29},
                                           CasoArrotonda{1.115, 2, 1.12}, CasoArrotonda{-1.005, 2, -1.01},
                                           CasoArrotonda{0.1 + 0.2, 1, 0.3}, CasoArrotonda{1000.0 / 3.0, 2, 333.33},
                                           CasoArrotonda{2000.0 / 3.0, 2, 666.67},
                                           CasoArrotonda{1234567.125, 2, 1234567.13},
                                           // no decimals
                                           CasoArrotonda{2.5, 0, 3.0}, CasoArrotonda{-2.5, 0, -3.0},
                                           CasoArrotonda{2.4999, 0, 2.0}, CasoArrotonda{0.49999, 0, 0.0},
                                           // more decimals than cents
                                           CasoArrotonda{1.23455, 4, 1.2346}, CasoArrotonda{0.000049, 4, 0.0},
                                           CasoArrotonda{0.00005, 4, 0.0001},
                                           // tens and hundreds
                                           CasoArrotonda{155.0, -1, 160.0}, CasoArrotonda{-155.0, -1, -160.0},
                                           CasoArrotonda{1249.0, -2, 1200.0},
                                           // zero keeps no sign
                                           CasoArrotonda{0.0, 2, 0.0}, CasoArrotonda{-0.0, 2, 0.0},
                                           CasoArrotonda{-0.001, 2, 0.0}, CasoArrotonda{-0.004999, 2, 0.0},
                                           CasoArrotonda{-0.005, 2, -0.01}));

// ================================================================ calculator fixture

// The rule columns of one PAGAMENT row.
struct Termini {
    int decorrenza = 0, giorno = 0, rate = 1;
    double minimo = 0;
    int diff = 0, intervallo = 1;
    int mese1 = 0, tipo1 = 0, gg1 = 0;
    int mese2 = 0, tipo2 = 0, gg2 = 0;
    int mese3 = 0, tipo3 = 0, gg3 = 0;
    int ivaPrima = 0, soloIva = 0;
};

QDate data(const char *testo) {
    const auto d = formati::leggiData(QString::fromLatin1(testo));
    if (!d) throw std::invalid_argument(testo);
    return *d;
}

// "N;dd/mm/yyyy;amount", the form the command prints.
QStringList righe(const ArrayOfScadenze &scadenze) {
    QStringList r;
    for (const TScadenza &s : scadenze)
        r << QStringLiteral("%1;%2;%3")
                 .arg(s.NRata)
                 .arg(formati::data(s.DataScadenza),
                      formati::importo(static_cast<qint64>(std::llround(s.Importo * 100.0)), false));
    return r;
}

// Something in the array, to show that the calculator starts from empty.
ArrayOfScadenze sporco() {
    ArrayOfScadenze s(2);
    s[0].NRata = 9;
    s[1].Importo = 5;
    return s;
}

// One installation, session and data module for the whole suite; every
// test inserts its own payment terms under a fresh code.
class Calcolo : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        ambiente = new Ambiente;
        ASSERT_TRUE(ambiente->dir.isValid());
        OpzioniCreaArchivio o;
        o.cartella = ambiente->dir.path();
        MessaggiRegistrati m;
        ASSERT_FALSE(CreaArchivio(o, m).isEmpty()) << m.testi().join(QLatin1Char('\n')).toStdString();
        ambiente->sessione = std::make_unique<TTabXForm>(ambiente->dir.path(), ambiente->messaggi);
        ambiente->sessione->SetUserPerNum(1);
        ASSERT_TRUE(ambiente->sessione->ApriArchivio()) << ambiente->messaggi.testi().join(QLatin1Char('\n')).toStdString();
        ambiente->dm = std::make_unique<TDataModuleQuiralF>(*ambiente->sessione, ambiente->messaggi);
    }
    static void TearDownTestSuite() {
        delete ambiente;
        ambiente = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(ambiente && ambiente->dm); }

    static TDataModuleQuiralF &dm() { return *ambiente->dm; }

    // Stores the terms under a new code and returns it. A NULL start kind
    // is asked for with decorrenzaNulla.
    static int inserisci(const Termini &t, bool decorrenzaNulla = false) {
        const int codice = ++ambiente->ultimoCodice;
        test::esegui(
            ambiente->sessione->IBDatabase1,
            QStringLiteral(
                "INSERT INTO PAGAMENT (CODICE, DESCRIZIONE, DECORRENZA, GIORNODECORRENZA, NUMERORATE, VALOREMINIMORATA, "
                "DIFFGGRATA1DADECORR, INTERVALLOMESITRARATE, MESEESCLUSO1, TIPOESCLUSIONE1, GIORNOPOSTICIPO1, "
                "MESEESCLUSO2, TIPOESCLUSIONE2, GIORNOPOSTICIPO2, MESEESCLUSO3, TIPOESCLUSIONE3, GIORNOPOSTICIPO3, "
                "IVASUPRIMARATA, PRIMARATASOLOIVA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {codice, QStringLiteral("Prova %1").arg(codice), decorrenzaNulla ? QVariant() : QVariant(t.decorrenza),
             t.giorno, t.rate, t.minimo, t.diff, t.intervallo, t.mese1, t.tipo1, t.gg1, t.mese2, t.tipo2, t.gg2, t.mese3,
             t.tipo3, t.gg3, t.ivaPrima, t.soloIva});
        return codice;
    }

private:
    struct Ambiente {
        QTemporaryDir dir;
        MessaggiRegistrati messaggi;
        std::unique_ptr<TTabXForm> sessione;
        std::unique_ptr<TDataModuleQuiralF> dm;
        int ultimoCodice = 1000;
        ~Ambiente() {
            dm.reset();
            sessione.reset();
        }
    };
    static Ambiente *ambiente;
};
Calcolo::Ambiente *Calcolo::ambiente = nullptr;

// ================================================================ installments

struct CasoCalcolo {
    const char *nome;
    Termini termini;
    const char *documento;  // the start date comes from it and the terms
    const char *decorrenza; // or is given (documento null)
    double totale, iva;
    QStringList attese;
};

void controllaCaso(const CasoCalcolo &c) {
    const int codice = Calcolo::inserisci(c.termini);
    const QDate decorrenza =
        c.documento ? Calcolo::dm().CalcolaDecorrenzaPagamento(codice, data(c.documento)) : data(c.decorrenza);
    ASSERT_TRUE(decorrenza.isValid());

    ArrayOfScadenze s = sporco();
    Calcolo::dm().CalcolaScadenze(codice, 4, c.totale, c.iva, decorrenza, s);
    EXPECT_EQ(righe(s), c.attese);

    // The amounts add up to the total; everything but number, date, amount
    // and our bank stays empty.
    long double somma = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        somma += s[i].Importo;
        EXPECT_EQ(s[i].NRata, static_cast<qint16>(i + 1));
        EXPECT_EQ(s[i].CodiceNsBanca, 4);
        EXPECT_EQ(s[i].CodiceInterno, 0);
        EXPECT_EQ(s[i].Pagato, 0);
        EXPECT_FALSE(s[i].EmessaRichPagamento || s[i].Contabilizzato || s[i].Contabilizzato_Ins ||
                     s[i].Contabilizzato_PagIns);
        EXPECT_EQ(s[i].ID_Contabilizzato + s[i].ID_Contabilizzato_Ins + s[i].ID_Contabilizzato_PagIns +
                      s[i].ID_Giro_Effetto_A_Banca,
                  0);
        EXPECT_TRUE(s[i].Note.isEmpty());
    }
    EXPECT_NEAR(static_cast<double>(somma), c.totale, 1e-9);

    // From the document date, the light form gives the same installments
    // with no bank.
    if (c.documento) {
        ArrayOfScadenze l = sporco();
        Calcolo::dm().CalcolaScadenzeLight(codice, l, data(c.documento), c.totale, c.iva);
        EXPECT_EQ(righe(l), c.attese);
        for (const TScadenza &x : l) EXPECT_EQ(x.CodiceNsBanca, 0);
    }
}

const CasoCalcolo kCasiCalcolo[] = {
    // ---- the worked examples
    {"FineMeseTreRate", {.decorrenza = 1, .rate = 3, .diff = 30}, "15/01/2024", nullptr, 1000, 180,
     {"1;29/02/2024;333,34", "2;31/03/2024;333,33", "3;30/04/2024;333,33"}},
    // The fourth follows from the kept 30/04, not from the moved 10/05.
    {"EsclusioneNonSiAccumula", {.decorrenza = 1, .rate = 4, .diff = 30, .mese1 = 4, .tipo1 = 1, .gg1 = 10},
     "15/01/2024", nullptr, 1000, 180,
     {"1;29/02/2024;250,00", "2;31/03/2024;250,00", "3;10/05/2024;250,00", "4;31/05/2024;250,00"}},
    {"PrimaRataSoloIva", {.rate = 3, .diff = 30, .soloIva = 1}, "10/06/2024", nullptr, 1220, 220,
     {"1;10/07/2024;220,00", "2;10/08/2024;500,00", "3;10/09/2024;500,00"}},
    {"MinimoRiduceLeRate", {.rate = 5, .minimo = 300}, "01/03/2024", nullptr, 1000, 0,
     {"1;01/03/2024;333,34", "2;01/04/2024;333,33", "3;01/05/2024;333,33"}},

    // ---- count, VAT and remainder
    {"ZeroRateUnaSola", {.rate = 0, .diff = 60}, "05/05/2024", nullptr, 1000, 180, {"1;05/07/2024;1000,00"}},
    {"TotaleSottoIlMinimo", {.rate = 3, .minimo = 500, .diff = 30}, "10/10/2024", nullptr, 400, 0,
     {"1;10/11/2024;400,00"}},
    {"TotaleUgualeAlMinimo", {.rate = 4, .minimo = 250}, "10/10/2024", nullptr, 1000, 0,
     {"1;10/10/2024;250,00", "2;10/11/2024;250,00", "3;10/12/2024;250,00", "4;10/01/2025;250,00"}},
    {"IvaSuPrimaRata", {.rate = 3, .diff = 30, .ivaPrima = 1}, "31/01/2024", nullptr, 1220, 220,
     {"1;29/02/2024;553,34", "2;29/03/2024;333,33", "3;29/04/2024;333,33"}},
    {"SoloIvaConResto", {.rate = 4, .intervallo = 2, .soloIva = 1}, "05/01/2024", nullptr, 1100, 100,
     {"1;05/01/2024;100,01", "2;05/03/2024;333,33", "3;05/05/2024;333,33", "4;05/07/2024;333,33"}},
    {"CentoInTre", {.rate = 3, .diff = 30, .intervallo = 0}, "15/01/2024", nullptr, 100, 0,
     {"1;15/02/2024;33,34", "2;15/02/2024;33,33", "3;15/02/2024;33,33"}},
    {"RestoNegativoInCentesimi", {.rate = 3}, "01/01/2024", nullptr, 0.05, 0,
     {"1;01/01/2024;0,01", "2;01/02/2024;0,02", "3;01/03/2024;0,02"}},
    {"TotaleNegativo", {.rate = 3}, "01/12/2024", nullptr, -100, 0,
     {"1;01/12/2024;-33,34", "2;01/01/2025;-33,33", "3;01/02/2025;-33,33"}},
    {"NegativoSottoIlMinimo", {.rate = 3, .minimo = 500}, "01/12/2024", nullptr, -100, 0, {"1;01/12/2024;-100,00"}},

    // ---- first date and end of month
    {"PrimaRataAllaDecorrenza", {.decorrenza = 1, .rate = 2}, "10/02/2024", nullptr, 100, 0,
     {"1;29/02/2024;50,00", "2;31/03/2024;50,00"}},
    {"QuarantacinqueGiorni", {.rate = 3, .diff = 45}, "31/01/2024", nullptr, 90, 0,
     {"1;16/03/2024;30,00", "2;16/04/2024;30,00", "3;16/05/2024;30,00"}},
    {"TrentaGiorniSenzaFineMese", {.rate = 2, .diff = 30}, "31/01/2024", nullptr, 100, 0,
     {"1;29/02/2024;50,00", "2;29/03/2024;50,00"}},
    {"FineMeseConGiorniAllineato", {.decorrenza = 1, .diff = 45}, "10/01/2024", nullptr, 100, 0,
     {"1;31/03/2024;100,00"}},
    {"GiornoZeroFineMeseSenzaAllineamento", {.decorrenza = 2, .rate = 3, .diff = 30}, "15/01/2024", nullptr, 90, 0,
     {"1;29/02/2024;30,00", "2;29/03/2024;30,00", "3;29/04/2024;30,00"}},
    {"GiornoNegativoFineMese", {.decorrenza = 2, .giorno = -5, .diff = 30}, "15/01/2024", nullptr, 90, 0,
     {"1;29/02/2024;90,00"}},
    {"GiornoFisso", {.decorrenza = 2, .giorno = 15, .diff = 30}, "20/03/2024", nullptr, 10, 0, {"1;15/04/2024;10,00"}},
    {"DecorrenzaDataNonFineMese", {.decorrenza = 1, .rate = 2, .diff = 30}, nullptr, "15/01/2024", 10, 0,
     {"1;15/02/2024;5,00", "2;15/03/2024;5,00"}},
    {"GiorniNegativiComeMesi", {.diff = -45}, "15/03/2024", nullptr, 10, 0, {"1;15/02/2024;10,00"}},
    {"FineAnno", {.decorrenza = 1, .rate = 3, .diff = 60}, "10/11/2024", nullptr, 300, 0,
     {"1;31/01/2025;100,00", "2;28/02/2025;100,00", "3;31/03/2025;100,00"}},
    {"DodiciRateFineMese", {.decorrenza = 1, .rate = 12, .diff = 30}, "05/02/2023", nullptr, 1200, 0,
     {"1;31/03/2023;100,00", "2;30/04/2023;100,00", "3;31/05/2023;100,00", "4;30/06/2023;100,00",
      "5;31/07/2023;100,00", "6;31/08/2023;100,00", "7;30/09/2023;100,00", "8;31/10/2023;100,00",
      "9;30/11/2023;100,00", "10;31/12/2023;100,00", "11;31/01/2024;100,00", "12;29/02/2024;100,00"}},
    {"AnnoBisestile", {.rate = 2, .diff = 360, .intervallo = 12}, "29/02/2024", nullptr, 200, 0,
     {"1;28/02/2025;100,00", "2;28/02/2026;100,00"}},

    // ---- excluded months
    {"EsclusioneTipo0FineMese", {.decorrenza = 1, .diff = 30, .mese1 = 2, .tipo1 = 0}, "15/01/2023", nullptr, 100, 0,
     {"1;31/03/2023;100,00"}},
    {"EsclusioneTipo0GiornoFisso", {.diff = 30, .mese1 = 2, .tipo1 = 0}, "28/01/2023", nullptr, 100, 0,
     {"1;28/03/2023;100,00"}},
    // The month-end move follows the start date, whatever its kind.
    {"EsclusioneTipo0DecorrenzaTipo2FineMese", {.decorrenza = 2, .diff = 30, .mese1 = 2, .tipo1 = 0}, "10/01/2023",
     nullptr, 100, 0, {"1;31/03/2023;100,00"}},
    {"LuglioVersoSettembre", {.diff = 30, .mese1 = 7, .tipo1 = 1, .gg1 = 10, .mese2 = 8, .tipo2 = 0}, "15/06/2024",
     nullptr, 100, 0, {"1;10/09/2024;100,00"}},
    {"DicembreVersoGennaio", {.diff = 30, .mese1 = 12, .tipo1 = 1, .gg1 = 5}, "15/11/2024", nullptr, 100, 0,
     {"1;05/01/2025;100,00"}},
    {"EsclusioneStessoMese", {.diff = 30, .mese1 = 8, .tipo1 = 2, .gg1 = 31}, "20/07/2024", nullptr, 100, 0,
     {"1;31/08/2024;100,00"}},
    {"SecondaEsclusioneNonTornaAllaPrima", {.diff = 30, .mese1 = 9, .tipo1 = 0, .mese2 = 8, .tipo2 = 0}, "15/07/2024",
     nullptr, 100, 0, {"1;15/09/2024;100,00"}},
    {"TreEsclusioniInCatena",
     {.diff = 30, .mese1 = 7, .tipo1 = 2, .gg1 = 31, .mese2 = 7, .tipo2 = 1, .gg2 = 15, .mese3 = 8, .tipo3 = 0},
     "10/06/2024", nullptr, 100, 0, {"1;15/09/2024;100,00"}},
    {"MeseFuoriIntervalloETipoIgnoto",
     {.diff = 30, .mese1 = 13, .tipo1 = 0, .mese2 = 8, .tipo2 = 5, .gg2 = 3, .mese3 = 0, .tipo3 = 2, .gg3 = 1},
     "15/07/2024", nullptr, 100, 0, {"1;15/08/2024;100,00"}},
    {"IntervalloZeroConEsclusione", {.rate = 2, .diff = 30, .intervallo = 0, .mese1 = 2, .tipo1 = 2, .gg1 = 20},
     "15/01/2024", nullptr, 100, 0, {"1;20/02/2024;50,00", "2;20/02/2024;50,00"}},
    {"AgostoEsclusoRiBa306090",
     {.decorrenza = 1, .rate = 3, .diff = 30, .mese1 = 8, .tipo1 = 1, .gg1 = 10}, "20/06/2024", nullptr, 1500, 0,
     {"1;31/07/2024;500,00", "2;10/09/2024;500,00", "3;30/09/2024;500,00"}},
};

TEST_F(Calcolo, InstallmentsOfEveryCase) {
    for (const CasoCalcolo &c : kCasiCalcolo) {
        SCOPED_TRACE(c.nome);
        controllaCaso(c);
    }
}

// ================================================================ start date

struct CasoDecorrenza {
    const char *nome;
    int decorrenza, giorno;
    bool nulla; // DECORRENZA NULL
    const char *documento;
    const char *attesa; // null: no start date
};

void controllaDecorrenza(const CasoDecorrenza &c) {
    const int codice = Calcolo::inserisci({.decorrenza = c.decorrenza, .giorno = c.giorno}, c.nulla);
    const QDate d = Calcolo::dm().CalcolaDecorrenzaPagamento(codice, data(c.documento));
    if (c.attesa) {
        EXPECT_EQ(d, data(c.attesa));
    } else {
        EXPECT_FALSE(d.isValid()) << formati::data(d).toStdString();
        ArrayOfScadenze s = sporco();
        EXPECT_NO_THROW(Calcolo::dm().CalcolaScadenzeLight(codice, s, data(c.documento), 100, 0));
        EXPECT_TRUE(s.empty());
    }
}

const CasoDecorrenza kCasiDecorrenza[] = {
    {"DataDocumento", 0, 0, false, "31/01/2024", "31/01/2024"},
    {"NullaComeDataDocumento", 0, 0, true, "17/05/2024", "17/05/2024"},
    {"FineMeseBisestile", 1, 0, false, "15/02/2024", "29/02/2024"},
    {"FineMeseFebbraio", 1, 0, false, "01/02/2023", "28/02/2023"},
    {"FineMeseDicembre", 1, 0, false, "31/12/2024", "31/12/2024"},
    {"GiornoDelMese", 2, 10, false, "25/02/2024", "10/02/2024"},
    {"GiornoVentinoveBisestile", 2, 29, false, "01/02/2024", "29/02/2024"},
    {"GiornoZero", 2, 0, false, "15/04/2024", "30/04/2024"},
    {"GiornoNegativo", 2, -1, false, "15/02/2023", "28/02/2023"},
    {"TipoSconosciuto", 3, 0, false, "15/02/2023", nullptr},
    {"TipoNegativo", -1, 0, false, "15/02/2023", nullptr},
};

TEST_F(Calcolo, StartDateFromTheDocumentDate) {
    for (const CasoDecorrenza &c : kCasiDecorrenza) {
        SCOPED_TRACE(c.nome);
        controllaDecorrenza(c);
    }
}

TEST_F(Calcolo, StartDateOfUnknownTermsOrNoDocumentDateIsNone) {
    EXPECT_FALSE(dm().CalcolaDecorrenzaPagamento(987654, data("15/01/2024")).isValid());
    EXPECT_FALSE(dm().CalcolaDecorrenzaPagamento(0, data("15/01/2024")).isValid());
    const int codice = inserisci({.decorrenza = 1});
    EXPECT_FALSE(dm().CalcolaDecorrenzaPagamento(codice, QDate()).isValid());

    // The light form raises nothing for unknown terms: it just finds none.
    ArrayOfScadenze s = sporco();
    EXPECT_NO_THROW(dm().CalcolaScadenzeLight(987654, s, data("15/01/2024"), 100, 22));
    EXPECT_TRUE(s.empty());
}

// ================================================================ errors

struct CasoErrore {
    const char *nome;
    Termini termini;
    const char *documento; // start date from the terms, or
    const char *decorrenza; // given (null with documento null: no start date)
    double totale;
    QString errore; // %1 is the code of the terms
};

// Every failure is an Errore with its text and leaves the array empty, in
// both forms of the calculator.
void controllaErrore(const CasoErrore &c) {
    const int codice = Calcolo::inserisci(c.termini);
    const QString atteso = c.errore.contains(QLatin1String("%1")) ? c.errore.arg(codice) : c.errore;
    ArrayOfScadenze s = sporco();
    bool calcolato = false; // false when the start date itself failed
    try {
        const QDate decorrenza = c.documento ? Calcolo::dm().CalcolaDecorrenzaPagamento(codice, data(c.documento))
                                             : (c.decorrenza ? data(c.decorrenza) : QDate());
        calcolato = true;
        Calcolo::dm().CalcolaScadenze(codice, 1, c.totale, 0, decorrenza, s);
        ADD_FAILURE() << "nessun errore, rate: " << righe(s).join(QLatin1Char(' ')).toStdString();
    } catch (const Errore &e) {
        EXPECT_EQ(e.testo(), atteso);
    }
    if (calcolato) {
        EXPECT_TRUE(s.empty());
    }

    if (c.documento) {
        ArrayOfScadenze l = sporco();
        try {
            Calcolo::dm().CalcolaScadenzeLight(codice, l, data(c.documento), c.totale, 0);
            ADD_FAILURE() << "nessun errore dalla forma ridotta";
        } catch (const Errore &e) {
            EXPECT_EQ(e.testo(), atteso);
        }
        EXPECT_TRUE(l.empty());
    }
}

const QString kFuoriIntervallo = QStringLiteral("Data non valida: fuori dall'intervallo 01/01/0001 - 31/12/9999");

const CasoErrore kCasiErrore[] = {
    {"GiornoDecorrenzaOltreIlMese", {.decorrenza = 2, .giorno = 31}, "15/04/2024", nullptr, 100,
     QStringLiteral("Data non valida: 31/04/2024")},
    {"GiornoDecorrenzaTrentaFebbraio", {.decorrenza = 2, .giorno = 30}, "15/02/2024", nullptr, 100,
     QStringLiteral("Data non valida: 30/02/2024")},
    {"GiornoDecorrenzaVentinoveNonBisestile", {.decorrenza = 2, .giorno = 29}, "15/02/2023", nullptr, 100,
     QStringLiteral("Data non valida: 29/02/2023")},
    {"EsclusioneTipo1OltreIlMese", {.diff = 30, .mese1 = 3, .tipo1 = 1, .gg1 = 31}, "15/02/2024", nullptr, 100,
     QStringLiteral("Data non valida: 31/04/2024")},
    {"EsclusioneTipo1VersoFebbraio", {.diff = 30, .mese1 = 1, .tipo1 = 1, .gg1 = 30}, "10/12/2023", nullptr, 100,
     QStringLiteral("Data non valida: 30/02/2024")},
    {"EsclusioneTipo2OltreIlMese", {.diff = 30, .mese1 = 6, .tipo1 = 2, .gg1 = 31}, "10/05/2024", nullptr, 100,
     QStringLiteral("Data non valida: 31/06/2024")},
    {"EsclusioneTipo2GiornoZero", {.diff = 30, .mese1 = 8, .tipo1 = 2, .gg1 = 0}, "20/07/2024", nullptr, 100,
     QStringLiteral("Data non valida: 00/08/2024")},
    // An error on a later installment leaves no partial array either.
    {"EsclusioneSullaTerzaRata", {.rate = 3, .mese1 = 3, .tipo1 = 2, .gg1 = 32}, "15/01/2024", nullptr, 100,
     QStringLiteral("Data non valida: 32/03/2024")},
    {"SoloIvaUnaRata", {.rate = 1, .soloIva = 1}, "15/01/2024", nullptr, 100,
     QStringLiteral("Divisione per zero: il pagamento %1 ha la prima rata di sola IVA e una sola rata")},
    {"SoloIvaZeroRate", {.rate = 0, .soloIva = 1}, "15/01/2024", nullptr, 100,
     QStringLiteral("Divisione per zero: il pagamento %1 ha la prima rata di sola IVA e una sola rata")},
    {"TotaleNegativoOltreIlMinimo", {.rate = 5, .minimo = 300}, "15/01/2024", nullptr, -1000,
     QStringLiteral("Numero di rate negativo (-3) per il pagamento %1")},
    {"NumeroRateNegativo", {.rate = -2}, "15/01/2024", nullptr, 100,
     QStringLiteral("Numero di rate negativo (-2) per il pagamento %1")},
    {"TroppeRate", {.rate = 40000}, "15/01/2024", nullptr, 100,
     QStringLiteral("Numero di rate troppo elevato (40000) per il pagamento %1: al massimo 32767")},
    {"NessunaDecorrenza", {.rate = 1}, nullptr, nullptr, 100, QStringLiteral("Data decorrenza mancante")},
    {"OltreAnno9999", {.diff = 30}, nullptr, "15/12/9999", 100, kFuoriIntervallo},
    {"RataSuccessivaOltreAnno9999", {.rate = 5}, nullptr, "15/10/9999", 100, kFuoriIntervallo},
};

TEST_F(Calcolo, ErrorsRaiseTheirTextAndLeaveNoInstallments) {
    for (const CasoErrore &c : kCasiErrore) {
        SCOPED_TRACE(c.nome);
        controllaErrore(c);
    }
}

TEST_F(Calcolo, UnknownTermsAreNamedInTheError) {
    for (int codice : {987654, 0, -7}) {
        ArrayOfScadenze s = sporco();
        try {
            dm().CalcolaScadenze(codice, 0, 100, 22, data("15/01/2024"), s);
            ADD_FAILURE() << codice;
        } catch (const Errore &e) {
            EXPECT_EQ(e.testo(), QStringLiteral("Pagamento %1 non riconosciuto").arg(codice));
        }
        EXPECT_TRUE(s.empty());
    }
}

// ================================================================ amounts add up

// Over many totals and terms the cents of the installments add up to the
// total, and no installment drifts off a whole number of cents.
TEST_F(Calcolo, AmountsAlwaysAddUpToTheTotal) {
    struct Forma {
        int rate, ivaPrima, soloIva;
    };
    std::vector<std::pair<Forma, int>> forme;
    for (int rate : {1, 2, 3, 4, 6, 7, 12}) {
        for (Forma f : {Forma{rate, 0, 0}, Forma{rate, 1, 0}, Forma{rate, 0, 1}}) {
            if (f.soloIva && rate < 2) continue;
            forme.emplace_back(f, inserisci({.rate = f.rate, .ivaPrima = f.ivaPrima, .soloIva = f.soloIva}));
        }
    }
    quint64 seme = 12345;
    for (int giro = 0; giro < 120; ++giro) {
        seme = seme * 6364136223846793005ULL + 1442695040888963407ULL;
        const qint64 centesimi = static_cast<qint64>((seme >> 20) % 200000000ULL) - 20000000;
        const qint64 centesimiIva = centesimi * 22 / 122;
        const double totale = static_cast<double>(centesimi) / 100.0;
        const double iva = static_cast<double>(centesimiIva) / 100.0;
        for (const auto &[forma, codice] : forme) {
            ArrayOfScadenze s;
            dm().CalcolaScadenze(codice, 0, totale, iva, data("31/01/2024"), s);
            ASSERT_EQ(s.size(), static_cast<size_t>(forma.rate));
            qint64 somma = 0;
            for (const TScadenza &x : s) {
                const double cent = x.Importo * 100.0;
                EXPECT_NEAR(cent, std::round(cent), 1e-6) << x.Importo;
                somma += std::llround(cent);
            }
            EXPECT_EQ(somma, centesimi) << "rate " << forma.rate << " iva1 " << forma.ivaPrima << " soloIva "
                                        << forma.soloIva << " totale " << totale;
            if (forma.soloIva) {
                // The first installment is the VAT and what the split left over.
                EXPECT_LE(std::llabs(std::llround(s[0].Importo * 100) - centesimiIva), forma.rate);
            }
        }
    }
}

// ================================================================ the command

// The quiral program built with this test: QUIRAL_BIN, or bin/quiral of the
// build tree the test runs from.
QString programmaQuiral() {
    if (qEnvironmentVariableIsSet("QUIRAL_BIN")) return qEnvironmentVariable("QUIRAL_BIN");
    const QFileInfo test(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    return test.absolutePath() + QStringLiteral("/../../bin/quiral");
}

struct Esito {
    int codice;
    QStringList uscita, errori;
};

class ComandoCalcolaScadenze : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char nome[] = "test_calcolo";
            static char *argv[] = {nome, nullptr};
            app = new QCoreApplication(argc, argv);
        }
        dir = new QTemporaryDir;
        OpzioniCreaArchivio o;
        o.cartella = dir->path();
        MessaggiRegistrati m;
        const QString archivio = CreaArchivio(o, m);
        ASSERT_FALSE(archivio.isEmpty()) << m.testi().join(QLatin1Char('\n')).toStdString();
        // Embedded Firebird lets one process at a time open the file: the
        // rows are written and the attachment closed before quiral runs.
        db::Connection c;
        c.attach(archivio, QStringLiteral("SYSDBA"), passwordAmministratore(dir->path()));
        const QString sql = QStringLiteral(
            "INSERT INTO PAGAMENT (CODICE, DESCRIZIONE, DECORRENZA, GIORNODECORRENZA, NUMERORATE, "
            "DIFFGGRATA1DADECORR, INTERVALLOMESITRARATE, MESEESCLUSO1, TIPOESCLUSIONE1, GIORNOPOSTICIPO1, "
            "IVASUPRIMARATA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const QVariantList pagamenti[] = {
            {7, QStringLiteral("RiBa 30/60/90 FM"), 1, 0, 3, 30, 1, 0, 0, 0, 0},
            {8, QStringLiteral("Giorno 31"), 2, 31, 1, 0, 1, 0, 0, 0, 0},
            {9, QStringLiteral("Decorrenza sconosciuta"), 5, 0, 1, 0, 1, 0, 0, 0, 0},
            {10, QStringLiteral("Agosto al 10/09, IVA sulla prima"), 0, 0, 2, 30, 1, 8, 1, 10, 1},
        };
        for (const QVariantList &r : pagamenti) test::esegui(c, sql, r);
        c.detach();
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }

    static Esito esegui(QStringList argomenti, bool conInstallazione = true) {
        if (conInstallazione) argomenti << QStringLiteral("--installazione") << dir->path();
        QProcess p;
        p.start(programmaQuiral(), QStringList{QStringLiteral("calcola-scadenze")} + argomenti);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return {-1, {}, {QStringLiteral("quiral non ha terminato: ") + p.errorString()}};
        }
        const auto righeTesto = [](const QByteArray &b) {
            return QString::fromUtf8(b).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        };
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, righeTesto(p.readAllStandardOutput()),
                righeTesto(p.readAllStandardError())};
    }

    void SetUp() override {
        ASSERT_TRUE(QFileInfo(programmaQuiral()).isExecutable())
            << "quiral non trovato in " << programmaQuiral().toStdString() << " (QUIRAL_BIN)";
    }

    static QCoreApplication *app;
    static QTemporaryDir *dir;
};
QCoreApplication *ComandoCalcolaScadenze::app = nullptr;
QTemporaryDir *ComandoCalcolaScadenze::dir = nullptr;

TEST_F(ComandoCalcolaScadenze, PrintsTheInstallmentsFromTheDocumentDateOrTheStartDate) {
    const struct {
        QStringList argomenti;
        QStringList attese;
    } casi[] = {
        {{"--pagamento", "7", "--totale", "1000", "--iva", "180", "--data", "15/01/2024"},
         {"1;29/02/2024;333,34", "2;31/03/2024;333,33", "3;30/04/2024;333,33"}},
        // Amounts with decimal comma and thousands separator, our bank given.
        {{"--pagamento", "7", "--totale", "1.234,56", "--iva", "222,56", "--decorrenza", "31/10/2024", "--ns-banca",
          "3"},
         {"1;30/11/2024;411,52", "2;31/12/2024;411,52", "3;31/01/2025;411,52"}},
        // A start date that is not a month end is taken as it is.
        {{"--pagamento", "7", "--totale", "100", "--iva", "0", "--decorrenza", "15/01/2024"},
         {"1;15/02/2024;33,34", "2;15/03/2024;33,33", "3;15/04/2024;33,33"}},
        {{"--pagamento", "10", "--totale", "12200", "--iva", "2200", "--data", "15/06/2024", "--utente", "2"},
         {"1;15/07/2024;7200,00", "2;10/09/2024;5000,00"}},
        {{"--pagamento", "7", "--totale", "-100", "--iva", "0", "--data", "01/01/2024"},
         {"1;29/02/2024;-33,34", "2;31/03/2024;-33,33", "3;30/04/2024;-33,33"}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.argomenti.join(QLatin1Char(' ')).toStdString());
        const Esito e = esegui(c.argomenti);
        EXPECT_EQ(e.codice, 0) << e.errori.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(e.uscita, c.attese);
        EXPECT_TRUE(e.errori.isEmpty()) << e.errori.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(ComandoCalcolaScadenze, FailuresPrintTheirTextAndExitWithOne) {
    const struct {
        QStringList argomenti;
        QString errore;
    } casi[] = {
        // Unknown terms give no start date from the document date.
        {{"--pagamento", "99", "--totale", "100", "--iva", "0", "--data", "15/01/2024"},
         QStringLiteral("Impossibile stabilire la data decorrenza")},
        {{"--pagamento", "99", "--totale", "100", "--iva", "0", "--decorrenza", "15/01/2024"},
         QStringLiteral("Pagamento 99 non riconosciuto")},
        {{"--pagamento", "8", "--totale", "100", "--iva", "0", "--data", "15/04/2024"},
         QStringLiteral("Data non valida: 31/04/2024")},
        {{"--pagamento", "9", "--totale", "100", "--iva", "0", "--data", "15/04/2024"},
         QStringLiteral("Impossibile stabilire la data decorrenza")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.argomenti.join(QLatin1Char(' ')).toStdString());
        const Esito e = esegui(c.argomenti);
        EXPECT_EQ(e.codice, 1);
        EXPECT_TRUE(e.uscita.isEmpty()) << e.uscita.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(e.errori, QStringList{c.errore});
    }

    const Esito senza = esegui({"--pagamento", "7", "--totale", "100", "--iva", "0", "--data", "15/01/2024",
                                "--installazione", dir->path() + QStringLiteral("/manca")},
                               false);
    EXPECT_EQ(senza.codice, 1);
    EXPECT_TRUE(senza.uscita.isEmpty());
    EXPECT_FALSE(senza.errori.isEmpty());
}

TEST_F(ComandoCalcolaScadenze, WrongUsageExitsWithTwoAndTheUsageLine) {
    const QStringList casi[] = {
        {},
        {"--pagamento", "7", "--totale", "100", "--iva", "0"},
        {"--pagamento", "7", "--totale", "100", "--iva", "0", "--data", "15/01/2024", "--decorrenza", "15/01/2024"},
        {"--totale", "100", "--iva", "0", "--data", "15/01/2024"},
        {"--pagamento", "7", "--iva", "0", "--data", "15/01/2024"},
        {"--pagamento", "7", "--totale", "100", "--data", "15/01/2024"},
        {"--pagamento", "sette", "--totale", "100", "--iva", "0", "--data", "15/01/2024"},
        {"--pagamento", "7", "--totale", "100.50", "--iva", "0", "--data", "15/01/2024"},
        {"--pagamento", "7", "--totale", "100,005", "--iva", "0", "--data", "15/01/2024"},
        {"--pagamento", "7", "--totale", "100", "--iva", "x", "--data", "15/01/2024"},
        {"--pagamento", "7", "--totale", "100", "--iva", "0", "--data", "31/02/2024"},
        {"--pagamento", "7", "--totale", "100", "--iva", "0", "--decorrenza", "2024-01-15"},
        {"--pagamento", "7", "--totale", "100", "--iva", "0", "--data", "15/01/2024", "--ns-banca", "B"},
        {"--pagamento", "7", "--totale", "100", "--iva", "0", "--data", "15/01/2024", "--sconosciuta", "1"},
        {"--pagamento", "7", "--totale", "100", "--iva", "0", "--data", "15/01/2024", "avanzo"},
        {"--pagamento", "7", "--totale", "100", "--iva", "0", "--data"},
    };
    for (const QStringList &argomenti : casi) {
        SCOPED_TRACE(argomenti.join(QLatin1Char(' ')).toStdString());
        const Esito e = esegui(argomenti);
        EXPECT_EQ(e.codice, 2);
        EXPECT_TRUE(e.uscita.isEmpty());
        ASSERT_FALSE(e.errori.isEmpty());
        EXPECT_TRUE(e.errori.last().startsWith(QStringLiteral("Uso: quiral calcola-scadenze --pagamento CODICE")))
            << e.errori.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
