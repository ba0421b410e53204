/*
 * Splits SQL text into tokens that carry their offsets and parenthesis depth, dropping blanks,
 * comments and quoted texts. The three public functions scan those tokens at depth 0 for the
 * statement's own FROM, WHERE and closing clauses. AggiungiCondizione then rebuilds the text from
 * the token offsets, so the original spacing and comments survive outside the part it changes.
 */
#include "Istruzione.h"

#include <QSet>
#include <vector>

namespace griglia {

namespace {

struct Parola {
    QString testo;   // upper case for words, the character itself otherwise
    int inizio = 0;  // offset in the text
    int fine = 0;    // one past the last character
    // A "(" token is pushed before the depth rises and a ")" token after it falls, so both carry
    // the depth outside the pair; "FROM (" at depth 0 gives a "(" token at depth 0.
    int livello = 0; // depth of parentheses
    bool nome = false;
    bool virgolettato = false; // a "quoted" identifier
};

// Words, quoted identifiers and single characters, without blanks, comments
// and quoted texts.
std::vector<Parola> parole(const QString &sql) {
    std::vector<Parola> out;
    const int n = static_cast<int>(sql.size());
    int livello = 0;
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'')) {
            // A doubled '' stays inside the text. An unterminated text runs to the end, and i
            // becomes n + 1, which ends the loop.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && sql[j + 1] == QLatin1Char('\'')) j += 2;
                    else break;
                } else ++j;
            }
            i = j + 1;
        } else if (c == QLatin1Char('"')) {
            // A doubled "" adds one quote to the name. For an unterminated identifier, fine is
            // capped at n, so offsets never pass the text's end.
            int j = i + 1;
            QString nome;
            while (j < n) {
                if (sql[j] == QLatin1Char('"')) {
                    if (j + 1 < n && sql[j + 1] == QLatin1Char('"')) {
                        nome += QLatin1Char('"');
                        j += 2;
                    } else break;
                } else nome += sql[j++];
            }
            out.push_back({nome, i, qMin(j + 1, n), livello, true, true});
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // The newline itself is not consumed here; the next pass skips it as a blank.
            const int j = sql.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? n : j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = j < 0 ? n : j + 2;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$'))) ++j;
            out.push_back({sql.mid(i, j - i).toUpper(), i, j, livello, true, false});
            i = j;
        } else {
            // The depth never goes below 0, so an extra ")" does not push the rest of the text out
            // of the top level.
            if (c == QLatin1Char(')')) livello = qMax(0, livello - 1);
            out.push_back({QString(c), i, i + 1, livello, false, false});
            if (c == QLatin1Char('(')) ++livello;
            ++i;
        }
    }
    return out;
}

bool parolaChiave(const Parola &p, const char *chiave) {
    // A quoted identifier is never a keyword: "\"WHERE\"" names a column and does not open a
    // clause.
    return p.nome && !p.virgolettato && p.testo == QLatin1String(chiave);
}

// Words that end the FROM and WHERE clauses of a statement.
bool fineClausola(const Parola &p) {
    static const char *const chiavi[] = {"GROUP", "HAVING", "PLAN", "ORDER", "ROWS", "UNION", "FOR", "WINDOW", "WITH"};
    for (const char *k : chiavi)
        if (parolaChiave(p, k)) return true;
    return false;
}

bool parolaRiservata(const Parola &p) {
    // Used to tell an alias or a table name from the keyword that follows it; "FROM SCADCLI WHERE"
    // must not take WHERE for an alias.
    static const QSet<QString> riservate = {
        QStringLiteral("WHERE"), QStringLiteral("JOIN"),  QStringLiteral("LEFT"),  QStringLiteral("RIGHT"),
        QStringLiteral("INNER"), QStringLiteral("OUTER"), QStringLiteral("FULL"),  QStringLiteral("CROSS"),
        QStringLiteral("NATURAL"), QStringLiteral("ON"),  QStringLiteral("USING"), QStringLiteral("GROUP"),
        QStringLiteral("HAVING"), QStringLiteral("PLAN"), QStringLiteral("ORDER"), QStringLiteral("ROWS"),
        QStringLiteral("UNION"), QStringLiteral("FOR"),   QStringLiteral("WINDOW"), QStringLiteral("WITH"),
        QStringLiteral("AS")};
    return !p.virgolettato && riservate.contains(p.testo);
}

// Index of the first top-level word with that key after 'da', or -1.
int trova(const std::vector<Parola> &ps, const char *chiave, size_t da = 0) {
    for (size_t i = da; i < ps.size(); ++i)
        if (ps[i].livello == 0 && parolaChiave(ps[i], chiave)) return static_cast<int>(i);
    return -1;
}

} // namespace

bool NominaTabellaDopoFrom(const QString &sql) {
    // "FROM SCADCLI" gives true; "FROM (SELECT ...)" gives false, because the next token is "(",
    // which is not a name.
    const auto ps = parole(sql);
    const int from = trova(ps, "FROM");
    return from >= 0 && static_cast<size_t>(from + 1) < ps.size() && ps[static_cast<size_t>(from + 1)].nome &&
           !parolaRiservata(ps[static_cast<size_t>(from + 1)]);
}

QString QualificatoreTabella(const QString &sql, const QString &tabella) {
    const auto ps = parole(sql);
    const int from = trova(ps, "FROM");
    if (from < 0) return {};
    const QString cercata = tabella.toUpper();
    // Scanning starts after the first top-level FROM; tables inside sub-queries are skipped
    // through the depth test.
    for (size_t i = static_cast<size_t>(from) + 1; i < ps.size(); ++i) {
        const Parola &p = ps[i];
        if (p.livello > 0) continue;
        if (parolaChiave(p, "WHERE") || fineClausola(p)) break;
        if (!p.nome || p.testo.compare(cercata, Qt::CaseInsensitive) != 0) continue;
        // i is at least from + 1, so the token before it always exists.
        const Parola &prima = ps[i - 1];
        // A name counts as the table only right after FROM, JOIN or a comma; the same name after
        // ON or in a column list is passed over.
        const bool inizioTabella = parolaChiave(prima, "FROM") || parolaChiave(prima, "JOIN") ||
                                   (!prima.nome && prima.testo == QStringLiteral(","));
        if (!inizioTabella) continue;
        size_t j = i + 1;
        if (j < ps.size() && parolaChiave(ps[j], "AS")) ++j;
        // "FROM SCADCLI AA" and "FROM SCADCLI AS AA" both give "AA", while "FROM SCADCLI WHERE"
        // gives "SCADCLI", because WHERE is reserved.
        if (j < ps.size() && ps[j].nome && ps[j].livello == 0 && !parolaRiservata(ps[j])) return ps[j].testo;
        // A quoted table is returned with its own case, an unquoted one upper-cased; the match
        // itself ignores case in both forms.
        return p.virgolettato ? p.testo : cercata;
    }
    return {};
}

QStringList AggiungiCondizione(const QStringList &righe, const QString &condizione) {
    // The lines are joined with "\n" so that token offsets index one text, and splitting on "\n"
    // at the end gives lines back.
    const QString sql = righe.join(QLatin1Char('\n'));
    const auto ps = parole(sql);
    const int from = trova(ps, "FROM");
    int where = -1;
    int fine = -1; // word that ends the WHERE (or FROM) clause
    // With no top-level FROM, the scan starts at the first token.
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
    // The keyword is joined to the condition with no blank, which relies on the condition starting
    // with "(": for example "WHERE(X=1)".
    const QString riga = (where >= 0 ? QStringLiteral("AND") : QStringLiteral("WHERE")) + condizione;

    if (fine < 0 && !conOr) {
        // The common case: the statement's lines stay as they are.
        QStringList out = righe;
        out << riga.split(QLatin1Char('\n'));
        return out;
    }
    // The text is cut at the start of the closing clause (such as ORDER), and trailing blanks are
    // dropped so the new line follows the condition directly.
    const int posFine = fine < 0 ? static_cast<int>(sql.size()) : ps[static_cast<size_t>(fine)].inizio;
    QString testo = sql.left(posFine);
    while (!testo.isEmpty() && testo.back().isSpace()) testo.chop(1);
    if (conOr) {
        const int dopoWhere = ps[static_cast<size_t>(where)].fine;
        // "WHERE A=1 OR B=2" becomes "WHERE( A=1 OR B=2)", and the new AND line then narrows both
        // branches.
        testo = testo.left(dopoWhere) + QStringLiteral("(") + testo.mid(dopoWhere) + QStringLiteral(")");
    }
    testo += QLatin1Char('\n') + riga;
    if (fine >= 0) testo += QLatin1Char('\n') + sql.mid(posFine);
    // The line count can differ from the input's, since the text is re-split after rebuilding.
    return testo.split(QLatin1Char('\n'));
}

} // namespace griglia
