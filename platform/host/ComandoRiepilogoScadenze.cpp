// quiral riepilogo-scadenze: the monthly due-date summary of customers or
// suppliers as "&Verifica" runs it, the verification memo on standard
// output; with --pdf also the summary printed by the print engine into a
// PDF file with no window. A refusal, a failure or a finding of the
// verification ends with 1 and the message on the error stream.

#include "Comandi.h"

#include "Argomenti.h"
#include "FileUscita.h"
#include "Formati.h"
#include "RiepScadDati.h"
#include "SessioneComando.h"
#include "StampaRavo.h"
#include "TabX.h"

#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace {

const QString kUso = QStringLiteral(
    "Uso: quiral riepilogo-scadenze --tipo 0|1 --anno AAAA --mese M [--modo 0|1] [--mesi-verifica N]\n"
    "                               [--pdf FILE [--si]] [--installazione DIR] [--utente N]\n"
    "  --tipo 0: scadenze clienti; 1: fornitori\n"
    "  --anno, --mese: il mese del riepilogo (mese da 1 a 12)\n"
    "  --modo 0: scadenze dei documenti del mese (predefinito); 1: scadenze che cadono nel mese\n"
    "  --mesi-verifica: i mesi in cui cercare le fatture senza scadenze (predefinito 6)\n"
    "  --pdf: stampa anche il riepilogo in quel file PDF\n"
    "  --si: sostituisce il file PDF se esiste già\n"
    "  Il riepilogo della verifica va sullo standard output; una situazione bloccante o\n"
    "  delle segnalazioni terminano con 1 e il messaggio sullo standard error");

// A whole number within bounds, or nothing.
std::optional<int> intero(const QString &testo, int minimo, int massimo) {
    // Leading and trailing blanks are ignored: " 07 " gives 7, and text that is not a number gives
    // nothing.
    bool ok = false;
    const int n = testo.trimmed().toInt(&ok);
    if (!ok || n < minimo || n > massimo) return std::nullopt;
    return n;
}

} // namespace

int ComandoRiepilogoScadenze(const QStringList &lista) {
    const Argomenti a(lista, {QStringLiteral("si"), QStringLiteral("help")});
    if (a.aiuto()) return mostraUso(kUso);
    QStringList ammesse{QStringLiteral("tipo"),  QStringLiteral("anno"),          QStringLiteral("mese"),
                        QStringLiteral("modo"),  QStringLiteral("mesi-verifica"), QStringLiteral("pdf"),
                        QStringLiteral("si"),    QStringLiteral("help")};
    ammesse << SessioneComando::opzioniComuni();
    // controlla gives no reason, so the usage is shown alone.
    if (!a.controlla(ammesse)) return usoSbagliato(kUso);
    if (!a.posizionali().isEmpty())
        return usoSbagliato(kUso, QStringLiteral("Argomento non previsto: \"%1\"").arg(a.posizionali().first()));
    // The three options without a usable default must be present; the table below gives them an
    // empty default that is never used.
    for (const char *obbligatoria : {"tipo", "anno", "mese"})
        if (!a.ha(QLatin1String(obbligatoria)))
            return usoSbagliato(kUso, QStringLiteral("Manca l'opzione --%1").arg(QLatin1String(obbligatoria)));
    // One row for each numeric option: its name, the default text, the name in the error message
    // and its inclusive bounds.
    struct Controllo {
        const char *opzione, *predefinito, *nome;
        int minimo, massimo;
    };
    // modo defaults to "0" and mesi-verifica to "6"; an out-of-range default would be refused like
    // a typed value.
    const Controllo controlli[] = {{"tipo", "", "Tipo", 0, 1},
                                   {"anno", "", "Anno", formati::kPrimoAnnoAmmesso, formati::kUltimoAnnoAmmesso},
                                   {"mese", "", "Mese", 1, 12},
                                   {"modo", "0", "Modo", 0, 1},
                                   {"mesi-verifica", "6", "Numero di mesi", 0, 999}};
    // valori keeps the order of controlli, and the filter fields below are taken from it by
    // position, so both must keep the same order.
    int valori[5] = {};
    for (int i = 0; i < 5; ++i) {
        const Controllo &c = controlli[i];
        const QString testo = a.valore(QLatin1String(c.opzione), QLatin1String(c.predefinito));
        const auto n = intero(testo, c.minimo, c.massimo);
        // The message quotes the text as typed, for example Mese non valido: "13".
        if (!n) return usoSbagliato(kUso, QStringLiteral("%1 non valido: \"%2\"").arg(QLatin1String(c.nome), testo));
        valori[i] = *n;
    }
    TRiepScadFiltro filtro;
    // Parte is the side given by --tipo: 0 customers, 1 suppliers.
    filtro.Parte = valori[0];
    filtro.Anno = valori[1];
    filtro.Mese = valori[2];
    filtro.Modo = valori[3];
    filtro.MesiVerifica = valori[4];

    QString pdf;
    if (a.ha(QStringLiteral("pdf"))) {
        if (a.valore(QStringLiteral("pdf")).trimmed().isEmpty())
            return usoSbagliato(kUso, QStringLiteral("Manca il nome del file PDF"));
        pdf = QFileInfo(a.valore(QStringLiteral("pdf"))).absoluteFilePath();
        // The PDF's folder must already exist; it is checked before the session opens.
        if (!QFileInfo(QFileInfo(pdf).absolutePath()).isDir()) {
            stampaRiga(stderr, QStringLiteral("Cartella inesistente: \"%1\"").arg(QFileInfo(pdf).absolutePath()));
            return 1;
        }
        // An existing file is refused unless --si is given; the refusal's exit status is returned.
        if (const auto rifiuto = ControllaFileUscita(pdf, a.ha(QStringLiteral("si")))) return *rifiuto;
    }

    SessioneComando sessione(a);
    if (!sessione.aperta()) return 1;
    // The engine opens the user's company database from the installation.
    qputenv("QUIRAL_INSTALLAZIONE", sessione.sessione().Installazione().toUtf8());
    TController controller(sessione.sessione());
    TMessaggio esito;
    // Without --pdf only the verification runs.
    if (pdf.isEmpty()) {
        esito = controller.Verifica(filtro);
    } else {
        TOpzioniStampaRiepScad opzioni;
        opzioni.azione = TOpzioniStampaRiepScad::FilePdf;
        opzioni.filePdf = pdf;
        opzioni.sostituisciPdf = a.ha(QStringLiteral("si"));
        esito = controller.Stampa(filtro, opzioni);
        const TRiepScadVerifica *v = controller.UltimaVerifica();
        // A print that reports nothing but whose verification found something still ends with a
        // warning, so the exit status is 1; v may be null.
        if (esito.vuoto() && v && v->TrovatoQualcosa()) esito = {TMessaggio::Avviso, riepscad::kOperazioneCompletata};
    }
    // The memo is printed in both cases, before the outcome, so standard output gets it even when
    // the command exits 1.
    for (const QString &riga : controller.Memo()) stampaRiga(stdout, riga);
    // Informazione exits 0; Avviso exits 1 after the warning; any other type exits 1 after the
    // error.
    switch (esito.Tipo) {
    case TMessaggio::Informazione: return 0;
    case TMessaggio::Avviso: sessione.messaggi().avviso(esito.Testo); return 1;
    default: sessione.messaggi().errore(esito.Testo); return 1;
    }
}
