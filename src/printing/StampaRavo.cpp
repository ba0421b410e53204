/*
 * Builds a print job for the external print engine and runs it. Each TStRavoDato turns a query
 * column or a constant into typed content and back into text. TStRavoStampa collects constants,
 * variable and field definitions, and headers holding rows. Its current header and current row
 * indices decide where AggiungiRiga, ValoreTestata and ValoreRiga act. AggiungiTestata must come
 * before AggiungiRiga or CaricaRigheDaQuery, which throw otherwise. ScriviXML renders everything
 * as indented XML lines, SalvaXML writes them to a file, and Esegui saves the job under a fresh
 * name, calls the engine library and removes the file.
 */
#include "StampaRavo.h"

#include "Errore.h"
#include "Formati.h"
#include "LibreriaSuite.h"
#include "ScritturaAtomica.h"
#include "Win1252.h"

#include <Statement.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cmath>

namespace {

// The byte value of a character in Windows-1252, -1 when it has none.
int byteWin1252(char16_t c) {
    // Below 0x80 and from 0xA0 to 0xFF a Windows-1252 byte and its code point coincide, so the
    // value is returned as it is.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    // The 32 bytes from 0x80 to 0x9F hold characters from elsewhere.
    static const std::array<char16_t, 32> alti = [] {
        // The table is built once, on the first call, by decoding the 32 bytes through
        // win1252::decodifica; lookups then scan it linearly.
        std::array<char16_t, 32> t{};
        QByteArray b;
        for (int i = 0; i < 32; ++i) b.append(static_cast<char>(0x80 + i));
        const QString s = win1252::decodifica(b);
        for (int i = 0; i < 32; ++i) t[static_cast<size_t>(i)] = s.at(i).unicode();
        return t;
    }();
    for (size_t i = 0; i < alti.size(); ++i)
        if (alti[i] == c && win1252::rappresentabile(c)) return 0x80 + static_cast<int>(i);
    return -1;
}

// The characters copied as they are.
bool semplice(char16_t c) {
    // Everything not accepted here, including the double quote, the ampersand, the angle brackets
    // and all non-ASCII characters, goes through byteWin1252 and conEntita.
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
    static constexpr std::u16string_view altri = u" ,.-;:_\\/()[]=!?^*+#|%{}@'";
    return altri.find(c) != std::u16string_view::npos;
}

// The bytes written as "&#N;".
bool conEntita(int b) {
    switch (b) {
    // Bytes listed here or in the ranges below become entities; any other byte of a character that
    // is not simple becomes "?", so a tab (byte 9) is written as "?".
    case 34: case 36: case 38: case 60: case 62: case 96: case 126: case 128: case 138: case 140: case 142:
    case 152: case 153: case 154: case 156: case 158: case 159:
        return true;
    default:
        return (b >= 161 && b <= 163) || (b >= 165 && b <= 171) || (b >= 176 && b <= 254);
    }
}

// A number with "," and up to 15 significant digits, no exponent.
QString numeroXML(double v) {
    // Infinity and NaN give an empty text.
    if (!std::isfinite(v)) return {};
    // Up to 15 significant digits, with the point turned into a comma at the end: 0.1 gives "0,1";
    // 1e-7 is written by 'g' with an exponent, so the 'f' form "0.000000100000000" is trimmed to
    // "0,0000001".
    QString s = QString::number(v, 'g', 15);
    if (s.contains(QLatin1Char('e'))) {
        // Beyond the digits 'g' writes plainly: spell the value out.
        s = QString::number(v, 'f', 15);
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0'))) s.chop(1);
            if (s.endsWith(QLatin1Char('.'))) s.chop(1);
        }
    }
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// Cents as the job writes numbers: "1234,5", "100", "-0,05".
QString importoXML(Centesimi c) {
    const qint64 v = c.valore();
    // The magnitude is taken in unsigned arithmetic as -(v+1)+1, so the most negative qint64 does
    // not overflow on negation.
    const quint64 a = v < 0 ? static_cast<quint64>(-(v + 1)) + 1 : static_cast<quint64>(v);
    QString s = QString::number(a / 100);
    const quint64 cent = a % 100;
    // Whole units, then the cents with a trailing zero dropped: 1207 cents gives "12,07", 150
    // gives "1,5".
    if (cent != 0) {
        s += QLatin1Char(',') + QString::number(cent / 10);
        if (cent % 10) s += QString::number(cent % 10);
    }
    return v < 0 ? QLatin1Char('-') + s : s;
}

int tipoDaColonna(const db::Statement &q, int i) {
    // The module's type code of the column, from its SQL type, scale and subtype through
    // TipoDatoSql.
    return TipoDatoSql(q.tipoColonna(i), q.scalaColonna(i), q.sottotipoColonna(i));
}

// Numbers, dates and times are written as they are; every other type (text, memo, blob, unknown)
// is encoded in testoXML and keeps its size in Aggiungi.
bool tipoTesto(int tipo) {
    switch (tipo) {
    case tipidato::kInteroCorto:
    case tipidato::kIntero:
    case tipidato::kReale:
    case tipidato::kDecimale:
    case tipidato::kData:
    case tipidato::kOra:
    case tipidato::kDataOra: return false;
    default: return true;
    }
}

// Sets a value from the query's column, by the definition's type.
void impostaDaColonna(TStRavoDato &d, const db::Statement &q, int i) {
    // A NULL column makes the value null whatever its type.
    if (q.isNull(i)) {
        d.setNullo();
        return;
    }
    switch (d.definizione().Tipo) {
    case tipidato::kInteroCorto:
    case tipidato::kIntero: d.setIntero(q.intero64(i)); return;
    case tipidato::kReale:
    case tipidato::kDecimale:
        // A scale of -1 or -2 is read as cents, floating columns and other negative scales as a
        // double, and a non-negative scale as an integer.
        if (q.scalaColonna(i) == -2 || q.scalaColonna(i) == -1) d.setImporto(q.centesimi(i));
        else if (q.tipoColonna(i) == SQL_FLOAT || q.tipoColonna(i) == SQL_DOUBLE || q.scalaColonna(i) < 0)
            d.setReale(q.reale(i));
        else d.setIntero(q.intero64(i));
        return;
    case tipidato::kData: d.setData(q.data(i)); return;
    // Only the time part of the column's date-time is kept.
    case tipidato::kOra: d.setOra(q.dataOra(i).time()); return;
    case tipidato::kDataOra: d.setDataOra(q.dataOra(i)); return;
    // Text, memo and blob are read as text, which setTesto may cut to the definition's size.
    default: d.setTesto(q.testo(i)); return;
    }
}

// Three blanks per level.
QString rientro(int livello) { return QString(livello * 3, QLatin1Char(' ')); }

// Writes the lines of the job, indented by level.
class Scrittore {
public:
    // The writer appends to the caller's list through a reference, so the list must outlive it; no
    // escaping is done, so callers pass names and texts that are already encoded.
    explicit Scrittore(QStringList &righe) : righe_(righe) {}
    void apri(int livello, const QString &nome) { righe_ << rientro(livello) + QLatin1Char('<') + nome + QLatin1Char('>'); }
    void chiudi(int livello, const QString &nome) {
        righe_ << rientro(livello) + QStringLiteral("</") + nome + QLatin1Char('>');
    }
    void valore(int livello, const QString &nome, const QString &testo) {
        righe_ << rientro(livello) + QLatin1Char('<') + nome + QLatin1Char('>') + testo + QStringLiteral("</") + nome +
                      QLatin1Char('>');
    }
    void flag(int livello, const QString &nome, bool v) { valore(livello, nome, v ? QStringLiteral("1") : QStringLiteral("0")); }

private:
    QStringList &righe_;
};

// A definition is written as its Nome, its type as an ftXxx name from NomeTipoXML, and its
// Dimensione.
void scriviDefinizione(Scrittore &s, int livello, const QString &elemento, const TStRavoTipoDato &t) {
    s.apri(livello, elemento);
    s.valore(livello + 1, QStringLiteral("Nome"), t.Nome);
    s.valore(livello + 1, QStringLiteral("Tipo"), NomeTipoXML(t.Tipo));
    s.valore(livello + 1, QStringLiteral("Dimensione"), QString::number(t.Dimensione));
    s.chiudi(livello, elemento);
}

QString nomeAzione(int azione) {
    switch (azione) {
    case kAzioneStampa: return QStringLiteral("Stampa");
    case kAzioneAnteprima: return QStringLiteral("Anteprima");
    case kAzioneEditaReport: return QStringLiteral("EditaReport");
    case kAzioneStampaMultiOpz: return QStringLiteral("StampaMultiOpz");
    case kAzioneInvioMail: return QStringLiteral("InvioMail");
    case kAzioneExport: return QStringLiteral("Export");
    // Any action code not listed falls back to the engine's window.
    default: return QStringLiteral("MostraFinestraBrivo");
    }
}

QString nomeTipoFile(int tipo) {
    switch (tipo) {
    case 2: return QStringLiteral("XLS");
    case 3: return QStringLiteral("CSV");
    case 4: return QStringLiteral("RTF");
    // Any other file kind, 1 included, is written as PDF.
    default: return QStringLiteral("PDF");
    }
}

} // namespace

// Integer columns with a negative scale hold fixed-point values, so they are taken as real; blob
// subtype 1 is memo, other subtypes are binary; unknown SQL types are text.
int TipoDatoSql(int tipoSql, int scala, int sottotipo) {
    switch (tipoSql) {
    case SQL_TEXT:
    case SQL_VARYING: return tipidato::kTesto;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return scala < 0 ? tipidato::kReale : tipidato::kIntero;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return tipidato::kReale;
    case SQL_TYPE_DATE: return tipidato::kData;
    case SQL_TYPE_TIME: return tipidato::kOra;
    case SQL_TIMESTAMP: return tipidato::kDataOra;
    case SQL_BLOB: return sottotipo == 1 ? tipidato::kMemo : tipidato::kBlob;
    default: return tipidato::kTesto;
    }
}

// The names do not map back one to one: TipoDaNomeXML reads ftInteger as kIntero, ftFloat as
// kReale and ftBlob as kMemo.
QString NomeTipoXML(int tipo) {
    switch (tipo) {
    case tipidato::kInteroCorto:
    case tipidato::kIntero: return QStringLiteral("ftInteger");
    case tipidato::kReale:
    case tipidato::kDecimale: return QStringLiteral("ftFloat");
    case tipidato::kData: return QStringLiteral("ftDate");
    case tipidato::kOra: return QStringLiteral("ftTime");
    case tipidato::kDataOra: return QStringLiteral("ftDateTime");
    case tipidato::kBlob:
    case tipidato::kMemo: return QStringLiteral("ftBlob");
    default: return QStringLiteral("ftString");
    }
}

// Any name not listed reads back as text.
int TipoDaNomeXML(const QString &nome) {
    if (nome == QLatin1String("ftInteger")) return tipidato::kIntero;
    if (nome == QLatin1String("ftFloat")) return tipidato::kReale;
    if (nome == QLatin1String("ftDate")) return tipidato::kData;
    if (nome == QLatin1String("ftTime")) return tipidato::kOra;
    if (nome == QLatin1String("ftDateTime")) return tipidato::kDataOra;
    if (nome == QLatin1String("ftBlob")) return tipidato::kMemo;
    return tipidato::kTesto;
}

QString CodificaTestoStampa(const QString &testo) {
    QString t = testo;
    // The acute accent becomes an apostrophe, which semplice passes through unchanged.
    t.replace(QChar(0x00B4), QLatin1Char('\''));
    // "\r\n" is replaced before the lone characters, so a pair gives one blank, not two: "a\r\nb"
    // becomes "a b".
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QString r;
    r.reserve(t.size() + 8);
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        if (semplice(c)) {
            r += QChar(c);
            continue;
        }
        // A character beyond the basic plane is one "?", not two.
        if (QChar::isHighSurrogate(c) && i + 1 < t.size() && QChar::isLowSurrogate(t.at(i + 1).unicode())) ++i;
        const int b = byteWin1252(c);
        if (b >= 0 && conEntita(b)) r += QStringLiteral("&#") + QString::number(b) + QLatin1Char(';');
        else r += QLatin1Char('?');
    }
    return r;
}

QString DecodificaTestoStampa(const QString &testo) {
    // The XML reader gives "&#128;" as the code point 128: the numbers are
    // Windows-1252 bytes, whose characters differ only from 0x80 to 0x9F.
    QString r = testo;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const char16_t c = r.at(i).unicode();
        // Code points from 0x80 to 0x9F are replaced by the character of that Windows-1252 byte;
        // every other character, such as a code point read from "&#233;", is already right and
        // stays.
        if (c >= 0x80 && c <= 0x9F) r[i] = win1252::decodifica(QByteArray(1, static_cast<char>(c))).at(0);
    }
    return r;
}

// ---------------------------------------------------------------- values

void TStRavoDato::setTesto(const QString &testo) {
    const int n = definizione_.Dimensione;
    // Blob, memo and a size of zero or less keep the text whole; otherwise it is cut: with size 5,
    // "Rossi Mario" becomes "Rossi".
    const bool intero = definizione_.Tipo == tipidato::kBlob || definizione_.Tipo == tipidato::kMemo || n <= 0;
    valore_ = intero || testo.size() <= n ? testo : testo.left(n);
}

void TStRavoDato::setData(const QDate &data) {
    // An invalid date is stored as null, so the job writes an empty element for it; the time and
    // date-time setters below do the same.
    if (data.isValid()) valore_ = data;
    else setNullo();
}

void TStRavoDato::setOra(const QTime &ora) {
    if (ora.isValid()) valore_ = ora;
    else setNullo();
}

void TStRavoDato::setDataOra(const QDateTime &dataOra) {
    if (dataOra.isValid()) valore_ = dataOra;
    else setNullo();
}

QString TStRavoDato::testoXML() const {
    // A null value gives an empty element; text types are encoded, and other types are written as
    // testo() gives them.
    if (nullo()) return {};
    if (tipoTesto(definizione_.Tipo)) return CodificaTestoStampa(testo());
    return testo();
}

QString TStRavoDato::testo() const {
    const int tipo = definizione_.Tipo;
    return std::visit(
        [tipo](const auto &v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) return {};
            else if constexpr (std::is_same_v<T, QString>) return v;
            else if constexpr (std::is_same_v<T, qint64>) return QString::number(v);
            else if constexpr (std::is_same_v<T, double>) {
                // A double in an integer field is rounded half away from zero: 2.5 gives "3", -2.5
                // gives "-3".
                if (tipo == tipidato::kIntero || tipo == tipidato::kInteroCorto) return QString::number(std::llround(v));
                return numeroXML(v);
            } else if constexpr (std::is_same_v<T, Centesimi>) return importoXML(v);
            else if constexpr (std::is_same_v<T, QDate>) {
                // A plain date in a date-time field is given midnight.
                if (tipo == tipidato::kDataOra) return formati::data(v) + QStringLiteral(" 00:00:00");
                return formati::data(v);
            } else if constexpr (std::is_same_v<T, QTime>) return v.toString(QStringLiteral("hh:mm:ss"));
            else {
                // A date-time in a date or time field keeps only that part.
                if (tipo == tipidato::kData) return formati::data(v.date());
                if (tipo == tipidato::kOra) return v.time().toString(QStringLiteral("hh:mm:ss"));
                return formati::data(v.date()) + QLatin1Char(' ') + v.time().toString(QStringLiteral("hh:mm:ss"));
            }
        },
        valore_);
}

Centesimi TStRavoDato::importo() const {
    // Cents are returned as they are, an integer counts as whole units (7 gives 700 cents), and a
    // double is rounded to cents (3.5 gives 350); text, dates and null give a default Centesimi.
    if (const auto *c = std::get_if<Centesimi>(&valore_)) return *c;
    if (const auto *i = std::get_if<qint64>(&valore_)) return Centesimi(*i * 100);
    if (const auto *d = std::get_if<double>(&valore_)) return Centesimi(std::llround(*d * 100.0));
    return Centesimi();
}

// ---------------------------------------------------------------- lists

void TStRavoCostanti::AggiungiTesto(const QString &nome, int dimensione, const QString &testo) {
    // Constants keep their insertion order and names may repeat; valore returns the first constant
    // with that name.
    costanti_.emplace_back(TStRavoTipoDato{nome, tipidato::kTesto, dimensione});
    costanti_.back().setTesto(testo);
}

void TStRavoCostanti::AggiungiIntero(const QString &nome, qint64 valore) {
    costanti_.emplace_back(TStRavoTipoDato{nome, tipidato::kIntero, 0});
    costanti_.back().setIntero(valore);
}

void TStRavoCostanti::AggiungiReale(const QString &nome, double valore) {
    costanti_.emplace_back(TStRavoTipoDato{nome, tipidato::kReale, 0});
    costanti_.back().setReale(valore);
}

void TStRavoCostanti::AggiungiImporto(const QString &nome, Centesimi valore) {
    // An amount is declared real, so it is written as ftFloat, but it holds cents and is written
    // through importoXML.
    costanti_.emplace_back(TStRavoTipoDato{nome, tipidato::kReale, 0});
    costanti_.back().setImporto(valore);
}

void TStRavoCostanti::AggiungiData(const QString &nome, const QDate &data) {
    costanti_.emplace_back(TStRavoTipoDato{nome, tipidato::kData, 0});
    costanti_.back().setData(data);
}

const TStRavoDato *TStRavoCostanti::valore(const QString &nome) const {
    for (const TStRavoDato &d : costanti_)
        if (d.nome() == nome) return &d;
    return nullptr;
}

void TStRavoListaTipiDati::Aggiungi(const QString &nome, int tipo, int dimensione) {
    // The size is kept only for text-like types; numbers and dates get 0.
    tipi_.push_back({nome, tipo, tipoTesto(tipo) ? dimensione : 0});
}

// The list is replaced, not extended: plain text columns keep their length, every other column,
// memo included, gets 0.
void TStRavoListaTipiDati::CaricaDaQuery(const db::Statement &query) {
    tipi_.clear();
    for (int i = 0; i < query.numeroColonne(); ++i) {
        const int tipo = tipoDaColonna(query, i);
        tipi_.push_back({query.nomeColonna(i), tipo, tipo == tipidato::kTesto ? query.lunghezzaColonna(i) : 0});
    }
}

int TStRavoListaTipiDati::indice(const QString &nome) const {
    for (size_t i = 0; i < tipi_.size(); ++i)
        if (tipi_[i].Nome == nome) return static_cast<int>(i);
    // -1 when no definition has that name; with repeated names the first one wins.
    return -1;
}

// ---------------------------------------------------------------- job

TStRavoTestata &TStRavoStampa::AggiungiTestata() {
    TStRavoTestata t;
    t.Variabili.reserve(Variabili.elenco().size());
    // The header gets one value per variable defined now; variables defined later are missing from
    // it.
    for (const TStRavoTipoDato &d : Variabili.elenco()) t.Variabili.emplace_back(d);
    Testate.push_back(std::move(t));
    testataCorrente_ = static_cast<int>(Testate.size()) - 1;
    // With no current row, ValoreRiga returns null until a row is added.
    rigaCorrente_ = -1;
    return Testate.back();
}

TStRavoRiga &TStRavoStampa::AggiungiRiga() {
    if (testataCorrente_ < 0) throw Errore(QStringLiteral("Nessuna testata a cui aggiungere la riga"));
    TStRavoRiga r;
    r.Valori.reserve(Campi.elenco().size());
    // The row gets one value per field, in the order of the field definitions, which
    // CaricaRigheDaQuery relies on by index.
    for (const TStRavoTipoDato &d : Campi.elenco()) r.Valori.emplace_back(d);
    auto &righe = Testate[static_cast<size_t>(testataCorrente_)].Righe;
    righe.push_back(std::move(r));
    rigaCorrente_ = static_cast<int>(righe.size()) - 1;
    return righe.back();
}

TStRavoDato *TStRavoStampa::ValoreTestata(const QString &nome) {
    // Null when there is no header or no variable with that name; with repeated names the first
    // one is returned.
    if (testataCorrente_ < 0) return nullptr;
    for (TStRavoDato &d : Testate[static_cast<size_t>(testataCorrente_)].Variabili)
        if (d.nome() == nome) return &d;
    return nullptr;
}

TStRavoDato *TStRavoStampa::ValoreRiga(const QString &nome) {
    if (testataCorrente_ < 0 || rigaCorrente_ < 0) return nullptr;
    for (TStRavoDato &d : Testate[static_cast<size_t>(testataCorrente_)].Righe[static_cast<size_t>(rigaCorrente_)].Valori)
        if (d.nome() == nome) return &d;
    return nullptr;
}

int TStRavoStampa::NumeroRigaCorrente() const {
    if (testataCorrente_ < 0 || rigaCorrente_ < 0) return 0;
    // A 1-based count across all headers: with headers of 3 and 2 rows, the first row of the
    // second header gives 3 + 0 + 1 = 4; 0 when there is no current row.
    int n = 0;
    for (int i = 0; i < testataCorrente_; ++i) n += static_cast<int>(Testate[static_cast<size_t>(i)].Righe.size());
    return n + rigaCorrente_ + 1;
}

void TStRavoStampa::CaricaRigheDaQuery(db::Statement &query) {
    if (testataCorrente_ < 0) throw Errore(QStringLiteral("Nessuna testata a cui aggiungere le righe"));
    // The current header's earlier rows are dropped before the query's rows are loaded.
    Testate[static_cast<size_t>(testataCorrente_)].Righe.clear();
    rigaCorrente_ = -1;
    // Each field's column, found once.
    std::vector<int> colonne;
    for (const TStRavoTipoDato &d : Campi.elenco()) colonne.push_back(query.indiceColonna(d.Nome));
    while (query.fetch()) {
        TStRavoRiga &r = AggiungiRiga();
        for (size_t i = 0; i < colonne.size(); ++i)
            if (colonne[i] >= 0) impostaDaColonna(r.Valori[i], query, colonne[i]);
    }
}

void TStRavoStampa::ScriviXML(QStringList &righe) const {
    Scrittore s(righe);
    const TStRavoParametri &p = Parametri;
    s.apri(0, QStringLiteral("StampaRavo"));
    s.apri(1, QStringLiteral("Parametri"));
    s.valore(2, QStringLiteral("Report"), CodificaTestoStampa(p.Report));
    // Modalita 2 is a label printout; every other value is a list.
    s.valore(2, QStringLiteral("Modalita"), p.Modalita == 2 ? QStringLiteral("Etichetta") : QStringLiteral("Lista"));
    // Paths are encoded as the texts are: a raw "&" or "<" in a folder's
    // name would leave the engine a file it cannot read.
    if (!p.DirectoryTemp.isEmpty()) s.valore(2, QStringLiteral("DirectoryTemp"), CodificaTestoStampa(p.DirectoryTemp));
    s.flag(2, QStringLiteral("MostraPrintDialog"), p.MostraPrintDialog);
    s.flag(2, QStringLiteral("MostraProgressBar"), p.MostraProgressBar);
    if (!p.TitoloStampa.isEmpty()) s.valore(2, QStringLiteral("TitoloStampa"), CodificaTestoStampa(p.TitoloStampa));
    const TStRavoMail &m = p.Mail;
    // The Mail block appears only when one of its texts or the attachments are set;
    // UsaApplicativoMailDefault is then always written.
    if (!m.Indirizzo.isEmpty() || !m.Oggetto.isEmpty() || !m.Corpo.isEmpty() || !m.Allegati.isEmpty()) {
        s.apri(2, QStringLiteral("Mail"));
        if (!m.Indirizzo.isEmpty()) s.valore(3, QStringLiteral("Indirizzo"), CodificaTestoStampa(m.Indirizzo));
        if (!m.Oggetto.isEmpty()) s.valore(3, QStringLiteral("Oggetto"), CodificaTestoStampa(m.Oggetto));
        if (!m.Corpo.isEmpty()) s.valore(3, QStringLiteral("Corpo"), CodificaTestoStampa(m.Corpo));
        s.flag(3, QStringLiteral("UsaApplicativoMailDefault"), m.UsaApplicativoMailDefault);
        if (!m.Allegati.isEmpty()) {
            s.apri(3, QStringLiteral("Allegati"));
            for (const QString &f : m.Allegati) s.valore(4, QStringLiteral("File"), CodificaTestoStampa(f));
            s.chiudi(3, QStringLiteral("Allegati"));
        }
        s.chiudi(2, QStringLiteral("Mail"));
    }
    // The File block appears only when it has a name; Sostituisci is written only when true.
    if (!p.File.Nome.isEmpty()) {
        s.apri(2, QStringLiteral("File"));
        s.valore(3, QStringLiteral("Tipo"), nomeTipoFile(p.File.Tipo));
        s.valore(3, QStringLiteral("Nome"), CodificaTestoStampa(p.File.Nome));
        s.flag(3, QStringLiteral("GeneraImplicitamente"), p.File.GeneraImplicitamente);
        s.flag(3, QStringLiteral("MostraSubito"), p.File.MostraSubito);
        if (p.File.Sostituisci) s.flag(3, QStringLiteral("Sostituisci"), true);
        s.chiudi(2, QStringLiteral("File"));
    }
    s.chiudi(1, QStringLiteral("Parametri"));
    s.valore(1, QStringLiteral("Azione"), nomeAzione(Azione));

    // Costanti is left out when it is empty, while DefinizioneDati is always written, even with no
    // variables or fields.
    if (!Costanti.vuota()) {
        s.apri(1, QStringLiteral("Costanti"));
        for (const TStRavoDato &c : Costanti.elenco()) {
            s.apri(2, QStringLiteral("Costante"));
            s.valore(3, QStringLiteral("Nome"), c.nome());
            s.valore(3, QStringLiteral("Tipo"), NomeTipoXML(c.definizione().Tipo));
            s.valore(3, QStringLiteral("Dimensione"), QString::number(c.definizione().Dimensione));
            s.valore(3, QStringLiteral("Valore"), c.testoXML());
            s.chiudi(2, QStringLiteral("Costante"));
        }
        s.chiudi(1, QStringLiteral("Costanti"));
    }

    s.apri(1, QStringLiteral("DefinizioneDati"));
    if (!Variabili.vuota()) {
        s.apri(2, QStringLiteral("Variabili"));
        for (const TStRavoTipoDato &t : Variabili.elenco()) scriviDefinizione(s, 3, QStringLiteral("Variabile"), t);
        s.chiudi(2, QStringLiteral("Variabili"));
    }
    if (!Campi.vuota()) {
        s.apri(2, QStringLiteral("Campi"));
        for (const TStRavoTipoDato &t : Campi.elenco()) scriviDefinizione(s, 3, QStringLiteral("Campo"), t);
        s.chiudi(2, QStringLiteral("Campi"));
    }
    s.chiudi(1, QStringLiteral("DefinizioneDati"));

    s.apri(1, QStringLiteral("Dati"));
    for (const TStRavoTestata &t : Testate) {
        s.apri(2, QStringLiteral("Testata"));
        s.apri(3, QStringLiteral("Variabili"));
        // The element names are the value names, not encoded, so variable and field names must be
        // valid XML element names.
        for (const TStRavoDato &v : t.Variabili) s.valore(4, v.nome(), v.testoXML());
        s.chiudi(3, QStringLiteral("Variabili"));
        if (!t.Righe.empty()) {
            // A header without rows gets no Righe element.
            s.apri(3, QStringLiteral("Righe"));
            for (const TStRavoRiga &r : t.Righe) {
                s.apri(4, QStringLiteral("Riga"));
                for (const TStRavoDato &v : r.Valori) s.valore(5, v.nome(), v.testoXML());
                s.chiudi(4, QStringLiteral("Riga"));
            }
            s.chiudi(3, QStringLiteral("Righe"));
        }
        s.chiudi(2, QStringLiteral("Testata"));
    }
    s.chiudi(1, QStringLiteral("Dati"));
    s.chiudi(0, QStringLiteral("StampaRavo"));
}

QStringList TStRavoStampa::ScriviXML() const {
    QStringList righe;
    ScriviXML(righe);
    return righe;
}

void TStRavoStampa::SalvaXML(const QString &percorso) const {
    QStringList righe;
    ScriviXML(righe);
    QByteArray byte;
    qsizetype n = 0;
    // Each line's characters plus two for CRLF, reserved at once.
    for (const QString &r : righe) n += r.size() + 2;
    byte.reserve(n);
    for (const QString &r : righe) {
        // Every character of the lines is plain ASCII: the values are
        // encoded, the names are the module's own.
        byte += win1252::codifica(r).byte;
        // Lines end with CRLF.
        byte += "\r\n";
    }
    scriviFileAtomico(percorso, byte, true);
}

bool TStRavoStampa::LanciaStampa(const QString &percorso) const {
    // The engine library is loaded on every call; loading failure and a missing function both
    // throw Errore.
    LibreriaSuite motore(libreria_);
    if (!motore.carica()) throw Errore(QStringLiteral("%1 non trovata").arg(libreria_));
    auto *chiamata = motore.funzione<ShowBrivo11XMLFormDFn>(kFunzioneXML);
    if (!chiamata)
        throw Errore(QStringLiteral("Funzione \"%1\" non trovata in %2").arg(QString::fromLatin1(kFunzioneXML), libreria_));
    // The path goes to the engine in the local file system's encoding.
    const QByteArray nome = QFile::encodeName(percorso);
    // The library is let go when 'motore' goes, also when the call throws.
    return chiamata(nome.constData()) == 0;
}

QString TStRavoStampa::FileLavoro() const {
    QString cartella = Parametri.DirectoryTemp;
    // The temporary folder is used when it exists as a folder; otherwise the report's folder is
    // used.
    if (cartella.isEmpty() || !QFileInfo(cartella).isDir()) cartella = QFileInfo(Parametri.Report).absolutePath();
    // The base name is the current time, from the year down to milliseconds; suffixes _1, _2 and
    // so on are added while a file with that name exists.
    const QString base = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    QDir dir(cartella);
    QString nome = dir.filePath(base + QStringLiteral(".xml"));
    // Two jobs started in the same millisecond (two windows, two users on
    // one folder) never share a file.
    for (int i = 1; QFileInfo::exists(nome); ++i) nome = dir.filePath(base + QStringLiteral("_%1.xml").arg(i));
    return nome;
}

bool TStRavoStampa::Esegui() const {
    const QString file = FileLavoro();
    // The job is saved before the removal guard exists, so the guard covers only the engine's
    // call.
    SalvaXML(file);
    // The job holds names and bank coordinates: it goes however the engine
    // ends, done, failed or thrown.
    struct Rimuovi {
        // A reference to 'file', which is declared earlier in the same scope and so outlives the
        // guard.
        const QString &file;
        ~Rimuovi() { QFile::remove(file); }
    } rimuovi{file};
    // The guard's destructor removes the file after LanciaStampa returns or throws.
    return LanciaStampa(file);
}
