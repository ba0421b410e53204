/*
 * Every table and column here comes from one constexpr array, and all lookups and statement
 * builders read it. Each column is listed once with its type, its width and a bit mask of the
 * tables that carry it. Nome and DelTipo map enum values and kind numbers to tables. Cerca, Ha,
 * ColonneDi and ColonneComuni filter the array by name or by mask bit. The statement builders
 * first pass their column list through elenco, so an empty list or a name the table lacks throws
 * Errore before any SQL text is returned.
 */
#include "TabelleRate.h"

#include "Errore.h"

#include <array>

namespace rate {

namespace {

// A table's position in the enum is its bit, so ScadCli is bit 0 and StoScaForR is bit 6.
// Colonna::presso shifts by the same position, so the enum order and these masks must stay in
// step.
constexpr unsigned bit(Tabella t) { return 1U << static_cast<unsigned>(t); }

// The installment tables and their copies, by what they share.
constexpr unsigned kScadenze = bit(Tabella::ScadCli) | bit(Tabella::ScadFor) | bit(Tabella::ScadCliO) |
                               bit(Tabella::ScadForO);
constexpr unsigned kCopie = bit(Tabella::EditaSca) | bit(Tabella::StoScaCliR) | bit(Tabella::StoScaForR);
constexpr unsigned kTutte = kScadenze | kCopie;
// CODICETESTATA is the only column marked with this mask, so only the two snapshot tables carry
// it.
constexpr unsigned kStorici = bit(Tabella::StoScaCliR) | bit(Tabella::StoScaForR);
// The alternate customer: the customer tables and the customer copies.
constexpr unsigned kClienti = bit(Tabella::ScadCli) | bit(Tabella::ScadCliO) | bit(Tabella::EditaSca) |
                              bit(Tabella::StoScaCliR);
// The re-issue mark: the invoice tables and every copy.
constexpr unsigned kFatture = bit(Tabella::ScadCli) | bit(Tabella::ScadFor) | kCopie;
// The remittance of a bill to our bank: customer invoices and their copies.
constexpr unsigned kGiro = bit(Tabella::ScadCli) | bit(Tabella::EditaSca) | bit(Tabella::StoScaCliR);

using T = TipoColonna;

// The order of the entries is the order that ColonneDi and ColonneComuni return. For EditaSca that
// is CODICESESSIONE, CODICEINTERNO, NRIGA, DATADOCUMENTO and so on, while ScadCli starts at
// CODICEINTERNO. 'larghezza' is nonzero only for Testo columns.
constexpr std::array kColonne{
    Colonna{"CODICESESSIONE", T::Intero, 0, bit(Tabella::EditaSca)},
    Colonna{"CODICETESTATA", T::Intero, 0, kStorici},
    Colonna{"CODICEINTERNO", T::Intero, 0, kTutte},
    Colonna{"NRIGA", T::Intero, 0, kCopie},
    Colonna{"DATADOCUMENTO", T::Data, 0, kTutte},
    Colonna{"NUMERODOCUMENTO", T::Testo, 21, kTutte},
    Colonna{"LINEADOCUMENTO", T::Testo, 8, kTutte},
    Colonna{"NUMERORATA", T::InteroCorto, 0, kTutte},
    Colonna{"IDDOCUMENTO", T::Intero, 0, kTutte},
    Colonna{"CODICEPERSONA", T::Testo, 10, kTutte},
    Colonna{"CODICEPERSONAALTERNATIVO", T::Testo, 10, kClienti},
    Colonna{"TOTALERATE", T::InteroCorto, 0, kTutte},
    Colonna{"DATASCADENZA", T::Data, 0, kTutte},
    Colonna{"CODICEPAGAMENTO", T::Intero, 0, kTutte},
    Colonna{"TIPOPAGAMENTO", T::Intero, 0, kTutte},
    Colonna{"IMPORTORATA", T::Importo, 0, kTutte},
    Colonna{"IMPORTODOCUMENTO", T::Importo, 0, kTutte},
    Colonna{"CODICEBANCAAPPOGGIO", T::Intero, 0, kTutte},
    Colonna{"DESCRIZIONEBANCA", T::Testo, 55, kTutte},
    Colonna{"CODICEBANCAABI", T::Testo, 5, kTutte},
    Colonna{"CODICESPORTELLOCAB", T::Testo, 5, kTutte},
    Colonna{"NCONTOCORRENTE", T::Testo, 12, kTutte},
    Colonna{"NOTE", T::Note, 0, kTutte},
    Colonna{"EMESSARICHIESTAPAGAMENTO", T::InteroCorto, 0, kTutte},
    Colonna{"PAGATO", T::InteroCorto, 0, kTutte},
    Colonna{"CODICENSBANCA", T::Intero, 0, kTutte},
    Colonna{"CONTABILIZZATO", T::InteroCorto, 0, kTutte},
    Colonna{"RIEMISSIONE", T::InteroCorto, 0, kFatture},
    Colonna{"TIPODOC", T::InteroCorto, 0, kTutte},
    Colonna{"RAGGRUPPATO", T::InteroCorto, 0, kTutte},
    Colonna{"CODICEINTRAGGRUPP", T::Intero, 0, kTutte},
    Colonna{"CIN", T::Testo, 1, kTutte},
    Colonna{"CODICEIBAN", T::Testo, 34, kTutte},
    Colonna{"CONTABILIZZATO_INS", T::InteroCorto, 0, kTutte},
    Colonna{"CONTABILIZZATO_PAGINS", T::InteroCorto, 0, kTutte},
    Colonna{"ID_CONTABILIZZATO", T::Intero, 0, kTutte},
    Colonna{"ID_CONTABILIZZATO_INS", T::Intero, 0, kTutte},
    Colonna{"ID_CONTABILIZZATO_PAGINS", T::Intero, 0, kTutte},
    Colonna{"ID_GIRO_EFFETTO_A_BANCA", T::Intero, 0, kGiro},
};

// The columns named by a statement, each checked against the table.
QString elenco(Tabella t, const QStringList &colonne, const QString &separatore) {
    // An empty list is refused because a statement with no columns could not run.
    if (colonne.isEmpty()) throw Errore(QStringLiteral("Nessuna colonna indicata per %1").arg(Nome(t)));
    for (const QString &c : colonne)
        if (!Ha(t, c)) throw Errore(QStringLiteral("La tabella %1 non ha la colonna \"%2\"").arg(Nome(t), c));
    return colonne.join(separatore);
}

} // namespace

// The span views the static constexpr array, so it stays valid for the whole run.
std::span<const Colonna> Colonne() { return kColonne; }

QString Nome(Tabella t) {
    switch (t) {
    case Tabella::ScadCli: return QStringLiteral("SCADCLI");
    case Tabella::ScadFor: return QStringLiteral("SCADFOR");
    case Tabella::ScadCliO: return QStringLiteral("SCADCLIO");
    case Tabella::ScadForO: return QStringLiteral("SCADFORO");
    case Tabella::EditaSca: return QStringLiteral("EDITASCA");
    case Tabella::StoScaCliR: return QStringLiteral("STOSCACLIR");
    case Tabella::StoScaForR: return QStringLiteral("STOSCAFORR");
    }
    // Each enumerator returns above; only a value cast from outside the enum reaches this line and
    // gets an empty name.
    return {};
}

Tabella DelTipo(int tipo) {
    switch (tipo) {
    case 0: return Tabella::ScadCli;
    case 1: return Tabella::ScadFor;
    case 2: return Tabella::ScadCliO;
    case 3: return Tabella::ScadForO;
    // Kinds 0..3 map in order to the first four enumerators. The message is the same one
    // Descrizione uses for a bad kind.
    default: throw Errore(QStringLiteral("Tipo di scadenze non valido: %1").arg(tipo));
    }
}

// 'clienti' true gives StoScaCliR, false gives StoScaForR.
Tabella Storico(bool clienti) { return clienti ? Tabella::StoScaCliR : Tabella::StoScaForR; }

const Colonna *Cerca(QAnyStringView nome) {
    for (const Colonna &c : kColonne)
        if (QAnyStringView::equal(QLatin1String(c.nome), nome)) return &c;
    return nullptr;
}

bool Ha(Tabella t, QAnyStringView colonna) {
    const Colonna *c = Cerca(colonna);
    // A name no table has and a name only other tables have both give false. For example,
    // Ha(ScadFor, "RIEMISSIONE") is true but Ha(ScadCliO, "RIEMISSIONE") is false.
    return c && c->presso(t);
}

QStringList ColonneDi(Tabella t) {
    QStringList nomi;
    for (const Colonna &c : kColonne)
        if (c.presso(t)) nomi << c.Nome();
    return nomi;
}

QStringList ColonneComuni(Tabella rate, Tabella copia) {
    QStringList nomi;
    for (const Colonna &c : kColonne)
        if (c.presso(rate) && c.presso(copia)) nomi << c.Nome();
    return nomi;
}

QString Inserimento(Tabella t, const QStringList &colonne, const QStringList &espressioni) {
    // The names are checked first, so an unknown column throws before the count check below.
    const QString nomi = elenco(t, colonne, QStringLiteral(",\n  "));
    // An empty 'espressioni' means "?" everywhere. A non-empty list must have exactly one entry
    // per column.
    if (!espressioni.isEmpty() && espressioni.size() != colonne.size())
        throw Errore(QStringLiteral("Espressioni e colonne in numero diverso per %1").arg(Nome(t)));
    QStringList valori;
    for (qsizetype i = 0; i < colonne.size(); ++i)
        valori << (espressioni.isEmpty() || espressioni[i].isEmpty() ? QStringLiteral("?") : espressioni[i]);
    return QStringLiteral("INSERT INTO %1 (\n  %2)\nVALUES (\n  %3)")
        .arg(Nome(t), nomi, valori.join(QStringLiteral(",\n  ")));
}

QString Aggiornamento(Tabella t, const QStringList &colonne) {
    // elenco is called here only for its checks and its joined text is discarded. The trailing "?"
    // binds CODICEINTERNO after all the SET values.
    elenco(t, colonne, {});
    QStringList assegnazioni;
    for (const QString &c : colonne) assegnazioni << QStringLiteral("  ") + c + QStringLiteral("=?");
    return QStringLiteral("UPDATE ") + Nome(t) + QStringLiteral(" SET\n") + assegnazioni.join(QStringLiteral(",\n")) +
           QStringLiteral("\nWHERE\n  CODICEINTERNO=?");
}

QString Selezione(Tabella t, const QStringList &colonne) {
    // No WHERE clause is added; the caller appends its own condition.
    return QStringLiteral("SELECT\n  ") + elenco(t, colonne, QStringLiteral(",\n  ")) + QStringLiteral("\nFROM\n  ") +
           Nome(t);
}

QString Blocco(Tabella t) {
    // Assigning CODICEINTERNO to itself leaves the data unchanged. It still makes the server hold
    // the row for update, so another transaction's update of that row conflicts until this
    // transaction ends.
    return QStringLiteral("UPDATE ") + Nome(t) + QStringLiteral(" SET\nCODICEINTERNO=CODICEINTERNO\nWHERE\n  CODICEINTERNO=?");
}

} // namespace rate
