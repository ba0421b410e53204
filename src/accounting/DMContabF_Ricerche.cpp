// The searches of the accounting data module.

#include "DMContabF.h"
#include "RicercheContabili.h"

#include "TabX.h"

#include <algorithm>

namespace ricerche_contabili {

namespace {

// Wraps the content in an opening and closing tag of the same name, e.g. elemento("A", "x") gives
// "<A>x</A>"; the content goes in unescaped, so callers escape plain text and nest elements by
// passing another elemento's result.
QString elemento(const char *nome, const QString &contenuto) {
    const QString n = QString::fromLatin1(nome);
    return QLatin1Char('<') + n + QLatin1Char('>') + contenuto + QStringLiteral("</") + n + QLatin1Char('>');
}

// One Campo element per pair, in vector order, with name and value HTML-escaped so that characters
// such as "<" or "&" in a typed key cannot break the request; an empty vector gives an empty
// string.
QString campi(const std::vector<std::pair<QString, QString>> &valori) {
    QString testo;
    for (const auto &[nome, valore] : valori)
        testo += elemento("Campo", elemento("NomeCampo", nome.toHtmlEscaped()) + elemento("ValoreCampo", valore.toHtmlEscaped()));
    return testo;
}

} // namespace

// For each search: table, two situation numbers relative to the module, the fields shown, the
// focus field and the return columns. The situation numbers are turned into the module's own by
// descrizione() below. RegIva is the only search returning two columns (CODICE, NUMERO); CauPagC,
// CauPagF and IvaMesi focus on a shown field but return ID.
ricerche::DescrizioneRicerca Descrizione(Ricerca ricerca) {
    const QString codice = QStringLiteral("CODICE");
    const QString id = QStringLiteral("ID");
    const ricerche::CampoRicerca campoCodice{codice, QStringLiteral("Codice")};
    const ricerche::CampoRicerca descrizione{QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione")};
    const ricerche::CampoRicerca ragSoc{QStringLiteral("RAGSOC"), QStringLiteral("Rag. Soc.")};
    const ricerche::CampoRicerca titolo{QStringLiteral("TITOLO"), QStringLiteral("Titolo")};
    switch (ricerca) {
    case Ricerca::Conto:
        return {QStringLiteral("PCONTI"),
                7,
                8,
                {campoCodice,
                 {QStringLiteral("MASTRO"), QStringLiteral("Mastro")},
                 {QStringLiteral("CONTO"), QStringLiteral("Conto")},
                 {QStringLiteral("SOTTOCONTO"), QStringLiteral("Sottoconto")},
                 descrizione,
                 {QStringLiteral("NATURA"), QStringLiteral("Natura")}},
                codice,
                {codice}};
    case Ricerca::Causale: return {QStringLiteral("CAUSALI"), 3, 4, {campoCodice, descrizione}, codice, {codice}};
    case Ricerca::Pagamento: return {QStringLiteral("PAGAMENT"), 5, 6, {campoCodice, descrizione}, codice, {codice}};
    case Ricerca::Cliente: return {QStringLiteral("CLIENTI"), 9, 10, {campoCodice, ragSoc}, codice, {codice}};
    case Ricerca::Fornitore: return {QStringLiteral("FORNITO"), 11, 12, {campoCodice, ragSoc}, codice, {codice}};
    case Ricerca::RegIva:
        return {QStringLiteral("REGIVA"),
                13,
                14,
                {{codice, QStringLiteral("Tipo")}, {QStringLiteral("NUMERO"), QStringLiteral("Numero")}, descrizione},
                codice,
                {codice, QStringLiteral("NUMERO")}};
    case Ricerca::CodiceIva:
        return {QStringLiteral("CODIVA"),
                15,
                16,
                {campoCodice,
                 {QStringLiteral("ALIQUOTA"), QStringLiteral("Aliquota")},
                 {QStringLiteral("DESCRIZIONERIDOTTA"), QStringLiteral("Descr. Ridotta")},
                 {QStringLiteral("DESCRIZIONEESTESA"), QStringLiteral("Descr. Estesa")}},
                codice,
                {codice}};
    case Ricerca::CauPagC: return {QStringLiteral("CAUPAGC"), 37, 42, {titolo, descrizione}, QStringLiteral("TITOLO"), {id}};
    case Ricerca::CauPagF: return {QStringLiteral("CAUPAGF"), 39, 44, {titolo, descrizione}, QStringLiteral("TITOLO"), {id}};
    case Ricerca::IvaMesi:
        return {QStringLiteral("IVAMESI"),
                50,
                51,
                {{QStringLiteral("ANNO"), QStringLiteral("Anno")}, {QStringLiteral("MESE"), QStringLiteral("Mese")}},
                QStringLiteral("ANNO"),
                {id}};
    }
    // Reached only for a value outside the enumerators; the default description names no table.
    return {};
}

// Builds on the common request, asked without positioning, and adds this module's positioning and
// filter inside its root element.
QString Richiesta(const ricerche::DescrizioneRicerca &ricerca, int progetto, const QStringList &posiziona,
                  const std::vector<std::pair<QString, QString>> &filtro) {
    // The common request without positioning, then what this module adds.
    QString testo = ricerche::RichiestaRicerca(ricerca, progetto, {});
    const QString chiusura = QStringLiteral("</RavoForm>");
    // Removes the closing tag so that the added elements land inside the root; it is appended
    // again on return. This relies on the common text ending exactly with that tag, since chop
    // drops the last characters whatever they are.
    testo.chop(chiusura.size());
    // Positioning needs one non-empty value per return column: for RegIva, {"V", "2"} positions,
    // while {"V", ""} or {"V"} opens the list unpositioned; a single empty key does the same for
    // the one-column searches.
    const bool completa = !posiziona.isEmpty() && posiziona.size() == ricerca.ritorno.size() &&
                          std::none_of(posiziona.begin(), posiziona.end(), [](const QString &v) { return v.isEmpty(); });
    if (completa) {
        std::vector<std::pair<QString, QString>> valori;
        // Pairs return column i with value i, e.g. RegIva {"V", "2"} gives CODICE=V and NUMERO=2.
        for (int i = 0; i < posiziona.size(); ++i) valori.emplace_back(ricerca.ritorno[i], posiziona[i]);
        testo += elemento("PosizionaCampo", campi(valori));
    }
    if (!filtro.empty()) testo += elemento("Filtro", campi(filtro));
    return testo + chiusura;
}

} // namespace ricerche_contabili

using ricerche_contabili::Ricerca;

namespace {

// Each call builds a fresh description, so the translation through Situazione is applied exactly
// once.
ricerche::DescrizioneRicerca descrizione(const TDataModuleContabF &dm, Ricerca r) {
    ricerche::DescrizioneRicerca d = ricerche_contabili::Descrizione(r);
    // The numbers are the module's own: situation n is Situazione(n).
    d.situazioneForm = dm.Situazione(d.situazioneForm);
    d.situazioneGriglia = dm.Situazione(d.situazioneGriglia);
    return d;
}

} // namespace

// Every search goes through here: the request goes to the company library's search function with
// the session's user number, and messages go through messaggi_. An empty result is taken by
// RicercaRegIva as no choice made.
QString TDataModuleContabF::ricerca(const QString &richiesta) {
    return ricerche::ChiamaRicerca(ricerche::kLibreriaDittaF, ricerche::kFunzioneRicerche, sessione_.NumUtente,
                                   richiesta, messaggi_);
}

// Filters on the TIPO column by the numeric code of the type, unless any type is allowed; the key
// only positions the list.
QString TDataModuleContabF::RicercaConto(const QString &chiave, TTipoConto tipo) {
    std::vector<std::pair<QString, QString>> filtro;
    if (tipo != TTipoConto::Qualsiasi) filtro.emplace_back(QStringLiteral("TIPO"), QString::number(TipoContoToInt(tipo)));
    return ricerca(ricerche_contabili::Richiesta(descrizione(*this, Ricerca::Conto), CodiceProgetto, {chiave}, filtro));
}

// Searches with one return column and no filter; an empty key opens the list unpositioned.
QString TDataModuleContabF::ricercaSemplice(Ricerca r, const QString &chiave) {
    return ricerca(ricerche_contabili::Richiesta(descrizione(*this, r), CodiceProgetto, {chiave}));
}

QString TDataModuleContabF::RicercaCausale(const QString &chiave) { return ricercaSemplice(Ricerca::Causale, chiave); }
QString TDataModuleContabF::RicercaPagamento(const QString &chiave) { return ricercaSemplice(Ricerca::Pagamento, chiave); }
QString TDataModuleContabF::RicercaCliente(const QString &chiave) { return ricercaSemplice(Ricerca::Cliente, chiave); }
QString TDataModuleContabF::RicercaFornitore(const QString &chiave) { return ricercaSemplice(Ricerca::Fornitore, chiave); }
QString TDataModuleContabF::RicercaCodiceIva(const QString &chiave) { return ricercaSemplice(Ricerca::CodiceIva, chiave); }
QString TDataModuleContabF::RicercaCauPagC(const QString &chiave) { return ricercaSemplice(Ricerca::CauPagC, chiave); }
QString TDataModuleContabF::RicercaCauPagF(const QString &chiave) { return ricercaSemplice(Ricerca::CauPagF, chiave); }
QString TDataModuleContabF::RicercaIvaMesi(const QString &chiave) { return ricercaSemplice(Ricerca::IvaMesi, chiave); }

// Both arguments are in and out: the list is positioned only when both are given. On an empty
// result they are left untouched and false is returned.
bool TDataModuleContabF::RicercaRegIva(QString &codice, QString &numero) {
    const QString scelta =
        ricerca(ricerche_contabili::Richiesta(descrizione(*this, Ricerca::RegIva), CodiceProgetto, {codice, numero}));
    if (scelta.isEmpty()) return false;
    // The register's type and number come back joined by ";".
    const qsizetype separatore = scelta.indexOf(QLatin1Char(';'));
    // Splits at the first ";": "V;3" gives codice "V" and numero "3"; a result without ";" becomes
    // the whole codice with an empty numero.
    codice = separatore < 0 ? scelta : scelta.left(separatore);
    numero = separatore < 0 ? QString() : scelta.mid(separatore + 1);
    return true;
}
