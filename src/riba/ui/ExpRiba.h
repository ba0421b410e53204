#pragma once

#include "ExpRibaDati.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDataModuleQuiralF;

// "Export Ri.Ba.": our bank, the destination file and the preview of the
// file, one record a line in a fixed-pitch font. "&Esporta" writes the
// file (and, when "Segna emessa richiesta pagamento" is ticked, marks the
// bills as issued in the session); the window then closes with OK. Shown
// modally; "&Chiudi" closes it without OK. Closing stores the file's folder.
class TExpRibaForm : public QDialog {
    Q_OBJECT
public:
    TExpRibaForm(TDataModuleQuiralF &dm, QWidget *padre = nullptr);

    // Builds the preview of the session's batch for our bank and proposes
    // the file name; 'storico' hides the check box (a snapshot's session is
    // never written back). Throws Errore when a bill cannot be written.
    void CaricaScadenze(qint64 codiceSessione, const riba::BancaRiba &banca, std::vector<riba::RicevutaRiba> ricevute,
                        bool storico = false);

    TExpRibaDati &Dati() { return dati_; }
    // After OK: the bills were marked as issued in the session.
    bool Segnate() const { return segnate_; }

    // The file selection ("Selezione nome file da generare", "*.TXT"): from
    // the current name, the chosen one or empty. A file dialog unless
    // replaced (the tests).
    std::function<QString(const QString &)> ScegliFile;

    QLineEdit *EditBanca;
    QLineEdit *EditABI;
    QLineEdit *EditCAB;
    QLineEdit *EditCC;
    QPushButton *ButtonFileDestinazione;
    QLineEdit *EditFileDestinazione;
    QPlainTextEdit *MemoAnteprima;
    QCheckBox *CheckSegnaEmessa;
    QPushButton *ButtonEsporta;
    QPushButton *ButtonChiudi;

    void ButtonFileDestinazioneClick();
    void ButtonEsportaClick();
    void done(int esito) override;

private:
    TDataModuleQuiralF &dm_;
    TExpRibaDati dati_;
    bool segnate_ = false;
    bool storico_ = false;
};
