#pragma once

#include "MailScadCliDati.h"

#include <Transaction.h>

#include <QDialog>

#include <memory>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;
class TDataModuleQuiralF;
class TRavoQuery;

namespace interrogazioni {
struct DescrizioneInterrogazioni;
struct DefinizioneInterrogazione;
} // namespace interrogazioni

// "Segnalazioni mail": the installments of a customer interrogation in a
// preview grid, the operation title and the template (reminder profile)
// with its preview, and "&Genera segnalaz.", which turns every installment
// into a reminder of a new contact list and opens the contact module on it.
class TMailScadCliForm : public QDialog {
    Q_OBJECT
public:
    // 'rate' is the statement of the interrogation's installments; the
    // preview runs it on a transaction of the window's own.
    TMailScadCliForm(TDataModuleQuiralF &dm, db::Istruzione rate, QWidget *padre = nullptr);
    ~TMailScadCliForm() override;

    TMailScadCliDati &Dati() { return dati_; }

    QPushButton *ButtonTitoloOperazione;
    QLineEdit *EditTitoloOperazione;
    QPushButton *ButtonProfilo;
    QLineEdit *EditProfilo;
    QLineEdit *DBEditTitolo;
    QLineEdit *DBEditDescrizione;
    QPlainTextEdit *DBMemoTesto;
    QTableView *GridScad;
    TRavoQuery *QueryScad;
    QPushButton *ButtonGenera;
    QPushButton *ButtonChiudi;
    QTimer *TimerProfilo;

public slots:
    void ButtonProfiloClick();
    void EditProfiloChange();
    void TimerProfiloTimer();
    void ButtonGeneraClick();

private:
    TDataModuleQuiralF &dm_;
    TMailScadCliDati dati_;
    std::unique_ptr<db::Transaction> transazione_;
};

// The mail button of the customer interrogation window: the opening checks,
// then the window, shown modally and freed when closed.
void MostraSegnalazioniMail(TDataModuleQuiralF &dm, QWidget *padre, const interrogazioni::DescrizioneInterrogazioni &d,
                            const std::optional<interrogazioni::DefinizioneInterrogazione> &def);
