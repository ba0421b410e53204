#pragma once

#include "PagInsoluto.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class Messaggi;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TDataModuleContabF;
class TDataModuleQuiralF;
class TEditData;
class TSessioneEditaScad;

// "Contabilizza pagamento insoluto": the customer and the summary of the
// installments, the customer payment causale (decoded 200 ms after typing,
// or chosen with "C&ausale contabilizzazione"), the registration date and
// the question "Avviare la contabilizzazione?", answered "Si" or "No".
class TContPagInsForm : public QDialog {
    Q_OBJECT
public:
    // 'contab' is the accounting data module of the posting; warnings go
    // through 'messaggi', without it message boxes over the dialog.
    TContPagInsForm(TDataModuleQuiralF &dm, TDataModuleContabF &contab, const TRiepilogoPagInsoluto &riepilogo,
                    QWidget *padre = nullptr, Messaggi *messaggi = nullptr);
    ~TContPagInsForm() override;

    // The warning picture and the red "Rilevata nota di credito nel riepilogo".
    void MostraAvvisoNotaCredito();
    // After "Si": the date and the payment causale, read and checked.
    const TDatiPagInsoluto &Dati() const { return dati_; }

    QLabel *StaticClienteCodice;
    QLabel *StaticClienteRagSoc;
    QPlainTextEdit *MemoRiepilogo;
    QLineEdit *EditCausalePag;
    QPushButton *ButtonCausalePag;
    QLabel *StaticCausalePagTitolo;
    QLabel *StaticCausalePagDescrizione;
    QTimer *TimerCausalePag;
    QPushButton *ButtonDataRegistraz;
    TEditData *EditDataRegistraz;
    QLabel *LabelDomanda;
    QLabel *ImageNotaCredito;
    QLabel *LabelNotaCredito;
    QPushButton *ButtonSi;
    QPushButton *ButtonNo;

    // "Si": the date ("E' necessario indicare una data", "E' necessario
    // indicare una data valida"), the causale ("Impostare una causale
    // pagamento", then the payment causale's own checks); each refusal a
    // warning, the dialog staying open. All good: closes with Yes.
    void ButtonSiClick();

private:
    void EditCausalePagChange();
    void TimerCausalePagTimer();
    void ButtonCausalePagClick();

    TDataModuleContabF &contab_;
    std::unique_ptr<Messaggi> propri_;
    Messaggi *messaggi_;
    TDatiPagInsoluto dati_;
};

// "Contab. pag. insoluto" of the session page: the posting on the current
// row with the dialog above. 'annullaRicerca' runs before a member is
// redirected to its head.
TContPagInsoluto::Esito ContabilizzaPagInsoluto(TSessioneEditaScad &sessione, std::optional<qint64> codiceCorrente,
                                                const std::function<void()> &annullaRicerca, QWidget *padre);
