// quiral calcola-scadenze: the installments of an amount under a set of
// payment terms, read through the data module of a user's session and
// computed by the calculator the generation from invoices uses.

#include "Comandi.h"

#include "Argomenti.h"
#include "CalcoloScadenze.h"
#include "DMQuiralF.h"
#include "Errore.h"
#include "Formati.h"
#include "SessioneComando.h"

#include <DbError.h>

#include <cstdio>
#include <optional>

namespace {

const QString kUso = QStringLiteral(
    "Uso: quiral calcola-scadenze --pagamento CODICE --totale IMPORTO --iva IMPORTO "
    "(--data GG/MM/AAAA | --decorrenza GG/MM/AAAA) [--ns-banca CODICE] [--installazione DIR] [--utente N]");

// Same as usoSbagliato, bound to this command's usage; always returns 2, the wrong-usage status.
int usoErrato(const QString &motivo = {}) {
    if (!motivo.isEmpty()) stampaRiga(stderr, motivo);
    stampaRiga(stderr, kUso);
    return 2;
}

// Surrounding blanks are ignored: " 12 " gives 12, "abc" gives nothing. Argomenti::problema has
// already held integer-shaped values of "pagamento" and "ns-banca" to 0..kIdMassimo, which fits an
// int.
std::optional<int> leggiCodice(const QString &testo) {
    bool ok = false;
    const int codice = testo.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return codice;
}

} // namespace

int ComandoCalcolaScadenze(const QStringList &lista) {
    // No switches of its own; "help" is a switch anyway.
    const Argomenti a(lista, {});
    // Checked before controlla, so "--help" is answered even beside an unknown option, but not
    // after a reading fault such as a missing value.
    if (a.aiuto()) return mostraUso(kUso);
    QStringList ammesse{QStringLiteral("pagamento"), QStringLiteral("totale"),     QStringLiteral("iva"),
                        QStringLiteral("data"),      QStringLiteral("decorrenza"), QStringLiteral("ns-banca")};
    ammesse << SessioneComando::opzioniComuni();
    // controlla has already printed the problem, so only the usage follows.
    if (!a.controlla(ammesse)) return usoErrato();
    if (!a.posizionali().isEmpty())
        return usoErrato(QStringLiteral("Argomento non previsto: \"%1\"").arg(a.posizionali().first()));
    for (const char *obbligatoria : {"pagamento", "totale", "iva"})
        if (!a.ha(QLatin1String(obbligatoria)))
            return usoErrato(QStringLiteral("Manca l'opzione --%1").arg(QLatin1String(obbligatoria)));
    const bool daDocumento = a.ha(QStringLiteral("data"));
    // Both given or neither given make the two flags equal and are refused. "--data" alone gives
    // true and false, and goes on.
    if (daDocumento == a.ha(QStringLiteral("decorrenza")))
        return usoErrato(QStringLiteral("Indicare una sola tra --data e --decorrenza"));

    const auto pagamento = leggiCodice(a.valore(QStringLiteral("pagamento")));
    if (!pagamento)
        return usoErrato(QStringLiteral("Codice pagamento non valido: \"%1\"").arg(a.valore(QStringLiteral("pagamento"))));
    // An absent --ns-banca reads as "0", so the bank code is 0.
    const auto nsBanca = leggiCodice(a.valore(QStringLiteral("ns-banca"), QStringLiteral("0")));
    if (!nsBanca)
        return usoErrato(QStringLiteral("Codice banca non valido: \"%1\"").arg(a.valore(QStringLiteral("ns-banca"))));
    const auto totale = formati::leggiImporto(a.valore(QStringLiteral("totale")));
    if (!totale) return usoErrato(QStringLiteral("Totale non valido: \"%1\"").arg(a.valore(QStringLiteral("totale"))));
    const auto iva = formati::leggiImporto(a.valore(QStringLiteral("iva")));
    if (!iva) return usoErrato(QStringLiteral("IVA non valida: \"%1\"").arg(a.valore(QStringLiteral("iva"))));
    const QString opzioneData = daDocumento ? QStringLiteral("data") : QStringLiteral("decorrenza");
    QDate data;
    if (const QString p = a.data(opzioneData, data); !p.isEmpty()) return usoErrato(p);

    // Amounts the installment tables cannot store are refused, not split.
    const auto fuoriLimiti = [&a](Centesimi importo, const QString &nome, const QString &opzione) {
        if (importo.entroArchivio()) return false;
        stampaRiga(stderr, QStringLiteral("%1 fuori dai limiti gestiti (%2): \"%3\"")
                               .arg(nome, formati::limitiImporti(), a.valore(opzione)));
        return true;
    };
    // Short-circuits: when the total is refused, the VAT is not checked or named.
    if (fuoriLimiti(*totale, QStringLiteral("Totale"), QStringLiteral("totale")) ||
        fuoriLimiti(*iva, QStringLiteral("IVA"), QStringLiteral("iva")))
        return 1;

    // Opened only after every argument has passed, so a wrong usage never opens the databases.
    SessioneComando sessione(a);
    if (!sessione.aperta()) return 1;
    TDataModuleQuiralF &dm = sessione.dataModule();
    try {
        // The terms are read once, so that unknown terms are named as such
        // whichever way the start date is given.
        TPagamento termini;
        if (!dm.DecodificaPagamento(*pagamento, termini)) throw Errore(calcolo::PagamentoNonRiconosciuto(*pagamento));
        QDate decorrenza = data;
        // From a document date the start date comes from the terms; a --decorrenza date is used as
        // given.
        if (daDocumento) {
            decorrenza = calcolo::Decorrenza(termini, data);
            if (!decorrenza.isValid()) throw Errore(QStringLiteral("Impossibile stabilire la data decorrenza"));
        }
        // One line per installment, "number;due date;amount", in the order calcolo::Scadenze
        // returns them.
        for (const TScadenza &s : calcolo::Scadenze(termini, *nsBanca, *totale, *iva, decorrenza))
            stampaRiga(stdout, QStringLiteral("%1;%2;%3")
                                   .arg(s.NRata)
                                   .arg(formati::data(s.DataScadenza), formati::importo(s.Importo, false)));
    } catch (const Errore &e) {
        stampaRiga(stderr, e.testo());
        return 1;
    } catch (const db::DbError &e) {
        stampaRiga(stderr, e.messaggio());
        return 1;
    }
    return 0;
}
