#pragma once

#include "ScadEdit2Dati.h"
#include "TipiScadenza.h"

#include <QHash>
#include <QWidget>

#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class TDataModuleQuiralF;
class TEditData;

// The installment editor: the frame of the schedule window in which one
// installment is completed after "&Nuovo" or changed after "Edit &X". It
// shows every column as an editable field, fills bank data and payment
// terms from the customer, decodes codes as the user types and, on save,
// checks every field and writes the whole row with one update.
class TScadEdit2Frame : public QWidget {
    Q_OBJECT
public:
    explicit TScadEdit2Frame(QWidget *padre = nullptr);
    ~TScadEdit2Frame() override;

    // Binds the frame to the window's data module and kind (0..3): payment
    // types, person captions, the alternate customer setting, the remittance
    // field of kind 0.
    void Inizializza(TDataModuleQuiralF &dm, int tipo);
    // Empties every field and shows the references of the row just created
    // with that CODICEINTERNO (read on the session's main transaction).
    void SettaPerInserimento(const QString &codiceInterno);
    // Shows every column of the window's current row.
    void SettaPerEditazione(const scadenze::RigaScadenza &riga);
    // Checks the fields and writes the row: true when written, false after a
    // refused check (already told to the user). A failed write throws
    // Errore with the text the window shows. 'stato' is 1 for insertion, 2
    // for editing.
    bool Memorizza(const QString &codiceInterno, int stato);
    // Enables or disables "&Memorizza", "&Annulla" and the person button.
    void AbilitaControlli(bool abilita);

    // The fields as they stand, as the save reads them.
    TCampiScadEdit2 Campi() const;
    bool CodiceAlternativoAbilitato() const { return codiceAlternativo_; }

    // The searches of the company module, and what follows a choice made
    // in them (a code chosen there, empty when nothing was chosen).
    void ButtonCodicePersonaClick();
    void ButtonBancaClick();
    void ButtonPagamentoClick();
    void ButtonNsBancaClick();
    void ClienteScelto(const QString &codice);
    void BancaScelta(const QString &codice);
    void PagamentoScelto(const QString &codice);
    void NsBancaScelta(const QString &codice);
    // The bank coordinates window on ABI, CAB, CIN and IBAN.
    void ButtonIBANClick();

    // The delayed descriptions of person, our bank and payment terms.
    void TimerPersonaTimer();
    void TimerNsBancaTimer();
    void TimerPagamentoTimer();

    // References (read-only).
    QLineEdit *EditDataDocumento;
    QLineEdit *EditNumeroDocumento;
    QLineEdit *EditLineaDocumento;
    QLineEdit *EditIDDocumento;
    QLineEdit *EditCodiceInterno;
    QLineEdit *EditNumeroRata;

    // Person.
    QPushButton *ButtonCodicePersona; // "Cod. &Cliente" / "Cod. &Fornitore"
    QLineEdit *EditCodicePersona;
    QPushButton *ButtonEditaPersona;  // "Edita cli." / "Edita for.": caption only
    QLineEdit *EditRagSoc;
    QLineEdit *EditIndirizzo;
    QLineEdit *EditCitta;
    QLabel *LabelCodicePersonaAlternativo; // yellow "CLI. SCAD. ALT.:"
    QLineEdit *EditCodicePersonaAlternativo;

    // Installment.
    QPushButton *ButtonDataScadenza;
    TEditData *EditDataScadenza;
    QPushButton *ButtonTotaleRate;
    QLineEdit *EditTotaleRate;
    QPushButton *ButtonImportoRata;
    QLineEdit *EditImportoRata;
    QPushButton *ButtonImportoDocumento;
    QLineEdit *EditImportoDocumento;

    // Debtor's bank.
    QPushButton *ButtonBanca;
    QLineEdit *EditCodiceBanca;
    QPlainTextEdit *MemoDescrizioneBanca;
    QPushButton *ButtonABI;
    QLineEdit *EditABI;
    QPushButton *ButtonCAB;
    QLineEdit *EditCAB;
    QPushButton *ButtonCIN;
    QLineEdit *EditCIN;
    QPushButton *ButtonContoCorrente;
    QLineEdit *EditContoCorrente;
    QPushButton *ButtonIBAN;
    QLineEdit *EditIBAN;

    // Payment.
    QPushButton *ButtonPagamento;
    QLineEdit *EditCodicePagamento;
    QLineEdit *EditDescrizionePagamento;
    QPushButton *ButtonTipoPagamento;
    QComboBox *ComboTipoPagamento;
    QPushButton *ButtonNsBanca;
    QLineEdit *EditCodiceNsBanca;
    QLineEdit *EditDescrizioneNsBanca;
    QPushButton *ButtonNote;
    QPlainTextEdit *MemoNote;

    // States.
    QButtonGroup *RadioGroupTipoDocumento; // ids 0 "Fattura", 1 "Nota di credito"
    QRadioButton *RadioFattura;
    QRadioButton *RadioNotaCredito;
    QCheckBox *CheckEmessaRichPag;
    QButtonGroup *RadioGroupPagato; // ids 0..3
    QRadioButton *RadioDaPagare;
    QRadioButton *RadioPagato;
    QRadioButton *RadioInsoluto;
    QRadioButton *RadioInsolutoPagato;
    QCheckBox *CheckContabilizzato;
    QLineEdit *EditIDContabilizzato;
    QCheckBox *CheckContabilizzatoIns;
    QLineEdit *EditIDContabilizzatoIns;
    QCheckBox *CheckContabilizzatoPagIns;
    QLineEdit *EditIDContabilizzatoPagIns;
    QLabel *LabelGiroEffetto;
    QLineEdit *EditIDGiroEffetto; // kind 0 only
    QCheckBox *CheckRaggruppato;
    QLabel *LabelCodiceRaggruppamento;
    QLineEdit *EditCodiceRaggruppamento; // emptied only by the save's question

    QTimer *TimerPersona;   // 200 ms
    QTimer *TimerNsBanca;   // 200 ms
    QTimer *TimerPagamento; // 1 s

    QPushButton *ButtonMemorizza = nullptr;
    QPushButton *ButtonAnnulla = nullptr;

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
    // The write of a save, given the fields as they stand: the schedule
    // editor's checks, question and UPDATE. An editor of other rows with
    // the same fields (an editing session's) puts its own write here; the
    // frame gives the focus to the field a refusal names.
    virtual bool scrivi(TCampiScadEdit2 &campi, const QString &codiceInterno, int stato, CampoScadEdit2 *campoErrato);

private:
    bool clienti() const;
    void svuota();
    void personaInSolaLettura();
    void mostraPersona();
    void aggiornaCodiceAlternativo();
    // Leaving a field for another control of the window: what follows.
    void esciDa(QWidget *campo);
    void riempiDaCliente();
    void riempiDaBanca(bool digitata);
    void agganciaPagamento(bool digitato);
    void decodificaNsBanca(bool avvisa);
    void selezionaTipoPagamento(const std::optional<int> &codice);
    // The leave handling of the field that has the focus, run before a save.
    void esciDalCampoAttivo();
    // Runs a handler of the user's actions: a database failure is shown,
    // never let out into the event loop.
    template <typename F> void protetto(F &&azione);
    QWidget *campoDi(CampoScadEdit2 campo) const;

    TDataModuleQuiralF *dm_ = nullptr;
    std::unique_ptr<TScadEdit2Dati> dati_;
    int tipo_ = 0;
    bool codiceAlternativo_ = false;
    std::vector<int> codiciTipoPagamento_; // parallel to the payment type list
    // The field the focus is in, and the text it had when the focus came.
    QWidget *campoAttivo_ = nullptr;
    QString testoEntrata_;
};
