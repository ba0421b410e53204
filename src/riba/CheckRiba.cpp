#include "CheckRiba.h"

#include "Errore.h"

#include <algorithm>

namespace {

QString virgolette(const QString &testo) { return QLatin1Char('"') + testo + QLatin1Char('"'); }

bool vuoto(const QString &testo) { return testo.trimmed().isEmpty(); }

} // namespace

ArrayOfSegnalazioniScad CheckRiBa(int codiceNsBanca, const std::optional<riba::BancaRiba> &nsBanca,
                                  const riba::DittaRiba &ditta, const std::vector<riba::RicevutaRiba> &ricevute) {
    const QString codice = virgolette(QString::number(codiceNsBanca));
    if (!nsBanca) throw Errore(QStringLiteral("Attenzione: Codice ns. banca ") + codice + QStringLiteral(" non trovato"));
    if (vuoto(nsBanca->ABI) || vuoto(nsBanca->CAB))
        throw Errore(QStringLiteral("Attenzione: ABI e/o CAB ns. banca (") + codice + QStringLiteral(") mancanti"));
    if (vuoto(ditta.RagSoc)) throw Errore(QStringLiteral("Attenzione: Ragione Sociale ditta non impostata"));
    if (vuoto(ditta.Indirizzo)) throw Errore(QStringLiteral("Attenzione: Indirizzo ditta non impostato"));
    if (vuoto(ditta.Cap)) throw Errore(QStringLiteral("Attenzione: Cap ditta non impostato"));
    if (vuoto(ditta.Citta)) throw Errore(QStringLiteral("Attenzione: Città ditta non impostata"));
    if (vuoto(ditta.Provincia)) throw Errore(QStringLiteral("Attenzione: Provincia ditta non impostata"));
    if (vuoto(ditta.PI) && vuoto(ditta.CF))
        throw Errore(QStringLiteral("Attenzione: Partita IVA e Codice Fiscale non impostati"));

    ArrayOfSegnalazioniScad esito;
    for (const riba::RicevutaRiba &r : ricevute) {
        auto segnala = [&](const QString &messaggio, bool bloccante) {
            esito.push_back({r.DataDocumento, r.NumeroDocumento, r.CodiceDebitore, r.NumeroRata, messaggio, bloccante});
        };
        if (vuoto(r.CodiceDebitore)) {
            segnala(QStringLiteral("Codice cliente ") + virgolette(r.CodiceDebitore) +
                        QStringLiteral(" non trovato in anagrafica"),
                    true);
            continue;
        }
        if (vuoto(r.PI) && vuoto(r.PIEstera) && vuoto(r.CF))
            segnala(QStringLiteral("Codice cliente ") + virgolette(r.CodiceDebitore) +
                        QStringLiteral(" privo di identificativi fiscali"),
                    true);
        const QString abi = r.ABI.trimmed();
        if (abi.isEmpty()) segnala(QStringLiteral("Codice ABI mancante"), true);
        else if (abi.size() == 4)
            segnala(QStringLiteral("Codice ABI ") + virgolette(abi) + QStringLiteral(" incompleto"), false);
        else if (abi.size() != 5)
            segnala(QStringLiteral("Codice ABI ") + virgolette(abi) + QStringLiteral(" errato"), true);
        const QString cab = r.CAB.trimmed();
        if (cab.isEmpty()) segnala(QStringLiteral("Codice CAB mancante"), true);
        else if (cab.size() != 5)
            segnala(QStringLiteral("Codice CAB ") + virgolette(cab) + QStringLiteral(" errato"), true);
    }
    return esito;
}

bool Bloccanti(const ArrayOfSegnalazioniScad &s) {
    return std::any_of(s.begin(), s.end(), [](const TSegnalazioniScad &x) { return x.Bloccante; });
}
