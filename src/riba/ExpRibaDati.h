#pragma once

// The export window's work without widgets: the preview of the file, the
// proposed file name, the writing of the file and the marks of the bills
// as issued, the folder remembered.

#include "FlussoRiba.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class Messaggi;
class TDataModuleQuiralF;

class TExpRibaDati {
public:
    explicit TExpRibaDati(TDataModuleQuiralF &dm);

    // Builds the preview of the session's batch ('ricevute', read with
    // riba::LeggiRicevuteRiba) for our bank, with the RiBa parameters and
    // the company's identity as now stored and 'oggi' as the date of the
    // file. Throws Errore when a bill cannot be written (the preview is
    // then empty).
    void CaricaScadenze(qint64 codiceSessione, const riba::BancaRiba &banca, std::vector<riba::RicevutaRiba> ricevute,
                        const QDate &oggi = QDate::currentDate());

    qint64 CodiceSessione() const { return codiceSessione_; }
    const riba::BancaRiba &Banca() const { return banca_; }
    const QStringList &Anteprima() const { return flusso_.righe; }
    int Ricevute() const { return flusso_.ricevute; }
    Centesimi Totale() const { return flusso_.totale; }

    // The file name the window proposes: in the folder of "PercorsoExportRIBA"
    // when it is set and exists, otherwise in the company database's
    // folder; the first two characters of the company's name, 'oggi' as
    // yymmdd and ".TXT" (ACME SRL on 31/01/2024: AC240131.TXT).
    QString NomeFileProposto(const QDate &oggi = QDate::currentDate());

    struct Esito {
        bool scritto = false; // the file holds the preview
        bool segnate = false; // the bills are marked as issued in the session
    };
    // "&Esporta": refuses an empty preview, a missing folder, a path that
    // is there but not a regular file (a device, a pipe, a link), an
    // existing file unless the user agrees to overwrite it; writes the file
    // whole
    // (the old file or the complete new one, never a part); then, when
    // 'segna', marks every bill of the preview as issued in the session,
    // all in one transaction or none; "Esportazione file terminata". Every
    // refusal and failure is told through 'messaggi'. The bills are marked
    // only once the file is in place.
    Esito Esporta(const QString &percorso, bool segna, Messaggi &messaggi);

    // The folder of the file, stored as "PercorsoExportRIBA" (company-wide).
    void SalvaPercorso(const QString &percorsoFile);

private:
    bool segnaEmesse(Messaggi &messaggi);

    TDataModuleQuiralF &dm_;
    qint64 codiceSessione_ = 0;
    riba::BancaRiba banca_;
    std::vector<qint64> codici_;
    riba::FlussoRiba flusso_;
};
