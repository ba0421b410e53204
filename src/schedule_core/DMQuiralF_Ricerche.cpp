// The searches of the data module: each describes its search to the
// company module's dialog and gets the chosen key back.

#include "DMQuiralF.h"
#include "DMQuiralF_Ricerche.h"

#include "Messaggi.h"
#include "TabX.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>
#include <vector>

namespace ricerche {

namespace {

// Escapes text for XML element content. Ampersands go first so that the ampersands of the entities
// added next are not escaped again: "a<b&c" becomes "a&lt;b&amp;c". Quotes are left as they are
// because this file builds no attributes.
QString testoXml(const QString &s) {
    QString t = s;
    t.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    t.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    t.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return t;
}

// Wraps content between an opening and a closing tag without escaping it, so callers escape plain
// text with testoXml first. For example elemento("Nome", "ID") gives "<Nome>ID</Nome>".
QString elemento(const char *nome, const QString &contenuto) {
    const QString n = QString::fromLatin1(nome);
    return QLatin1Char('<') + n + QLatin1Char('>') + contenuto + QStringLiteral("</") + n + QLatin1Char('>');
}

// The four columns shared by every document search, followed by the column of the customer or
// supplier code given by the caller.
std::vector<CampoRicerca> campiDocumento(const char *codicePersona, const char *etichettaPersona) {
    return {{QStringLiteral("ID"), QStringLiteral("ID")},
            {QStringLiteral("LINEA"), QStringLiteral("Linea")},
            {QStringLiteral("DATADOCUMENTO"), QStringLiteral("Data doc.")},
            {QStringLiteral("NDOCUMENTO"), QStringLiteral("Num. doc.")},
            {QString::fromLatin1(codicePersona), QString::fromLatin1(etichettaPersona)}};
}

} // namespace

// Maps each search to its table, its two raw situation numbers, its grid columns, its initially
// focused column and its returned columns. Document searches focus on the date and return ID.
// Customers, suppliers, banks and payments focus on CODICE and return it. Reminder templates focus
// on TITOLO but return ID.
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
    // Reached only for a value outside the listed cases, and gives an empty description with no
    // columns.
    return {};
}

// Builds the RavoForm request. The project code fills both the form and the grid project elements,
// and each column becomes a CampoRic with a name and a caption.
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
    // The dialog is positioned only when there is a starting key and something is returned, and it
    // always uses the first returned column. For Cliente with "C001" this adds NomeCampo CODICE
    // with ValoreCampo C001.
    if (!chiaveIniziale.isEmpty() && !r.ritorno.isEmpty())
        testo += elemento("PosizionaCampo", elemento("Campo", elemento("NomeCampo", testoXml(r.ritorno.first())) +
                                                                  elemento("ValoreCampo", testoXml(chiaveIniziale))));
    return elemento("RavoForm", testo);
}

// Loads the library, finds the function, and passes it the request as UTF-8 along with a buffer of
// kDimensioneRisultato zeroed bytes. The result is the first n bytes the function reports, decoded
// as UTF-8.
QString ChiamaRicerca(const char *libreria, const char *funzione, int utente, const QString &richiesta,
                      Messaggi &messaggi) {
    // The library stays mapped after the call (RTLD_NODELETE): the widgets
    // it made may have left registrations or posted events behind in Qt,
    // which must never point into unmapped code.
    constexpr int modo = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;
    // The first attempt uses the name as given, so dlopen's own search rules apply.
    void *handle = dlopen(libreria, modo);
    // Then beside the module that runs this code, then beside the program.
    QStringList cartelle;
    Dl_info info{};
    // dladdr on this function's address yields the file of the module that contains it, whether
    // that is a shared library or the program.
    if (dladdr(reinterpret_cast<void *>(&ChiamaRicerca), &info) && info.dli_fname)
        cartelle << QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    if (QCoreApplication::instance()) cartelle << QCoreApplication::applicationDirPath();
    for (const QString &cartella : cartelle) {
        // The loop stops at the first folder that loads, and it is skipped entirely when the first
        // dlopen already succeeded.
        if (handle) break;
        const QByteArray accanto = QDir(cartella).filePath(QString::fromLocal8Bit(libreria)).toLocal8Bit();
        handle = dlopen(accanto.constData(), modo);
    }
    if (!handle) {
        messaggi.avviso(QStringLiteral("Attenzione: file \"%1\" mancante").arg(QString::fromLocal8Bit(libreria)));
        return {};
    }
    auto *chiamata = reinterpret_cast<ShowRavoRicercheFormYFn>(dlsym(handle, funzione));
    // A missing symbol closes the handle before warning, so a failed lookup leaves nothing open.
    if (!chiamata) {
        dlclose(handle);
        messaggi.avviso(QStringLiteral("Attenzione: funzione \"%1\" non trovata nel file \"%2\"")
                            .arg(QString::fromLatin1(funzione), QString::fromLocal8Bit(libreria)));
        return {};
    }
    const QByteArray testo = richiesta.toUtf8();
    std::vector<char> risultato(static_cast<size_t>(kDimensioneRisultato), '\0');
    const std::int32_t n = chiamata(utente, 0, testo.constData(), risultato.data(), kDimensioneRisultato);
    dlclose(handle);
    // A count of zero or less, or one that would fill the whole buffer, is taken as no choice and
    // gives an empty string.
    if (n <= 0 || n >= kDimensioneRisultato) return {};
    return QString::fromUtf8(risultato.data(), n);
}

} // namespace ricerche

using ricerche::Ricerca;

namespace {
// Turns a search into its request text, replacing the description's raw situation numbers with the
// data module's and adding its project code.
QString richiesta(const TDataModuleQuiralF &dm, Ricerca r, const QString &chiave) {
    ricerche::DescrizioneRicerca d = ricerche::Descrizione(r);
    // The numbers are the data module's own: situation n is Situazione(n).
    d.situazioneForm = dm.Situazione(d.situazioneForm);
    d.situazioneGriglia = dm.Situazione(d.situazioneGriglia);
    return ricerche::RichiestaRicerca(d, dm.CodiceProgetto, chiave);
}
} // namespace

// Every search goes through here with the session's user number and the data module's Messaggi, so
// a missing file or function is shown to the user and an empty key comes back.
QString TDataModuleQuiralF::RicercaRavoForm(const QString &richiestaRicerca) {
    return ricerche::ChiamaRicerca(ricerche::kLibreriaDittaF, ricerche::kFunzioneRicerche, sessione_.NumUtente,
                                   richiestaRicerca, messaggi_);
}

// Each Ricerca method follows the same path and differs only in the search it names. The key
// positions the dialog, and an empty result means nothing was chosen.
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
