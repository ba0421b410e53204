// The searches of the data module: each describes its search to the
// company module's dialog and gets the chosen key back.

#include "DMQuiralF.h"
#include "DMQuiralF_Ricerche.h"

#include "LibreriaSuite.h"
#include "Messaggi.h"
#include "TabX.h"

#include <vector>

namespace ricerche {

namespace {

// Escapes only "&", "<" and ">", with "&" first so that the entities written next are not escaped
// twice: "a<b&c" becomes "a&lt;b&amp;c". Quotes stay as they are, which is enough because every
// text goes into element content, never into an attribute.
QString testoXml(const QString &s) {
    QString t = s;
    t.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    t.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    t.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return t;
}

// Wraps content that the caller has already escaped in an opening and closing tag of one name:
// elemento("Nome", "X") gives "<Nome>X</Nome>".
QString elemento(const char *nome, const QString &contenuto) {
    const QString n = QString::fromLatin1(nome);
    return QLatin1Char('<') + n + QLatin1Char('>') + contenuto + QStringLiteral("</") + n + QLatin1Char('>');
}

// The five fields of the four document searches; only the last, the counterparty's code column and
// its heading, differs between them.
std::vector<CampoRicerca> campiDocumento(const char *codicePersona, const char *etichettaPersona) {
    return {{QStringLiteral("ID"), QStringLiteral("ID")},
            {QStringLiteral("LINEA"), QStringLiteral("Linea")},
            {QStringLiteral("DATADOCUMENTO"), QStringLiteral("Data doc.")},
            {QStringLiteral("NDOCUMENTO"), QStringLiteral("Num. doc.")},
            {QString::fromLatin1(codicePersona), QString::fromLatin1(etichettaPersona)}};
}

} // namespace

// Builds the description from literals on every call. The two numbers after the table name become
// situazioneForm and situazioneGriglia, which richiesta below replaces through the data module.
// Customer, supplier, bank and payment searches focus and return CODICE, and the document searches
// focus the document date and return ID.
DescrizioneRicerca Descrizione(Ricerca ricerca) {
    const std::vector<CampoRicerca> codiceRagSoc{{QStringLiteral("CODICE"), QStringLiteral("Codice")},
                                                 {QStringLiteral("RAGSOC"), QStringLiteral("Rag. Soc.")}};
    const QString id = QStringLiteral("ID");
    const QString codice = QStringLiteral("CODICE");
    const QString data = QStringLiteral("DATADOCUMENTO");
    switch (ricerca) {
    case Ricerca::Fattura:
        return {QStringLiteral("FATTURE"), 9, 10, campiDocumento("CODICECLIENTE", "Cod. Cli."), data, {id}};
    case Ricerca::FatturaCar:
        return {QStringLiteral("FATTURECAR"), 11, 12, campiDocumento("CODICEFORNITORE", "Cod. For."), data, {id}};
    case Ricerca::OrdineCli:
        return {QStringLiteral("ORDC"), 13, 14, campiDocumento("CODICECLIENTE", "Cod. Cli."), data, {id}};
    case Ricerca::OrdineFor:
        return {QStringLiteral("ORDF"), 15, 16, campiDocumento("CODICEFORNITORE", "Cod. For."), data, {id}};
    case Ricerca::Cliente:
        return {QStringLiteral("CLIENTI"), 17, 18, codiceRagSoc, codice, {codice}};
    case Ricerca::Fornitore:
        return {QStringLiteral("FORNITO"), 19, 20, codiceRagSoc, codice, {codice}};
    case Ricerca::Banca:
        return {QStringLiteral("BANCHE"),
                21,
                22,
                {{codice, QStringLiteral("Codice")},
                 {QStringLiteral("CONTO"), QStringLiteral("Conto")},
                 {QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione")},
                 {QStringLiteral("CODICEBANCAABI"), QStringLiteral("ABI")},
                 {QStringLiteral("CODICESPORTELLOCAB"), QStringLiteral("CAB")}},
                codice,
                {codice}};
    case Ricerca::Pagamento:
        return {QStringLiteral("PAGAMENT"),
                23,
                24,
                {{codice, QStringLiteral("Codice")}, {QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione")}},
                codice,
                {codice}};
    case Ricerca::FraseSegnalazScad:
        return {QStringLiteral("FRASISEGNALAZSCAD"),
                43,
                44,
                {{QStringLiteral("TITOLO"), QStringLiteral("Titolo")}, {QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione")}},
                QStringLiteral("TITOLO"),
                {id}};
    }
    // Reached only for a value outside the enumeration: an empty description with no table, fields
    // or return columns.
    return {};
}

// Writes the elements in a fixed order, with the project number twice, once for the form and once
// for the grid; each field becomes a CampoRic with Nome and Etichetta, each return column a
// CampoRitorno.
QString RichiestaRicerca(const DescrizioneRicerca &r, int progetto, const QString &chiaveIniziale) {
    QString campi;
    for (const CampoRicerca &c : r.campi)
        campi += elemento("CampoRic", elemento("Nome", testoXml(c.nome)) + elemento("Etichetta", testoXml(c.etichetta)));
    QString ritorno;
    for (const QString &c : r.ritorno) ritorno += elemento("CampoRitorno", testoXml(c));
    QString testo = elemento("NomeTabella", testoXml(r.tabella)) + elemento("CodiceProgettoForm", QString::number(progetto)) +
                    elemento("SituazioneForm", QString::number(r.situazioneForm)) +
                    elemento("CodiceProgetto", QString::number(progetto)) +
                    elemento("SituazioneRavoGrid", QString::number(r.situazioneGriglia)) + elemento("CampiRic", campi) +
                    elemento("FocusIniziale", testoXml(r.focus)) + elemento("CampiRitorno", ritorno);
    // Positioning needs both a key and a return column to put it in. Example: a customer search
    // with key "C001" adds NomeCampo CODICE and ValoreCampo C001, while an empty key adds no
    // PosizionaCampo.
    if (!chiaveIniziale.isEmpty() && !r.ritorno.isEmpty())
        testo += elemento("PosizionaCampo", elemento("Campo", elemento("NomeCampo", testoXml(r.ritorno.first())) +
                                                                  elemento("ValoreCampo", testoXml(chiaveIniziale))));
    return elemento("RavoForm", testo);
}

// LibreriaSuite is a local, so the library is held only for the length of this call.
QString ChiamaRicerca(const char *libreria, const char *funzione, int utente, const QString &richiesta,
                      Messaggi &messaggi) {
    const QString nomeLibreria = QString::fromLocal8Bit(libreria);
    LibreriaSuite modulo(nomeLibreria);
    const LibreriaSuite::Avvisi avvisi{
        QStringLiteral("Attenzione: file \"%1\" mancante").arg(nomeLibreria),
        QStringLiteral("Attenzione: funzione \"%1\" non trovata nel file \"%2\"").arg(QString::fromLatin1(funzione), nomeLibreria)};
    auto *chiamata = modulo.funzione<ShowRavoRicercheFormYFn>(funzione, messaggi, avvisi);
    // A missing library or function gives the empty key, the same result as nothing chosen.
    if (!chiamata) return {};
    const QByteArray testo = richiesta.toUtf8();
    // Zero-filled, with the same size that is passed to the function as its buffer size.
    std::vector<char> risultato(static_cast<size_t>(kDimensioneRisultato), '\0');
    const std::int32_t n = chiamata(utente, 0, testo.constData(), risultato.data(), kDimensioneRisultato);
    // 0 is nothing chosen and a negative value is a failure. A length equal to the buffer size or
    // above it would leave no room for the terminator, so it too gives no key: 4096 gives an empty
    // result.
    if (n <= 0 || n >= kDimensioneRisultato) return {};
    // Takes exactly n bytes, the key without its terminator, as UTF-8: "C001" arrives with n=4.
    return QString::fromUtf8(risultato.data(), n);
}

} // namespace ricerche

using ricerche::Ricerca;

namespace {
// Works on a copy of the fixed description, so each call starts again from the literals before the
// module's project code is added.
QString richiesta(const TDataModuleQuiralF &dm, Ricerca r, const QString &chiave) {
    ricerche::DescrizioneRicerca d = ricerche::Descrizione(r);
    // The numbers are the data module's own: situation n is Situazione(n).
    d.situazioneForm = dm.Situazione(d.situazioneForm);
    d.situazioneGriglia = dm.Situazione(d.situazioneGriglia);
    return ricerche::RichiestaRicerca(d, dm.CodiceProgetto, chiave);
}
} // namespace

// Every search goes through here with the session's user number and the module's messages; an
// empty result means nothing was chosen or the call failed.
QString TDataModuleQuiralF::RicercaRavoForm(const QString &richiestaRicerca) {
    return ricerche::ChiamaRicerca(ricerche::kLibreriaDittaF, ricerche::kFunzioneRicerche, sessione_.NumUtente,
                                   richiestaRicerca, messaggi_);
}

// The searches differ only in their Ricerca value; chiave is the key the dialog is positioned on,
// and an empty one gives no positioning.
QString TDataModuleQuiralF::RicercaFattura(const QString &chiave) { return RicercaRavoForm(richiesta(*this, Ricerca::Fattura, chiave)); }
QString TDataModuleQuiralF::RicercaFatturaCar(const QString &chiave) {
    return RicercaRavoForm(richiesta(*this, Ricerca::FatturaCar, chiave));
}
QString TDataModuleQuiralF::RicercaOrdineCli(const QString &chiave) {
    return RicercaRavoForm(richiesta(*this, Ricerca::OrdineCli, chiave));
}
QString TDataModuleQuiralF::RicercaOrdineFor(const QString &chiave) {
    return RicercaRavoForm(richiesta(*this, Ricerca::OrdineFor, chiave));
}
QString TDataModuleQuiralF::RicercaCliente(const QString &chiave) { return RicercaRavoForm(richiesta(*this, Ricerca::Cliente, chiave)); }
QString TDataModuleQuiralF::RicercaFornitore(const QString &chiave) {
    return RicercaRavoForm(richiesta(*this, Ricerca::Fornitore, chiave));
}
QString TDataModuleQuiralF::RicercaBanca(const QString &chiave) { return RicercaRavoForm(richiesta(*this, Ricerca::Banca, chiave)); }
QString TDataModuleQuiralF::RicercaPagamento(const QString &chiave) {
    return RicercaRavoForm(richiesta(*this, Ricerca::Pagamento, chiave));
}
QString TDataModuleQuiralF::RicercaFraseSegnalazScad(const QString &chiave) {
    return RicercaRavoForm(richiesta(*this, Ricerca::FraseSegnalazScad, chiave));
}
