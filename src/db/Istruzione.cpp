/*
 * Holds a SQL statement as lines together with its positional values, in the order of their "?",
 * and its named values. It rewrites statements with a light tokenizer instead of a parser: parole
 * splits the text into tokens with their parenthesis depth, so keywords are found at top level
 * only. Every way of adding text checks that its "?" count matches the values given, keeping
 * values aligned with the text; prepara binds them to a Statement, and apri, esegui and conta run
 * it in the caller's connection and transaction.
 */
#include "Istruzione.h"

#include "Connection.h"
#include "DbError.h"
#include "Statement.h"
#include "Transaction.h"

#include <QSet>
#include <vector>

namespace db {

namespace {

// One token of the text, with its offsets so that the text can be cut at it.
struct Parola {
    QString testo;   // upper case for words, the character itself otherwise
    int inizio = 0;  // offset in the text
    int fine = 0;    // one past the last character
    int livello = 0; // depth of parentheses
    bool nome = false;
    bool virgolettato = false; // a "quoted" identifier
};

// Words, quoted identifiers and single characters ("?" among them), without
// blanks, comments and quoted texts.
std::vector<Parola> parole(const QString &sql) {
    std::vector<Parola> out;
    const int n = static_cast<int>(sql.size());
    int livello = 0;
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'')) {
            // A quoted text is skipped whole; a doubled quote does not end it, so 'it''s' is one
            // text, and an unterminated one runs to the end.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && sql[j + 1] == QLatin1Char('\'')) j += 2;
                    else break;
                } else ++j;
            }
            i = j + 1;
        } else if (c == QLatin1Char('"')) {
            int j = i + 1;
            QString nome;
            // Doubled double quotes give one: "a""b" is the name a"b, kept in its own case.
            while (j < n) {
                if (sql[j] == QLatin1Char('"')) {
                    if (j + 1 < n && sql[j + 1] == QLatin1Char('"')) {
                        nome += QLatin1Char('"');
                        j += 2;
                    } else break;
                } else nome += sql[j++];
            }
            // The end is clamped to the text's length when the closing quote is missing.
            out.push_back({nome, i, qMin(j + 1, n), livello, true, true});
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const int j = static_cast<int>(sql.indexOf(QLatin1Char('\n'), i));
            // The newline itself is left for the blank branch; without one the comment runs to the
            // end.
            i = j < 0 ? n : j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int j = static_cast<int>(sql.indexOf(QStringLiteral("*/"), i + 2));
            // An unclosed comment swallows the rest of the text.
            i = j < 0 ? n : j + 2;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$'))) ++j;
            out.push_back({sql.mid(i, j - i).toUpper(), i, j, livello, true, false});
            i = j;
        } else {
            // A ")" gets the depth of its "(": in "(a)" both are at 0 and a is at 1; a stray ")"
            // cannot go below 0.
            if (c == QLatin1Char(')')) livello = qMax(0, livello - 1);
            out.push_back({QString(c), i, i + 1, livello, false, false});
            if (c == QLatin1Char('(')) ++livello;
            ++i;
        }
    }
    return out;
}

bool parolaChiave(const Parola &p, const char *chiave) {
    // A quoted identifier never counts as a keyword, so a column quoted as "ORDER" is left alone.
    return p.nome && !p.virgolettato && p.testo == QLatin1String(chiave);
}

bool segnaposto(const Parola &p) { return !p.nome && p.testo == QStringLiteral("?"); }

// Words that end the FROM and WHERE clauses of a statement.
bool fineClausola(const Parola &p) {
    static const char *const chiavi[] = {"GROUP", "HAVING", "PLAN",   "ORDER", "ROWS",
                                         "UNION", "FOR",    "WINDOW", "WITH",  "OFFSET", "FETCH"};
    for (const char *k : chiavi)
        if (parolaChiave(p, k)) return true;
    return false;
}

bool parolaRiservata(const Parola &p) {
    static const QSet<QString> riservate = {
        QStringLiteral("WHERE"), QStringLiteral("JOIN"),  QStringLiteral("LEFT"),  QStringLiteral("RIGHT"),
        QStringLiteral("INNER"), QStringLiteral("OUTER"), QStringLiteral("FULL"),  QStringLiteral("CROSS"),
        QStringLiteral("NATURAL"), QStringLiteral("ON"),  QStringLiteral("USING"), QStringLiteral("GROUP"),
        QStringLiteral("HAVING"), QStringLiteral("PLAN"), QStringLiteral("ORDER"), QStringLiteral("ROWS"),
        QStringLiteral("UNION"), QStringLiteral("FOR"),   QStringLiteral("WINDOW"), QStringLiteral("WITH"),
        QStringLiteral("AS"),    QStringLiteral("OFFSET"), QStringLiteral("FETCH")};
    // Words that cannot be a table's name or alias, used after FROM to tell a name from what
    // follows it.
    return !p.virgolettato && riservate.contains(p.testo);
}

// Index of the first top-level word with that key from 'da' on, or -1.
int trova(const std::vector<Parola> &ps, const char *chiave, size_t da = 0) {
    // Only depth 0, so the FROM of a subquery or of EXTRACT(YEAR FROM d) is not taken.
    for (size_t i = da; i < ps.size(); ++i)
        if (ps[i].livello == 0 && parolaChiave(ps[i], chiave)) return static_cast<int>(i);
    return -1;
}

// The "?" before an offset of the text.
int segnapostiPrima(const std::vector<Parola> &ps, int posizione) {
    int n = 0;
    for (const Parola &p : ps) {
        if (p.inizio >= posizione) break;
        if (segnaposto(p)) ++n;
    }
    return n;
}

void controllaValori(const QString &sql, size_t valori) {
    // Only real "?" count: those inside quoted texts or comments are skipped by the tokenizer.
    const int attesi = contaSegnaposti(sql);
    if (static_cast<size_t>(attesi) != valori)
        throw DbError(QStringLiteral("L'istruzione ha %1 parametri, ne sono stati dati %2").arg(attesi).arg(valori));
}

QStringList righeDi(const QString &testo) { return testo.split(QLatin1Char('\n')); }

} // namespace

int contaSegnaposti(const QString &sql) {
    int n = 0;
    for (const Parola &p : parole(sql))
        if (segnaposto(p)) ++n;
    return n;
}

Istruzione::Istruzione(QStringList righe, Valori parametri) : righe_(std::move(righe)), parametri_(std::move(parametri)) {
    controllaValori(testo(), parametri_.size());
}

Istruzione::Istruzione(const QString &testo, Valori parametri) : Istruzione(righeDi(testo), std::move(parametri)) {}

Istruzione &Istruzione::imposta(const QString &nome, const Valore &valore) {
    // Names are stored upper case; prepara looks them up by the names the Statement reports.
    nominali_.insert(nome.toUpper(), valore);
    return *this;
}

Istruzione &Istruzione::aggiungi(const QStringList &righe, const Valori &parametri) {
    // Only the added text's own "?" are matched against the added values.
    controllaValori(righe.join(QLatin1Char('\n')), parametri.size());
    righe_ += righe;
    parametri_.insert(parametri_.end(), parametri.begin(), parametri.end());
    return *this;
}

Istruzione &Istruzione::aggiungi(const QString &testo, const Valori &parametri) {
    return aggiungi(righeDi(testo), parametri);
}

// The condition goes after an existing WHERE as AND, or becomes the WHERE, before any trailing
// clause; a WHERE holding a top-level OR is wrapped in parentheses first so the new condition
// applies to all of it.
Istruzione &Istruzione::aggiungiCondizione(const QString &condizione, const Valori &parametri) {
    controllaValori(condizione, parametri.size());
    const QString sql = testo();
    const auto ps = parole(sql);
    const int from = trova(ps, "FROM");
    int where = -1;
    int fine = -1; // word that ends the WHERE (or FROM) clause
    // The scan starts at the top-level FROM, or at the start when there is none, and stops at the
    // first closing keyword, whether a WHERE was found or not.
    for (size_t i = from < 0 ? 0 : static_cast<size_t>(from); i < ps.size(); ++i) {
        if (ps[i].livello != 0) continue;
        if (where < 0 && parolaChiave(ps[i], "WHERE")) where = static_cast<int>(i);
        else if (fineClausola(ps[i])) {
            fine = static_cast<int>(i);
            break;
        }
    }

    bool conOr = false;
    if (where >= 0) {
        const size_t limite = fine < 0 ? ps.size() : static_cast<size_t>(fine);
        for (size_t i = static_cast<size_t>(where) + 1; i < limite; ++i)
            if (ps[i].livello == 0 && parolaChiave(ps[i], "OR")) conOr = true;
    }
    // The keyword is joined to the condition with nothing between them.
    const QString riga = (where >= 0 ? QStringLiteral("AND") : QStringLiteral("WHERE")) + condizione;

    // With no trailing clause and no OR, nothing moves: the condition becomes new lines at the end
    // and its values go last.
    if (fine < 0 && !conOr) {
        // The common case: the statement's lines stay as they are.
        righe_ << righeDi(riga);
        parametri_.insert(parametri_.end(), parametri.begin(), parametri.end());
        return *this;
    }
    const int posFine = fine < 0 ? static_cast<int>(sql.size()) : ps[static_cast<size_t>(fine)].inizio;
    QString nuovo = sql.left(posFine);
    while (!nuovo.isEmpty() && nuovo.back().isSpace()) nuovo.chop(1);
    if (conOr) {
        const int dopoWhere = ps[static_cast<size_t>(where)].fine;
        // "WHERE a = ? OR b = ?" becomes "WHERE( a = ? OR b = ?)"; the "?" keep their order, so no
        // value moves.
        nuovo = nuovo.left(dopoWhere) + QStringLiteral("(") + nuovo.mid(dopoWhere) + QStringLiteral(")");
    }
    nuovo += QLatin1Char('\n') + riga;
    if (fine >= 0) nuovo += QLatin1Char('\n') + sql.mid(posFine);
    righe_ = righeDi(nuovo);
    // The values of the trailing clauses (a HAVING, a ROWS) come after the
    // condition's, as their "?" now do.
    const auto dove = parametri_.begin() + segnapostiPrima(ps, posFine);
    // With one "?" in the WHERE, one in a ROWS and one in the condition, segnapostiPrima gives 1:
    // the condition's value goes to index 1 and the ROWS value to 2.
    parametri_.insert(dove, parametri.begin(), parametri.end());
    return *this;
}

// Wraps the statement as SELECT colonne FROM ( ... ) alias; the columns' values go first because
// their "?" come first in the text, then the inner ones, and the named values are carried over.
Istruzione Istruzione::tabellaDerivata(const QString &colonne, const Valori &parametriColonne, const QString &alias) const {
    Istruzione esterna(QStringList{QStringLiteral("SELECT"), QStringLiteral("  ") + colonne, QStringLiteral("FROM"),
                                   QStringLiteral("  (")},
                       parametriColonne);
    esterna.righe_ += righe_;
    esterna.righe_ << (alias.isEmpty() ? QStringLiteral("  )") : QStringLiteral("  ) ") + alias);
    esterna.parametri_.insert(esterna.parametri_.end(), parametri_.begin(), parametri_.end());
    esterna.nominali_ = nominali_;
    return esterna;
}

// The inner ORDER BY is dropped when that cannot change the count, together with its values;
// otherwise the whole statement is counted as it stands.
Istruzione Istruzione::conteggio() const {
    const QString sql = testo();
    const auto ps = parole(sql);
    const int from = trova(ps, "FROM");
    const int ordine = from < 0 ? -1 : trova(ps, "ORDER", static_cast<size_t>(from));
    bool togli = ordine >= 0;
    // Rows limited by the statement depend on its order.
    for (size_t i = 0; togli && i < ps.size(); ++i) {
        if (ps[i].livello != 0) continue;
        // A FIRST or SKIP before FROM, or a closing keyword after ORDER such as ROWS or FETCH,
        // limits rows by the order, so the ORDER stays.
        if (static_cast<int>(i) < from && (parolaChiave(ps[i], "FIRST") || parolaChiave(ps[i], "SKIP"))) togli = false;
        if (static_cast<int>(i) > ordine && fineClausola(ps[i])) togli = false;
    }
    if (!togli) return tabellaDerivata(QStringLiteral("COUNT(*) AS TOT"));

    const int inizio = ps[static_cast<size_t>(ordine)].inizio;
    QString resto = sql.left(inizio);
    while (!resto.isEmpty() && resto.back().isSpace()) resto.chop(1);
    Istruzione senzaOrdine;
    senzaOrdine.righe_ = righeDi(resto);
    // Only the values of the "?" before ORDER stay with the shortened text.
    senzaOrdine.parametri_.assign(parametri_.begin(), parametri_.begin() + segnapostiPrima(ps, inizio));
    senzaOrdine.nominali_ = nominali_;
    return senzaOrdine.tabellaDerivata(QStringLiteral("COUNT(*) AS TOT"));
}

Istruzione Istruzione::inserimentoIn(const QString &tabella, const QStringList &colonne, const QStringList &espressioni,
                                     const Valori &parametriEspressioni) const {
    const QString elenco = colonne.join(QStringLiteral(", "));
    // Without expressions the column list is also the select list: INSERT INTO T (A, B) SELECT A,
    // B FROM (...).
    Istruzione inserimento = tabellaDerivata(espressioni.isEmpty() ? elenco : espressioni.join(QStringLiteral(", ")),
                                             parametriEspressioni);
    inserimento.righe_.prepend(QStringLiteral("INSERT INTO %1 (%2)").arg(tabella, elenco));
    return inserimento;
}

void Istruzione::prepara(Statement &statement) const {
    // ":" is a named parameter only when named values are given.
    statement.prepare(testo(), !nominali_.isEmpty());
    // An empty name marks a positional "?", which takes the next value in order; any other name
    // takes its named value.
    const QStringList nomi = statement.nomiParametri();
    size_t prossimo = 0;
    for (int i = 0; i < nomi.size(); ++i) {
        if (nomi[i].isEmpty()) {
            if (prossimo >= parametri_.size())
                throw DbError(QStringLiteral("Valore mancante per il parametro %1 dell'istruzione").arg(i + 1));
            statement.set(i, parametri_[prossimo++]);
            continue;
        }
        const auto valore = nominali_.constFind(nomi[i]);
        if (valore == nominali_.cend())
            throw DbError(QStringLiteral("Valore mancante per il parametro \":%1\" dell'istruzione").arg(nomi[i]));
        statement.set(i, *valore);
    }
    // Values left over are refused, as missing ones are above.
    if (prossimo != parametri_.size())
        throw DbError(QStringLiteral("L'istruzione ha %1 parametri, ne sono stati dati %2").arg(prossimo).arg(parametri_.size()));
}

// The statement is returned executed and still open, for the caller to fetch from and close.
std::unique_ptr<Statement> Istruzione::apri(Connection &connessione, Transaction &transazione) const {
    auto statement = std::make_unique<Statement>(connessione, transazione);
    prepara(*statement);
    statement->execute();
    return statement;
}

int Istruzione::esegui(Connection &connessione, Transaction &transazione) const {
    Statement statement(connessione, transazione);
    prepara(statement);
    statement.execute();
    return statement.rowsAffected();
}

qint64 Istruzione::conta(Connection &connessione, Transaction &transazione) const {
    const auto statement = conteggio().apri(connessione, transazione);
    // No row gives 0; the cursor is closed before returning.
    const qint64 n = statement->fetch() ? statement->intero64(0) : 0;
    statement->close();
    return n;
}

QString Istruzione::descrizione() const {
    QString s = testo();
    if (parametri_.empty() && nominali_.isEmpty()) return s;
    // Values follow the text on lines opening with --, which SQL reads as comments: positional
    // ones from ?1 in order, then the named ones.
    s += QStringLiteral("\n\n-- Valori dei parametri:");
    for (size_t i = 0; i < parametri_.size(); ++i)
        s += QStringLiteral("\n-- ?%1 = %2").arg(i + 1).arg(parametri_[i].descrizione());
    for (auto it = nominali_.cbegin(); it != nominali_.cend(); ++it)
        s += QStringLiteral("\n-- :%1 = %2").arg(it.key(), it.value().descrizione());
    return s;
}

bool nominaTabellaDopoFrom(const QString &sql) {
    const auto ps = parole(sql);
    const int from = trova(ps, "FROM");
    // True for "FROM CLIENTI"; false for "FROM (SELECT ...)", for a keyword right after FROM, and
    // when there is no top-level FROM.
    return from >= 0 && static_cast<size_t>(from + 1) < ps.size() && ps[static_cast<size_t>(from + 1)].nome &&
           !parolaRiservata(ps[static_cast<size_t>(from + 1)]);
}

// Returns what qualifies the table's columns in the FROM clause: its alias when one follows,
// otherwise its name, or empty when the table is not there. With "FROM CLIENTI C JOIN ..." and
// "clienti" it gives "C".
QString qualificatoreTabella(const QString &sql, const QString &tabella) {
    const auto ps = parole(sql);
    const int from = trova(ps, "FROM");
    if (from < 0) return {};
    const QString cercata = tabella.toUpper();
    for (size_t i = static_cast<size_t>(from) + 1; i < ps.size(); ++i) {
        const Parola &p = ps[i];
        // Tables inside parentheses, such as those of subqueries, are passed over.
        if (p.livello > 0) continue;
        // The search stops where the FROM clause ends.
        if (parolaChiave(p, "WHERE") || fineClausola(p)) break;
        if (!p.nome || p.testo.compare(cercata, Qt::CaseInsensitive) != 0) continue;
        const Parola &prima = ps[i - 1];
        // Only a table reference counts, right after FROM, JOIN or a comma, so a column of the
        // same name in an ON is not taken.
        const bool inizioTabella = parolaChiave(prima, "FROM") || parolaChiave(prima, "JOIN") ||
                                   (!prima.nome && prima.testo == QStringLiteral(","));
        if (!inizioTabella) continue;
        size_t j = i + 1;
        if (j < ps.size() && parolaChiave(ps[j], "AS")) ++j;
        if (j < ps.size() && ps[j].nome && ps[j].livello == 0 && !parolaRiservata(ps[j])) return ps[j].testo;
        // Without an alias: a quoted name as written, otherwise the name upper case.
        return p.virgolettato ? p.testo : cercata;
    }
    return {};
}

} // namespace db
