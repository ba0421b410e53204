/*
 * Both summaries go through the one sequence in esegui. RiepilogoFatture and
 * RiepilogoCorrispettivi only fill a Lavoro with their own filter check, mail subject, table
 * filler, print tables, report file and title. esegui resets its outcome, makes every check that
 * can refuse, and opens a print session to fill the tables. It then hands an XML request to the
 * engine, or to the injected replacement, and clears the session's rows afterwards. A refusal or
 * database error before the engine comes back as a warning; a failure of the engine call comes
 * back as an error.
 */
#include "RiepController.h"

#include "StampeInCorso.h"

#include "TabX.h"

#include <DbError.h>

#include <QFileInfo>

#include <functional>
#include <optional>

namespace riepiloghi {

// What differs between the two summaries.
struct TController::Lavoro {
    Tipo tipo;
    QString linea;
    // The month names the PDF: with Fatture and month 3, FilePdfRiepilogo gives FT03.pdf.
    int mese = 0;
    std::function<void()> controllaFiltro;
    std::function<QString(const QString &intestazione)> oggetto;
    std::function<TTotaliDocumenti(qint64 codice, const TSlotRiepilogo &slot)> popola;
    // The first table is passed to the engine as the header table and the second as the rows
    // table.
    std::vector<TTabellaStampa> tabelle;
    QString report, titolo;
};

TController::TController(TTabXForm &sessione, TOpzioniRiepilogo opzioni)
    : sessione_(sessione), opzioni_(std::move(opzioni)) {}

TMessaggio TController::RiepilogoFatture(const TRiepFTFiltro &filtro, int modalita) {
    // The lambdas capture filtro and this by reference, so they are valid only for the call to
    // esegui made right below.
    Lavoro l{Tipo::Fatture, filtro.Linea, filtro.Mese, [&] { ControllaFiltro(filtro); },
             [&](const QString &intestazione) { return OggettoMailFT(intestazione, filtro); },
             [&](qint64 codice, const TSlotRiepilogo &slot) {
                 return TRiepFTStampa(sessione_.IBDatabase1).Popola(codice, filtro, slot);
             },
             TabelleStampaFT(), QStringLiteral("STRIEPFT.LST"), QStringLiteral("Stampa riepilogo fatture")};
    return esegui(l, modalita);
}

TMessaggio TController::RiepilogoCorrispettivi(const TRiepCorrFiltro &filtro, int modalita) {
    Lavoro l{Tipo::Corrispettivi, filtro.Linea, filtro.Mese, [&] { ControllaFiltro(filtro); },
             [&](const QString &intestazione) { return OggettoMailCorr(intestazione, filtro); },
             [&](qint64 codice, const TSlotRiepilogo &slot) {
                 return TRiepCorrStampa(sessione_.IBDatabase1).Popola(codice, filtro, slot);
             },
             TabelleStampaCorr(), QStringLiteral("STRIEPCORR.LST"), QStringLiteral("Stampa riepilogo corrispettivi")};
    return esegui(l, modalita);
}

TMessaggio TController::esegui(const Lavoro &l, int modalita) {
    // The outcome is reset first, so an early refusal leaves Eseguito false and FilePdf empty
    // instead of showing a previous run's values.
    eseguito_ = false;
    filePdf_.clear();
    db::Connection &ditta = sessione_.IBDatabase1;
    // Zero means no print session exists yet, so the warning path clears rows only once a code has
    // been taken.
    qint64 codice = 0;
    // Held until the print session's rows are cleared.
    std::optional<StampaInCorso> inCorso;
    QStringList tabelle;
    for (const TTabellaStampa &t : l.tabelle) tabelle << t.Nome;
    TRichiestaStampa r;
    try {
        try {
            l.controllaFiltro();
            const TSlotRiepilogo slot = SlotDellaLinea(sessione_, l.tipo, l.linea);
            // The mail settings are checked before any row is written; an empty recipient refuses
            // the whole run.
            if (modalita == kMail) {
                r.IndirizzoMail = sessione_.ValoreTabX(QStringLiteral("RiepMailDest")).trimmed();
                if (r.IndirizzoMail.isEmpty())
                    throw EAvviso(QStringLiteral("Manca l'impostazione del destionatario mail"));
                r.Trasporto = LeggiTrasportoMail(sessione_);
            }
            if (modalita == kMail || modalita == kSoloPdf) {
                // With an explicit path in PDF-only mode, a relative path is made absolute against
                // the current directory, and the folder checked is that path's own.
                if (modalita == kSoloPdf && !opzioni_.FilePdf.isEmpty()) {
                    filePdf_ = QFileInfo(opzioni_.FilePdf).absoluteFilePath();
                    ControllaCartellaPdf(QFileInfo(filePdf_).absolutePath());
                } else {
                    ControllaCartellaPdf(slot.CartellaPdf);
                    filePdf_ = FilePdfRiepilogo(slot.CartellaPdf, l.tipo, l.mese);
                }
                r.FilePdf = filePdf_;
                r.SostituisciFile = opzioni_.SostituisciPdf;
            }
            r.Report = FileReport(sessione_, l.report);
            // The real engine is checked only when no replacement was injected.
            if (!opzioni_.Motore) ControllaMotore();

            codice = NuovoCodiceSessioneStampa(ditta);
            inCorso.emplace(ditta, codice);
            PreparaTabelleStampa(ditta, l.tabelle, codice);
            PulisciStampeAbbandonate(ditta, tabelle, codice);
            TTotaliDocumenti totali;
            try {
                totali = l.popola(codice, slot);
            } catch (const db::DbError &e) {
                // A failure while filling becomes a warning with a fixed prefix, so the outer
                // handler clears the session's rows.
                throw EAvviso(QStringLiteral("Errore durante il popolamento della tabella di appoggio per la stampa\r") +
                              e.messaggio());
            }
            r.Titolo = l.titolo;
            r.CartellaTemporanea = sessione_.GetV(QStringLiteral("TabTempDir"));
            // With fewer tables listed, value gives an empty name instead of failing.
            r.TabellaTestate = tabelle.value(0);
            r.TabellaRighe = tabelle.value(1);
            r.CodiceSessione = codice;
            r.Modalita = modalita;
            if (modalita == kMail) {
                r.OggettoMail = l.oggetto(slot.Intestazione);
                r.CorpoMail = CorpoMail(slot.Intestazione, totali);
            }
        } catch (const db::DbError &e) {
            // Any other database error during checks or preparation becomes a warning as well,
            // caught by the handler just below.
            throw EAvviso(e.messaggio());
        }
    } catch (const EAvviso &e) {
        // Rows are cleared only after a code exists; a refusal during the checks leaves nothing to
        // clear.
        if (codice != 0) PulisciSessioneStampa(ditta, tabelle, codice);
        return MessaggioAvviso(e.testo());
    }

    TMessaggio esito;
    try {
        const QByteArray xml = ComponiRichiesta(r);
        const int utente = sessione_.GetNumUser();
        // The engine's boolean becomes Eseguito; a thrown error leaves it false.
        eseguito_ = opzioni_.Motore ? opzioni_.Motore(utente, xml) : ChiamaMotore(utente, xml);
    } catch (const Errore &e) {
        esito = MessaggioErrore(QStringLiteral("Errore durante l'accesso alla DLL di stampa\r") + e.testo());
    } catch (const std::exception &e) {
        esito = MessaggioErrore(QStringLiteral("Errore durante l'accesso alla DLL di stampa\r") +
                                QString::fromLocal8Bit(e.what()));
    }
    // This is reached after success and after either caught failure, so the session's rows never
    // outlive the call in those cases.
    PulisciSessioneStampa(ditta, tabelle, codice);
    if (modalita == kEditaReport) PulisciFileEditor(r.Report);
    return esito;
}

} // namespace riepiloghi
