#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class TContPagDati;
class TSessioneEditaScad;
class TPaginaSessione;

// "Contabilizza pagamenti": the installments to post in a preview, the
// payment causale, the single-entry box and "&Contabilizza tutto". Thin
// over TContPagDati, which holds the preview and does the posting.
class TContPagForm : public QDialog {
    Q_OBJECT
public:
    // 'dati' with its preview loaded; it outlives the window.
    explicit TContPagForm(TContPagDati &dati, QWidget *padre = nullptr);
    ~TContPagForm() override;

    // Shows the preview as the posting's work holds it.
    void MostraAnteprima();

    QLineEdit *EditCausalePag;
    QPushButton *ButtonCausalePag;
    QLabel *StaticCausalePagTitolo;
    QLabel *StaticCausalePagDescrizione;
    QTableWidget *GridAnteprima;
    QCheckBox *CheckUnicaRegistrazione;
    QPushButton *ButtonContabilizza;
    QPushButton *ButtonChiudi;
    QTimer *TimerCausalePag;

    // The columns of the preview grid.
    enum Colonna {
        ColDataDoc,
        ColNumeroDoc,
        ColLineaDoc,
        ColSoggetto,
        ColImportoRata,
        ColDataScad,
        ColDataContabilizzazione,
        ColTipoPag,
        ColCodicePagamento,
        ColNumeroRata,
        ColCodiceSoggetto,
        ColNote,
        ColCodiceInterno,
        NumeroColonne
    };

public slots:
    void EditCausalePagChange();
    void TimerCausalePagTimer();
    void ButtonCausalePagClick();
    void ButtonContabilizzaClick();
    // F3: one posting date for every row.
    void RiassegnaDataContabilizzazione();

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void cellaCambiata(int riga, int colonna);

    TContPagDati &dati_;
    bool caricamento_ = false;
};

// The two commands of the session page, with the window shown modally;
// true when something was posted (the page is then read again).
bool ContabTuttoIlPagFinestra(TSessioneEditaScad &sessione, QWidget *padre);
bool ContabilizzaDistintaFinestra(TSessioneEditaScad &sessione, QWidget *padre);
// Plugs both into the session page.
void CollegaContabilizzaPagamenti(TPaginaSessione &pagina);
