/*
 * Validates a RiBa batch in two stages. The company's identity and our bank are checked first, and
 * the first fault throws Errore, so a call reports at most one preliminary problem. The bills are
 * then checked one by one. Every fault becomes a finding in the returned list, blocking or not, so
 * a single bill can yield several findings. Bloccanti then tells the caller whether any finding
 * forbids the export.
 */
#include "CheckRiba.h"

#include "Errore.h"
#include "Formati.h"

#include <algorithm>

namespace {

QString virgolette(const QString &testo) { return QLatin1Char('"') + testo + QLatin1Char('"'); }

bool vuoto(const QString &testo) { return testo.trimmed().isEmpty(); }

// Whether a code, as the file's zero-filled field of 5 holds it, is five
// digits.
bool cinqueCifre(const QString &codice) {
    // The digit test runs on the code as filled to the field of 5, not on the input.
    const QString riempito = riba::CodiceRiempito(codice, 5);
    return std::all_of(riempito.begin(), riempito.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// An ABI the file can hold: 5 digits, or 4 that the file gets with a
// leading zero. A CAB: 5 digits.
bool abiValido(const QString &abi) {
    // The length is measured without surrounding blanks, so " 1234 " counts as 4 characters and
    // passes the length test; the digit test then decides.
    const qsizetype n = abi.trimmed().size();
    return (n == 4 || n == 5) && cinqueCifre(abi);
}
bool cabValido(const QString &cab) { return cab.trimmed().size() == 5 && cinqueCifre(cab); }

} // namespace

ArrayOfSegnalazioniScad CheckRiBa(int codiceNsBanca, const std::optional<riba::BancaRiba> &nsBanca,
                                  const riba::DittaRiba &ditta, const std::vector<riba::RicevutaRiba> &ricevute) {
    // The bank code is quoted once, so 7 becomes "7", and reused in every preliminary message.
    const QString codice = virgolette(QString::number(codiceNsBanca));
    if (!nsBanca) throw Errore(QStringLiteral("Attenzione: Codice ns. banca ") + codice + QStringLiteral(" non trovato"));
    if (vuoto(nsBanca->ABI) || vuoto(nsBanca->CAB))
        throw Errore(QStringLiteral("Attenzione: ABI e/o CAB ns. banca (") + codice + QStringLiteral(") mancanti"));
    // A code of another length, or not of digits, would reach the bank cut
    // or filled as another bank's.
    if (!abiValido(nsBanca->ABI))
        throw Errore(QStringLiteral("Attenzione: Codice ABI ns. banca (") + codice + QStringLiteral(") ") +
                     virgolette(nsBanca->ABI.trimmed()) + QStringLiteral(" errato: deve essere di 5 cifre"));
    if (!cabValido(nsBanca->CAB))
        throw Errore(QStringLiteral("Attenzione: Codice CAB ns. banca (") + codice + QStringLiteral(") ") +
                     virgolette(nsBanca->CAB.trimmed()) + QStringLiteral(" errato: deve essere di 5 cifre"));
    if (vuoto(ditta.RagSoc)) throw Errore(QStringLiteral("Attenzione: Ragione Sociale ditta non impostata"));
    if (vuoto(ditta.Indirizzo)) throw Errore(QStringLiteral("Attenzione: Indirizzo ditta non impostato"));
    if (vuoto(ditta.Cap)) throw Errore(QStringLiteral("Attenzione: Cap ditta non impostato"));
    if (vuoto(ditta.Citta)) throw Errore(QStringLiteral("Attenzione: Città ditta non impostata"));
    if (vuoto(ditta.Provincia)) throw Errore(QStringLiteral("Attenzione: Provincia ditta non impostata"));
    if (vuoto(ditta.PI) && vuoto(ditta.CF))
        throw Errore(QStringLiteral("Attenzione: Partita IVA e Codice Fiscale non impostati"));

    ArrayOfSegnalazioniScad esito;
    for (const riba::RicevutaRiba &r : ricevute) {
        // Each finding carries the bill's document date and number, debtor and installment so the
        // user can find the row; the lambda reads the current 'r' by reference.
        auto segnala = [&](const QString &messaggio, bool bloccante) {
            esito.push_back({r.DataDocumento, r.NumeroDocumento, r.CodiceDebitore, r.NumeroRata, messaggio, bloccante});
        };
        // Without a debtor code the remaining checks would only add noise, so the bill gets this
        // one blocking finding and the loop moves on; the message shows the empty code as "".
        if (vuoto(r.CodiceDebitore)) {
            segnala(QStringLiteral("Codice cliente ") + virgolette(r.CodiceDebitore) +
                        QStringLiteral(" non trovato in anagrafica"),
                    true);
            continue;
        }
        // Bills the bank cannot collect, or should not collect again.
        if (r.Pagato) segnala(QStringLiteral("Scadenza già pagata"), true);
        if (r.NotaCredito) segnala(QStringLiteral("Nota credito: non può essere presentata all'incasso"), true);
        // A default Centesimi is the zero of the comparison, so both zero and negative amounts are
        // blocked.
        if (r.Importo <= Centesimi())
            segnala(QStringLiteral("Importo rata ") + virgolette(formati::importo(r.Importo)) +
                        QStringLiteral(" non valido: deve essere maggiore di zero"),
                    true);
        if (r.Emessa && !r.Riemissione)
            segnala(QStringLiteral("Richiesta di pagamento già emessa (scadenza non segnata da riemettere)"), false);
        if (!r.TipoRiba)
            segnala(r.TipoPagamento.trimmed().isEmpty()
                        ? QStringLiteral("Tipo pagamento mancante: la scadenza non risulta da pagare con RiBa")
                        : QStringLiteral("Tipo pagamento ") + virgolette(r.TipoPagamento.trimmed()) +
                              QStringLiteral(" non di tipo RiBa"),
                    false);
        // The fiscal identifiers come from the joined customer row, so a bill whose debtor has no
        // customer record has all three blank and is flagged here.
        if (vuoto(r.PI) && vuoto(r.PIEstera) && vuoto(r.CF))
            segnala(QStringLiteral("Codice cliente ") + virgolette(r.CodiceDebitore) +
                        QStringLiteral(" privo di identificativi fiscali"),
                    true);
        // The else-if chain gives at most one ABI finding per bill: an empty code is missing,
        // "123" fails the length test and is wrong, and a four-digit code only warns.
        const QString abi = r.ABI.trimmed();
        if (abi.isEmpty()) segnala(QStringLiteral("Codice ABI mancante"), true);
        else if (!abiValido(abi))
            segnala(QStringLiteral("Codice ABI ") + virgolette(abi) + QStringLiteral(" errato"), true);
        else if (abi.size() == 4)
            segnala(QStringLiteral("Codice ABI ") + virgolette(abi) + QStringLiteral(" incompleto"), false);
        // The CAB has no warning case: only five digits pass, so "1234" is blocking.
        const QString cab = r.CAB.trimmed();
        if (cab.isEmpty()) segnala(QStringLiteral("Codice CAB mancante"), true);
        else if (!cabValido(cab))
            segnala(QStringLiteral("Codice CAB ") + virgolette(cab) + QStringLiteral(" errato"), true);
    }
    return esito;
}

bool Bloccanti(const ArrayOfSegnalazioniScad &s) {
    return std::any_of(s.begin(), s.end(), [](const TSegnalazioniScad &x) { return x.Bloccante; });
}
