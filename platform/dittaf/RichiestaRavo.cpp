/*
 * Parses the search request XML into a RichiestaRavo and checks it against the database.
 * LeggiRichiesta walks the children of the RavoForm root with figli, skipping unknown elements and
 * remembering only the first bad number. After reading to the end, it reports XML errors first,
 * then the bad number, then a missing table or return field. VerificaRichiesta replaces the table
 * and column names with the database's spelling, stopping at the first name not found.
 */
#include "RichiestaRavo.h"

#include <Utilita.h>

#include <QXmlStreamReader>

namespace {

// Spaces around the number are ignored; on failure valore becomes 0 and false is returned.
bool intero(const QString &testo, int &valore) {
    bool ok = false;
    valore = testo.trimmed().toInt(&ok);
    return ok;
}

// Reads the children of the current element, handing each to 'figlio'.
template <typename F> void figli(QXmlStreamReader &xml, F figlio) {
    while (xml.readNextStartElement()) figlio(xml.name().toString());
}

} // namespace

std::optional<RichiestaRavo> LeggiRichiesta(const QByteArray &testo, QString &errore) {
    QXmlStreamReader xml(testo);
    RichiestaRavo r;
    QString numeroErrato;
    // The first element must be RavoForm, or the request is rejected at once.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("RavoForm")) {
        errore = xml.hasError() ? xml.errorString() : QStringLiteral("manca l'elemento RavoForm");
        return std::nullopt;
    }
    auto numero = [&](int &valore, const QString &nome) {
        const QString t = xml.readElementText();
        // Only the first bad element's name is kept; parsing goes on past it.
        if (!intero(t, valore) && numeroErrato.isEmpty()) numeroErrato = nome;
    };
    figli(xml, [&](const QString &nome) {
        // A repeated single-value element keeps its last value, while repeated lists append.
        if (nome == QLatin1String("NomeTabella")) r.tabella = xml.readElementText().trimmed();
        else if (nome == QLatin1String("CodiceProgettoForm")) numero(r.progettoForm, nome);
        else if (nome == QLatin1String("SituazioneForm")) numero(r.situazioneForm, nome);
        else if (nome == QLatin1String("CodiceProgetto")) numero(r.progetto, nome);
        else if (nome == QLatin1String("SituazioneRavoGrid")) numero(r.situazioneGriglia, nome);
        else if (nome == QLatin1String("FocusIniziale")) r.focus = xml.readElementText().trimmed();
        else if (nome == QLatin1String("CampiRic")) {
            figli(xml, [&](const QString &n) {
                if (n != QLatin1String("CampoRic")) {
                    xml.skipCurrentElement();
                    return;
                }
                RichiestaRavo::Campo c;
                figli(xml, [&](const QString &m) {
                    if (m == QLatin1String("Nome")) c.nome = xml.readElementText().trimmed();
                    else if (m == QLatin1String("Etichetta")) c.etichetta = xml.readElementText();
                    else xml.skipCurrentElement();
                });
                // A field without Nome is dropped; Etichetta is kept untrimmed.
                if (!c.nome.isEmpty()) r.campi.push_back(c);
            });
        } else if (nome == QLatin1String("CampiRitorno")) {
            figli(xml, [&](const QString &n) {
                if (n == QLatin1String("CampoRitorno")) {
                    const QString c = xml.readElementText().trimmed();
                    if (!c.isEmpty()) r.ritorno << c;
                } else xml.skipCurrentElement();
            });
        } else if (nome == QLatin1String("PosizionaCampo") || nome == QLatin1String("Filtro")) {
            // Both elements parse alike into their own pair of lists, which stay paired index by
            // index.
            QStringList &campi = nome == QLatin1String("Filtro") ? r.filtroCampi : r.posizionaCampi;
            QStringList &valori = nome == QLatin1String("Filtro") ? r.filtroValori : r.posizionaValori;
            figli(xml, [&](const QString &n) {
                if (n != QLatin1String("Campo")) {
                    xml.skipCurrentElement();
                    return;
                }
                QString campo, valore;
                figli(xml, [&](const QString &m) {
                    if (m == QLatin1String("NomeCampo")) campo = xml.readElementText().trimmed();
                    else if (m == QLatin1String("ValoreCampo")) valore = xml.readElementText();
                    else xml.skipCurrentElement();
                });
                // A pair without a field name is dropped; an empty value is kept.
                if (!campo.isEmpty()) {
                    campi << campo;
                    valori << valore;
                }
            });
        } else xml.skipCurrentElement();
    });
    // Whatever follows the request must still be well formed.
    while (!xml.atEnd() && !xml.hasError()) xml.readNext();
    if (xml.hasError()) {
        errore = QStringLiteral("%1 (riga %2, colonna %3)").arg(xml.errorString()).arg(xml.lineNumber()).arg(xml.columnNumber());
        return std::nullopt;
    }
    if (!numeroErrato.isEmpty()) {
        errore = QStringLiteral("il valore di %1 non è un numero").arg(numeroErrato);
        return std::nullopt;
    }
    if (r.tabella.isEmpty()) {
        errore = QStringLiteral("manca il nome della tabella");
        return std::nullopt;
    }
    // At least one return field is required.
    if (r.ritorno.isEmpty()) {
        errore = QStringLiteral("manca il campo da restituire");
        return std::nullopt;
    }
    return r;
}

bool VerificaRichiesta(db::Connection &ditta, RichiestaRavo &r, QString &errore) {
    const QString tabella = db::nomeTabella(ditta, r.tabella);
    // An empty name from nomeTabella means the table was not found.
    if (tabella.isEmpty()) {
        errore = QStringLiteral("Attenzione: la tabella \"%1\" non esiste nell'archivio").arg(r.tabella);
        return false;
    }
    r.tabella = tabella;
    const QStringList colonne = db::colonneTabella(ditta, tabella);
    auto verifica = [&](QString &nome) {
        for (const QString &c : colonne) {
            // The match ignores case, and nome takes the column's own spelling: "codice" becomes
            // "CODICE" when that is the column's name.
            if (c.compare(nome, Qt::CaseInsensitive) == 0) {
                nome = c;
                return true;
            }
        }
        errore = QStringLiteral("Attenzione: il campo \"%1\" non esiste nella tabella \"%2\"").arg(nome, tabella);
        return false;
    };
    // Checks run over search fields, return fields, positioning, filter and focus. The first
    // unknown name fails, and names checked before it stay rewritten in r.
    for (auto &c : r.campi)
        if (!verifica(c.nome)) return false;
    for (QString &c : r.ritorno)
        if (!verifica(c)) return false;
    for (QString &c : r.posizionaCampi)
        if (!verifica(c)) return false;
    for (QString &c : r.filtroCampi)
        if (!verifica(c)) return false;
    // An empty focus is allowed and not checked.
    if (!r.focus.isEmpty() && !verifica(r.focus)) return false;
    return true;
}
