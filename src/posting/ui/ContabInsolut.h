#pragma once

#include "ContabInsoluto.h"
#include "DialogoInsoluto.h"

#include <QDate>

#include <functional>
#include <memory>
#include <optional>

class Messaggi;
class QLabel;
class TSessioneEditaScad;

// "Contabilizzazione insoluto": the causale and the customer of the
// unpaid posting, the summary of its entries, the registration date and
// the question "Avviare la contabilizzazione?", answered "Si" or "No".
class TContabInsolutForm : public TDialogoInsoluto {
    Q_OBJECT
public:
    // Warnings go through 'messaggi'; without it, message boxes over the
    // dialog. 'installazione' gives the module's icon.
    TContabInsolutForm(const TRiepilogoInsoluto &riepilogo, const QString &installazione, QWidget *padre = nullptr,
                       Messaggi *messaggi = nullptr);
    ~TContabInsolutForm() override;

    // The date shown as dd/mm/yyyy (an invalid date leaves the field empty).
    void ImpostaDataProposta(const QDate &proposta);
    // The date confirmed with "Si" (invalid until then).
    QDate DataRegistrazione() const { return data_; }

    QLabel *StaticCausaleCodice;
    QLabel *StaticCausaleDescrizione;
    QLabel *StaticClienteCodice;
    QLabel *StaticClienteRagSoc;

    // "Si": an empty date ("E' necessario indicare una data") or one that
    // is not a date ("E' necessario indicare una data valida") is refused
    // with a warning; a date closes the dialog with Yes.
    void ButtonSiClick() override;

private:
    QDate data_;
};

// "Contabilizza Insoluto" of the session page: the posting on the current
// row with the dialog above; 'dataSchermo' is the session window's last
// confirmed date. 'annullaRicerca' runs before a member is redirected to
// its head.
TContabInsoluto::Esito ContabilizzaInsoluto(TSessioneEditaScad &sessione, std::optional<qint64> codiceCorrente,
                                            QDate &dataSchermo, const std::function<void()> &annullaRicerca,
                                            QWidget *padre);
