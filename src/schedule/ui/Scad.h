#pragma once

#include "FinestraQuiral.h"
#include "ScadDati.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;
class TRavoGrid;
class TRavoQuery;
class TScadEdit1Frame;
class TScadEdit2Frame;
class TScadRicercheFrame;

// "Gestione scadenze ...": the maintenance window of one installment table
// (kind 0..3). It lists the installments in the list grid, shows the
// current row read-only, creates, edits and deletes single installments
// and narrows the list with search criteria.
class TScadForm : public TFinestraQuiral {
    Q_OBJECT
public:
    enum Stato { Consultazione = 0, Inserimento = 1, Editazione = 2 };

    TScadForm(TDataModuleQuiralF &dm, int tipo, QWidget *padre = nullptr);
    ~TScadForm() override;

    int Tipo() const { return dati_.Tipo(); }
    TRavoGrid *Griglia() const { return GridScad; }
    TRavoQuery *Query() const { return QueryScad; }
    int StatoInterfaccia() const { return stato_; }
    // The CODICEINTERNO the window is working on.
    const QString &CodiceCorrente() const { return codiceCorrente_; }
    bool SelezioneAttiva() const { return selezioneAttiva_; }
    // The current row of the list, empty when the list is empty.
    scadenze::RigaScadenza RigaCorrente() const;

    // The part of "&Nuovo" after the insertion dialog: creates the row and
    // opens the editor on it. False (message shown) when the row could not
    // be created.
    bool InserisciNuova(const scadenze::NuovaScadenza &nuova);

    // Rebuilds the list statement (with the criteria while the selection is
    // active) and opens it; true when open.
    bool ApriLista();
    // Refresh: new transaction, list reopened on the same installment.
    bool Aggiorna();
    // Puts the cursor on the row with that code; false when it is not listed.
    bool Posiziona(const QString &codiceInterno);

    QTabWidget *PageControl;
    QWidget *TabScadenze;
    QWidget *TabRicerche;
    QTabWidget *PageControlScad;
    QWidget *TabConsultazione;
    QWidget *TabInserimento;
    TScadEdit1Frame *ScadEdit1Frame;
    TScadEdit2Frame *ScadEdit2Frame;
    TScadRicercheFrame *ScadRicercheFrame;
    TRavoGrid *GridScad;
    TRavoQuery *QueryScad;
    QWidget *PanelSelezione;
    QLabel *LabelSelezione;
    QLineEdit *EditSelezione;
    QPushButton *ButtonAnnullaSelezione;

public slots:
    void ButtonNuovoClick();
    void ButtonEliminaClick();
    void ButtonEditClick();
    void ButtonRicercheClick();
    void ButtonChiudiClick();
    void ButtonAggiornaClick();
    void ButtonMemorizzaClick();
    void ButtonAnnullaClick();
    void ButtonAttivaSelezClick();
    void ButtonAnnullaSelezClick();
    void ButtonRitornaClick();
    void ButtonChiudiRicercheClick();

protected:
    bool modificaInCorso() const override { return stato_ != Consultazione; }

private:
    void impostaStato(Stato stato);
    void mostraPagina(int pagina);
    void aggiornaComandi();
    void mostraRigaCorrente();
    bool listaVuota() const;
    QString codiceRigaCorrente() const;
    void vaiARiga(int riga);
    bool bloccaRiga(bool blocca);
    // The current row made the current code, its lock taken (kept or
    // released at once), the list refreshed and the row found again; false
    // (and no lock held) when the list is empty or the row in use or gone,
    // the user told.
    bool prendiRigaCorrente(bool tieniBlocco);
    void mostraSelezione(bool visibile);
    // Removes the row created for a new installment; false after showing
    // the failure.
    bool eliminaNuova();

    TDataModuleQuiralF &dm_;
    TScadDati dati_;
    QVBoxLayout *layoutScadenze_;
    QVBoxLayout *layoutRicerche_;
    Stato stato_ = Consultazione;
    QString codiceCorrente_;
    bool selezioneAttiva_ = false;
    bool ricercaGriglia_ = false; // between the grid's OnInizioRicerca and OnFineRicerca
};

// The four windows the exports open.
class TScadCliForm : public TScadForm {
public:
    explicit TScadCliForm(TDataModuleQuiralF &dm, QWidget *padre = nullptr) : TScadForm(dm, 0, padre) {}
};

class TScadForForm : public TScadForm {
public:
    explicit TScadForForm(TDataModuleQuiralF &dm, QWidget *padre = nullptr) : TScadForm(dm, 1, padre) {}
};

class TScadCliOForm : public TScadForm {
public:
    explicit TScadCliOForm(TDataModuleQuiralF &dm, QWidget *padre = nullptr) : TScadForm(dm, 2, padre) {}
};

class TScadForOForm : public TScadForm {
public:
    explicit TScadForOForm(TDataModuleQuiralF &dm, QWidget *padre = nullptr) : TScadForm(dm, 3, padre) {}
};
