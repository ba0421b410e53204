/*
 * Wraps one prepared server statement through the client library's DSQL calls. prepare rewrites
 * named ":NOME" markers to "?", prepares the text, records the statement kind, sizes the parameter
 * list from the described inputs and lays out one aligned buffer for the output row. The set
 * overloads store each value as raw bytes with its kind. execute builds the input descriptor from
 * those values, writing BLOB values first, and then opens a cursor, fills the single output row of
 * a procedure, or just runs. fetch moves through the cursor, and the typed readers convert the
 * current row's buffer on demand.
 */
#include "Statement.h"

#include "Connection.h"
#include "DbError.h"
#include "Transaction.h"
#include "Valore.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace db {

namespace {

// Character set ids as they appear in the low byte of a text column's subtype. The UTF-8 id also
// drives the division of described lengths in descriviUscita and the tag on bound texts in
// execute.
constexpr short kCharsetUtf8 = 4;
// These status codes and the -303 SQL code go with the DbError that execute raises for a text too
// long to bind.
constexpr long kArithExcept = 335544321L;      // isc_arith_except
constexpr long kStringTruncation = 335544914L; // isc_string_truncation
constexpr short kCharsetOctets = 1;
constexpr qint64 kGiornoGiuliano1858 = 2400001; // QDate julian day of 17/11/1858, the server's day 0

// n of 0 or less gives 1, which riscala and reale rely on for columns with no decimals.
qint64 potenza10(int n) {
    qint64 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Rescales an integer stored with 'scala' decimals to 'voluta' decimals,
// rounding halves away from zero.
qint64 riscala(qint64 valore, int scala, int voluta) {
    const int diff = voluta - scala; // scale is negative for decimals
    if (diff == 0) return valore;
    if (diff < 0) return valore * potenza10(-diff);
    const qint64 divisore = potenza10(diff);
    // Example: scala -2 to voluta 0 gives diff 2 and divisore 100. Then 12350 gives q 123 and r
    // 50; since 2*50 >= 100 the result is 124, and -12350 gives -124. When diff < 0 the value is
    // only multiplied, with no rounding.
    const qint64 q = valore / divisore;
    const qint64 r = valore % divisore;
    if (2 * (r < 0 ? -r : r) >= divisore) return valore < 0 ? q - 1 : q + 1;
    return q;
}

// The area always has room for at least one entry, so a first describe call can report the real
// count in sqld. The memory is zeroed so unset fields read as zero. It is owned by 'memoria', and
// a new call frees the previous area.
XSQLDA *allocaSqlda(std::unique_ptr<char[]> &memoria, int n) {
    if (n < 1) n = 1;
    memoria.reset(new char[XSQLDA_LENGTH(n)]);
    std::memset(memoria.get(), 0, XSQLDA_LENGTH(n));
    auto *da = reinterpret_cast<XSQLDA *>(memoria.get());
    da->version = SQLDA_VERSION1;
    da->sqln = static_cast<ISC_SHORT>(n);
    return da;
}

} // namespace

// Day numbers count from the server's day 0: 17/11/1858 has julian day 2400001 and gives 0, and
// 18/11/1858 gives 1.
ISC_DATE daQDate(const QDate &d) { return static_cast<ISC_DATE>(d.toJulianDay() - kGiornoGiuliano1858); }
QDate aQDate(ISC_DATE d) { return QDate::fromJulianDay(static_cast<qint64>(d) + kGiornoGiuliano1858); }

// Copies the text, replacing each ":NOME" outside quotes and comments with "?". It records one
// entry per marker, in order: the upper-cased name, or an empty name for a plain "?". For "A = ?
// AND B = :x" the text becomes "A = ? AND B = ?" and nomi holds "" and "X".
QString convertiParametriNominali(const QString &sql, std::vector<QString> &nomi) {
    nomi.clear();
    QString out;
    out.reserve(sql.size());
    const int n = static_cast<int>(sql.size());
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text or identifier, with doubled quotes inside.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote is part of the text, not its end, so 'it''s' stays one
                    // quoted span. An unterminated quote copies the rest of the text unchanged.
                    if (j + 1 < n && sql[j + 1] == c) j += 2;
                    else break;
                } else ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('?')) {
            nomi.emplace_back();
            out += c;
            ++i;
        } else if (c == QLatin1Char(':') && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$'))) ++j;
            nomi.push_back(sql.mid(i + 1, j - i - 1).toUpper());
            out += QLatin1Char('?');
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

Statement::Statement(Connection &connessione, Transaction &transazione)
    : connessione_(&connessione), transazione_(&transazione) {}

Statement::Statement(Connection &connessione, Transaction &transazione, const QString &sql)
    : Statement(connessione, transazione) {
    prepare(sql);
}

Statement::~Statement() { liberaHandle(); }

// The server handle is dropped only while the connection is up. The handle and the cursor flags
// are reset in every case, so a later prepare or the destructor does not free it twice.
void Statement::liberaHandle() {
    if (handle_ && connessione_->connected()) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &handle_, DSQL_drop);
    }
    handle_ = 0;
    cursoreAperto_ = false;
    rigaSingolaPronta_ = false;
}

// Any earlier handle is dropped first, so a Statement can be prepared again with new text. The
// transaction is started here because the prepare call takes its handle.
void Statement::prepare(const QString &sql, bool nomiParametri) {
    liberaHandle();
    sql_ = sql;
    QString testo = sql;
    if (nomiParametri) testo = convertiParametriNominali(sql, nomi_);
    else nomi_.clear();
    if (!transazione_->active()) transazione_->start();

    ISC_STATUS_ARRAY status;
    if (isc_dsql_allocate_statement(status, connessione_->handle(), &handle_)) throw DbError::daStatus(status);
    const QByteArray utf8 = testo.toUtf8();
    // The error is built from status before the handle is freed, so a failed prepare leaves no
    // allocated handle behind.
    if (isc_dsql_prepare(status, transazione_->handle(), &handle_, 0, utf8.constData(), 3, nullptr)) {
        DbError errore = DbError::daStatus(status);
        liberaHandle();
        throw errore;
    }

    // Statement kind.
    const char richiesta[] = {isc_info_sql_stmt_type};
    char risposta[16] = {};
    if (isc_dsql_sql_info(status, &handle_, sizeof richiesta, richiesta, sizeof risposta, risposta))
        throw DbError::daStatus(status);
    // The info reply is an item byte, then a two-byte little-endian length, then a value of that
    // length, which is read as the statement kind.
    const short len = static_cast<short>(isc_vax_integer(risposta + 1, 2));
    tipoStatement_ = static_cast<int>(isc_vax_integer(risposta + 3, len));

    // Parameters.
    std::unique_ptr<char[]> memIn;
    XSQLDA *in = allocaSqlda(memIn, 1);
    if (isc_dsql_describe_bind(status, &handle_, 1, in)) throw DbError::daStatus(status);
    // Describing into a one-entry area reports the true count in sqld. Only when that count is
    // larger is the area resized and described again; the output side follows the same pattern.
    if (in->sqld > in->sqln) {
        in = allocaSqlda(memIn, in->sqld);
        if (isc_dsql_describe_bind(status, &handle_, 1, in)) throw DbError::daStatus(status);
    }
    parametri_.assign(static_cast<size_t>(in->sqld), Parametro{});
    for (int i = 0; i < in->sqld; ++i) {
        // Remember the described kind: a text bound to a BLOB becomes a blob.
        parametri_[static_cast<size_t>(i)].sottotipo = static_cast<short>(in->sqlvar[i].sqltype & ~1);
    }
    // nomi_ is resized to the described count. When nomiParametri is false it was cleared, so
    // every parameter then has an empty name.
    if (nomi_.size() != parametri_.size()) nomi_.resize(parametri_.size());
    descriviUscita();
}

void Statement::descriviUscita() {
    ISC_STATUS_ARRAY status;
    uscita_ = allocaSqlda(uscitaMem_, 1);
    if (isc_dsql_describe(status, &handle_, 1, uscita_)) throw DbError::daStatus(status);
    if (uscita_->sqld > uscita_->sqln) {
        uscita_ = allocaSqlda(uscitaMem_, uscita_->sqld);
        if (isc_dsql_describe(status, &handle_, 1, uscita_)) throw DbError::daStatus(status);
    }
    const int n = uscita_->sqld;
    colonne_.assign(static_cast<size_t>(n), Colonna{});
    size_t totale = 0;
    std::vector<size_t> offset(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        XSQLVAR &v = uscita_->sqlvar[i];
        const short tipo = static_cast<short>(v.sqltype & ~1);
        // A VARYING value carries a two-byte length before its bytes. Each value starts on an
        // 8-byte boundary: a SHORT at offset 0, which takes 2 bytes, puts the next column at 8.
        size_t dim = static_cast<size_t>(v.sqllen) + (tipo == SQL_VARYING ? 2 : 0);
        totale = (totale + 7) & ~size_t(7);
        offset[static_cast<size_t>(i)] = totale;
        totale += dim;
        Colonna &c = colonne_[static_cast<size_t>(i)];
        c.nome = QString::fromUtf8(v.aliasname, v.aliasname_length);
        if (c.nome.isEmpty()) c.nome = QString::fromUtf8(v.sqlname, v.sqlname_length);
        c.tipo = tipo;
        c.scala = v.sqlscale;
        c.sottotipo = v.sqlsubtype;
        c.lunghezza = v.sqllen;
        c.relazione = QString::fromUtf8(v.relname, v.relname_length).trimmed();
        c.origine = QString::fromUtf8(v.sqlname, v.sqlname_length).trimmed();
        // For UTF-8 text the described length is in bytes, four per character, so lunghezza is
        // given in characters: a column described as 160 bytes gives 40.
        if ((tipo == SQL_TEXT || tipo == SQL_VARYING) && (v.sqlsubtype & 0xFF) == kCharsetUtf8) c.lunghezza /= 4;
    }
    bufferUscita_.assign(totale + 8, 0);
    indicatoriUscita_.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        XSQLVAR &v = uscita_->sqlvar[i];
        v.sqldata = bufferUscita_.data() + offset[static_cast<size_t>(i)];
        v.sqlind = &indicatoriUscita_[static_cast<size_t>(i)];
        // The low bit of sqltype asks for a null indicator, so every column reports NULL through
        // indicatoriUscita_. The data pointers point into bufferUscita_, which is rebuilt on the
        // next prepare.
        v.sqltype = static_cast<ISC_SHORT>(v.sqltype | 1);
    }
}

QStringList Statement::nomiParametri() const {
    QStringList l;
    for (const QString &n : nomi_) l << n;
    return l;
}

// Finds every position carrying the name, compared upper-cased as convertiParametriNominali stored
// it. A name used twice yields both positions, so one set call fills them all. An unknown name
// throws instead of being ignored.
std::vector<int> Statement::posizioni(const QString &nome) const {
    std::vector<int> p;
    const QString chiave = nome.toUpper();
    for (size_t i = 0; i < nomi_.size(); ++i)
        if (nomi_[i] == chiave) p.push_back(static_cast<int>(i));
    if (p.empty()) throw DbError(QStringLiteral("Parametro \"%1\" non presente nello statement").arg(nome));
    return p;
}

// Every setter goes through here. The index is checked, the parameter is marked as set, and its
// null flag and scale are reset. A later set therefore replaces an earlier one, except for the
// described kind kept in sottotipo.
Statement::Parametro &Statement::parametro(int i) {
    if (i < 0 || i >= numeroParametri())
        throw DbError(QStringLiteral("Parametro %1 fuori intervallo").arg(i));
    Parametro &p = parametri_[static_cast<size_t>(i)];
    p.impostato = true;
    p.nullo = false;
    p.scala = 0;
    return p;
}

Statement &Statement::setNull(int i) {
    Parametro &p = parametro(i);
    p.nullo = true;
    p.tipo = SQL_TEXT;
    p.dati.clear();
    return *this;
}

Statement &Statement::setNull(const QString &nome) {
    for (int i : posizioni(nome)) setNull(i);
    return *this;
}

Statement &Statement::set(int i, const QString &valore) {
    Parametro &p = parametro(i);
    p.tipo = SQL_TEXT;
    p.dati = valore.toUtf8();
    return *this;
}

Statement &Statement::set(int i, qint64 valore) {
    Parametro &p = parametro(i);
    p.tipo = SQL_INT64;
    p.dati = QByteArray(reinterpret_cast<const char *>(&valore), sizeof valore);
    return *this;
}

Statement &Statement::set(int i, double valore) {
    Parametro &p = parametro(i);
    p.tipo = SQL_DOUBLE;
    p.dati = QByteArray(reinterpret_cast<const char *>(&valore), sizeof valore);
    return *this;
}

Statement &Statement::set(int i, Centesimi valore) {
    set(i, valore.valore());
    // The integer from valore() is bound with scale -2, so 1234 reaches the server as 12.34. The
    // scale is set after the call because parametro() resets it to 0.
    parametri_[static_cast<size_t>(i)].scala = -2;
    return *this;
}

Statement &Statement::set(int i, const QDate &valore) {
    // An invalid date binds NULL rather than a meaningless day number; the QDateTime overload does
    // the same.
    if (!valore.isValid()) return setNull(i);
    Parametro &p = parametro(i);
    p.tipo = SQL_TYPE_DATE;
    const ISC_DATE d = daQDate(valore);
    p.dati = QByteArray(reinterpret_cast<const char *>(&d), sizeof d);
    return *this;
}

Statement &Statement::set(int i, const QDateTime &valore) {
    if (!valore.isValid()) return setNull(i);
    Parametro &p = parametro(i);
    p.tipo = SQL_TIMESTAMP;
    ISC_TIMESTAMP ts;
    ts.timestamp_date = daQDate(valore.date());
    // Server times count tenths of a millisecond: 12:00:00 is 43,200,000 ms and is stored as
    // 432,000,000.
    ts.timestamp_time = static_cast<ISC_TIME>(valore.time().msecsSinceStartOfDay() * 10);
    p.dati = QByteArray(reinterpret_cast<const char *>(&ts), sizeof ts);
    return *this;
}

// A variant binds as the statement value it maps to: one mapping of Qt
// types to parameter kinds.
Statement &Statement::set(int i, const QVariant &valore) { return set(i, Valore::daVariant(valore)); }

Statement &Statement::set(int i, const Valore &valore) {
    switch (valore.tipo()) {
    case Valore::Tipo::Nullo: return setNull(i);
    case Valore::Tipo::Testo: return set(i, valore.testo());
    case Valore::Tipo::Intero: return set(i, valore.intero());
    case Valore::Tipo::Reale: return set(i, valore.reale());
    case Valore::Tipo::Centesimi: return set(i, valore.centesimi());
    case Valore::Tipo::Data: return set(i, valore.data());
    case Valore::Tipo::DataOra: return set(i, valore.dataOra());
    }
    return setNull(i);
}

// Every value goes back to unset, which execute sends as NULL. Only the described kind survives,
// because it comes from prepare and is needed to spot BLOB targets.
void Statement::clearParametri() {
    for (Parametro &p : parametri_) {
        const short descritto = p.sottotipo;
        p = Parametro{};
        p.sottotipo = descritto;
    }
}

// Creates a blob in the statement's transaction and writes the bytes in segments of at most 32000,
// so 70000 bytes go as 32000, 32000 and 6000. Empty data gives an empty blob. If a write fails,
// the blob is cancelled before the throw.
ISC_QUAD Statement::scriviBlob(const QByteArray &dati) {
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    ISC_QUAD id{};
    if (isc_create_blob2(status, connessione_->handle(), transazione_->handle(), &blob, &id, 0, nullptr))
        throw DbError::daStatus(status);
    for (qsizetype pos = 0; pos < dati.size();) {
        const auto pezzo = static_cast<unsigned short>(std::min<qsizetype>(dati.size() - pos, 32000));
        if (isc_put_segment(status, &blob, pezzo, dati.constData() + pos)) {
            DbError e = DbError::daStatus(status);
            ISC_STATUS_ARRAY s2;
            isc_cancel_blob(s2, &blob);
            throw e;
        }
        pos += pezzo;
    }
    if (isc_close_blob(status, &blob)) throw DbError::daStatus(status);
    return id;
}

// Any open cursor is closed before running again. The descriptor built below points at these
// locals and at each parameter's dati, so none of them may change before the execute call.
void Statement::execute() {
    if (!prepared()) throw DbError(QStringLiteral("Statement non preparato"));
    if (!transazione_->active()) transazione_->start();
    close();

    ISC_STATUS_ARRAY status;
    std::unique_ptr<char[]> memIn;
    XSQLDA *in = nullptr;
    std::vector<ISC_QUAD> blobs(parametri_.size());
    short nullo = -1, presente = 0;
    if (!parametri_.empty()) {
        in = allocaSqlda(memIn, static_cast<int>(parametri_.size()));
        in->sqld = static_cast<ISC_SHORT>(parametri_.size());
        for (size_t i = 0; i < parametri_.size(); ++i) {
            Parametro &p = parametri_[i];
            XSQLVAR &v = in->sqlvar[i];
            // An unset or null parameter is sent as a zero-length text with indicator -1, so the
            // server reads NULL whatever type was described.
            if (!p.impostato || p.nullo) {
                v.sqltype = SQL_TEXT | 1;
                v.sqllen = 0;
                v.sqldata = reinterpret_cast<char *>(&presente);
                v.sqlind = &nullo;
                continue;
            }
            v.sqlind = &presente;
            // A text aimed at a BLOB parameter, known from the kind described in prepare, is first
            // written as a blob. Its id is then bound in place of the bytes.
            if (p.tipo == SQL_TEXT && p.sottotipo == SQL_BLOB) {
                blobs[i] = scriviBlob(p.dati);
                v.sqltype = SQL_BLOB | 1;
                v.sqlsubtype = 1;
                v.sqllen = sizeof(ISC_QUAD);
                v.sqldata = reinterpret_cast<char *>(&blobs[i]);
                continue;
            }
            // The length field is 16 bits: a longer text would wrap around
            // and make the client library read past the buffer.
            if (p.dati.size() > std::numeric_limits<ISC_SHORT>::max())
                throw DbError(QStringLiteral("Parametro %1: testo di %2 byte, oltre i %3 ammessi fuori da un BLOB")
                                  .arg(i)
                                  .arg(p.dati.size())
                                  .arg(std::numeric_limits<ISC_SHORT>::max()),
                              {kArithExcept, kStringTruncation}, -303);
            v.sqltype = static_cast<ISC_SHORT>(p.tipo | 1);
            v.sqlscale = p.scala;
            // Texts are tagged UTF-8, matching the toUtf8 conversion in set; other kinds carry no
            // character set.
            v.sqlsubtype = p.tipo == SQL_TEXT ? kCharsetUtf8 : 0;
            v.sqllen = static_cast<ISC_SHORT>(p.dati.size());
            v.sqldata = p.dati.data();
        }
    }

    // A query opens a cursor that fetch reads. A procedure with outputs returns its single row
    // straight into the output buffer, and fetch reports that row once. Any other statement just
    // runs.
    if (tipoStatement_ == isc_info_sql_stmt_select || tipoStatement_ == isc_info_sql_stmt_select_for_upd) {
        if (isc_dsql_execute(status, transazione_->handle(), &handle_, 3, in)) throw DbError::daStatus(status);
        cursoreAperto_ = true;
    } else if (tipoStatement_ == isc_info_sql_stmt_exec_procedure && uscita_->sqld > 0) {
        if (isc_dsql_execute2(status, transazione_->handle(), &handle_, 3, in, uscita_)) throw DbError::daStatus(status);
        rigaSingolaPronta_ = true;
    } else {
        if (isc_dsql_execute(status, transazione_->handle(), &handle_, 3, in)) throw DbError::daStatus(status);
    }
}

// Returns true for each row placed in the output buffer. The single procedure row is handed out
// once. Status 100 marks the end of the cursor, which is then closed, so further calls return
// false.
bool Statement::fetch() {
    if (rigaSingolaPronta_) {
        rigaSingolaPronta_ = false;
        return true;
    }
    if (!cursoreAperto_) return false;
    ISC_STATUS_ARRAY status;
    const ISC_STATUS r = isc_dsql_fetch(status, &handle_, 3, uscita_);
    if (r == 100) {
        close();
        return false;
    }
    if (r) throw DbError::daStatus(status);
    return true;
}

// Closes only the cursor and keeps the prepared handle, so execute can run again. It also drops a
// pending procedure row.
void Statement::close() {
    rigaSingolaPronta_ = false;
    if (!cursoreAperto_) return;
    cursoreAperto_ = false;
    ISC_STATUS_ARRAY status;
    isc_dsql_free_statement(status, &handle_, DSQL_close);
}

// Reads the statement's record counts and sums the inserted, updated and deleted rows; selected
// rows are not counted. After the records item and its length, the reply holds entries made of an
// item byte, a two-byte length and a value, up to the end marker.
int Statement::rowsAffected() {
    const char richiesta[] = {isc_info_sql_records};
    char risposta[64] = {};
    ISC_STATUS_ARRAY status;
    if (isc_dsql_sql_info(status, &handle_, sizeof richiesta, richiesta, sizeof risposta, risposta))
        throw DbError::daStatus(status);
    if (risposta[0] != isc_info_sql_records) return 0;
    int totale = 0;
    const char *p = risposta + 3;
    while (*p != isc_info_end && p < risposta + sizeof risposta - 7) {
        const char voce = *p++;
        const short len = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        const int valore = static_cast<int>(isc_vax_integer(p, len));
        p += len;
        if (voce == isc_info_req_update_count || voce == isc_info_req_delete_count || voce == isc_info_req_insert_count)
            totale += valore;
    }
    return totale;
}

QString Statement::nomeColonna(int i) const { return colonne_.at(static_cast<size_t>(i)).nome; }

// Names match case-insensitively and the first match wins, so with duplicate column names the
// later ones can be reached only by index. Returns -1 when the name is absent, whereas colonna()
// throws.
int Statement::indiceColonna(const QString &nome) const {
    for (size_t i = 0; i < colonne_.size(); ++i)
        if (colonne_[i].nome.compare(nome, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

int Statement::colonna(const QString &nome) const {
    const int i = indiceColonna(nome);
    if (i < 0) throw DbError(QStringLiteral("Colonna \"%1\" non presente nel risultato").arg(nome));
    return i;
}

int Statement::tipoColonna(int i) const { return colonne_.at(static_cast<size_t>(i)).tipo; }
int Statement::scalaColonna(int i) const { return colonne_.at(static_cast<size_t>(i)).scala; }
int Statement::lunghezzaColonna(int i) const { return colonne_.at(static_cast<size_t>(i)).lunghezza; }
int Statement::sottotipoColonna(int i) const { return colonne_.at(static_cast<size_t>(i)).sottotipo; }
QString Statement::relazioneColonna(int i) const { return colonne_.at(static_cast<size_t>(i)).relazione; }
QString Statement::origineColonna(int i) const { return colonne_.at(static_cast<size_t>(i)).origine; }

// Bounds-checked access to a column's output entry; every reader reaches the buffer through this
// method.
const XSQLVAR &Statement::var(int i) const {
    if (i < 0 || i >= numeroColonne()) throw DbError(QStringLiteral("Colonna %1 fuori intervallo").arg(i));
    return uscita_->sqlvar[i];
}

// A negative indicator means NULL; descriviUscita gave every column an indicator.
bool Statement::isNull(int i) const {
    const XSQLVAR &v = var(i);
    return *v.sqlind < 0;
}

// Opens the blob in the statement's transaction and reads it in 16 KB pieces. A partial segment is
// kept as a piece too, and isc_segstr_eof ends the read. The collected bytes are decoded as UTF-8.
QString Statement::leggiBlob(const ISC_QUAD &id) const {
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    ISC_QUAD copia = id;
    if (isc_open_blob2(status, connessione_->handle(), transazione_->handle(), &blob, &copia, 0, nullptr))
        throw DbError::daStatus(status);
    QByteArray dati;
    char buffer[16384];
    for (;;) {
        unsigned short letti = 0;
        const ISC_STATUS r = isc_get_segment(status, &blob, &letti, sizeof buffer, buffer);
        if (r == 0 || status[1] == isc_segment) {
            dati.append(buffer, letti);
            continue;
        }
        if (status[1] == isc_segstr_eof) break;
        DbError e = DbError::daStatus(status);
        ISC_STATUS_ARRAY s2;
        isc_close_blob(s2, &blob);
        throw e;
    }
    isc_close_blob(status, &blob);
    return QString::fromUtf8(dati);
}

// Renders any column as display text: CHAR loses its right padding, dates use dd/MM/yyyy, and
// scaled integers are formatted exactly from the stored integer rather than through a double.
QString Statement::testo(int i) const {
    if (isNull(i)) return {};
    const XSQLVAR &v = var(i);
    const Colonna &c = colonne_[static_cast<size_t>(i)];
    switch (c.tipo) {
    case SQL_TEXT: {
        QByteArray b(v.sqldata, v.sqllen);
        // Octet columns hold raw bytes, so each byte becomes one character instead of being
        // decoded.
        if ((c.sottotipo & 0xFF) == kCharsetOctets) return QString::fromLatin1(b);
        QString s = QString::fromUtf8(b);
        while (!s.isEmpty() && s.back() == QLatin1Char(' ')) s.chop(1);
        return s;
    }
    case SQL_VARYING: {
        const auto len = *reinterpret_cast<const unsigned short *>(v.sqldata);
        QByteArray b(v.sqldata + 2, len);
        if ((c.sottotipo & 0xFF) == kCharsetOctets) return QString::fromLatin1(b);
        return QString::fromUtf8(b);
    }
    case SQL_BLOB:
        return leggiBlob(*reinterpret_cast<const ISC_QUAD *>(v.sqldata));
    case SQL_TYPE_DATE:
        return data(i).toString(QStringLiteral("dd/MM/yyyy"));
    case SQL_TIMESTAMP:
        return dataOra(i).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case SQL_TYPE_TIME: {
        const auto t = *reinterpret_cast<const ISC_TIME *>(v.sqldata);
        return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10)).toString(QStringLiteral("hh:mm:ss"));
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return QString::number(reale(i), 'g', 15);
    case SQL_BOOLEAN:
        return *reinterpret_cast<const unsigned char *>(v.sqldata) ? QStringLiteral("1") : QStringLiteral("0");
    default:
        // Example: x = -1205 at scala -2 gives d = 100, integer part 12 and fraction "05", so the
        // result is "-12.05". The sign is added separately so values between -1 and 0 keep it: -5
        // gives "-0.05".
        if (c.scala < 0) {
            const qint64 x = intero64Grezzo(i);
            const qint64 d = potenza10(-c.scala);
            QString s = QString::number(x < 0 ? -x / d : x / d);
            s += QLatin1Char('.') + QString::number((x < 0 ? -x : x) % d).rightJustified(-c.scala, QLatin1Char('0'));
            return x < 0 ? QLatin1Char('-') + s : s;
        }
        return QString::number(intero64Grezzo(i));
    }
}

// The integer as stored in the buffer, before any scale is applied; non-integer kinds give 0.
qint64 Statement::intero64Grezzo(int i) const {
    const XSQLVAR &v = var(i);
    switch (colonne_[static_cast<size_t>(i)].tipo) {
    case SQL_SHORT: return *reinterpret_cast<const ISC_SHORT *>(v.sqldata);
    case SQL_LONG: return *reinterpret_cast<const ISC_LONG *>(v.sqldata);
    case SQL_INT64: return *reinterpret_cast<const ISC_INT64 *>(v.sqldata);
    case SQL_BOOLEAN: return *reinterpret_cast<const unsigned char *>(v.sqldata) ? 1 : 0;
    default: return 0;
    }
}

// Returns a whole number. Scaled integers round halves away from zero through riscala, so 1250 at
// scale -2 gives 13. Floats go through llround, and other kinds are parsed from the text, which
// gives 0 when parsing fails. NULL also gives 0.
qint64 Statement::intero64(int i) const {
    if (isNull(i)) return 0;
    const Colonna &c = colonne_[static_cast<size_t>(i)];
    switch (c.tipo) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_BOOLEAN:
        return riscala(intero64Grezzo(i), c.scala, 0);
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return std::llround(reale(i));
    default:
        return testo(i).trimmed().toLongLong();
    }
}

// Scaled integers are divided by 10 to the number of decimals, so 1250 at scale -2 gives 12.5.
// NULL gives 0.0.
double Statement::reale(int i) const {
    if (isNull(i)) return 0.0;
    const XSQLVAR &v = var(i);
    const Colonna &c = colonne_[static_cast<size_t>(i)];
    switch (c.tipo) {
    case SQL_FLOAT: return *reinterpret_cast<const float *>(v.sqldata);
    case SQL_DOUBLE: return *reinterpret_cast<const double *>(v.sqldata);
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return static_cast<double>(intero64Grezzo(i)) / static_cast<double>(potenza10(-c.scala));
    default:
        return testo(i).trimmed().toDouble();
    }
}

// Integer columns pass their raw integer and decimal count to Centesimi::daScalato. Other kinds go
// through a double rounded to hundredths, so 3.14159 gives 314.
Centesimi Statement::centesimi(int i) const {
    if (isNull(i)) return {};
    const Colonna &c = colonne_[static_cast<size_t>(i)];
    switch (c.tipo) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return Centesimi::daScalato(intero64Grezzo(i), -c.scala);
    default:
        return Centesimi(std::llround(reale(i) * 100.0));
    }
}

QDate Statement::data(int i) const {
    if (isNull(i)) return {};
    const XSQLVAR &v = var(i);
    switch (colonne_[static_cast<size_t>(i)].tipo) {
    case SQL_TYPE_DATE: return aQDate(*reinterpret_cast<const ISC_DATE *>(v.sqldata));
    case SQL_TIMESTAMP: return aQDate(reinterpret_cast<const ISC_TIMESTAMP *>(v.sqldata)->timestamp_date);
    default: return {};
    }
}

// A DATE column becomes midnight of that day. Other kinds give an invalid QDateTime, and so does
// NULL.
QDateTime Statement::dataOra(int i) const {
    if (isNull(i)) return {};
    const XSQLVAR &v = var(i);
    switch (colonne_[static_cast<size_t>(i)].tipo) {
    case SQL_TYPE_DATE: return QDateTime(data(i), QTime(0, 0));
    case SQL_TIMESTAMP: {
        const auto *ts = reinterpret_cast<const ISC_TIMESTAMP *>(v.sqldata);
        return QDateTime(aQDate(ts->timestamp_date), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ts->timestamp_time / 10)));
    }
    default: return {};
    }
}

// Scaled integers come back as a double, so 1250 at scale -2 gives 12.5; centesimi() or testo()
// read such amounts exactly. Integers without a scale stay qint64, and Booleans come back as bool.
QVariant Statement::valore(int i) const {
    if (isNull(i)) return {};
    const Colonna &c = colonne_[static_cast<size_t>(i)];
    switch (c.tipo) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (c.scala < 0) return reale(i);
        return intero64Grezzo(i);
    case SQL_FLOAT:
    case SQL_DOUBLE: return reale(i);
    case SQL_TYPE_DATE: return data(i);
    case SQL_TIMESTAMP: return dataOra(i);
    case SQL_BOOLEAN: return intero64Grezzo(i) != 0;
    default: return testo(i);
    }
}

} // namespace db
