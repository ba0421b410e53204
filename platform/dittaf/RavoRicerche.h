#pragma once

#include "Catalogo.h"
#include "RichiestaRavo.h"

#include <Transaction.h>

#include <QDialog>
#include <memory>
#include <vector>

class Messaggi;
class QLineEdit;
class QPushButton;
class QTimer;
class TRavoGrid;
class TRavoQuery;
class TTabXForm;

// The company module's search dialog over one table: a search field per
// requested column above the list grid of the table. Typing in a field
// narrows the list (texts starting with what was typed, numbers and dates
// from the value typed); Enter, a double click or "Conferma" choose the
// current row.
class TRavoRicercheForm : public QDialog {
    Q_OBJECT
public:
    // The request must have been checked against the database.
    TRavoRicercheForm(TTabXForm &sessione, RichiestaRavo richiesta, Messaggi &messaggi, QWidget *padre = nullptr);
    ~TRavoRicercheForm() override;

    // Opens the list and goes to the requested row; false after telling why.
    bool apri();
    // The return columns of the chosen row joined by ";"; empty when none.
    QString risultato() const { return risultato_; }

    std::vector<QLineEdit *> EditRicerca;
    TRavoGrid *Griglia;
    QPushButton *ButtonConferma;
    QPushButton *ButtonAnnulla;
    QTimer *TimerRicerca;

public slots:
    void ButtonConfermaClick();
    void EditRicercaChange();
    void TimerRicercaTimer();

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
    void done(int esito) override;

private:
    // Rows read at most to find the requested key.
    static constexpr int kLimitePosizionamento = 100000;

    bool chiavePresente();
    void componi();
    QString valoreChiave(int riga, const QString &campo) const;

    TTabXForm &sessione_;
    RichiestaRavo richiesta_;
    Messaggi &messaggi_;
    db::Transaction transazione_;
    std::unique_ptr<TRavoQuery> query_;
    std::vector<griglia::CampoDescritto> colonne_;
    QString risultato_;
};
