/*
 * Reads and writes the engine's JSON report layouts, and copies the layouts shipped as Qt
 * resources into a folder. LeggiLayoutTesto turns JSON text into a LayoutReport, filling a default
 * for each missing key and refusing a malformed document or a bad column. LeggiLayout adds the
 * file's own errors around it. TestoLayout goes the other way, leaving out empty optional parts so
 * that reading the text back gives the same struct. ScriviLayout and InstallaReport write through
 * QSaveFile, so a failed write leaves any earlier file as it was.
 */
#include "Layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

// Registers the resource "report"; it must run before any ":/brivo/Report" path is opened, so
// every function that reads those paths calls it first.
static void inizializzaReport() { Q_INIT_RESOURCE(report); }

namespace brivo {

namespace {

// Maps each row kind to its key under "tipoRiga". The reader and the writer both walk this table,
// so a kind added here is handled in both directions.
const std::pair<GenereRiga, const char *> kGeneri[] = {
    {GenereRiga::Vuota, "vuota"},   {GenereRiga::Titolo, "titolo"}, {GenereRiga::Intestazioni, "intestazioni"},
    {GenereRiga::Totale, "totale"}, {GenereRiga::Linea, "linea"},   {GenereRiga::Nota, "nota"},
    {GenereRiga::Dati, "dati"}};

// An absent or empty object gives presente false. The key for origine is chosen by the caller:
// "variabile" for the page total, "costante" for the grand total.
TotaleLayout totale(const QJsonObject &o, const char *origine) {
    TotaleLayout t;
    t.presente = !o.isEmpty();
    t.etichetta = o.value(QStringLiteral("etichetta")).toString();
    t.se = o.value(QStringLiteral("se")).toString();
    t.origine = o.value(QLatin1String(origine)).toString();
    return t;
}

// Inverse of totale: a total that is not present becomes an empty object. etichetta is always
// written, while se and origine are written only when set.
QJsonObject daTotale(const TotaleLayout &t, const char *origine) {
    QJsonObject o;
    if (!t.presente) return o;
    o.insert(QStringLiteral("etichetta"), t.etichetta);
    if (!t.se.isEmpty()) o.insert(QStringLiteral("se"), t.se);
    if (!t.origine.isEmpty()) o.insert(QLatin1String(origine), t.origine);
    return o;
}

// A value that is not an array gives an empty list; a non-string element becomes an empty string.
QStringList testi(const QJsonValue &v) {
    QStringList r;
    for (const QJsonValue &e : v.toArray()) r << e.toString();
    return r;
}

} // namespace

// On bad JSON the reason carries the offset of the failing character, e.g. "carattere 42: ...";
// valid JSON whose root is not an object gets the bare message.
std::optional<LayoutReport> LeggiLayoutTesto(const QByteArray &testo, QString &errore) {
    QJsonParseError e{};
    const QJsonDocument doc = QJsonDocument::fromJson(testo, &e);
    if (e.error != QJsonParseError::NoError || !doc.isObject()) {
        errore = e.error != QJsonParseError::NoError
                     ? QStringLiteral("formato non valido (carattere %1: %2)").arg(e.offset).arg(e.errorString())
                     : QStringLiteral("formato non valido");
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    LayoutReport l;
    l.descrizione = o.value(QStringLiteral("descrizione")).toString();
    const QJsonObject pagina = o.value(QStringLiteral("pagina")).toObject();
    // Missing keys take the defaults A4, vertical (anything but "orizzontale") and a 10 mm margin.
    l.formato = pagina.value(QStringLiteral("formato")).toString(QStringLiteral("A4"));
    l.orizzontale = pagina.value(QStringLiteral("orientamento")).toString() == QLatin1String("orizzontale");
    l.margine = pagina.value(QStringLiteral("margine")).toDouble(10);
    l.etichette = o.value(QStringLiteral("modalita")).toString() == QLatin1String("etichetta");
    l.titolo = o.value(QStringLiteral("titolo")).toString();
    for (const QJsonValue &v : o.value(QStringLiteral("intestazione")).toArray()) {
        // A heading line is either a plain string, which always prints, or an object with testo
        // and an optional se.
        if (v.isString()) l.intestazione.push_back({v.toString(), {}});
        else
            l.intestazione.push_back({v.toObject().value(QStringLiteral("testo")).toString(),
                                      v.toObject().value(QStringLiteral("se")).toString()});
    }
    for (const QJsonValue &v : o.value(QStringLiteral("colonne")).toArray()) {
        const QJsonObject c = v.toObject();
        ColonnaLayout col;
        col.campo = c.value(QStringLiteral("campo")).toString();
        // The title defaults to the field name. The width defaults to 25, also when the value is
        // not a number.
        col.titolo = c.value(QStringLiteral("titolo")).toString(col.campo);
        col.larghezza = c.value(QStringLiteral("larghezza")).toDouble(25);
        col.allineamento = c.value(QStringLiteral("allineamento")).toString();
        col.visibile = c.value(QStringLiteral("visibile")).toBool(true);
        // Only an explicit width of zero or less, or an empty field, fails here, and it rejects
        // the whole layout rather than skipping the column.
        if (col.campo.isEmpty() || col.larghezza <= 0) {
            errore = QStringLiteral("colonna senza campo o senza larghezza");
            return std::nullopt;
        }
        l.colonne.push_back(col);
    }
    l.colonneDalLavoro = o.value(QStringLiteral("colonneDalLavoro")).toBool(false);
    l.testataNuovaPagina = o.value(QStringLiteral("testataNuovaPagina")).toBool(true);
    const QJsonObject totali = o.value(QStringLiteral("totali")).toObject();
    l.campiTotale = testi(totali.value(QStringLiteral("campi")));
    l.totalePagina = totale(totali.value(QStringLiteral("pagina")).toObject(), "variabile");
    l.totaleGenerale = totale(totali.value(QStringLiteral("generale")).toObject(), "costante");
    const QJsonObject etichetta = o.value(QStringLiteral("etichetta")).toObject();
    // qMax keeps the label grid at least 1×1, so "colonne": 0 or a negative value becomes 1.
    l.etichettaColonne = qMax(1, etichetta.value(QStringLiteral("colonne")).toInt(2));
    l.etichettaRighe = qMax(1, etichetta.value(QStringLiteral("righe")).toInt(8));
    l.etichettaTesto = testi(etichetta.value(QStringLiteral("testo")));
    const QJsonObject tipo = o.value(QStringLiteral("tipoRiga")).toObject();
    l.campoTipoRiga = tipo.value(QStringLiteral("campo")).toString();
    l.campoTestoRiga = tipo.value(QStringLiteral("testo")).toString();
    // Each code listed under a kind maps to that kind. A code listed under two kinds keeps the one
    // that comes later in kGeneri, so a code under both "vuota" and "dati" ends up as Dati. A
    // non-integer entry becomes code 0.
    for (const auto &[genere, nome] : kGeneri)
        for (const QJsonValue &v : tipo.value(QLatin1String(nome)).toArray()) l.generiRiga.insert(v.toInt(), genere);
    return l;
}

std::optional<LayoutReport> LeggiLayout(const QString &percorso, QString &errore) {
    QFile f(percorso);
    // Existence is checked first so that a missing file reads "non trovato" rather than giving an
    // open error.
    if (!f.exists()) {
        errore = QStringLiteral("Report \"%1\" non trovato").arg(percorso);
        return std::nullopt;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        errore = QStringLiteral("Impossibile leggere il report \"%1\": %2").arg(percorso, f.errorString());
        return std::nullopt;
    }
    QString motivo;
    auto l = LeggiLayoutTesto(f.readAll(), motivo);
    if (!l) errore = QStringLiteral("Report \"%1\" non valido: %2").arg(percorso, motivo);
    return l;
}

QByteArray TestoLayout(const LayoutReport &l) {
    QJsonObject o;
    if (!l.descrizione.isEmpty()) o.insert(QStringLiteral("descrizione"), l.descrizione);
    o.insert(QStringLiteral("pagina"), QJsonObject{{QStringLiteral("formato"), l.formato},
                                                   {QStringLiteral("orientamento"),
                                                    l.orizzontale ? QStringLiteral("orizzontale") : QStringLiteral("verticale")},
                                                   {QStringLiteral("margine"), l.margine}});
    // Any mode other than "etichetta" reads back as a list, so "lista" round-trips to etichette
    // false.
    o.insert(QStringLiteral("modalita"), l.etichette ? QStringLiteral("etichetta") : QStringLiteral("lista"));
    o.insert(QStringLiteral("titolo"), l.titolo);
    QJsonArray intestazione;
    for (const RigaCondizionata &r : l.intestazione) {
        QJsonObject x{{QStringLiteral("testo"), r.testo}};
        if (!r.se.isEmpty()) x.insert(QStringLiteral("se"), r.se);
        intestazione.append(x);
    }
    o.insert(QStringLiteral("intestazione"), intestazione);
    QJsonArray colonne;
    for (const ColonnaLayout &c : l.colonne) {
        QJsonObject x{{QStringLiteral("campo"), c.campo},
                      {QStringLiteral("titolo"), c.titolo},
                      {QStringLiteral("larghezza"), c.larghezza},
                      {QStringLiteral("visibile"), c.visibile}};
        if (!c.allineamento.isEmpty()) x.insert(QStringLiteral("allineamento"), c.allineamento);
        colonne.append(x);
    }
    o.insert(QStringLiteral("colonne"), colonne);
    // Written only when true, because the reader defaults it to false.
    if (l.colonneDalLavoro) o.insert(QStringLiteral("colonneDalLavoro"), true);
    o.insert(QStringLiteral("testataNuovaPagina"), l.testataNuovaPagina);
    QJsonObject totali;
    if (!l.campiTotale.isEmpty()) totali.insert(QStringLiteral("campi"), QJsonArray::fromStringList(l.campiTotale));
    if (l.totalePagina.presente) totali.insert(QStringLiteral("pagina"), daTotale(l.totalePagina, "variabile"));
    if (l.totaleGenerale.presente) totali.insert(QStringLiteral("generale"), daTotale(l.totaleGenerale, "costante"));
    if (!totali.isEmpty()) o.insert(QStringLiteral("totali"), totali);
    // The label block is written only in label mode or when there is label text.
    if (l.etichette || !l.etichettaTesto.isEmpty())
        o.insert(QStringLiteral("etichetta"), QJsonObject{{QStringLiteral("colonne"), l.etichettaColonne},
                                                          {QStringLiteral("righe"), l.etichettaRighe},
                                                          {QStringLiteral("testo"), QJsonArray::fromStringList(l.etichettaTesto)}});
    // The row-kind block is written only when a type field is named. Codes are grouped by kind in
    // ascending order, following QMap's key order, and a kind with no codes is left out.
    if (!l.campoTipoRiga.isEmpty()) {
        QJsonObject tipo{{QStringLiteral("campo"), l.campoTipoRiga}, {QStringLiteral("testo"), l.campoTestoRiga}};
        for (const auto &[genere, nome] : kGeneri) {
            QJsonArray codici;
            for (auto it = l.generiRiga.cbegin(); it != l.generiRiga.cend(); ++it)
                if (it.value() == genere) codici.append(it.key());
            if (!codici.isEmpty()) tipo.insert(QLatin1String(nome), codici);
        }
        o.insert(QStringLiteral("tipoRiga"), tipo);
    }
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

bool ScriviLayout(const QString &percorso, const LayoutReport &layout, QString &errore) {
    QSaveFile f(percorso);
    const QByteArray testo = TestoLayout(layout);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a short
    // write or a failed commit leaves the old layout intact.
    if (!f.open(QIODevice::WriteOnly) || f.write(testo) != testo.size() || !f.commit()) {
        errore = QStringLiteral("Impossibile salvare il report \"%1\": %2").arg(percorso, f.errorString());
        return false;
    }
    return true;
}

QStringList ReportPredefiniti() {
    inizializzaReport();
    // Only files are listed, sorted by name.
    return QDir(QStringLiteral(":/brivo/Report")).entryList(QDir::Files, QDir::Name);
}

QByteArray TestoReportPredefinito(const QString &nome) {
    inizializzaReport();
    QFile f(QStringLiteral(":/brivo/Report/") + nome);
    // An unknown name gives an empty array, not an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool InstallaReport(const QString &cartella, QString &errore) {
    if (!QDir().mkpath(cartella)) {
        errore = QStringLiteral("Impossibile creare la cartella \"%1\"").arg(cartella);
        return false;
    }
    for (const QString &nome : ReportPredefiniti()) {
        const QString percorso = QDir(cartella).filePath(nome);
        // A file already present is skipped, so layouts the user has edited survive a reinstall.
        // The loop stops at the first failure, and files written before it remain.
        if (QFileInfo::exists(percorso)) continue;
        QSaveFile f(percorso);
        const QByteArray testo = TestoReportPredefinito(nome);
        if (!f.open(QIODevice::WriteOnly) || f.write(testo) != testo.size() || !f.commit()) {
            errore = QStringLiteral("Impossibile scrivere il report \"%1\": %2").arg(percorso, f.errorString());
            return false;
        }
    }
    return true;
}

} // namespace brivo
