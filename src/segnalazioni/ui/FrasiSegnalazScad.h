#pragma once

#include "FinestraQuiral.h"
#include "FrasiSegnalazScadDati.h"

#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TDataModuleQuiralF;
class TRavoGrid;
class TRavoQuery;

// "Frasi segnalazioni scadenze": the reminder templates. A two-page
// notebook over the grid of every template: "Consultazione" shows the
// current row and the list's commands, "Inserimento" is the editor.
class TFrasiSegnalazScadForm : public TFinestraQuiral {
    Q_OBJECT
public:
    explicit TFrasiSegnalazScadForm(TDataModuleQuiralF &dm, QWidget *padre = nullptr);
    ~TFrasiSegnalazScadForm() override;

    StatoFrasi Stato() const { return stato_; }
    // The template under the cursor, nothing when the list is empty.
    std::optional<qint64> IDSelezionato() const;
    // The template in the editor (or under the cursor in consultation).
    qint64 IDCorrente() const { return stato_ == StatoFrasi::Consultazione ? IDSelezionato().value_or(0) : idCorrente_; }
    TFrasiSegnalazScadDati &Dati() { return dati_; }

    // New main transaction, list reopened on the same template.
    bool Aggiorna();

    QTabWidget *PageControl;
    QWidget *TabConsultazione;
    QWidget *TabInserimento;
    // Consultation: the current row, read-only.
    QLineEdit *DBEditID;
    QLineEdit *DBEditTitolo;
    QLineEdit *DBEditDescrizione;
    QPlainTextEdit *DBMemoTesto;
    QPushButton *ButtonNuovo;
    QPushButton *ButtonElimina;
    QPushButton *ButtonEdit;
    QPushButton *ButtonAggiorna;
    QPushButton *ButtonChiudi;
    // Editor.
    QLineEdit *EditID;
    QPushButton *ButtonTitolo;
    QLineEdit *EditTitolo;
    QPushButton *ButtonDescrizione;
    QLineEdit *EditDescrizione;
    QPushButton *ButtonTesto;
    QPlainTextEdit *MemoTesto;
    QPushButton *ButtonAiuto;
    QPushButton *ButtonMemorizza;
    QPushButton *ButtonAnnulla;

    TRavoGrid *GridFrasi;
    TRavoQuery *QueryFrasi;

public slots:
    void ButtonNuovoClick();
    void ButtonEliminaClick();
    void ButtonEditClick();
    void ButtonMemorizzaClick();
    void ButtonAnnullaClick();
    void ButtonAggiornaClick();
    void ButtonAiutoClick();

protected:
    bool modificaInCorso() const override { return stato_ != StatoFrasi::Consultazione; }

private:
    bool apriLista();
    bool posiziona(qint64 id);
    void vaiARiga(int riga);
    bool listaVuota() const;
    void mostraSelezionata();
    void settaggioInterfaccia(StatoFrasi stato);
    void riempiEditor(const FraseSegnalazScad &f);

    TDataModuleQuiralF &dm_;
    TFrasiSegnalazScadDati dati_;
    StatoFrasi stato_ = StatoFrasi::Consultazione;
    qint64 idCorrente_ = 0;
    bool ricercaGriglia_ = false; // between the grid's OnInizioRicerca and OnFineRicerca
};
