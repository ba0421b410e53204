/*
 * Fills an empty company archive with a fixed, repeatable set of demo data. It writes parameters,
 * chart of accounts, VAT codes, payment terms, causali, numbering lines, banks, customers and
 * suppliers, payment causali, reminder texts, contact lines, sales and purchase invoices, and
 * orders. RiempiDittaDemo builds one Riempimento, whose esegui runs these steps in a fixed order
 * inside a single transaction committed at the end, reporting progress through the callback. Every
 * random choice comes from one Casuale seeded with kSeme, so the same code and the same oggi give
 * the same data. The check-character helpers make the tax codes carry correct check characters,
 * and the bank coordinates come from the IBAN module. Rows are written through Inserimento, one
 * prepared INSERT per table.
 */
#include "Demo.h"

#include <Connection.h>
#include <DbError.h>
#include <Formati.h>
#include <VerificaIban.h>
#include <Statement.h>
#include <Transaction.h>

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Deterministic choices
// ---------------------------------------------------------------------------

// splitmix64: the same seed gives the same sequence on every platform, which
// the standard distributions do not promise.
class Casuale {
public:
    // The seed is the whole state. Each prossimo advances it by a fixed step and mixes the result,
    // so two Casuale built with the same seed give identical sequences.
    explicit Casuale(quint64 seme) : stato_(seme) {}
    quint64 prossimo() {
        quint64 z = (stato_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Returns 0 to n−1 by modulo. For n of 0 or 1 it returns 0 without calling prossimo, so such a
    // call leaves the sequence where it was.
    int sotto(int n) { return n <= 1 ? 0 : static_cast<int>(prossimo() % static_cast<quint64>(n)); }
    // Both ends are included: tra(1, 40) gives 1 to 40, and tra(5, 5) always gives 5 without
    // drawing.
    int tra(int minimo, int massimo) { return minimo + sotto(massimo - minimo + 1); }
    // Holds when the draw of 0–99 is below p, so percento(15) is true for draws 0 to 14 and
    // percento(0) is never true.
    bool percento(int p) { return sotto(100) < p; }
    // n decimal digits, each drawn separately, with leading zeros kept, so the length is always
    // exactly n.
    QString cifre(int n) {
        QString s;
        for (int i = 0; i < n; ++i) s += QChar(u'0' + sotto(10));
        return s;
    }
    // Index drawn with the given weights.
    int pesato(const std::vector<int> &pesi) {
        // Weights {60, 30, 7, 3} total 100: a draw of 0–59 gives index 0, 60–89 gives 1, 90–96
        // gives 2 and 97–99 gives 3. With all weights zero the draw is 0, and the loop falls
        // through to the last index.
        int totale = 0;
        for (int p : pesi) totale += p;
        int r = sotto(totale);
        for (size_t i = 0; i < pesi.size(); ++i) {
            if (r < pesi[i]) return static_cast<int>(i);
            r -= pesi[i];
        }
        return static_cast<int>(pesi.size()) - 1;
    }

private:
    quint64 stato_;
};

// Changing the seed, or the order or number of draws anywhere in Riempimento, changes every value
// drawn after that point.
constexpr quint64 kSeme = 0x51A7D0C5EED2024ULL;

// ---------------------------------------------------------------------------
// Italian check characters
// ---------------------------------------------------------------------------

// Partita IVA: the eleventh digit checks the first ten (odd positions as
// they are, even positions doubled with 9 taken off above 9).
QString conCifraControlloPI(const QString &dieci) {
    // Needs at least ten digits. For "1234567890" the digits at i = 0, 2, 4, 6, 8 add 1+3+5+7+9 =
    // 25. The digits at odd i double to 4, 8, 12→3, 16→7 and 0, adding 22. The total of 47 gives
    // the check digit (10 − 7) % 10 = 3, so the result is "12345678903".
    int somma = 0;
    for (int i = 0; i < 10; ++i) {
        int c = dieci.at(i).digitValue();
        if (i % 2 == 1) {
            c *= 2;
            if (c > 9) c -= 9;
        }
        somma += c;
    }
    return dieci + QChar(u'0' + (10 - somma % 10) % 10);
}

// The odd/even letter tables shared by the codice fiscale and the CIN of the
// bank coordinates: a digit counts as the letter in the same place.
QChar carattereDiControllo(const QString &testo) {
    // The text must hold only digits and uppercase A–Z, since a digit d and the d-th letter after
    // A share an index: 3 and D both give 3. Characters at even i (1st, 3rd, 5th place) are looked
    // up in kDispari, and the others add their index. The total modulo 26 picks the letter, so a
    // total of 53 gives B.
    static constexpr std::array<int, 26> kDispari = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                                     20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    int somma = 0;
    for (int i = 0; i < testo.size(); ++i) {
        const QChar c = testo.at(i);
        const int indice = c.isDigit() ? c.digitValue() : c.toLatin1() - 'A';
        somma += (i % 2 == 0) ? kDispari[static_cast<size_t>(indice)] : indice;
    }
    return QChar(u'A' + somma % 26);
}

// Bank coordinates built by the IBAN module; the demo data are fixed, so a
// refusal there is a fault of this file.
QString cinBancario(const QString &abi, const QString &cab, const QString &conto) {
    // An empty CIN from CalcolaCIN is taken as a refusal and raised as std::logic_error, which
    // stops the whole fill.
    const QString cin = CalcolaCIN(abi, cab, conto);
    if (cin.isEmpty()) throw std::logic_error("coordinate bancarie non valide");
    return cin;
}

// As with the CIN, an empty IBAN is turned into std::logic_error rather than written.
QString ibanItaliano(const QString &abi, const QString &cab, const QString &conto) {
    const QString iban = CostruisciIBANItaliano(abi, cab, conto);
    if (iban.isEmpty()) throw std::logic_error("coordinate bancarie non valide");
    return iban;
}

// Uppercases, then keeps only A–Z: "l'età" gives "LET", because the apostrophe and the accented
// letter are dropped.
QString soloLettere(const QString &s) {
    QString r;
    for (const QChar c : s.toUpper())
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) r += c;
    return r;
}

// Consonants first, then vowels, then X as padding: "Eva" gives "VEA" and "Al" gives "LAX". For a
// first name with four or more consonants, the 1st, 3rd and 4th are used instead. So the
// consonants BCDF give "BDF" in a name but "BCD" in a surname.
QString trePerCodice(const QString &parola, bool nome) {
    QString consonanti, vocali;
    for (const QChar c : soloLettere(parola)) (QStringLiteral("AEIOU").contains(c) ? vocali : consonanti) += c;
    if (nome && consonanti.size() >= 4) return QString(consonanti.at(0)) + consonanti.at(2) + consonanti.at(3);
    return (consonanti + vocali + QStringLiteral("XXX")).left(3);
}

// Built from three letters of the surname and three of the name, two digits of the year, a month
// letter, the day, and the town code. The check character is computed over those fifteen
// characters.
QString codiceFiscalePersona(const QString &cognome, const QString &nome, bool femmina, const QDate &nascita,
                             const QString &belfiore) {
    static const QString kMesi = QStringLiteral("ABCDEHLMPRST");
    QString cf = trePerCodice(cognome, false) + trePerCodice(nome, true);
    // The year modulo 100, padded to two digits, so a year ending in 05 gives "05".
    cf += QStringLiteral("%1").arg(nascita.year() % 100, 2, 10, QLatin1Char('0'));
    // kMesi is read by position: month 1 takes its first letter, month 12 its last.
    cf += kMesi.at(nascita.month() - 1);
    // Day 5 gives "05" for a man and "45" for a woman; days run up to 28 here, so the values stay
    // two digits.
    cf += QStringLiteral("%1").arg(nascita.day() + (femmina ? 40 : 0), 2, 10, QLatin1Char('0'));
    cf += belfiore;
    return cf + carattereDiControllo(cf);
}

// ---------------------------------------------------------------------------
// Fixed data of the company
// ---------------------------------------------------------------------------

struct Comune {
    // Looked up by exact name; nome must match the spelling used in the bank, customer and
    // supplier lists.
    const char *nome;
    const char *cap;
    const char *provincia;
    // Three digits that become the last three of the ten-digit base of every VAT number drawn for
    // this town.
    const char *ufficioIva; // province code in the VAT number
    // Appended unchanged to the personal tax code before its check character is computed.
    const char *belfiore;
    // Branch codes in this town are built from this base: nostreBanche adds 1 + bank index, and
    // sportello adds 1 to 40, padded to five digits. For example, 20400 + 7 gives "20407".
    int cabBase;
};

// Every town named below must appear here, or comune throws std::logic_error and the fill stops.
constexpr Comune kComuni[] = {
    {"Monza", "20900", "MB", "108", "F704", 20400},   {"Milano", "20121", "MI", "015", "F205", 1600},
    {"Bergamo", "24121", "BG", "016", "A794", 11100}, {"Brescia", "25121", "BS", "017", "B157", 11200},
    {"Como", "22100", "CO", "013", "C933", 10900},    {"Varese", "21100", "VA", "012", "L682", 10800},
    {"Lecco", "23900", "LC", "097", "E507", 22900},   {"Torino", "10121", "TO", "001", "L219", 1000},
    {"Genova", "16121", "GE", "010", "D969", 1400},   {"Verona", "37121", "VR", "023", "L781", 11700},
    {"Padova", "35121", "PD", "028", "G224", 12100},  {"Venezia", "30121", "VE", "027", "L736", 2000},
    {"Bologna", "40121", "BO", "037", "A944", 2400},  {"Modena", "41121", "MO", "036", "F257", 12900},
    {"Parma", "43121", "PR", "034", "G337", 12700},   {"Firenze", "50123", "FI", "048", "D612", 2800},
    {"Roma", "00185", "RM", "058", "H501", 3200},     {"Napoli", "80133", "NA", "063", "F839", 3400},
    {"Bari", "70121", "BA", "072", "A662", 4000},     {"Palermo", "90133", "PA", "082", "G273", 4600},
    {"Cremona", "26100", "CR", "019", "D150", 11400}, {"Pavia", "27100", "PV", "018", "G388", 11300},
    {"Lodi", "26900", "LO", "098", "E648", 20300},    {"Treviso", "31100", "TV", "026", "L407", 12000},
    {"Vicenza", "36100", "VI", "024", "L840", 11800},
};

// A linear search by name; an unknown town is treated as a fault of this file's data and throws
// std::logic_error.
const Comune &comune(std::string_view nome) {
    for (const Comune &c : kComuni)
        if (nome == c.nome) return c;
    throw std::logic_error("comune sconosciuto");
}

// Each subject's address takes one of these, chosen uniformly, followed by a house number from 1
// to 180.
constexpr const char *kVie[] = {
    "Via Roma",
    "Via Giuseppe Garibaldi",
    "Corso Vittorio Emanuele II",
    "Via Dante Alighieri",
    "Viale dell'Industria",
    "Via Alessandro Manzoni",
    "Piazza della Libertà",
    "Via XX Settembre",
    "Via dell'Artigianato",
    "Via Giacomo Matteotti",
    "Via Cesare Battisti",
    "Via Guglielmo Marconi",
    "Via Antonio Gramsci",
    "Via Achille Grandi",
    "Via Leonardo da Vinci",
    "Via Enrico Fermi",
    "Viale Lombardia",
    "Via Nazionale",
    "Via Giuseppe Mazzini",
    "Via Camillo Benso di Cavour",
    "Via San Francesco d'Assisi",
    "Via Don Giovanni Minzoni",
    "Via Sant'Antonio",
    "Via Pietro Nenni",
};

struct BancaNota {
    const char *abi;
    const char *nome;
    // The weight of the bank when a branch is drawn for a customer or supplier; the weights here
    // add up to 112.
    int peso;
};

// Position matters: kNostreBanche and Sportello refer to a bank by its index in this array.
constexpr BancaNota kBanche[] = {
    {"03069", "Intesa Sanpaolo", 30},
    {"02008", "UniCredit", 20},
    {"05034", "Banco BPM", 14},
    {"01030", "Banca Monte dei Paschi di Siena", 6},
    {"05387", "BPER Banca", 8},
    {"06230", "Crédit Agricole Italia", 6},
    {"03111", "UBI Banca", 4},
    {"05696", "Banca Popolare di Sondrio", 5},
    {"08327", "Banca di Credito Cooperativo di Roma", 3},
    {"01005", "Banca Nazionale del Lavoro", 5},
    {"03032", "Credito Emiliano", 4},
    {"03440", "Banco di Desio e della Brianza", 4},
    {"07601", "Poste Italiane - BancoPosta", 3},
};

// Our own banks: the position in kBanche, the branch town, RiBa issuing,
// portfolio posting with remittance, charges of one unpaid bill.
struct NostraBanca {
    // An index into kBanche, not an ABI.
    int banca;
    const char *citta;
    bool emissioneRiba;
    bool giroEffetti;
    qint64 speseInsoluto;
};

// Entry i becomes bank code i + 1, account conto::banca(i) and insolvency causale 51 + i. Only the
// fifth entry does not issue RiBa, and only the third posts its portfolio with a transfer causale.
constexpr NostraBanca kNostreBanche[] = {
    {0, "Monza", true, false, 600},   {1, "Milano", true, false, 750},  {2, "Monza", true, true, 500},
    {4, "Bergamo", true, false, 650}, {5, "Milano", false, false, 800}, {7, "Lecco", true, false, 450},
};
// The loops over own banks and the accounts in pianoDeiConti both run to this count.
constexpr int kNumNostreBanche = static_cast<int>(std::size(kNostreBanche));

// Payment types.
enum TipoPag { kRimessa = 1, kRiba = 2, kBonifico = 3, kAssegno = 4, kSdd = 5 };

struct TipoPagamentoDemo {
    int codice;
    const char *descrizione;
    const char *regole;
};

// The codes equal the TipoPag values, and REGOLE is written as it stands; only the RiBa type says
// SI.
constexpr TipoPagamentoDemo kTipiPagamento[] = {
    {kRimessa, "Rimessa diretta", "TipoPagamentoRiba=NO"},
    {kRiba, "Ricevuta bancaria (Ri.Ba.)", "TipoPagamentoRiba=SI"},
    {kBonifico, "Bonifico bancario", "TipoPagamentoRiba=NO"},
    {kAssegno, "Assegno bancario", "TipoPagamentoRiba=NO"},
    {kSdd, "SEPA Direct Debit (SDD)", "TipoPagamentoRiba=NO"},
};

// A zero month means no exclusion; the values are written to the MESEESCLUSO, TIPOESCLUSIONE and
// GIORNOPOSTICIPO columns.
struct Esclusione {
    int mese = 0, tipo = 0, giorno = 0;
};

// Payment terms: each rule of the due-date calculator appears at least once.
struct PagamentoDemo {
    // Each field is written to the PAGAMENT column of the same meaning by condizioniPagamento; the
    // due-date start is also read by decorrenza below.
    int codice;
    const char *descrizione;
    int tipo;
    int decorrenza;
    int giornoDecorrenza;
    int giorniPrimaRata;
    int intervalloMesi;
    int rate;
    bool ivaPrimaRata = false;
    bool primaRataSoloIva = false;
    qint64 minimoRata = 0;
    bool richiedeConto = false;
    std::array<Esclusione, 3> esclusioni{};
    // Only a default: the pass at the end of pagamenti replaces it for every term with more than
    // one rate.
    const char *condizioni = "TP02";
    // Only a default: some terms set their own right after add, and every RiBa term is overwritten
    // afterwards.
    const char *modalita = "MP05";
    qint64 speseRata = 0;
};

// Built once, on first use, as a function-local static; codes 1 to 18 are what the customer and
// supplier lists refer to by number.
const std::vector<PagamentoDemo> &pagamenti() {
    static const std::vector<PagamentoDemo> p = [] {
        std::vector<PagamentoDemo> v;
        auto add = [&v](PagamentoDemo x) { v.push_back(x); };
        add({1, "Rimessa diretta vista fattura", kRimessa, 0, 0, 0, 0, 1});
        // The tweaks that follow an add change the term just added, through v.back().
        v.back().modalita = "MP01";
        add({2, "Bonifico bancario 30 gg d.f.", kBonifico, 0, 0, 30, 0, 1});
        add({3, "Ri.Ba. 30 gg d.f.f.m.", kRiba, 1, 0, 30, 0, 1});
        add({4, "Ri.Ba. 30/60 gg d.f.f.m.", kRiba, 1, 0, 30, 1, 2});
        add({5, "Ri.Ba. 30/60/90 gg f.m. escl. agosto e dicembre", kRiba, 1, 0, 30, 1, 3});
        v.back().esclusioni = {Esclusione{8, 1, 10}, Esclusione{12, 1, 10}, Esclusione{}};
        add({6, "Ri.Ba. 60 gg d.f.f.m.", kRiba, 1, 0, 60, 0, 1});
        add({7, "Bonifico bancario 60 gg d.f.", kBonifico, 0, 0, 60, 0, 1});
        add({8, "Ri.Ba. 30/60/90 gg d.f.f.m. IVA alla prima rata", kRiba, 1, 0, 30, 1, 3});
        v.back().ivaPrimaRata = true;
        add({9, "Ri.Ba. IVA a fine mese, saldo 30/60 gg f.m.", kRiba, 1, 0, 0, 1, 3});
        v.back().primaRataSoloIva = true;
        add({10, "Ri.Ba. 30/60/90/120 gg f.m. rata minima 500 euro", kRiba, 1, 0, 30, 1, 4});
        v.back().minimoRata = 50000;
        add({11, "Bonifico bancario 30/60 gg d.f.f.m.", kBonifico, 1, 0, 30, 1, 2});
        add({12, "Ri.Ba. 60/90 gg f.m., agosto a fine settembre", kRiba, 1, 0, 60, 1, 2});
        v.back().esclusioni = {Esclusione{8, 0, 0}, Esclusione{}, Esclusione{}};
        add({13, "Bonifico 45 gg d.f., scadenze di agosto al 25", kBonifico, 0, 0, 45, 0, 1});
        v.back().esclusioni = {Esclusione{8, 2, 25}, Esclusione{}, Esclusione{}};
        add({14, "SEPA Direct Debit 30 gg dal 15 del mese", kSdd, 2, 15, 30, 0, 1});
        v.back().richiedeConto = true;
        v.back().modalita = "MP19";
        add({15, "Rimessa diretta fine mese", kRimessa, 2, 0, 0, 0, 1});
        v.back().modalita = "MP01";
        add({16, "Ri.Ba. 30/60 gg f.m. escl. luglio, agosto e dic.", kRiba, 1, 0, 30, 1, 2});
        v.back().esclusioni = {Esclusione{7, 1, 10}, Esclusione{8, 0, 0}, Esclusione{12, 1, 10}};
        add({17, "Bonifico bancario 30/60/90 gg d.f.", kBonifico, 0, 0, 30, 1, 3});
        add({18, "Assegno bancario vista fattura", kAssegno, 0, 0, 0, 0, 1});
        v.back().modalita = "MP02";
        // Runs after all the adds, so it overrides them. Every term with more than one rate gets
        // TP01, and every RiBa term gets MP12 with 250 cents of charges per rate, whatever was set
        // before.
        for (PagamentoDemo &x : v) {
            if (x.rate > 1) x.condizioni = "TP01";
            if (x.tipo == kRiba) {
                x.modalita = "MP12";
                x.speseRata = 250;
            }
        }
        return v;
    }();
    return p;
}

// A linear search by code; a code missing from pagamenti() throws std::logic_error.
const PagamentoDemo &pagamento(int codice) {
    for (const PagamentoDemo &p : pagamenti())
        if (p.codice == codice) return p;
    throw std::logic_error("pagamento sconosciuto");
}

// Gives the start of the due dates for an invoice date. Value 1 gives the month's last day, value
// 2 the fixed day of the same month (or the last day when that is 0), and any other value the date
// itself. For term 14 and an invoice of the 20th, the result is the 15th of that month.
QDate decorrenza(const PagamentoDemo &p, const QDate &data) {
    const QDate fineMese(data.year(), data.month(), data.daysInMonth());
    switch (p.decorrenza) {
    case 1:
        return fineMese;
    case 2:
        // The fixed day must exist in the invoice's month for the QDate to be valid.
        return p.giornoDecorrenza <= 0 ? fineMese : QDate(data.year(), data.month(), p.giornoDecorrenza);
    default:
        return data;
    }
}

struct CodiceIvaDemo {
    int codice;
    // calcolaTotali takes the rate from here; 0 produces an exemption text on the invoice instead
    // of a tax amount.
    int aliquota; // percent, 0 for the codes without tax
    const char *ridotta;
    const char *estesa;
};

// The three codes at 0% carry no tax. Their short description, with commas turned into dots,
// becomes the ESENZIONE text on the invoice heads.
constexpr CodiceIvaDemo kCodiciIva[] = {
    {22, 22, "IVA 22%", "Aliquota IVA ordinaria 22%"},
    {10, 10, "IVA 10%", "Aliquota IVA ridotta 10%"},
    {4, 4, "IVA 4%", "Aliquota IVA minima 4%"},
    {81, 0, "Esente art. 10 DPR 633/72", "N4 - Operazione esente ai sensi dell'art. 10 del D.P.R. 633/1972"},
    {82, 0, "Non imp. art. 8, c.1 lett. c DPR 633/72",
     "N3.5 - Non imponibile a seguito di dichiarazione d'intento (art. 8, c. 1, lett. c)"},
    {83, 0, "Escluso art. 15 DPR 633/72", "N1 - Escluso ex art. 15 del D.P.R. 633/1972"},
};

// A linear search by code; a code missing from kCodiciIva throws std::logic_error.
const CodiceIvaDemo &codiceIva(int codice) {
    for (const CodiceIvaDemo &c : kCodiciIva)
        if (c.codice == codice) return c;
    throw std::logic_error("codice IVA sconosciuto");
}

// Catalogue. Categories: V fasteners, U tools, E electrical, I plumbing,
// C paints, D protective wear, M building, K equipment, L lighting,
// P pumps, B books, S services.
struct Articolo {
    const char *codice;
    const char *descrizione;
    qint64 prezzo; // cents
    // A VAT code of kCodiciIva, not a rate, although the two coincide for 22, 10 and 4.
    int iva;
    char categoria;
    // The upper bound of the quantity drawn for a sold line, before any restocking multiplier.
    int qtaMassima;
};

// Categories drive articoloDiCategorie. LIBRO-SIC is the only article at code 4 and is also taken
// directly by its code.
constexpr Articolo kArticoli[] = {
    {"VT-M8X40", "Viti TE zincate M8x40 (conf. 100 pz)", 1250, 22, 'V', 40},
    {"BUL-M10", "Bulloni classe 8.8 M10x60 (conf. 50 pz)", 1890, 22, 'V', 30},
    {"TAS-FIS8", "Tasselli in nylon 8 mm (conf. 100 pz)", 640, 22, 'V', 50},
    {"RON-M8", "Rondelle piane zincate M8 (conf. 200 pz)", 590, 22, 'V', 40},
    {"TRAP-18V", "Trapano avvitatore a batteria 18V", 14900, 22, 'U', 4},
    {"SMER-125", "Smerigliatrice angolare 125 mm 900W", 8990, 22, 'U', 4},
    {"DISC-125", "Dischi da taglio inox 125 mm (conf. 10 pz)", 1450, 22, 'U', 30},
    {"MOLA-200", "Mola da banco 200 mm", 11900, 22, 'U', 2},
    {"SET-CHIAVI", "Set chiavi combinate 6-32 mm (22 pz)", 5400, 22, 'U', 5},
    {"NAS-PVC19", "Nastro isolante PVC 19 mm (conf. 10 rotoli)", 790, 22, 'E', 40},
    {"CAVO-3G15", "Cavo FG16OR16 3G1,5 (matassa 100 m)", 7800, 22, 'E', 10},
    {"INT-MAG16", "Interruttore magnetotermico 16A", 1480, 22, 'E', 24},
    {"QUAD-12M", "Quadro elettrico 12 moduli IP65", 3800, 22, 'E', 8},
    {"TUBO-MS20", "Tubo multistrato 20x2 (rotolo 100 m)", 16500, 22, 'I', 5},
    {"RAC-OTT12", "Raccordi in ottone da 1/2 pollice (conf. 10 pz)", 2340, 22, 'I', 20},
    {"VALV-SF34", "Valvola a sfera da 3/4 pollice", 860, 22, 'I', 30},
    {"SIL-TRASP", "Silicone acetico trasparente 280 ml", 420, 22, 'I', 48},
    {"VERN-ANT", "Antiruggine grigia 2,5 l", 2490, 22, 'C', 12},
    {"PENN-50", "Pennelli professionali 50 mm (conf. 12 pz)", 1950, 22, 'C', 10},
    {"SCHIU-PU", "Schiuma poliuretanica 750 ml", 710, 22, 'C', 36},
    {"DILU-NIT", "Diluente nitro 5 l", 1750, 22, 'C', 12},
    {"GUANT-NIT", "Guanti in nitrile (conf. 100 pz)", 980, 22, 'D', 30},
    {"SCARP-S3", "Scarpe antinfortunistiche S3", 6400, 22, 'D', 12},
    {"CASC-397", "Elmetto di protezione EN 397", 1120, 22, 'D', 20},
    {"OCCH-166", "Occhiali di protezione EN 166", 680, 22, 'D', 30},
    {"SACC-CEM", "Cemento Portland 32,5 R (sacco 25 kg)", 690, 22, 'M', 80},
    {"PIAS-3060", "Piastrelle in gres porcellanato 30x60 (mq)", 2150, 22, 'M', 60},
    {"COLLA-C2", "Adesivo cementizio C2TE (sacco 25 kg)", 1390, 22, 'M', 40},
    {"COMPR-50", "Compressore d'aria 50 l 2 HP", 21900, 22, 'K', 2},
    {"CARR-150", "Carrello portapacchi 150 kg", 9500, 22, 'K', 3},
    {"SCAL-5G", "Scala in alluminio 5 gradini", 6900, 22, 'K', 4},
    {"LAMP-LED10", "Lampade LED E27 10W (conf. 10 pz)", 2900, 22, 'L', 20},
    {"PLAF-LED36", "Plafoniera LED stagna 36W", 3250, 22, 'L', 16},
    {"FARO-LED50", "Proiettore LED 50W IP65", 2700, 22, 'L', 10},
    {"POMP-SOM", "Pompa sommersa acque chiare 0,75 kW", 18900, 22, 'P', 2},
    {"POMP-AUT", "Gruppo autoclave con vaso da 24 l", 24500, 22, 'P', 2},
    {"LIBRO-SIC", "Manuale di sicurezza sui luoghi di lavoro (volume)", 2800, 4, 'B', 5},
};

// Looks an article up by its code; an unknown code throws std::logic_error.
const Articolo &articolo(std::string_view codice) {
    for (const Articolo &a : kArticoli)
        if (codice == a.codice) return a;
    throw std::logic_error("articolo sconosciuto");
}

// Customers and suppliers. Kind: S company, D sole trader (VAT number and a
// personal tax code), P private person, E condominium (numeric tax code only).
struct Soggetto {
    // One of S, D, P or E; it decides which tax numbers nuovaAnagrafica draws.
    char tipo;
    const char *ragSoc;
    const char *citta;
    // A term code of pagamenti(), copied to the subject and to every document made for it.
    int pagamento;
    // Used only for D and P, as the source of the personal tax code; a private person's mail
    // address is also built from these.
    const char *cognome = nullptr;
    const char *nome = nullptr;
    bool femmina = false;
};

const std::vector<Soggetto> &clientiDemo() {
    // Position counts. Customer i gets code C followed by i + 1 on five digits, and account 04001
    // followed by i + 1 on six digits. anagrafiche also links entries 13 and 25 to entries 11 and
    // 3 by position.
    static const std::vector<Soggetto> c = {
        {'S', "Dell'Acqua Impianti S.r.l.", "Monza", 5},
        {'S', "Edilizia D'Angelo S.n.c. di D'Angelo Marco & C.", "Milano", 4},
        {'S', "Brianza Serramenti S.r.l.", "Monza", 5},
        {'S', "Officine Meccaniche Colombo S.p.A.", "Milano", 10},
        {'S', "Termoidraulica Fumagalli S.n.c.", "Lecco", 3},
        {'S', "Elettroforniture Lombarde S.r.l.", "Bergamo", 8},
        {'S', "Costruzioni Sant'Ambrogio S.r.l.", "Milano", 9},
        {'S', "Carpenteria Metallica Brambilla S.r.l.", "Monza", 6},
        {'S', "Falegnameria L'Artigiano S.a.s. di Villa Paolo & C.", "Como", 4},
        {'S', "Idrotermica Ghezzi S.r.l.", "Varese", 12},
        {'S', "Autofficina Mariani S.n.c.", "Monza", 2},
        {'S', "Galbiati Costruzioni S.r.l.", "Lecco", 16},
        {'S', "Tecnoimpianti Bergamaschi S.r.l.", "Bergamo", 5},
        {'S', "Nuova Edil Lario S.r.l.", "Como", 11},
        {'S', "Meccanica di Precisione Rota S.p.A.", "Brescia", 10},
        {'S', "Giardini & Verde Cattaneo S.a.s.", "Monza", 3},
        {'S', "Hotel Bellavista S.r.l.", "Como", 7},
        {'S', "Ristorante all'Antica Corte S.n.c.", "Bergamo", 1},
        {'E', "Condominio Le Magnolie", "Monza", 13},
        {'S', "Cooperativa Sociale Il Girasole", "Milano", 2},
        {'S', "Vetreria Artistica Muranese S.r.l.", "Venezia", 5},
        {'S', "Agricola Colli Berici S.s.", "Vicenza", 17},
        {'S', "Frigotecnica Emiliana S.r.l.", "Bologna", 4},
        {'S', "Ceramiche Sassuolo Export S.p.A.", "Modena", 10},
        {'S', "Pastificio dell'Emilia S.r.l.", "Parma", 6},
        {'S', "Manutenzioni Industriali Piemonte S.r.l.", "Torino", 5},
        {'S', "Cantieri Navali Liguri S.r.l.", "Genova", 8},
        {'S', "Tipografia Veronese S.n.c.", "Verona", 3},
        {'S', "Serramenti Padovani S.r.l.", "Padova", 12},
        {'S', "Arredamenti Fiorentini S.r.l.", "Firenze", 4},
        {'S', "Impianti Elettrici Romani S.r.l.", "Roma", 7},
        {'S', "Forniture Ospedaliere Partenopee S.p.A.", "Napoli", 11},
        {'S', "Oleificio Pugliese S.r.l.", "Bari", 6},
        {'S', "Edil Sicula Costruzioni S.r.l.", "Palermo", 16},
        {'S', "Lattoneria Cremonese S.n.c.", "Cremona", 3},
        {'S', "Logistica Pavese S.r.l.", "Pavia", 2},
        {'S', "Autotrasporti Lodigiani S.r.l.", "Lodi", 9},
        {'S', "Caseificio Trevigiano Soc. Coop.", "Treviso", 5},
        {'S', "Centro Revisioni Monza S.r.l.", "Monza", 14},
        {'S', "Palestra Fitness Point S.s.d. a r.l.", "Monza", 18},
        {'D', "Ferramenta Rossi di Rossi Mario", "Monza", 3, "Rossi", "Mario"},
        {'D', "Idraulica Bianchi di Bianchi Luca", "Milano", 4, "Bianchi", "Luca"},
        {'D', "Elettricista Ferrari Giovanni", "Bergamo", 1, "Ferrari", "Giovanni"},
        {'D', "Pittura e Decori di Esposito Anna", "Napoli", 15, "Esposito", "Anna", true},
        {'D', "Giardinaggio Ricci Stefano", "Como", 3, "Ricci", "Stefano"},
        {'D', "D'Amico Francesca - Restauro Mobili", "Firenze", 2, "D'Amico", "Francesca", true},
        {'D', "Fabbro Marino Giuseppe", "Lecco", 6, "Marino", "Giuseppe"},
        {'D', "Studio Tecnico Geom. Conti Andrea", "Monza", 7, "Conti", "Andrea"},
        {'D', "Lo Russo Antonio - Impianti Termici", "Torino", 5, "Lo Russo", "Antonio"},
        {'D', "Riva Chiara - Interior Design", "Milano", 2, "Riva", "Chiara", true},
        {'P', "Sala Roberto", "Monza", 1, "Sala", "Roberto"},
        {'P', "Mauri Elena", "Lecco", 15, "Mauri", "Elena", true},
        {'P', "Dell'Orto Paolo", "Como", 2, "Dell'Orto", "Paolo"},
        {'P', "Vitali Giulia", "Milano", 14, "Vitali", "Giulia", true},
        {'P', "Pellegrini Alessandro", "Monza", 1, "Pellegrini", "Alessandro"},
        {'P', "Santoro Maria", "Varese", 15, "Santoro", "Maria", true},
    };
    return c;
}

// Supplier kinds in 'categorie': goods categories of the catalogue, or
// T transport, N energy, F telephone, R vehicle rental, X professional,
// A insurance, O forklift repairs, Q stationery.
struct Fornitore {
    Soggetto soggetto;
    // Category letters; only the first one decides the counterpart account and which kind of
    // purchase invoices the supplier gets.
    const char *categorie;
};

const std::vector<Fornitore> &fornitoriDemo() {
    // Order gives the codes F00001 onward and account numbers under 10001; moving an entry changes
    // its code and the random values it draws.
    static const std::vector<Fornitore> f = {
        {{'S', "Viterie Lombarde Industriali S.p.A.", "Milano", 7}, "V"},
        {{'S', "Utensileria Professionale Bresciana S.r.l.", "Brescia", 6}, "U"},
        {{'S', "Elettrocavi del Nord S.r.l.", "Bergamo", 4}, "E"},
        {{'S', "Idrosanitaria Veneta S.p.A.", "Padova", 11}, "IP"},
        {{'S', "Colorificio San Marco S.r.l.", "Venezia", 2}, "C"},
        {{'S', "Antinfortunistica Piemontese S.r.l.", "Torino", 3}, "DB"},
        {{'S', "Materiali Edili D'Alessandro S.r.l.", "Roma", 7}, "M"},
        {{'S', "Compressori Emiliani S.p.A.", "Bologna", 17}, "K"},
        {{'S', "Illuminotecnica Comasca S.r.l.", "Como", 11}, "L"},
        {{'S', "Pompe e Motori Varesini S.r.l.", "Varese", 12}, "P"},
        {{'S', "Trasporti Celeri Brianza S.r.l.", "Monza", 2}, "T"},
        {{'S', "Ceramiche e Pavimenti Sassolesi S.p.A.", "Modena", 5}, "M"},
        {{'S', "Energia Lombarda Servizi S.p.A.", "Milano", 14}, "N"},
        {{'S', "Telefonia e Reti Italia S.p.A.", "Roma", 14}, "F"},
        {{'S', "Autonoleggio Dell'Orto S.r.l.", "Como", 14}, "R"},
        {{'D', "Studio Commercialista Dott. Galli Marco", "Monza", 2, "Galli", "Marco"}, "X"},
        {{'D', "Avv. Moretti Laura - Studio Legale", "Milano", 2, "Moretti", "Laura", true}, "X"},
        {{'D', "Ing. Fontana Davide - Consulenze Sicurezza", "Lecco", 2, "Fontana", "Davide"}, "X"},
        {{'S', "Assicurazioni Brokers Associati S.r.l.", "Milano", 1}, "A"},
        {{'S', "Officina Carrelli Sironi S.n.c.", "Monza", 1}, "O"},
        {{'S', "L'Ufficio Moderno S.r.l.", "Monza", 2}, "Q"},
        {{'S', "Forniture Industriali Brianzole S.r.l.", "Monza", 3}, "VUE"},
    };
    return f;
}

// Goods suppliers are those whose first category is one of the catalogue's.
bool vendeMerci(const char *categorie) {
    // Categories "VUE" and "DB" qualify by their first letter, while "T" and "X" do not.
    return std::string_view("VUEICDMKLPB").find(categorie[0]) != std::string_view::npos;
}

// Chart of accounts: mastro (2 digits), conto (5) and sottoconto (11).
namespace conto {
// kClienti, kBanche and kFornitori are five-digit conti; sottoconto numbers one account under them
// for each subject or bank.
const QString kClienti = QStringLiteral("04001");
const QString kEffettiIncasso = QStringLiteral("04002000001");
const QString kEffettiSbf = QStringLiteral("04002000002");
const QString kIvaCredito = QStringLiteral("04003000001");
const QString kBanche = QStringLiteral("05001");
const QString kCassa = QStringLiteral("05002000001");
const QString kFornitori = QStringLiteral("10001");
const QString kIvaDebito = QStringLiteral("10002000001");
const QString kRitenute = QStringLiteral("10002000002");
const QString kAcquistiMerci = QStringLiteral("20001000001");
const QString kConsulenze = QStringLiteral("20002000001");
const QString kTrasporti = QStringLiteral("20002000002");
const QString kUtenze = QStringLiteral("20002000003");
const QString kNoleggi = QStringLiteral("20002000004");
const QString kAssicurazioni = QStringLiteral("20002000005");
const QString kManutenzioni = QStringLiteral("20002000006");
const QString kCancelleria = QStringLiteral("20002000007");
const QString kSpeseBancarie = QStringLiteral("20003000001");
const QString kInteressiPassivi = QStringLiteral("20003000002");
const QString kVenditeMerci = QStringLiteral("30001000001");
const QString kRicaviServizi = QStringLiteral("30001000002");
const QString kRecuperoSpese = QStringLiteral("30002000001");
const QString kArrotondamenti = QStringLiteral("30002000002");

// The parent plus n on six digits: sottoconto(kClienti, 3) gives "04001000003".
QString sottoconto(const QString &contoPadre, int n) {
    return contoPadre + QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}
// Bank index i gets n = i + 1, so banca(0) is "05001000001".
QString banca(int i) { return sottoconto(kBanche, i + 1); }
} // namespace conto

// Accounting causali codes.
namespace causale {
// The codes written by causali(). ContabilitaDemo reads 1, 11, 21 and 60 by number, and payment
// causali refer to these codes.
constexpr int kFatturaVendita = 1, kNotaCreditoCliente = 2, kFatturaAcquisto = 11, kNotaCreditoFornitore = 12,
              kFatturaProfessionista = 13, kIncassoContanti = 20, kIncassoIntesa = 21, kIncassoUnicredit = 22,
              kRibaPortafoglio = 23, kIncassoBpm = 24, kPagamentoIntesa = 30, kPagamentoContanti = 31,
              kPagamentoUnicredit = 32, kGiroEffettiBpm = 40, kSpeseBancarie = 60;
// Bank indexes 0 to 5 give causali 51 to 56, one per own bank and below 60.
int insoluto(int banca) { return 51 + banca; }
} // namespace causale

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

// One prepared INSERT with a named parameter per column. Columns left unset
// for a row are written as NULL; texts have their apostrophes stored as the
// acute accent and an empty text is NULL.
class Inserimento {
public:
    // Each column is bound to ":column" unless espressioni gives an SQL expression for it, such as
    // a generator call. The statement is prepared once and reused for every row.
    Inserimento(db::Connection &c, db::Transaction &t, const QString &tabella, const QStringList &colonne,
                const QHash<QString, QString> &espressioni = {})
        : q_(c, t) {
        QStringList valori;
        // A column given as an expression takes no parameter, so setting it by name would not
        // match any.
        for (const QString &col : colonne) valori << espressioni.value(col, QLatin1Char(':') + col);
        q_.prepare(QStringLiteral("INSERT INTO %1 (%2)\nVALUES (%3)")
                       .arg(tabella, colonne.join(QLatin1Char(',')), valori.join(QLatin1Char(','))));
    }
    Inserimento &testo(const QString &col, const QString &v) {
        if (v.isEmpty())
            q_.setNull(col);
        else
            q_.set(col, formati::apiciInAccenti(v));
        return *this;
    }
    Inserimento &intero(const QString &col, qint64 v) {
        q_.set(col, v);
        return *this;
    }
    // Zero writes NULL, as for a subject with no own bank or a causale with no register.
    Inserimento &interoONull(const QString &col, qint64 v) {
        if (v == 0)
            q_.setNull(col);
        else
            q_.set(col, v);
        return *this;
    }
    // The cents become a Centesimi value before binding, so the amount does not go through
    // formati.
    Inserimento &importo(const QString &col, qint64 centesimi) {
        q_.set(col, Centesimi(centesimi));
        return *this;
    }
    Inserimento &importoONull(const QString &col, qint64 centesimi) {
        if (centesimi == 0)
            q_.setNull(col);
        else
            q_.set(col, Centesimi(centesimi));
        return *this;
    }
    Inserimento &data(const QString &col, const QDate &d) {
        q_.set(col, d); // an invalid date is NULL
        return *this;
    }
    // Parameters are cleared after each row, so a column set for one row is NULL in the next
    // unless set again. The optional charge columns of causaliPagamento rely on this.
    void esegui() {
        q_.execute();
        q_.clearParametri();
    }

private:
    db::Statement q_;
};

struct RigaDoc {
    QString articolo;
    QString descrizione;
    // Quantities are whole units; the restocking lines multiply the drawn quantity.
    qint64 quantita = 1;
    qint64 prezzo = 0; // cents
    int iva = 22;
    // Quantity times unit price in cents: 3 at 1250 gives 3750.
    qint64 importo() const { return quantita * prezzo; }
};

struct Documento {
    QDate data;
    // Sorting by date, then by this value, makes numbering repeatable for documents on the same
    // day.
    int progressivo = 0; // order of creation, breaks ties of the date
    int soggetto = 0;
    QString linea;
    QString tipo;
    bool notaCredito = false;
    // A code of pagamenti(); it is read again through pagamento() when the due-date start is
    // written.
    int pagamento = 1;
    std::vector<RigaDoc> righe;
    // Cents withheld; they are subtracted from TOTNETTODAPAGARE and written as RITACC, NULL when
    // zero.
    qint64 ritenuta = 0;
    qint64 cassaPrevidenza = 0;
    // Set for about 6% of invoices; their DECORRENZAPAGAMENTO is written as NULL.
    bool senzaDecorrenza = false;
    // Holds a position, then a progressivo in fattureVendita; in fattureAcquisto, -2 temporarily
    // marks an invoice already used for a credit note.
    int riferimento = -1; // credit note: the invoice it reverses
    // Empty until numera or numeraFornitori runs; written as NULL if left empty.
    QString numero;
    QString note;
};

// VAT breakdown of a document: one group per VAT code, largest taxable
// amount first, with the totals derived from it.
struct GruppoIva {
    int codice = 0;
    int aliquota = 0;
    qint64 imponibile = 0;
    qint64 imposta = 0;
};

struct Totali {
    std::vector<GruppoIva> gruppi;
    // merce and imponibile are both the sum of the line amounts, so the two columns written from
    // them are always equal.
    qint64 merce = 0, imponibile = 0, iva = 0;
    qint64 documento() const { return imponibile + iva; }
};

// Groups are collected in a std::map, so they are in code order before the stable sort, and equal
// taxable amounts keep the lower code first.
Totali calcolaTotali(const std::vector<RigaDoc> &righe) {
    std::map<int, qint64> perCodice;
    Totali t;
    for (const RigaDoc &r : righe) {
        perCodice[r.iva] += r.importo();
        t.merce += r.importo();
    }
    for (const auto &[codice, imponibile] : perCodice) {
        GruppoIva g;
        g.codice = codice;
        g.aliquota = codiceIva(codice).aliquota;
        g.imponibile = imponibile;
        // For example, 12345 cents at 22% gives (271590 + 50) / 100 = 2716.
        g.imposta = (imponibile * g.aliquota + 50) / 100; // half a cent rounds up
        t.gruppi.push_back(g);
        t.imponibile += imponibile;
        t.iva += g.imposta;
    }
    std::stable_sort(t.gruppi.begin(), t.gruppi.end(),
                     [](const GruppoIva &a, const GruppoIva &b) { return a.imponibile > b.imponibile; });
    // The head holds five VAT slots, so a document with a sixth code throws std::logic_error
    // instead of being written.
    if (t.gruppi.size() > 5) throw std::logic_error("troppi codici IVA in un documento");
    return t;
}

// Saturday goes back one day and Sunday two, both to Friday; weekdays stay as they are, so the
// result is never later than the input.
QDate giornoFeriale(QDate d) {
    if (d.dayOfWeek() == 6) return d.addDays(-1);
    if (d.dayOfWeek() == 7) return d.addDays(-2);
    return d;
}

// The month counts from 1, so 1 gives "gennaio"; only 1 to 12 are valid.
QString nomeMese(int mese) {
    static const char *const kNomi[] = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                        "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
    return QString::fromUtf8(kNomi[mese - 1]);
}

struct Anagrafica {
    QString codice;
    QString ragSoc;
    QString pi, cf;
    QString indirizzo;
    const Comune *comune = nullptr;
    QString email;
    int pagamento = 1;
    // The code of the subject's branch row in BANCHE, from 101 upward.
    int codiceBanca = 0;
    QString descrizioneBanca, abi, cab, cin, contoCorrente, iban;
    // The code of one of our banks, from 1 to 6; a zero is written as NULL.
    int nsBanca = 0;
    QString conto, contropartita;
    // 3 for about 60% of RiBa customers and 0 otherwise; 0 is written as NULL.
    int spesaIncasso = 0;
    // The code of another customer; it is set for only two customers and is otherwise NULL.
    QString info10;
    char tipo = 'S';
};

struct Sportello {
    // Taken from prossimoCodiceBanca_ when the branch first appears.
    int codice;
    int banca;
    QString cab;
    // The town name followed by the branch number drawn in sportello.
    QString agenzia;
};

class Riempimento {
public:
    // Only constructs the transaction; esegui starts it.
    Riempimento(db::Connection &c, const QDate &oggi, const std::function<void(int, const QString &)> &avanzamento)
        : c_(c), tr_(c), oggi_(oggi), avanzamento_(avanzamento), rnd_(kSeme) {}

    void esegui() {
        tr_.start();
        // The emptiness check runs before any write, so a non-empty archive is left untouched.
        controllaArchivioVuoto();
        passo(0, QStringLiteral("Parametri della ditta"));
        parametri();
        passo(4, QStringLiteral("Piano dei conti"));
        // Must run before anagrafiche, because it creates pianoConti_, which contoPiano uses for
        // every subject's account.
        pianoDeiConti();
        passo(8, QStringLiteral("Codici IVA, tipi e condizioni di pagamento"));
        codiciIva();
        tipiPagamento();
        condizioniPagamento();
        passo(11, QStringLiteral("Causali contabili"));
        causali();
        passo(14, QStringLiteral("Linee di numerazione"));
        linee();
        passo(16, QStringLiteral("Banche"));
        // Runs before the subjects so that it can move the branch counter to 101 before sportello
        // hands out codes.
        nostreBanche();
        passo(20, QStringLiteral("Clienti"));
        anagrafiche(true);
        passo(26, QStringLiteral("Fornitori"));
        anagrafiche(false);
        // Runs after both subject lists, so every branch drawn for a customer or supplier is
        // written exactly once.
        scriviSportelli();
        passo(30, QStringLiteral("Causali di pagamento e frasi di sollecito"));
        causaliPagamento();
        frasiSegnalazione();
        lineeContatti();
        passo(34, QStringLiteral("Fatture di vendita"));
        // Invoices need clienti_ and fornitori_ filled, and each step draws from rnd_ in turn, so
        // reordering steps changes later data.
        fattureVendita();
        passo(72, QStringLiteral("Fatture di acquisto"));
        fattureAcquisto();
        passo(86, QStringLiteral("Ordini clienti e fornitori"));
        ordini();
        passo(98, QStringLiteral("Salvataggio"));
        // The only commit; a throw anywhere before it leaves nothing committed by this run.
        tr_.commit();
        passo(100, QStringLiteral("Completato"));
    }

private:
    void passo(int percentuale, const QString &fase) {
        // Progress is optional: an empty std::function is skipped.
        if (avanzamento_) avanzamento_(percentuale, fase);
    }

    Inserimento inserimento(const QString &tabella, const QStringList &colonne,
                            const QHash<QString, QString> &espressioni = {}) {
        return Inserimento(c_, tr_, tabella, colonne, espressioni);
    }

    // GEN_ID(name, 1) advances the generator by one inside tr_ and returns the new value; one ID
    // is taken per document head.
    int prossimoId(const char *generatore) {
        db::Statement q(c_, tr_,
                        QStringLiteral("SELECT GEN_ID(%1,1) FROM RDB$DATABASE").arg(QLatin1String(generatore)));
        q.execute();
        q.fetch();
        return q.intero(0);
    }

    // Eight master and document tables are checked; a single row in any of them stops the fill
    // with db::DbError naming that table.
    void controllaArchivioVuoto() {
        static constexpr const char *kTabelle[] = {"CLIENTI", "FORNITO", "BANCHE",     "PAGAMENT",
                                                   "PCONTI",  "FATTURE", "FATTURECAR", "CAUSALI"};
        for (const char *tabella : kTabelle) {
            db::Statement q(c_, tr_, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabella)));
            q.execute();
            if (q.fetch() && q.intero64(0) > 0)
                throw db::DbError(QStringLiteral("L'archivio della ditta contiene già dati (tabella %1): i dati "
                                                 "dimostrativi si caricano solo in un archivio vuoto")
                                      .arg(QLatin1String(tabella)));
        }
    }

    // ---- company parameters

    QString partitaIvaNuova(const Comune &c, bool ente = false) {
        // Loops until the number is not in partiteIva_, which starts with the company's own. The
        // result has eleven digits: a first digit, six random digits, the town's three-digit
        // office code, then the check digit.
        for (;;) {
            // Company serial numbers mostly start with 0 or 1; bodies that are
            // not businesses (a condominium) get a numeric tax code from 9.
            const int prima = ente ? 9 : rnd_.pesato({60, 30, 7, 3});
            const QString base = QString(QChar(u'0' + prima)) + rnd_.cifre(6);
            const QString pi = conCifraControlloPI(base + QLatin1String(c.ufficioIva));
            if (!partiteIva_.contains(pi)) {
                partiteIva_.insert(pi);
                return pi;
            }
        }
    }

    void parametro(const QString &nome, const QString &valore) {
        // Only the shared parameter (UTENTE NULL) is updated; when no row changes, a row is
        // inserted with a generated CODICE.
        db::Statement agg(c_, tr_, QStringLiteral("UPDATE TABX SET TESTO=? WHERE NOME=? AND UTENTE IS NULL"));
        agg.set(0, formati::apiciInAccenti(valore)).set(1, nome);
        agg.execute();
        if (agg.rowsAffected() > 0) return;
        inserimento(QStringLiteral("TABX"), {QStringLiteral("CODICE"), QStringLiteral("NOME"), QStringLiteral("TESTO")},
                    {{QStringLiteral("CODICE"), QStringLiteral("GEN_ID(CODICETABXCOUNTER,1)")}})
            .testo(QStringLiteral("NOME"), nome)
            .testo(QStringLiteral("TESTO"), valore)
            .esegui();
    }

    void parametri() {
        const Comune &sede = comune("Monza");
        // A fixed base plus the office code of the head-office town, so the company's number is
        // the same on every run. It is entered in partiteIva_ so that no subject draws it.
        partitaIvaDitta_ = conCifraControlloPI(QStringLiteral("0482715") + QLatin1String(sede.ufficioIva));
        partiteIva_.insert(partitaIvaDitta_);
        const std::pair<const char *, QString> valori[] = {
            {"FTE_RagSocCedente", NomeDittaDemo()},
            {"FTE_PICedente", partitaIvaDitta_},
            {"FTE_CFCedente", partitaIvaDitta_},
            {"FTE_IndirizzoCedente", QStringLiteral("Viale dell'Industria 27")},
            {"FTE_CittaCedente", QLatin1String(sede.nome)},
            {"FTE_CapCedente", QLatin1String(sede.cap)},
            {"FTE_ProvinciaCedente", QLatin1String(sede.provincia)},
            {"RIBA_CodFissoTestaRiba", QStringLiteral("IB")},
            {"RIBA_CodFissoCodaRiba", QStringLiteral("EF")},
            {"RIBA_CodiceSIACliente", QStringLiteral("T4871")},
            {"RIBA_NomeSupporto", QStringLiteral("TECNOFORNRIBA")},
            {"RIBA_PosCinRecord14", QStringLiteral("3")},
            {"RIBA_SeparatoreDecimali", QStringLiteral("0")},
            {"RIBA_ProvinciaSeparata", QStringLiteral("0")},
            {"RIBA_DataEsportazionePos40", QStringLiteral("0")},
            {"IntScadSt_RighePerPag", QStringLiteral("15")},
            {"IntScadSt_OffsetRighePerPag", QStringLiteral("4")},
            {"IntScadSt_RiportaData", QStringLiteral("1")},
            {"IntScadSt_TipoData", QStringLiteral("Odierna")},
            {"IntScadSt_RiportaTotaleParz", QStringLiteral("1")},
            {"IntScadSt_RiportaTotale", QStringLiteral("1")},
            {"StdContabScad", QStringLiteral("0")},
            {"TipoControlloContabScad", QStringLiteral("0")},
            {"CriterioCodIVASpese", QStringLiteral("0")},
            {"AbilitaCodPersAlternativo", QStringLiteral("0")},
            // The reminders leave through an SMTP server of the office on
            // this machine (no account); a real one is set here.
            {"SmtpSegnala", QStringLiteral("localhost")},
            {"PortaSmtpSegnala", QStringLiteral("25")},
            {"IndirizzoSegnala", QStringLiteral("amministrazione@tecnoforniture-brianza.example")},
            {"DescrAccountSegnala", QStringLiteral("Amministrazione Tecnoforniture Brianza")},
        };
        // Each pair goes through parametro, so existing shared rows are overwritten rather than
        // duplicated.
        for (const auto &[nome, valore] : valori) parametro(QLatin1String(nome), valore);
    }

    // ---- chart of accounts, VAT, payments, causali, lines

    void contoPiano(const QString &codice, const QString &descrizione, const char *natura) {
        // The code's length decides the level: 2 digits give 1, 5 digits give 2, and anything else
        // 3. "04002000001" splits into MASTRO "04", CONTO "002" and SOTTOCONTO "000001". A
        // two-digit code gets empty CONTO and SOTTOCONTO, written as NULL.
        const int tipo = codice.size() == 2 ? 1 : codice.size() == 5 ? 2 : 3;
        pianoConti_->testo(QStringLiteral("CODICE"), codice)
            .testo(QStringLiteral("DESCRIZIONE"), descrizione)
            .intero(QStringLiteral("TIPO"), tipo)
            .testo(QStringLiteral("MASTRO"), codice.left(2))
            .testo(QStringLiteral("CONTO"), codice.mid(2, 3))
            .testo(QStringLiteral("SOTTOCONTO"), codice.mid(5))
            .testo(QStringLiteral("NATURA"), QLatin1String(natura))
            .esegui();
    }

    void pianoDeiConti() {
        // Prepared once and kept, because contoPiano is also called later by anagrafiche for every
        // subject.
        pianoConti_.emplace(c_, tr_, QStringLiteral("PCONTI"),
                            QStringList{QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), QStringLiteral("TIPO"),
                                        QStringLiteral("MASTRO"), QStringLiteral("CONTO"), QStringLiteral("SOTTOCONTO"),
                                        QStringLiteral("NATURA")});
        // Each parent precedes its children, and the order here is the order of insertion.
        const std::tuple<QString, const char *, const char *> conti[] = {
            {QStringLiteral("04"), "CREDITI", "PA"},
            {conto::kClienti, "Crediti verso clienti", "PA"},
            {QStringLiteral("04002"), "Effetti attivi", "PA"},
            {conto::kEffettiIncasso, "Effetti all'incasso", "PA"},
            {conto::kEffettiSbf, "Effetti salvo buon fine", "PA"},
            {QStringLiteral("04003"), "Crediti tributari", "PA"},
            {conto::kIvaCredito, "IVA ns. credito su acquisti", "PA"},
            {QStringLiteral("05"), "DISPONIBILITÀ LIQUIDE", "PA"},
            {conto::kBanche, "Banche c/c attivi", "PA"},
            {QStringLiteral("05002"), "Cassa", "PA"},
            {conto::kCassa, "Cassa contanti", "PA"},
            {QStringLiteral("10"), "DEBITI", "PP"},
            {conto::kFornitori, "Debiti verso fornitori", "PP"},
            {QStringLiteral("10002"), "Debiti tributari", "PP"},
            {conto::kIvaDebito, "IVA ns. debito su vendite", "PP"},
            {conto::kRitenute, "Erario c/ritenute da versare", "PP"},
            {QStringLiteral("20"), "COSTI", "EC"},
            {QStringLiteral("20001"), "Acquisti", "EC"},
            {conto::kAcquistiMerci, "Merci c/acquisti", "EC"},
            {QStringLiteral("20002"), "Costi per servizi", "EC"},
            {conto::kConsulenze, "Consulenze professionali", "EC"},
            {conto::kTrasporti, "Trasporti su acquisti e vendite", "EC"},
            {conto::kUtenze, "Energia elettrica e telefonia", "EC"},
            {conto::kNoleggi, "Noleggi automezzi", "EC"},
            {conto::kAssicurazioni, "Premi di assicurazione", "EC"},
            {conto::kManutenzioni, "Manutenzioni e riparazioni", "EC"},
            {conto::kCancelleria, "Cancelleria e stampati", "EC"},
            {QStringLiteral("20003"), "Oneri finanziari", "EC"},
            {conto::kSpeseBancarie, "Spese e commissioni bancarie", "EC"},
            {conto::kInteressiPassivi, "Interessi passivi bancari", "EC"},
            {QStringLiteral("30"), "RICAVI", "ER"},
            {QStringLiteral("30001"), "Ricavi delle vendite e delle prestazioni", "ER"},
            {conto::kVenditeMerci, "Merci c/vendite", "ER"},
            {conto::kRicaviServizi, "Ricavi per prestazioni di servizi", "ER"},
            {QStringLiteral("30002"), "Proventi diversi", "ER"},
            {conto::kRecuperoSpese, "Recupero spese di incasso e insoluti", "ER"},
            {conto::kArrotondamenti, "Abbuoni e arrotondamenti attivi", "ER"},
        };
        for (const auto &[codice, descrizione, natura] : conti)
            contoPiano(codice, QString::fromUtf8(descrizione), natura);
        // One account per own bank, under 05001, named after the bank and its town.
        for (int i = 0; i < kNumNostreBanche; ++i) {
            const NostraBanca &b = kNostreBanche[i];
            contoPiano(
                conto::banca(i),
                QStringLiteral("%1 c/c %2").arg(QString::fromUtf8(kBanche[b.banca].nome), QLatin1String(b.citta)),
                "PA");
        }
    }

    void codiciIva() {
        auto ins =
            inserimento(QStringLiteral("CODIVA"),
                        {QStringLiteral("CODICE"), QStringLiteral("ALIQUOTA"), QStringLiteral("DESCRIZIONERIDOTTA"),
                         QStringLiteral("DESCRIZIONEESTESA"), QStringLiteral("PERCINDETRAIBILITA")});
        // Every code is written as 100% deductible.
        for (const CodiceIvaDemo &c : kCodiciIva)
            ins.intero(QStringLiteral("CODICE"), c.codice)
                .intero(QStringLiteral("ALIQUOTA"), c.aliquota)
                .testo(QStringLiteral("DESCRIZIONERIDOTTA"), QString::fromUtf8(c.ridotta))
                .testo(QStringLiteral("DESCRIZIONEESTESA"), QString::fromUtf8(c.estesa))
                .intero(QStringLiteral("PERCINDETRAIBILITA"), 100)
                .esegui();
    }

    void tipiPagamento() {
        auto ins = inserimento(QStringLiteral("TIPIPAG"),
                               {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), QStringLiteral("REGOLE")});
        for (const TipoPagamentoDemo &t : kTipiPagamento)
            ins.intero(QStringLiteral("CODICE"), t.codice)
                .testo(QStringLiteral("DESCRIZIONE"), QString::fromUtf8(t.descrizione))
                .testo(QStringLiteral("REGOLE"), QString::fromUtf8(t.regole))
                .esegui();
    }

    void condizioniPagamento() {
        QStringList colonne = {QStringLiteral("CODICE"),
                               QStringLiteral("DESCRIZIONE"),
                               QStringLiteral("TIPOPAGAMENTO"),
                               QStringLiteral("DECORRENZA"),
                               QStringLiteral("GIORNODECORRENZA"),
                               QStringLiteral("RICHIEDENCONTOCORRENTE"),
                               QStringLiteral("VALOREMINIMORATA"),
                               QStringLiteral("NUMERORATE"),
                               QStringLiteral("DIFFGGRATA1DADECORR"),
                               QStringLiteral("INTERVALLOMESITRARATE"),
                               QStringLiteral("IVASUPRIMARATA"),
                               QStringLiteral("PRIMARATASOLOIVA"),
                               QStringLiteral("CONDIZIONIPAGAMENTO"),
                               QStringLiteral("MODALITAPAGAMENTO"),
                               QStringLiteral("SPESEBANCARIE")};
        // Three exclusion triples follow the fixed columns; an unused Esclusione writes zeros, not
        // NULL, because intero is used.
        for (int n = 1; n <= 3; ++n)
            colonne << QStringLiteral("MESEESCLUSO%1").arg(n) << QStringLiteral("TIPOESCLUSIONE%1").arg(n)
                    << QStringLiteral("GIORNOPOSTICIPO%1").arg(n);
        auto ins = inserimento(QStringLiteral("PAGAMENT"), colonne);
        for (const PagamentoDemo &p : pagamenti()) {
            // A zero minimum rate or zero charges are written as NULL through importoONull.
            ins.intero(QStringLiteral("CODICE"), p.codice)
                .testo(QStringLiteral("DESCRIZIONE"), QString::fromUtf8(p.descrizione))
                .intero(QStringLiteral("TIPOPAGAMENTO"), p.tipo)
                .intero(QStringLiteral("DECORRENZA"), p.decorrenza)
                .intero(QStringLiteral("GIORNODECORRENZA"), p.giornoDecorrenza)
                .intero(QStringLiteral("RICHIEDENCONTOCORRENTE"), p.richiedeConto ? 1 : 0)
                .importoONull(QStringLiteral("VALOREMINIMORATA"), p.minimoRata)
                .intero(QStringLiteral("NUMERORATE"), p.rate)
                .intero(QStringLiteral("DIFFGGRATA1DADECORR"), p.giorniPrimaRata)
                .intero(QStringLiteral("INTERVALLOMESITRARATE"), p.intervalloMesi)
                .intero(QStringLiteral("IVASUPRIMARATA"), p.ivaPrimaRata ? 1 : 0)
                .intero(QStringLiteral("PRIMARATASOLOIVA"), p.primaRataSoloIva ? 1 : 0)
                .testo(QStringLiteral("CONDIZIONIPAGAMENTO"), QLatin1String(p.condizioni))
                .testo(QStringLiteral("MODALITAPAGAMENTO"), QLatin1String(p.modalita))
                .importoONull(QStringLiteral("SPESEBANCARIE"), p.speseRata);
            for (int n = 1; n <= 3; ++n) {
                const Esclusione &e = p.esclusioni[static_cast<size_t>(n - 1)];
                ins.intero(QStringLiteral("MESEESCLUSO%1").arg(n), e.mese)
                    .intero(QStringLiteral("TIPOESCLUSIONE%1").arg(n), e.tipo)
                    .intero(QStringLiteral("GIORNOPOSTICIPO%1").arg(n), e.giorno);
            }
            ins.esegui();
        }
    }

    // Each row is a conto, a side (D or A) and an amount type; ContabilitaDemo reads types 2 and 4
    // from the invoice causali.
    struct RigaCausale {
        QString conto;
        const char *da;
        int tipoImporto;
    };

    struct CausaleDemo {
        int codice;
        QString descrizione;
        char soggetto; // C customer, F supplier, ' ' neither
        const char *daCliFor;
        // A null register means a causale with no VAT; it turns off movement type, register,
        // protocol, payment and invoice number.
        const char *registroIva;
        std::vector<RigaCausale> righe;
        QString sintetica;
    };

    void causali() {
        QStringList colonne = {QStringLiteral("CODICE"),
                               QStringLiteral("DESCRIZIONE"),
                               QStringLiteral("TIPOMOVIMENTO"),
                               QStringLiteral("TIPOREGISTROIVA"),
                               QStringLiteral("NREGISTROIVA"),
                               QStringLiteral("NUMEROPROTOCOLLO"),
                               QStringLiteral("DIVISA"),
                               QStringLiteral("CODICEPAGAMENTO"),
                               QStringLiteral("DATADOCUMENTO"),
                               QStringLiteral("NUMERODOCUMENTO"),
                               QStringLiteral("NUMEROFATTURA"),
                               QStringLiteral("CLIENTE"),
                               QStringLiteral("FORNITORE"),
                               QStringLiteral("IVAAUTOMAZIONI"),
                               QStringLiteral("DACLIFOR"),
                               QStringLiteral("DESCRIZIONEAGGIUNTIVA"),
                               QStringLiteral("CONTROLLOIMPORTI"),
                               QStringLiteral("IMPONIBILE"),
                               QStringLiteral("MOVIMENTACPARTITA"),
                               QStringLiteral("DESCRIZIONESINTETICA"),
                               QStringLiteral("CLIFORMOVPRINCIPALE")};
        // Seven row slots; a causale uses only as many as its righe.
        for (int n = 1; n <= 7; ++n)
            colonne << QStringLiteral("CONTO%1").arg(n) << QStringLiteral("DA%1").arg(n)
                    << QStringLiteral("TIPOIMPORTO%1").arg(n);
        auto ins = inserimento(QStringLiteral("CAUSALI"), colonne);

        std::vector<CausaleDemo> elenco = {
            {causale::kFatturaVendita,
             QStringLiteral("Fattura di vendita"),
             'C',
             "D",
             "V",
             {{conto::kVenditeMerci, "A", 2}, {conto::kIvaDebito, "A", 4}},
             QStringLiteral("FT.VEND.")},
            {causale::kNotaCreditoCliente,
             QStringLiteral("Nota di credito a cliente"),
             'C',
             "A",
             "V",
             {{conto::kVenditeMerci, "D", 2}, {conto::kIvaDebito, "D", 4}},
             QStringLiteral("NC.CLI.")},
            {causale::kFatturaAcquisto,
             QStringLiteral("Fattura di acquisto"),
             'F',
             "A",
             "A",
             {{conto::kAcquistiMerci, "D", 2}, {conto::kIvaCredito, "D", 4}},
             QStringLiteral("FT.ACQ.")},
            {causale::kNotaCreditoFornitore,
             QStringLiteral("Nota di credito da fornitore"),
             'F',
             "D",
             "A",
             {{conto::kAcquistiMerci, "A", 2}, {conto::kIvaCredito, "A", 4}},
             QStringLiteral("NC.FOR.")},
            {causale::kFatturaProfessionista,
             QStringLiteral("Fattura professionista con ritenuta d'acconto"),
             'F',
             "A",
             "A",
             {{conto::kConsulenze, "D", 2}, {conto::kIvaCredito, "D", 4}, {conto::kRitenute, "A", 3}},
             QStringLiteral("FT.PROF.")},
            {causale::kIncassoContanti,
             QStringLiteral("Incasso da cliente in contanti"),
             'C',
             "A",
             nullptr,
             {{conto::kCassa, "D", 6}},
             QStringLiteral("INC.CASSA")},
            {causale::kIncassoIntesa,
             QStringLiteral("Incasso da cliente su Intesa Sanpaolo"),
             'C',
             "A",
             nullptr,
             {{conto::banca(0), "D", 6}},
             QStringLiteral("INC.BANCA")},
            {causale::kIncassoUnicredit,
             QStringLiteral("Incasso da cliente su UniCredit"),
             'C',
             "A",
             nullptr,
             {{conto::banca(1), "D", 6}},
             QStringLiteral("INC.BANCA")},
            {causale::kRibaPortafoglio,
             QStringLiteral("Ri.Ba. emesse: effetti all'incasso"),
             'C',
             "A",
             nullptr,
             {{conto::kEffettiIncasso, "D", 6}},
             QStringLiteral("RIBA EMESSE")},
            {causale::kIncassoBpm,
             QStringLiteral("Incasso da cliente su Banco BPM"),
             'C',
             "A",
             nullptr,
             {{conto::banca(2), "D", 6}},
             QStringLiteral("INC.BANCA")},
            {causale::kPagamentoIntesa,
             QStringLiteral("Pagamento a fornitore da Intesa Sanpaolo"),
             'F',
             "D",
             nullptr,
             {{conto::banca(0), "A", 6}},
             QStringLiteral("PAG.BANCA")},
            {causale::kPagamentoContanti,
             QStringLiteral("Pagamento a fornitore in contanti"),
             'F',
             "D",
             nullptr,
             {{conto::kCassa, "A", 6}},
             QStringLiteral("PAG.CASSA")},
            {causale::kPagamentoUnicredit,
             QStringLiteral("Pagamento a fornitore da UniCredit"),
             'F',
             "D",
             nullptr,
             {{conto::banca(1), "A", 6}},
             QStringLiteral("PAG.BANCA")},
            {causale::kGiroEffettiBpm,
             QStringLiteral("Giro effetti all'incasso a Banco BPM"),
             ' ',
             nullptr,
             nullptr,
             {{conto::banca(2), "D", 6}, {conto::kEffettiIncasso, "A", 3}},
             QStringLiteral("GIRO EFFETTI")},
            {causale::kSpeseBancarie,
             QStringLiteral("Spese e commissioni bancarie"),
             ' ',
             nullptr,
             nullptr,
             {{conto::kSpeseBancarie, "D", 6}, {conto::banca(0), "A", 6}},
             QStringLiteral("SPESE BANCA")},
        };
        // One insolvency causale per own bank, posting to that bank's account and to the recovery
        // of charges.
        for (int i = 0; i < kNumNostreBanche; ++i)
            elenco.push_back(
                {causale::insoluto(i),
                 QStringLiteral("Insoluto Ri.Ba. su %1").arg(QString::fromUtf8(kBanche[kNostreBanche[i].banca].nome)),
                 'C',
                 "D",
                 nullptr,
                 {{conto::banca(i), "A", 6}, {conto::kRecuperoSpese, "A", 3}},
                 QStringLiteral("INSOLUTO")});

        for (const CausaleDemo &c : elenco) {
            // DATADOCUMENTO, NUMERODOCUMENTO and CLIFORMOVPRINCIPALE depend only on whether the
            // causale has a subject, not on VAT.
            const bool iva = c.registroIva != nullptr;
            ins.intero(QStringLiteral("CODICE"), c.codice)
                .testo(QStringLiteral("DESCRIZIONE"), c.descrizione)
                .intero(QStringLiteral("TIPOMOVIMENTO"), iva ? 1 : 0)
                .testo(QStringLiteral("TIPOREGISTROIVA"), iva ? QString::fromLatin1(c.registroIva) : QString())
                .interoONull(QStringLiteral("NREGISTROIVA"), iva ? 1 : 0)
                .intero(QStringLiteral("NUMEROPROTOCOLLO"), iva ? 1 : 0)
                .intero(QStringLiteral("DIVISA"), 0)
                .intero(QStringLiteral("CODICEPAGAMENTO"), iva ? 1 : 0)
                .intero(QStringLiteral("DATADOCUMENTO"), c.soggetto != ' ' ? 1 : 0)
                .intero(QStringLiteral("NUMERODOCUMENTO"), c.soggetto != ' ' ? 1 : 0)
                .intero(QStringLiteral("NUMEROFATTURA"), iva ? 1 : 0)
                .intero(QStringLiteral("CLIENTE"), c.soggetto == 'C' ? 1 : 0)
                .intero(QStringLiteral("FORNITORE"), c.soggetto == 'F' ? 1 : 0)
                .testo(QStringLiteral("IVAAUTOMAZIONI"), iva ? QStringLiteral("22") : QString())
                .testo(QStringLiteral("DACLIFOR"), c.daCliFor ? QString::fromLatin1(c.daCliFor) : QString())
                .intero(QStringLiteral("DESCRIZIONEAGGIUNTIVA"), 1)
                .intero(QStringLiteral("CONTROLLOIMPORTI"), 1)
                .intero(QStringLiteral("IMPONIBILE"), iva ? 1 : 0)
                .intero(QStringLiteral("MOVIMENTACPARTITA"), 0)
                .testo(QStringLiteral("DESCRIZIONESINTETICA"), c.sintetica)
                .intero(QStringLiteral("CLIFORMOVPRINCIPALE"), c.soggetto != ' ' ? 1 : 0);
            // Only the causale's own rows are set; the remaining slots stay NULL through the
            // clearing in esegui.
            for (size_t n = 0; n < c.righe.size(); ++n) {
                const QString k = QString::number(n + 1);
                ins.testo(QStringLiteral("CONTO") + k, c.righe[n].conto)
                    .testo(QStringLiteral("DA") + k, QLatin1String(c.righe[n].da))
                    .intero(QStringLiteral("TIPOIMPORTO") + k, c.righe[n].tipoImporto);
            }
            ins.esegui();
        }

        // The register types V and A match the causali's registroIva; each register number 1
        // starts at protocol 0.
        auto tipi = inserimento(QStringLiteral("TIPOREG"), {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE")});
        tipi.testo(QStringLiteral("CODICE"), QStringLiteral("V"))
            .testo(QStringLiteral("DESCRIZIONE"), QStringLiteral("Registro IVA vendite"))
            .esegui();
        tipi.testo(QStringLiteral("CODICE"), QStringLiteral("A"))
            .testo(QStringLiteral("DESCRIZIONE"), QStringLiteral("Registro IVA acquisti"))
            .esegui();
        auto registri = inserimento(QStringLiteral("REGIVA"),
                                    {QStringLiteral("CODICE"), QStringLiteral("NUMERO"), QStringLiteral("DESCRIZIONE"),
                                     QStringLiteral("NUMEROULTIMOPROTOCOLLO")});
        registri.testo(QStringLiteral("CODICE"), QStringLiteral("V"))
            .intero(QStringLiteral("NUMERO"), 1)
            .testo(QStringLiteral("DESCRIZIONE"), QStringLiteral("Vendite"))
            .intero(QStringLiteral("NUMEROULTIMOPROTOCOLLO"), 0)
            .esegui();
        registri.testo(QStringLiteral("CODICE"), QStringLiteral("A"))
            .intero(QStringLiteral("NUMERO"), 1)
            .testo(QStringLiteral("DESCRIZIONE"), QStringLiteral("Acquisti"))
            .intero(QStringLiteral("NUMEROULTIMOPROTOCOLLO"), 0)
            .esegui();
    }

    void linee() {
        auto linea = inserimento(QStringLiteral("LINEE"), {QStringLiteral("NOME"), QStringLiteral("DESCRIZIONE"),
                                                           QStringLiteral("TIPO"), QStringLiteral("TIPODOCDEFELAB")});
        auto tipo = inserimento(QStringLiteral("TIPIDOC"),
                                {QStringLiteral("LINEA"), QStringLiteral("TIPODOCUMENTO"),
                                 QStringLiteral("DESCRIZIONE"), QStringLiteral("FATTURANOTACREDITO")});
        struct TipoDoc {
            const char *codice, *descrizione, *notaCredito;
        };
        struct LineaDemo {
            const char *nome, *descrizione, *tipo, *predefinito;
            std::vector<TipoDoc> tipi;
        };
        // Types flagged 'S' are what ContabilitaDemo's query takes as invoices; credit note types
        // are 'N'.
        const LineaDemo elenco[] = {
            {"FT",
             "Fatture di vendita merci",
             "FT",
             "FT",
             {{"FT", "Fattura", "S"}, {"FTA", "Fattura accompagnatoria", "S"}, {"NC", "Nota di credito", "N"}}},
            {"FTS",
             "Fatture di vendita servizi",
             "FT",
             "FT",
             {{"FT", "Fattura servizi", "S"}, {"NC", "Nota di credito", "N"}}},
            {"FCAR",
             "Fatture di acquisto",
             "FCAR",
             "FTA",
             {{"FTA", "Fattura di acquisto", "S"}, {"NCA", "Nota di credito da fornitore", "N"}}},
            {"OC", "Ordini clienti", "ORDC", "OC", {{"OC", "Ordine cliente", "S"}}},
            {"OF", "Ordini fornitori", "ORDF", "OF", {{"OF", "Ordine a fornitore", "S"}}},
        };
        for (const LineaDemo &l : elenco) {
            linea.testo(QStringLiteral("NOME"), QLatin1String(l.nome))
                .testo(QStringLiteral("DESCRIZIONE"), QString::fromUtf8(l.descrizione))
                .testo(QStringLiteral("TIPO"), QLatin1String(l.tipo))
                .testo(QStringLiteral("TIPODOCDEFELAB"), QLatin1String(l.predefinito))
                .esegui();
            for (const TipoDoc &t : l.tipi)
                tipo.testo(QStringLiteral("LINEA"), QLatin1String(l.nome))
                    .testo(QStringLiteral("TIPODOCUMENTO"), QLatin1String(t.codice))
                    .testo(QStringLiteral("DESCRIZIONE"), QString::fromUtf8(t.descrizione))
                    .testo(QStringLiteral("FATTURANOTACREDITO"), QLatin1String(t.notaCredito))
                    .esegui();
        }
    }

    // ---- banks

    QString contoCorrenteNuovo() {
        // Most accounts are digits; some banks put letters in them.
        if (rnd_.percento(15)) return QStringLiteral("CC00") + rnd_.cifre(8);
        // Always 12 characters: "CC00" plus 8 digits, or "0000", a nonzero digit and 7 digits.
        return QStringLiteral("0000") + QString(QChar(u'1' + rnd_.sotto(9))) + rnd_.cifre(7);
    }

    // A branch of a bank in a town, shared by every customer or supplier
    // that banks there; kept in BANCHE as a bank that is not ours.
    const Sportello &sportello(int banca, const Comune &c) {
        // The number is drawn on every call, even when the branch already exists; in that case the
        // stored branch and its code are returned.
        const int numero = rnd_.tra(1, 40);
        const QString cab = QStringLiteral("%1").arg(c.cabBase + numero, 5, 10, QLatin1Char('0'));
        // ABI plus CAB identifies the branch. The returned reference stays valid as more branches
        // are added, because elements of std::map do not move.
        const QString chiave = QLatin1String(kBanche[banca].abi) + cab;
        auto it = sportelli_.find(chiave);
        if (it == sportelli_.end()) {
            Sportello s{prossimoCodiceBanca_++, banca, cab,
                        QStringLiteral("%1 %2").arg(QLatin1String(c.nome)).arg(numero)};
            it = sportelli_.emplace(chiave, s).first;
            // The map orders by key; this list keeps creation order, which is also code order, for
            // scriviSportelli.
            ordineSportelli_.push_back(chiave);
        }
        return it->second;
    }

    static QString descrizioneSportello(const Sportello &s) {
        // The bank name, " Ag. " and the branch name, cut to 55 characters.
        return (QString::fromUtf8(kBanche[s.banca].nome) + QStringLiteral(" Ag. ") + s.agenzia).left(55);
    }

    Inserimento inserimentoBanca() {
        return inserimento(QStringLiteral("BANCHE"),
                           {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), QStringLiteral("AGENZIA"),
                            QStringLiteral("CONTO"), QStringLiteral("CODICEBANCAABI"),
                            QStringLiteral("CODICESPORTELLOCAB"), QStringLiteral("CODICECIN"),
                            QStringLiteral("NSNUMCONTOCORRENTE"), QStringLiteral("NSBANCA"),
                            QStringLiteral("EMISSIONERIBA"), QStringLiteral("CRITERI_CONTAB_SCAD_RIBA"),
                            QStringLiteral("CAUSALE_GIRO_EFFETTI_A_BANCA"), QStringLiteral("CAUSALECONTABILEINSOLUTO"),
                            QStringLiteral("SPESEINSOLUTO")});
    }

    void nostreBanche() {
        auto ins = inserimentoBanca();
        for (int i = 0; i < kNumNostreBanche; ++i) {
            const NostraBanca &b = kNostreBanche[i];
            const Comune &c = comune(b.citta);
            // Own bank i gets the CAB cabBase + 1 + i of its town.
            const QString cab = QStringLiteral("%1").arg(c.cabBase + 1 + i, 5, 10, QLatin1Char('0'));
            // "0000", then 10 + i, then six digits: 12 characters.
            const QString contoCorrente = QStringLiteral("0000") + QString::number(10 + i) + rnd_.cifre(6);
            const QString abi = QLatin1String(kBanche[b.banca].abi);
            ins.intero(QStringLiteral("CODICE"), i + 1)
                .testo(QStringLiteral("DESCRIZIONE"), QString::fromUtf8(kBanche[b.banca].nome))
                .testo(QStringLiteral("AGENZIA"), QStringLiteral("%1 Sede").arg(QLatin1String(c.nome)))
                .testo(QStringLiteral("CONTO"), conto::banca(i))
                .testo(QStringLiteral("CODICEBANCAABI"), abi)
                .testo(QStringLiteral("CODICESPORTELLOCAB"), cab)
                .testo(QStringLiteral("CODICECIN"), cinBancario(abi, cab, contoCorrente))
                .testo(QStringLiteral("NSNUMCONTOCORRENTE"), contoCorrente)
                .intero(QStringLiteral("NSBANCA"), 1)
                .intero(QStringLiteral("EMISSIONERIBA"), b.emissioneRiba ? 1 : 0)
                .intero(QStringLiteral("CRITERI_CONTAB_SCAD_RIBA"), b.giroEffetti ? 1 : 0)
                .interoONull(QStringLiteral("CAUSALE_GIRO_EFFETTI_A_BANCA"),
                             b.giroEffetti ? causale::kGiroEffettiBpm : 0)
                .intero(QStringLiteral("CAUSALECONTABILEINSOLUTO"), causale::insoluto(i))
                .importo(QStringLiteral("SPESEINSOLUTO"), b.speseInsoluto)
                .esegui();
        }
        // Codes 1–6 are own banks; the branches that subjects use start at 101.
        prossimoCodiceBanca_ = 101;
    }

    void scriviSportelli() {
        auto ins = inserimentoBanca();
        // Written in creation order, so the codes rise 101, 102 and so on. Only bank, branch and
        // flags are set; CONTO and the account number stay NULL.
        for (const QString &chiave : ordineSportelli_) {
            const Sportello &s = sportelli_.at(chiave);
            ins.intero(QStringLiteral("CODICE"), s.codice)
                .testo(QStringLiteral("DESCRIZIONE"), QString::fromUtf8(kBanche[s.banca].nome))
                .testo(QStringLiteral("AGENZIA"), s.agenzia)
                .testo(QStringLiteral("CODICEBANCAABI"), QLatin1String(kBanche[s.banca].abi))
                .testo(QStringLiteral("CODICESPORTELLOCAB"), s.cab)
                .intero(QStringLiteral("NSBANCA"), 0)
                .intero(QStringLiteral("EMISSIONERIBA"), 0)
                .intero(QStringLiteral("CRITERI_CONTAB_SCAD_RIBA"), 0)
                .esegui();
        }
    }

    // ---- customers and suppliers

    // The first two meaningful words of the name make the mail domain.
    static QString email(const QString &ragSoc) {
        // For example, "Officina del Ponte S.n.c." gives "officinaponte": "del" is in the set, any
        // word under three letters after cleaning is skipped, and the loop stops after two words.
        static const QSet<QString> kVuote = {QStringLiteral("srl"),  QStringLiteral("spa"),  QStringLiteral("snc"),
                                             QStringLiteral("sas"),  QStringLiteral("coop"), QStringLiteral("soc"),
                                             QStringLiteral("ssd"),  QStringLiteral("dott"), QStringLiteral("geom"),
                                             QStringLiteral("avv"),  QStringLiteral("ing"),  QStringLiteral("del"),
                                             QStringLiteral("della")};
        QString dominio;
        int parole = 0;
        for (const QString &parola : ragSoc.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString pulita = soloLettere(parola).toLower();
            if (pulita.size() < 3 || kVuote.contains(pulita)) continue;
            dominio += pulita;
            if (++parole == 2) break;
        }
        // A name with no usable word gives an empty domain before ".example.com".
        return QStringLiteral("amministrazione@%1.example.com").arg(dominio);
    }

    Anagrafica nuovaAnagrafica(const Soggetto &s, const QString &codice, bool cliente) {
        Anagrafica a;
        a.codice = codice;
        a.tipo = s.tipo;
        a.ragSoc = QString::fromUtf8(s.ragSoc);
        a.comune = &comune(s.citta);
        // Two draws, street and house number, in this order; moving them changes every later
        // value.
        a.indirizzo = QStringLiteral("%1, %2")
                          .arg(QString::fromUtf8(kVie[rnd_.sotto(static_cast<int>(std::size(kVie)))]))
                          .arg(rnd_.tra(1, 180));
        a.pagamento = s.pagamento;
        // S uses its VAT number as tax code too. E gets a numeric tax code starting with 9. D and
        // P get a personal tax code from a random birth date, and D also gets a VAT number.
        if (s.tipo == 'S') {
            a.pi = partitaIvaNuova(*a.comune);
            a.cf = a.pi;
        } else if (s.tipo == 'E') {
            a.cf = partitaIvaNuova(*a.comune, true);
        } else {
            // The day is capped at 28, so every month gives a valid date.
            const QDate nascita(rnd_.tra(1952, 1996), rnd_.tra(1, 12), rnd_.tra(1, 28));
            a.cf = codiceFiscalePersona(QString::fromUtf8(s.cognome), QString::fromUtf8(s.nome), s.femmina, nascita,
                                        QLatin1String(a.comune->belfiore));
            if (s.tipo == 'D') a.pi = partitaIvaNuova(*a.comune);
        }
        // Private persons get name.surname in letters only, lowercased; all others get a domain
        // from the business name.
        a.email = s.tipo == 'P' ? QStringLiteral("%1.%2@example.com")
                                      .arg(soloLettere(QString::fromUtf8(s.nome)).toLower(),
                                           soloLettere(QString::fromUtf8(s.cognome)).toLower())
                                : email(a.ragSoc);

        std::vector<int> pesi;
        for (const BancaNota &b : kBanche) pesi.push_back(b.peso);
        // The bank is drawn by weight among kBanche, with a branch in the subject's own town.
        const Sportello &sp = sportello(rnd_.pesato(pesi), *a.comune);
        a.codiceBanca = sp.codice;
        a.descrizioneBanca = descrizioneSportello(sp);
        a.abi = QLatin1String(kBanche[sp.banca].abi);
        a.cab = sp.cab;
        a.contoCorrente = contoCorrenteNuovo();
        a.cin = cinBancario(a.abi, a.cab, a.contoCorrente);
        a.iban = ibanItaliano(a.abi, a.cab, a.contoCorrente);

        const PagamentoDemo &p = pagamento(a.pagamento);
        if (cliente) {
            // RiBa bills go to the banks that issue them; transfers to the first two.
            static constexpr int kBancheRiba[] = {1, 2, 3, 4, 6};
            // RiBa customers go to own bank codes 1, 2, 3, 4 or 6, exactly the own banks whose
            // emissioneRiba is true. Other customers, and all suppliers below, go to 1 or 2.
            a.nsBanca = p.tipo == kRiba ? kBancheRiba[rnd_.sotto(5)] : rnd_.tra(1, 2);
            // The && short-circuits, so the 60% draw is made only for RiBa customers.
            a.spesaIncasso = p.tipo == kRiba && rnd_.percento(60) ? 3 : 0;
            // The account number is the list position + 1, because anagrafiche pushes each new
            // entry right after this returns, in list order.
            a.conto = conto::sottoconto(conto::kClienti, static_cast<int>(clienti_.size()) + 1);
            a.contropartita = conto::kVenditeMerci;
        } else {
            a.nsBanca = rnd_.tra(1, 2);
            a.conto = conto::sottoconto(conto::kFornitori, static_cast<int>(fornitori_.size()) + 1);
        }
        return a;
    }

    void anagrafiche(bool cliente) {
        if (cliente) {
            for (size_t i = 0; i < clientiDemo().size(); ++i)
                clienti_.push_back(
                    nuovaAnagrafica(clientiDemo()[i], QStringLiteral("C%1").arg(i + 1, 5, 10, QLatin1Char('0')), true));
            // Services customers book their revenue apart; two branches of a
            // group have their bills addressed to the head office.
            for (Anagrafica &a : clienti_)
                if (a.tipo == 'P' || a.tipo == 'E') a.contropartita = conto::kRicaviServizi;
            // Entries 13 and 25 point to entries 11 and 3 by position; reordering clientiDemo
            // moves these links.
            clienti_[13].info10 = clienti_[11].codice;
            clienti_[25].info10 = clienti_[3].codice;
        } else {
            for (size_t i = 0; i < fornitoriDemo().size(); ++i) {
                fornitori_.push_back(nuovaAnagrafica(fornitoriDemo()[i].soggetto,
                                                     QStringLiteral("F%1").arg(i + 1, 5, 10, QLatin1Char('0')), false));
                // Set after the call, because nuovaAnagrafica gives suppliers no counterpart
                // account.
                fornitori_.back().contropartita = contropartitaFornitore(fornitoriDemo()[i].categorie);
            }
        }
        QStringList colonne = {QStringLiteral("CODICE"),
                               QStringLiteral("RAGSOC"),
                               QStringLiteral("PI"),
                               QStringLiteral("CF"),
                               QStringLiteral("INDIRIZZO"),
                               QStringLiteral("CAP"),
                               QStringLiteral("CITTA"),
                               QStringLiteral("PROVINCIA"),
                               QStringLiteral("CODICEPAESE"),
                               QStringLiteral("NAZIONE"),
                               QStringLiteral("EMAIL"),
                               QStringLiteral("CODICEBANCA"),
                               QStringLiteral("DESCRIZIONEBANCA"),
                               QStringLiteral("CODICEBANCAABI"),
                               QStringLiteral("CODICESPORTELLOCAB"),
                               QStringLiteral("CIN"),
                               QStringLiteral("NCONTOCORRENTE"),
                               QStringLiteral("CODICEIBAN"),
                               QStringLiteral("CODICEPAGAMENTO"),
                               QStringLiteral("NSBANCA"),
                               QStringLiteral("CONTO"),
                               QStringLiteral("CONTROPARTITAABITUALE")};
        // Only customers have INFO10 and SPESEINCASSO, so the supplier INSERT leaves those columns
        // out.
        if (cliente) colonne << QStringLiteral("INFO10") << QStringLiteral("SPESEINCASSO");
        auto ins = inserimento(cliente ? QStringLiteral("CLIENTI") : QStringLiteral("FORNITO"), colonne);
        auto contoPersona = [this](const Anagrafica &a) {
            // Customer accounts under 04 are assets (PA); supplier accounts under 10 are
            // liabilities (PP).
            contoPiano(a.conto, a.ragSoc, a.conto.startsWith(QLatin1String("04")) ? "PA" : "PP");
        };
        for (const Anagrafica &a : cliente ? clienti_ : fornitori_) {
            ins.testo(QStringLiteral("CODICE"), a.codice)
                .testo(QStringLiteral("RAGSOC"), a.ragSoc)
                .testo(QStringLiteral("PI"), a.pi)
                .testo(QStringLiteral("CF"), a.cf)
                .testo(QStringLiteral("INDIRIZZO"), a.indirizzo)
                .testo(QStringLiteral("CAP"), QLatin1String(a.comune->cap))
                .testo(QStringLiteral("CITTA"), QLatin1String(a.comune->nome))
                .testo(QStringLiteral("PROVINCIA"), QLatin1String(a.comune->provincia))
                .testo(QStringLiteral("CODICEPAESE"), QStringLiteral("IT"))
                .testo(QStringLiteral("NAZIONE"), QStringLiteral("ITALIA"))
                .testo(QStringLiteral("EMAIL"), a.email)
                .intero(QStringLiteral("CODICEBANCA"), a.codiceBanca)
                .testo(QStringLiteral("DESCRIZIONEBANCA"), a.descrizioneBanca)
                .testo(QStringLiteral("CODICEBANCAABI"), a.abi)
                .testo(QStringLiteral("CODICESPORTELLOCAB"), a.cab)
                .testo(QStringLiteral("CIN"), a.cin)
                .testo(QStringLiteral("NCONTOCORRENTE"), a.contoCorrente)
                .testo(QStringLiteral("CODICEIBAN"), a.iban)
                .intero(QStringLiteral("CODICEPAGAMENTO"), a.pagamento)
                .interoONull(QStringLiteral("NSBANCA"), a.nsBanca)
                .testo(QStringLiteral("CONTO"), a.conto)
                .testo(QStringLiteral("CONTROPARTITAABITUALE"), a.contropartita);
            if (cliente)
                ins.testo(QStringLiteral("INFO10"), a.info10)
                    .interoONull(QStringLiteral("SPESEINCASSO"), a.spesaIncasso);
            ins.esegui();
            // Each subject's own account is added to PCONTI through the shared pianoConti_, right
            // after its row.
            contoPersona(a);
        }
    }

    static QString contropartitaFornitore(const char *categorie) {
        // Only the first category letter counts; goods letters fall through to purchases of goods.
        switch (categorie[0]) {
        case 'T':
            return conto::kTrasporti;
        case 'N':
        case 'F':
            return conto::kUtenze;
        case 'R':
            return conto::kNoleggi;
        case 'X':
            return conto::kConsulenze;
        case 'A':
            return conto::kAssicurazioni;
        case 'O':
            return conto::kManutenzioni;
        case 'Q':
            return conto::kCancelleria;
        default:
            return conto::kAcquistiMerci;
        }
    }

    // ---- payment causali, reminder templates, contact lines

    void causaliPagamento() {
        // Customer causali go to CAUPAGC and supplier causali to CAUPAGF, each ID from its own
        // generator.
        const QStringList colonne = {QStringLiteral("ID"),
                                     QStringLiteral("TITOLO"),
                                     QStringLiteral("DESCRIZIONE"),
                                     QStringLiteral("CAUSALECONTABILE"),
                                     QStringLiteral("SPESEAGGIUNTIVEDA"),
                                     QStringLiteral("CONTOSPESEAGGIUNTIVE"),
                                     QStringLiteral("IMPORTOSPESEAGGIUNTIVE"),
                                     QStringLiteral("RIPDATANUM"),
                                     QStringLiteral("RIPDATANUMDESC")};
        struct CausalePagamento {
            const char *titolo, *descrizione;
            int causale;
            // Extra charges in cents; zero means the row carries none.
            qint64 spese;
        };
        const CausalePagamento clienti[] = {
            {"CONTANTI", "Incasso in contanti", causale::kIncassoContanti, 0},
            {"BONIF.INTESA", "Incasso con bonifico su Intesa Sanpaolo", causale::kIncassoIntesa, 0},
            {"BONIF.UNICREDIT", "Incasso con bonifico su UniCredit", causale::kIncassoUnicredit, 0},
            {"RIBA PORTAFOGLIO", "Ri.Ba. emesse: effetti all'incasso (Banco BPM)", causale::kRibaPortafoglio, 0},
            {"RIBA BPM", "Incasso Ri.Ba. su Banco BPM con commissioni", causale::kIncassoBpm, 190},
        };
        const CausalePagamento fornitori[] = {
            {"BONIF.INTESA", "Pagamento con bonifico da Intesa Sanpaolo", causale::kPagamentoIntesa, 100},
            {"CONTANTI", "Pagamento in contanti", causale::kPagamentoContanti, 0},
            {"BONIF.UNICREDIT", "Pagamento con bonifico da UniCredit", causale::kPagamentoUnicredit, 100},
            {"RIBA PASSIVE", "Pagamento Ri.Ba. passive su Intesa Sanpaolo", causale::kPagamentoIntesa, 0},
        };
        auto scrivi = [&](const QString &tabella, const char *generatore, const auto &elenco) {
            auto ins =
                inserimento(tabella, colonne,
                            {{QStringLiteral("ID"), QStringLiteral("GEN_ID(%1,1)").arg(QLatin1String(generatore))}});
            for (const CausalePagamento &c : elenco) {
                ins.testo(QStringLiteral("TITOLO"), QLatin1String(c.titolo))
                    .testo(QStringLiteral("DESCRIZIONE"), QString::fromUtf8(c.descrizione))
                    .intero(QStringLiteral("CAUSALECONTABILE"), c.causale)
                    .intero(QStringLiteral("RIPDATANUM"), 1)
                    .intero(QStringLiteral("RIPDATANUMDESC"), 1);
                // With charges, the row also names side D, the bank charges account and the
                // amount; without charges, those columns stay NULL.
                if (c.spese > 0)
                    ins.testo(QStringLiteral("SPESEAGGIUNTIVEDA"), QStringLiteral("D"))
                        .testo(QStringLiteral("CONTOSPESEAGGIUNTIVE"), conto::kSpeseBancarie)
                        .importo(QStringLiteral("IMPORTOSPESEAGGIUNTIVE"), c.spese);
                ins.esegui();
            }
        };
        scrivi(QStringLiteral("CAUPAGC"), "IDCAUPAGCCOUNTER", clienti);
        scrivi(QStringLiteral("CAUPAGF"), "IDCAUPAGFCOUNTER", fornitori);
    }

    void frasiSegnalazione() {
        auto ins = inserimento(
            QStringLiteral("FRASISEGNALAZSCAD"),
            {QStringLiteral("ID"), QStringLiteral("TITOLO"), QStringLiteral("DESCRIZIONE"), QStringLiteral("TESTO")},
            {{QStringLiteral("ID"), QStringLiteral("GEN_ID(IDFRASISEGNALAZSCADCOUNTER,1)")}});
        // The angled tags are stored as they stand. testo() turns the apostrophes in these texts
        // into the acute accent, like any other text.
        const std::tuple<const char *, const char *, const char *> frasi[] = {
            {"PROMEMORIA", "Promemoria scadenza RiBa",
             "Gentile Cliente,\n"
             "Le ricordiamo che il <DATASCADENZA> scadrà la rata n. <NUMERORATA> di <TOTALERATE> "
             "della fattura n. <NUMERODOCUMENTO> del <DATADOCUMENTO>, per un importo di euro <IMPORTORATA>.\n"
             "Se ha già disposto il pagamento, consideri questo messaggio come un semplice promemoria.\n"
             "Restiamo a disposizione per qualsiasi chiarimento.\n"
             "Cordiali saluti.\n"
             "Ufficio amministrazione - Tecnoforniture Brianza S.r.l."},
            {"SOLLECITO1", "Sollecito pagamento",
             "Gentile Cliente,\n"
             "da un controllo della nostra contabilità risulta non ancora saldata la rata n. <NUMERORATA> "
             "della fattura n. <NUMERODOCUMENTO> del <DATADOCUMENTO>, scaduta il <DATASCADENZA>, "
             "per un importo di euro <IMPORTORATA>.\n"
             "La preghiamo di voler provvedere al pagamento. Qualora lo avesse già effettuato, "
             "La preghiamo di non tenere conto della presente e di inviarci copia della contabile.\n"
             "Ringraziando per l'attenzione, porgiamo distinti saluti.\n"
             "Ufficio amministrazione - Tecnoforniture Brianza S.r.l."},
            {"SOLLECITO2", "Secondo sollecito di pagamento",
             "Gentile Cliente,\n"
             "nonostante il nostro precedente sollecito, risulta ancora insoluta la rata n. <NUMERORATA> "
             "della fattura n. <NUMERODOCUMENTO> del <DATADOCUMENTO>, scaduta il <DATASCADENZA>, "
             "di euro <IMPORTORATA>.\n"
             "Le chiediamo cortesemente di regolarizzare la posizione entro 15 giorni dal ricevimento "
             "della presente, oppure di contattarci per concordare un'eventuale soluzione.\n"
             "Certi della Sua collaborazione, porgiamo distinti saluti.\n"
             "Ufficio amministrazione - Tecnoforniture Brianza S.r.l."},
        };
        for (const auto &[titolo, descrizione, testo] : frasi)
            ins.testo(QStringLiteral("TITOLO"), QLatin1String(titolo))
                .testo(QStringLiteral("DESCRIZIONE"), QString::fromUtf8(descrizione))
                .testo(QStringLiteral("TESTO"), QString::fromUtf8(testo))
                .esegui();
    }

    void lineeContatti() {
        auto ins = inserimento(QStringLiteral("LINCON"),
                               {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE"), QStringLiteral("COLORE")});
        // Colours are written as the given integers, unchanged.
        const std::tuple<int, const char *, int> linee[] = {
            {1, "TELEFONATE", 0xFFFFFF}, {2, "SEGNALAZIONI", 0xC0FFFF}, {3, "VISITE", 0xC0FFC0}};
        for (const auto &[codice, descrizione, colore] : linee)
            ins.intero(QStringLiteral("CODICE"), codice)
                .testo(QStringLiteral("DESCRIZIONE"), QLatin1String(descrizione))
                .intero(QStringLiteral("COLORE"), colore)
                .esegui();
        // An operator for each user of the installation, named after it:
        // the reminders carry the operator of who prepared them.
        auto operatori = inserimento(QStringLiteral("OPERATOR"), {QStringLiteral("CODICE"), QStringLiteral("DESCRIZIONE")});
        // Operator codes are written as text, not numbers.
        for (const auto &[codice, nome] : {std::pair{"1", "Amministratore"}, std::pair{"2", "Contabilità"}})
            operatori.testo(QStringLiteral("CODICE"), QLatin1String(codice)).testo(QStringLiteral("DESCRIZIONE"), QString::fromUtf8(nome)).esegui();
    }

    // ---- documents

    // A working day in the twelve months before today; August is quieter.
    QDate dataNelPeriodo(int giorniIndietroMassimo = 360) {
        // Goes up to giorniIndietroMassimo days back and moves weekends to Friday. An August date
        // is thrown away 60% of the time and drawn again, so the result is never later than today.
        for (;;) {
            const QDate d = giornoFeriale(oggi_.addDays(-rnd_.tra(0, giorniIndietroMassimo)));
            if (d.month() == 8 && rnd_.percento(60)) continue;
            return d;
        }
    }

    RigaDoc rigaArticolo(const Articolo &a, int percentualePrezzo = 100) {
        RigaDoc r;
        r.articolo = QLatin1String(a.codice);
        r.descrizione = QString::fromUtf8(a.descrizione);
        r.quantita = rnd_.tra(1, a.qtaMassima);
        // Rounded half up: 1250 at 60% gives 750, and 590 at 60% gives (35400 + 50) / 100 = 354.
        r.prezzo = (a.prezzo * percentualePrezzo + 50) / 100;
        r.iva = a.iva;
        return r;
    }

    // The categories must match at least one article, since the pick indexes into the matches.
    const Articolo &articoloDiCategorie(const QString &categorie) {
        std::vector<const Articolo *> scelta;
        for (const Articolo &a : kArticoli)
            if (categorie.contains(QLatin1Char(a.categoria))) scelta.push_back(&a);
        return *scelta[static_cast<size_t>(rnd_.sotto(static_cast<int>(scelta.size())))];
    }

    static RigaDoc rigaServizio(const char *codice, const QString &descrizione, qint64 quantita, qint64 prezzo,
                                int iva) {
        RigaDoc r;
        r.articolo = QLatin1String(codice);
        r.descrizione = descrizione;
        r.quantita = quantita;
        r.prezzo = prezzo;
        r.iva = iva;
        return r;
    }

    void righeVendita(Documento &d, const Anagrafica &cli) {
        // P and E count as private: they get home services and fewer goods lines.
        const bool privato = cli.tipo == 'P' || cli.tipo == 'E';
        static const QString kMerci = QStringLiteral("VUECIDMKLP");
        // The services line: private customers get hours at 10% VAT, and others get either exempt
        // training (about 30%) or maintenance hours at 22%.
        if (d.linea == QLatin1String("FTS")) {
            if (privato) {
                d.righe.push_back(rigaServizio(
                    "MAN-10", QStringLiteral("Intervento di manutenzione straordinaria su abitazione (ore)"),
                    rnd_.tra(2, 16), 4000, 10));
                if (rnd_.percento(35))
                    d.righe.push_back(
                        rigaServizio("INST-CALD", QStringLiteral("Installazione caldaia a condensazione in abitazione"),
                                     1, 48000, 10));
                // An extra article from the electrical or plumbing categories, half the time.
                if (rnd_.percento(50)) d.righe.push_back(rigaArticolo(articoloDiCategorie(QStringLiteral("IE"))));
            } else if (rnd_.percento(30)) {
                // Safety training is exempt; the stamp duty on an exempt
                // invoice is charged back to the customer.
                d.righe.push_back(rigaServizio(
                    "CORSO-SIC", QStringLiteral("Corso di formazione sicurezza D.Lgs. 81/08 (esente art. 10)"),
                    rnd_.tra(1, 6), 15000, 81));
                if (rnd_.percento(40)) d.righe.push_back(rigaArticolo(articolo("LIBRO-SIC")));
            } else {
                d.righe.push_back(rigaServizio("MAN-ORD",
                                               QStringLiteral("Manutenzione ordinaria impianti e attrezzature (ore)"),
                                               rnd_.tra(2, 24), 4200, 22));
                for (int i = rnd_.tra(0, 2); i > 0; --i) d.righe.push_back(rigaArticolo(articoloDiCategorie(kMerci)));
            }
        } else {
            // The goods line: 1–3 catalogue lines for private customers, 1–6 for others, plus
            // occasional extras below.
            const int righe = privato ? rnd_.tra(1, 3) : rnd_.tra(1, 6);
            for (int i = 0; i < righe; ++i) d.righe.push_back(rigaArticolo(articoloDiCategorie(kMerci)));
            if (!privato && rnd_.percento(7)) d.righe.push_back(rigaArticolo(articolo("LIBRO-SIC")));
            // Only P, not E, can get the line at code 4.
            if (cli.tipo == 'P' && rnd_.percento(15))
                d.righe.push_back(rigaServizio("MAT-PC",
                                               QStringLiteral("Materiali edili per costruzione prima casa (IVA 4%)"), 1,
                                               rnd_.tra(300, 1200) * 100, 4));
            if (rnd_.percento(20))
                d.righe.push_back(rigaServizio("TRASP", QStringLiteral("Spese di trasporto"), 1, 2500, 22));
        }
        // Adds up the lines at a zero rate; above 7747 cents, a 200-cent line at code 83 is added.
        // A single training hour (15000 cents) exceeds that, so every training invoice carries it.
        qint64 esente = 0;
        for (const RigaDoc &r : d.righe)
            if (codiceIva(r.iva).aliquota == 0) esente += r.importo();
        if (esente > 7747)
            d.righe.push_back(rigaServizio("BOLLO", QStringLiteral("Rimborso imposta di bollo"), 1, 200, 83));
    }

    // Numbers restart every year within each line, in date order.
    static void numera(std::vector<Documento> &documenti) {
        // Three FT documents with progressivo 5 and 2 on one day and 9 on a later day get 1 (for
        // 2), 2 (for 5) and 3 (for 9). A new year restarts at 1 for each line.
        std::stable_sort(documenti.begin(), documenti.end(), [](const Documento &a, const Documento &b) {
            return a.data != b.data ? a.data < b.data : a.progressivo < b.progressivo;
        });
        std::map<std::pair<QString, int>, int> ultimo;
        // The key is line and year, so credit notes of line FT take numbers in the same sequence
        // as the invoices.
        for (Documento &d : documenti) d.numero = QString::number(++ultimo[{d.linea, d.data.year()}]);
    }

    QDate dataNotaCredito(const QDate &fattura) {
        // Between 3 and 30 days after the invoice, at most today, and never before the invoice: an
        // invoice dated today gets today.
        QDate d = giornoFeriale(fattura.addDays(rnd_.tra(3, 30)));
        if (d > oggi_) d = giornoFeriale(oggi_);
        return d < fattura ? fattura : d;
    }

    void fattureVendita() {
        std::vector<int> pesi;
        // Weights: 1 for P, 3 for D, and a drawn 4–9 for others, so this loop also uses rnd_.
        for (const Anagrafica &a : clienti_) pesi.push_back(a.tipo == 'P' ? 1 : a.tipo == 'D' ? 3 : rnd_.tra(4, 9));
        std::vector<Documento> documenti;
        constexpr int kFatture = 320;
        for (int i = 0; i < kFatture; ++i) {
            Documento d;
            d.progressivo = i;
            d.data = dataNelPeriodo();
            // Every customer gets at least one invoice.
            d.soggetto = i < static_cast<int>(clienti_.size()) ? i : rnd_.pesato(pesi);
            const Anagrafica &cli = clienti_[static_cast<size_t>(d.soggetto)];
            d.linea = rnd_.percento(cli.tipo == 'P' || cli.tipo == 'E' ? 45 : 15) ? QStringLiteral("FTS")
                                                                                  : QStringLiteral("FT");
            d.tipo = d.linea == QLatin1String("FT") && rnd_.percento(20) ? QStringLiteral("FTA") : QStringLiteral("FT");
            d.pagamento = cli.pagamento;
            d.senzaDecorrenza = rnd_.percento(6);
            righeVendita(d, cli);
            documenti.push_back(std::move(d));
        }
        // Credit notes for goods sent back, against invoices of the goods line.
        QSet<int> stornate;
        // 16 credit notes, each on a different FT invoice; an invoice already taken or of another
        // line is drawn again.
        for (int n = 0; n < 16;) {
            const int i = rnd_.sotto(kFatture);
            const Documento &f = documenti[static_cast<size_t>(i)];
            if (f.linea != QLatin1String("FT") || stornate.contains(i) || f.righe.front().articolo.isEmpty()) continue;
            stornate.insert(i);
            const RigaDoc &origine = f.righe.front();
            Documento nc;
            // Its progressivo follows all the invoices, so on a shared day a credit note is
            // numbered after them.
            nc.progressivo = kFatture + n;
            nc.data = dataNotaCredito(f.data);
            nc.soggetto = f.soggetto;
            nc.linea = f.linea;
            nc.tipo = QStringLiteral("NC");
            nc.notaCredito = true;
            nc.pagamento = 1;
            // For now a position in documenti; it is turned into a progressivo below.
            nc.riferimento = i;
            RigaDoc r = origine;
            r.descrizione = (QStringLiteral("Reso: ") + origine.descrizione).left(100);
            // Returns between 1 and the invoice's quantity on its first line.
            r.quantita = rnd_.tra(1, static_cast<int>(origine.quantita));
            nc.righe.push_back(r);
            documenti.push_back(std::move(nc));
            ++n;
        }
        // Before numera sorts the vector, the position becomes the invoice's progressivo, which
        // sorting does not change.
        for (Documento &d : documenti)
            if (d.riferimento >= 0) d.riferimento = documenti[static_cast<size_t>(d.riferimento)].progressivo;
        numera(documenti);
        // Maps progressivo to document after sorting, so the note can quote the invoice's final
        // number and date.
        std::map<int, const Documento *> perProgressivo;
        for (const Documento &d : documenti) perProgressivo[d.progressivo] = &d;
        for (Documento &d : documenti)
            if (d.riferimento >= 0) {
                const Documento &f = *perProgressivo.at(d.riferimento);
                d.note = QStringLiteral("Storno parziale della fattura n. %1 del %2 per reso merce")
                             .arg(f.numero, formati::data(f.data));
            }
        // Sales invoices report progress from 34 to 72.
        scriviFatture(documenti, true, 34, 72);
    }

    void fattureAcquisto() {
        std::vector<Documento> documenti;
        int progressivo = 0;
        // Every supplier document gets the next progressivo and the supplier's own payment term.
        auto nuovo = [&](int fornitore, const QDate &data) {
            Documento d;
            d.progressivo = progressivo++;
            d.data = data;
            d.soggetto = fornitore;
            d.linea = QStringLiteral("FCAR");
            d.tipo = QStringLiteral("FTA");
            d.pagamento = fornitori_[static_cast<size_t>(fornitore)].pagamento;
            d.senzaDecorrenza = rnd_.percento(6);
            return d;
        };
        const auto &elenco = fornitoriDemo();
        std::vector<int> merci;
        for (size_t f = 0; f < elenco.size(); ++f) {
            const QString categorie = QLatin1String(elenco[f].categorie);
            const char k = elenco[f].categorie[0];
            auto mensile = [&](const QString &descrizione, qint64 minimo, qint64 massimo) {
                // Twelve months back from today, each on the 8th (moved to Friday on a weekend).
                // Dates after today or a year or more back are skipped, so when today falls before
                // the 8th there are eleven.
                for (int m = 0; m < 12; ++m) {
                    const QDate mese = oggi_.addMonths(-m);
                    const QDate data = giornoFeriale(QDate(mese.year(), mese.month(), 8));
                    if (data > oggi_ || data <= oggi_.addYears(-1)) continue;
                    // The description names the month before the invoice's month.
                    const QDate riferimento = mese.addMonths(-1);
                    Documento d = nuovo(static_cast<int>(f), data);
                    d.righe.push_back(
                        rigaServizio("", descrizione.arg(nomeMese(riferimento.month())).arg(riferimento.year()), 1,
                                     rnd_.tra(static_cast<int>(minimo), static_cast<int>(massimo)), 22));
                    documenti.push_back(std::move(d));
                }
            };
            switch (k) {
            case 'N':
                mensile(QStringLiteral("Fornitura energia elettrica periodo %1 %2"), 28000, 95000);
                break;
            case 'F':
                mensile(QStringLiteral("Canone telefonia fissa e connettività dati %1 %2"), 8990, 14990);
                break;
            case 'R':
                mensile(QStringLiteral("Noleggio a lungo termine furgone, canone di %1 %2"), 54000, 54000);
                break;
            case 'T':
                mensile(QStringLiteral("Servizio di trasporto e consegne di %1 %2"), 38000, 120000);
                break;
            case 'X': {
                // Four invoices for the supplier whose name contains that word, otherwise two or
                // three.
                const int volte = QString::fromUtf8(elenco[f].soggetto.ragSoc).contains(QLatin1String("Commercialista"))
                                      ? 4
                                      : 2 + rnd_.sotto(2);
                for (int v = 0; v < volte; ++v) {
                    Documento d = nuovo(static_cast<int>(f), dataNelPeriodo());
                    // 60000 to 180000 cents, in steps of 10000.
                    const qint64 onorario = rnd_.tra(6, 18) * 10000;
                    d.righe.push_back(
                        rigaServizio("", QStringLiteral("Onorario per prestazione professionale"), 1, onorario, 22));
                    // A fee of 120000 gives a cassa of 4800 and a withholding of 24000. The cassa
                    // is also a taxed line, while the withholding is only a head amount.
                    d.cassaPrevidenza = onorario * 4 / 100;
                    d.righe.push_back(rigaServizio("", QStringLiteral("Contributo integrativo cassa di previdenza 4%"),
                                                   1, d.cassaPrevidenza, 22));
                    d.ritenuta = onorario * 20 / 100;
                    documenti.push_back(std::move(d));
                }
                break;
            }
            case 'A':
                for (int v = 0; v < 2; ++v) {
                    // Two premiums, 30 and 210 days back, at exempt code 81.
                    Documento d = nuovo(static_cast<int>(f), giornoFeriale(oggi_.addDays(-30 - 180 * v)));
                    d.righe.push_back(rigaServizio("", QStringLiteral("Premio polizza RC e incendio, rata semestrale"),
                                                   1, 145000, 81));
                    documenti.push_back(std::move(d));
                }
                break;
            case 'O':
                for (int v = 0; v < 3; ++v) {
                    Documento d = nuovo(static_cast<int>(f), dataNelPeriodo());
                    d.righe.push_back(rigaServizio("", QStringLiteral("Manutenzione programmata carrello elevatore"), 1,
                                                   rnd_.tra(150, 600) * 100, 22));
                    documenti.push_back(std::move(d));
                }
                break;
            case 'Q':
                for (int v = 0; v < 3; ++v) {
                    Documento d = nuovo(static_cast<int>(f), dataNelPeriodo());
                    d.righe.push_back(rigaServizio("", QStringLiteral("Carta per fotocopie A4 80 g (conf. 5 risme)"),
                                                   rnd_.tra(2, 10), 1790, 22));
                    d.righe.push_back(
                        rigaServizio("", QStringLiteral("Toner per stampante laser"), rnd_.tra(1, 3), 6400, 22));
                    documenti.push_back(std::move(d));
                }
                break;
            default:
                // Goods suppliers are only collected here; they get their invoices in the
                // restocking loop.
                merci.push_back(static_cast<int>(f));
                break;
            }
        }
        // Restocking from the goods suppliers, at about 60% of our prices.
        const int fattureMerci = 62;
        for (int i = 0; i < fattureMerci; ++i) {
            // The first merci.size() invoices go one per goods supplier, then the supplier is
            // drawn at random.
            const int f = merci[static_cast<size_t>(
                i < static_cast<int>(merci.size()) ? i : rnd_.sotto(static_cast<int>(merci.size())))];
            Documento d = nuovo(f, dataNelPeriodo());
            const QString categorie = QLatin1String(elenco[static_cast<size_t>(f)].categorie);
            for (int r = rnd_.tra(1, 5); r > 0; --r) {
                RigaDoc riga = rigaArticolo(articoloDiCategorie(categorie), 60);
                // The drawn quantity is multiplied by 2–5, so restocking quantities exceed sale
                // quantities.
                riga.quantita *= rnd_.tra(2, 5);
                d.righe.push_back(riga);
            }
            documenti.push_back(std::move(d));
        }
        // A few credit notes for faulty goods.
        const int fatture = static_cast<int>(documenti.size());
        // Four credit notes on distinct documents whose first line has an article code; service
        // and utility lines have an empty code and are never picked.
        for (int n = 0; n < 4;) {
            const int i = rnd_.sotto(fatture);
            const Documento &f = documenti[static_cast<size_t>(i)];
            if (f.righe.front().articolo.isEmpty() || f.riferimento == -2) continue;
            documenti[static_cast<size_t>(i)].riferimento = -2; // taken
            Documento nc = nuovo(f.soggetto, dataNotaCredito(f.data));
            nc.tipo = QStringLiteral("NCA");
            nc.notaCredito = true;
            nc.pagamento = 1;
            RigaDoc r = f.righe.front();
            r.descrizione = (QStringLiteral("Reso per merce difettosa: ") + r.descrizione).left(100);
            // A quarter, but at least 1: 7 gives 1 and 9 gives 2.
            r.quantita = std::max<qint64>(1, r.quantita / 4);
            nc.righe.push_back(r);
            nc.note = QStringLiteral("Nota di credito per reso di merce difettosa");
            documenti.push_back(std::move(nc));
            ++n;
        }
        // The markers are reset, so no supplier document carries a reference.
        for (Documento &d : documenti)
            if (d.riferimento == -2) d.riferimento = -1;
        numeraFornitori(documenti);
        scriviFatture(documenti, false, 72, 86);
    }

    // Supplier invoices carry the supplier's own numbers, each supplier in
    // its own style.
    void numeraFornitori(std::vector<Documento> &documenti) {
        std::stable_sort(documenti.begin(), documenti.end(), [](const Documento &a, const Documento &b) {
            return a.data != b.data ? a.data < b.data : a.progressivo < b.progressivo;
        });
        // The year that ends in the period is well advanced; the new one
        // starts from the first numbers.
        std::map<std::pair<int, int>, int> ultimo;
        for (Documento &d : documenti) {
            // try_emplace tells whether this supplier and year pair is new; only then is a
            // starting number drawn.
            auto [it, nuovo] = ultimo.try_emplace({d.soggetto, d.data.year()}, 0);
            // Earlier years start at 100–900 and the current year at 0–10; the first number is the
            // start + 1.
            if (nuovo) it->second = d.data.year() < oggi_.year() ? rnd_.tra(100, 900) : rnd_.tra(0, 10);
            const int n = ++it->second;
            // The style depends on the supplier index modulo 4: 0 is plain n, 1 is n/year, 2 is
            // "FT", the two-digit year, "-" and n on five digits, and 3 is n/E. Credit notes add
            // "NC" in front.
            switch (d.soggetto % 4) {
            case 0:
                d.numero = QString::number(n);
                break;
            case 1:
                d.numero = QStringLiteral("%1/%2").arg(n).arg(d.data.year());
                break;
            case 2:
                d.numero = QStringLiteral("FT%1-%2")
                               .arg(d.data.year() % 100, 2, 10, QLatin1Char('0'))
                               .arg(n, 5, 10, QLatin1Char('0'));
                break;
            default:
                d.numero = QStringLiteral("%1/E").arg(n);
                break;
            }
            if (d.notaCredito) d.numero = QStringLiteral("NC") + d.numero;
        }
    }

    void scriviFatture(const std::vector<Documento> &documenti, bool vendita, int percentualeDa, int percentualeA) {
        const QString tabella = vendita ? QStringLiteral("FATTURE") : QStringLiteral("FATTURECAR");
        QStringList colonne = {QStringLiteral("ID"),
                               QStringLiteral("LINEA"),
                               QStringLiteral("TIPODOCUMENTO"),
                               QStringLiteral("DATADOCUMENTO"),
                               QStringLiteral("NDOCUMENTO"),
                               vendita ? QStringLiteral("CODICECLIENTE") : QStringLiteral("CODICEFORNITORE"),
                               QStringLiteral("PAGAMENTO"),
                               QStringLiteral("DECORRENZAPAGAMENTO"),
                               QStringLiteral("CODICEBANCA"),
                               QStringLiteral("BANCA"),
                               QStringLiteral("CODICEBANCAABI"),
                               QStringLiteral("CODICESPORTELLOCAB"),
                               QStringLiteral("NCONTOCORRENTE"),
                               QStringLiteral("RITACC"),
                               QStringLiteral("TOTALEMERCE"),
                               QStringLiteral("NETTOMERCE"),
                               QStringLiteral("TOTALEIMPONIBILE"),
                               QStringLiteral("TOTALEIVA"),
                               QStringLiteral("TOTALEDOCUMENTO"),
                               QStringLiteral("TOTNETTODAPAGARE"),
                               QStringLiteral("NOTE")};
        // Only purchase heads carry the cassa amount.
        if (!vendita) colonne << QStringLiteral("IMPORTOCONTRIBUTOCASSAPREV");
        // Five VAT slots, each of five columns, after the fixed columns.
        for (int n = 1; n <= 5; ++n)
            for (const char *c : {"IMPONIBILE", "CODIVA", "PERCIVA", "IMPOSTA", "ESENZIONE"})
                colonne << QLatin1String(c) + QString::number(n);
        auto testa = inserimento(tabella, colonne);
        auto righe = inserimento(vendita ? QStringLiteral("RIGHE") : QStringLiteral("RIGHECAR"),
                                 {vendita ? QStringLiteral("CODICEFATTURA") : QStringLiteral("CODICEFATTURACAR"),
                                  QStringLiteral("NRIGA"), QStringLiteral("CODICEARTICOLO"),
                                  QStringLiteral("DESCRIZIONE"), QStringLiteral("QUANTITA"), QStringLiteral("PREZZO"),
                                  QStringLiteral("CODIVA"), QStringLiteral("IMPORTO")});
        const char *generatore = vendita ? "IDFATTURECOUNTER" : "IDFATTURECARCOUNTER";
        const auto &persone = vendita ? clienti_ : fornitori_;
        for (size_t k = 0; k < documenti.size(); ++k) {
            const Documento &d = documenti[k];
            const Anagrafica &p = persone[static_cast<size_t>(d.soggetto)];
            // Totals are worked out from the lines; a document with more than five codes throws
            // here.
            const Totali t = calcolaTotali(d.righe);
            const int id = prossimoId(generatore);
            // colonne[5] is the customer or supplier column, chosen by side when the list was
            // built.
            testa.intero(QStringLiteral("ID"), id)
                .testo(QStringLiteral("LINEA"), d.linea)
                .testo(QStringLiteral("TIPODOCUMENTO"), d.tipo)
                .data(QStringLiteral("DATADOCUMENTO"), d.data)
                .testo(QStringLiteral("NDOCUMENTO"), d.numero)
                .testo(colonne[5], p.codice)
                .intero(QStringLiteral("PAGAMENTO"), d.pagamento)
                .data(QStringLiteral("DECORRENZAPAGAMENTO"),
                      d.senzaDecorrenza ? QDate() : decorrenza(pagamento(d.pagamento), d.data))
                .intero(QStringLiteral("CODICEBANCA"), p.codiceBanca)
                .testo(QStringLiteral("BANCA"), p.descrizioneBanca)
                .testo(QStringLiteral("CODICEBANCAABI"), p.abi)
                .testo(QStringLiteral("CODICESPORTELLOCAB"), p.cab)
                .testo(QStringLiteral("NCONTOCORRENTE"), p.contoCorrente)
                .importoONull(QStringLiteral("RITACC"), d.ritenuta)
                .importo(QStringLiteral("TOTALEMERCE"), t.merce)
                .importo(QStringLiteral("NETTOMERCE"), t.merce)
                .importo(QStringLiteral("TOTALEIMPONIBILE"), t.imponibile)
                .importo(QStringLiteral("TOTALEIVA"), t.iva)
                .importo(QStringLiteral("TOTALEDOCUMENTO"), t.documento())
                .importo(QStringLiteral("TOTNETTODAPAGARE"), t.documento() - d.ritenuta)
                .testo(QStringLiteral("NOTE"), d.note);
            if (!vendita) testa.importoONull(QStringLiteral("IMPORTOCONTRIBUTOCASSAPREV"), d.cassaPrevidenza);
            for (size_t n = 0; n < t.gruppi.size(); ++n) {
                const GruppoIva &g = t.gruppi[n];
                const QString k2 = QString::number(n + 1);
                testa.importo(QStringLiteral("IMPONIBILE") + k2, g.imponibile)
                    .intero(QStringLiteral("CODIVA") + k2, g.codice);
                // Taxed groups fill PERCIVA and IMPOSTA. Zero-rate groups fill only ESENZIONE,
                // with commas turned into dots, and leave those two NULL.
                if (g.aliquota > 0)
                    testa.intero(QStringLiteral("PERCIVA") + k2, g.aliquota)
                        .importo(QStringLiteral("IMPOSTA") + k2, g.imposta);
                else
                    testa.testo(
                        QStringLiteral("ESENZIONE") + k2,
                        QString::fromUtf8(codiceIva(g.codice).ridotta).replace(QLatin1Char(','), QLatin1Char('.')));
            }
            testa.esegui();
            scriviRighe(righe, vendita ? QStringLiteral("CODICEFATTURA") : QStringLiteral("CODICEFATTURACAR"), id,
                        d.righe);
            // Progress is reported every 40 documents. With 336 sales documents, k = 39 reports 34
            // + 38 × 39 / 336 = 34 + 4 = 38.
            if (k % 40 == 39)
                passo(percentualeDa + static_cast<int>((percentualeA - percentualeDa) * static_cast<qint64>(k) /
                                                       static_cast<qint64>(documenti.size())),
                      vendita ? QStringLiteral("Fatture di vendita") : QStringLiteral("Fatture di acquisto"));
        }
    }

    // NRIGA counts from 1 in each document, and the key column takes the head's ID.
    static void scriviRighe(Inserimento &ins, const QString &chiave, int id, const std::vector<RigaDoc> &righe) {
        int numero = 0;
        for (const RigaDoc &r : righe)
            ins.intero(QStringLiteral("NRIGA"), ++numero)
                .intero(chiave, id)
                .testo(QStringLiteral("CODICEARTICOLO"), r.articolo)
                .testo(QStringLiteral("DESCRIZIONE"), r.descrizione)
                .intero(QStringLiteral("QUANTITA"), r.quantita)
                .importo(QStringLiteral("PREZZO"), r.prezzo)
                .intero(QStringLiteral("CODIVA"), r.iva)
                .importo(QStringLiteral("IMPORTO"), r.importo())
                .esegui();
    }

    void ordini() {
        auto scrivi = [&](bool clienti, int quanti, int giorni) {
            std::vector<Documento> documenti;
            const auto &persone = clienti ? clienti_ : fornitori_;
            std::vector<int> candidati;
            for (size_t i = 0; i < persone.size(); ++i) {
                // Customer orders go only to companies and sole traders; supplier orders go only
                // to goods sellers.
                const bool adatto = clienti ? persone[i].tipo == 'S' || persone[i].tipo == 'D'
                                            : vendeMerci(fornitoriDemo()[i].categorie);
                if (adatto) candidati.push_back(static_cast<int>(i));
            }
            for (int i = 0; i < quanti; ++i) {
                Documento d;
                d.progressivo = i;
                d.data = dataNelPeriodo(giorni);
                // The candidate list must not be empty, since the pick indexes into it.
                d.soggetto = candidati[static_cast<size_t>(rnd_.sotto(static_cast<int>(candidati.size())))];
                d.linea = clienti ? QStringLiteral("OC") : QStringLiteral("OF");
                d.tipo = d.linea;
                d.pagamento = persone[static_cast<size_t>(d.soggetto)].pagamento;
                const QString categorie =
                    clienti ? QStringLiteral("VUECIDMKLP")
                            : QString::fromUtf8(fornitoriDemo()[static_cast<size_t>(d.soggetto)].categorie);
                for (int r = rnd_.tra(1, 5); r > 0; --r) {
                    RigaDoc riga = rigaArticolo(articoloDiCategorie(categorie), clienti ? 100 : 60);
                    if (!clienti) riga.quantita *= rnd_.tra(2, 5);
                    d.righe.push_back(riga);
                }
                documenti.push_back(std::move(d));
            }
            // Numbered per line and year, like the invoices.
            numera(documenti);
            const QString tabella = clienti ? QStringLiteral("ORDC") : QStringLiteral("ORDF");
            const QString colonnaPersona =
                clienti ? QStringLiteral("CODICECLIENTE") : QStringLiteral("CODICEFORNITORE");
            auto testa = inserimento(
                tabella, {QStringLiteral("ID"), QStringLiteral("LINEA"), QStringLiteral("TIPODOCUMENTO"),
                          QStringLiteral("DATADOCUMENTO"), QStringLiteral("NDOCUMENTO"), colonnaPersona,
                          QStringLiteral("PAGAMENTO"), QStringLiteral("CODICEBANCA"), QStringLiteral("BANCA"),
                          QStringLiteral("CODICEBANCAABI"), QStringLiteral("CODICESPORTELLOCAB"),
                          QStringLiteral("NCONTOCORRENTE"), QStringLiteral("TOTALEIMPONIBILE"),
                          QStringLiteral("TOTALEIVA"), QStringLiteral("TOTALEDOCUMENTO")});
            auto righe =
                inserimento(clienti ? QStringLiteral("RIGHEORDC") : QStringLiteral("RIGHEORDF"),
                            {QStringLiteral("CODICEORDINE"), QStringLiteral("NRIGA"), QStringLiteral("CODICEARTICOLO"),
                             QStringLiteral("DESCRIZIONE"), QStringLiteral("QUANTITA"), QStringLiteral("PREZZO"),
                             QStringLiteral("CODIVA"), QStringLiteral("IMPORTO")});
            for (const Documento &d : documenti) {
                const Anagrafica &p = persone[static_cast<size_t>(d.soggetto)];
                const Totali t = calcolaTotali(d.righe);
                const int id = prossimoId(clienti ? "IDORDCCOUNTER" : "IDORDFCOUNTER");
                testa.intero(QStringLiteral("ID"), id)
                    .testo(QStringLiteral("LINEA"), d.linea)
                    .testo(QStringLiteral("TIPODOCUMENTO"), d.tipo)
                    .data(QStringLiteral("DATADOCUMENTO"), d.data)
                    .testo(QStringLiteral("NDOCUMENTO"), d.numero)
                    .testo(colonnaPersona, p.codice)
                    .intero(QStringLiteral("PAGAMENTO"), d.pagamento)
                    .intero(QStringLiteral("CODICEBANCA"), p.codiceBanca)
                    .testo(QStringLiteral("BANCA"), p.descrizioneBanca)
                    .testo(QStringLiteral("CODICEBANCAABI"), p.abi)
                    .testo(QStringLiteral("CODICESPORTELLOCAB"), p.cab)
                    .testo(QStringLiteral("NCONTOCORRENTE"), p.contoCorrente)
                    .importo(QStringLiteral("TOTALEIMPONIBILE"), t.imponibile)
                    .importo(QStringLiteral("TOTALEIVA"), t.iva)
                    .importo(QStringLiteral("TOTALEDOCUMENTO"), t.documento())
                    .esegui();
                scriviRighe(righe, QStringLiteral("CODICEORDINE"), id, d.righe);
            }
        };
        // 50 customer orders within 75 days, then 25 supplier orders within 60 days.
        scrivi(true, 50, 75);
        passo(92, QStringLiteral("Ordini fornitori"));
        scrivi(false, 25, 60);
    }

    db::Connection &c_;
    // A single transaction for every step, started in esegui and committed at its end.
    db::Transaction tr_;
    QDate oggi_;
    // A stored reference, so the std::function must outlive this object; RiempiDittaDemo builds
    // and runs it in one expression.
    const std::function<void(int, const QString &)> &avanzamento_;
    // The only source of random values, so the order of draws fixes the data.
    Casuale rnd_;
    // Optional because it can be built only with tr_, which happens in pianoDeiConti; it is reused
    // by every later contoPiano.
    std::optional<Inserimento> pianoConti_;
    QString partitaIvaDitta_;
    // Holds every VAT number and numeric tax code issued so far, the company's first, so none
    // repeats.
    QSet<QString> partiteIva_;
    std::vector<Anagrafica> clienti_, fornitori_;
    // Keyed by ABI plus CAB, so subjects in the same town at the same bank may share one branch.
    std::map<QString, Sportello> sportelli_;
    std::vector<QString> ordineSportelli_;
    // Starts at 1 for own banks; nostreBanche moves it to 101.
    int prossimoCodiceBanca_ = 1;
};

} // namespace

void RiempiDittaDemo(db::Connection &ditta, const QDate &oggi,
                     const std::function<void(int percentuale, const QString &fase)> &avanzamento) {
    // The date is checked before any database access, since every generated date depends on it.
    if (!oggi.isValid()) throw std::invalid_argument("RiempiDittaDemo: data non valida");
    // The temporary lives until the end of the full expression, so the callback reference stays
    // valid throughout esegui.
    Riempimento(ditta, oggi, avanzamento).esegui();
}

QString NomeDittaDemo() { return QStringLiteral("Tecnoforniture Brianza S.r.l."); }
