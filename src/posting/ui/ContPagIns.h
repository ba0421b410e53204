#pragma once

#include "DialogoInsoluto.h"
#include "PagInsoluto.h"

#include <functional>
#include <memory>
#include <optional>

class Messaggi;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TDataModuleContabF;
class TDataModuleQuiralF;
class TSessioneEditaScad;

// "Contabilizza pagamento insoluto": the customer and the summary of the
// installments, the customer payment causale (decoded 200 ms after typing,
// or chosen with "C&ausale contabilizzazione"), the registration date and
// the question "Avviare la contabilizzazione?", answered "Si" or "No".
class TContPagInsForm : public TDialogoInsoluto {
    Q_OBJECT
public:
    // 'contab' is the accounting data module of the posting; warnings go
    // through 'messaggi', without it message boxes over the dialog.
    TContPagInsForm(TDataModuleQuiralF &dm, TDataModuleContabF &contab, const TRiepilogoPagInsoluto &riepilogo,
                    QWidget *padre = nullptr, Messaggi *messaggi = nullptr);
    ~TContPagInsForm() override;

    // After "Si": the date and the payment causale, read and checked.
    const TDatiPagInsoluto &Dati() const { return dati_; }

    QLabel *StaticClienteCodice;
    QLabel *StaticClienteRagSoc;
    QLineEdit *EditCausalePag;
    QPushButton *ButtonCausalePag;
    QLabel *StaticCausalePagTitolo;
    QLabel *StaticCausalePagDescrizione;
    QTimer *TimerCausalePag;

    // "Si": the date ("E' necessario indicare una data", "E' necessario
    // indicare una data valida"), the causale ("Impostare una causale
    // pagamento", then the payment causale's own checks); each refusal a
    // warning, the dialog staying open. All good: closes with Yes.
    void ButtonSiClick() override;

private:
    void EditCausalePagChange();
    void TimerCausalePagTimer();
    void ButtonCausalePagClick();

    TDataModuleContabF &contab_;
    TDatiPagInsoluto dati_;
};

// "Contab. pag. insoluto" of the session page: the posting on the current
// row with the dialog above. 'annullaRicerca' runs before a member is
// redirected to its head.
TContPagInsoluto::Esito ContabilizzaPagInsoluto(TSessioneEditaScad &sessione, std::optional<qint64> codiceCorrente,
                                                const std::function<void()> &annullaRicerca, QWidget *padre);
