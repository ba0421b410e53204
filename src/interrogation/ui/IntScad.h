#pragma once

#include "FinestraQuiral.h"
#include "IntScadDati.h"

#include <Istruzione.h>

#include <array>
#include <functional>
#include <optional>

class QPushButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;
class TDataModuleQuiralF;
class TIntScadEdit1Frame;
class TIntScadEdit2Frame;
class TPaginaSessione;
class TRavoGrid;
class TRavoQuery;

// The commands of the interrogation page whose work is done elsewhere (the
// editing session, the RiBa file, the printout, the history snapshot, the
// mail reminders). Each button stays disabled until its work is plugged in
// with TIntScadForm::ImpostaComando.
enum class ComandoIntScad { EditaScadenze, Esporta, Stampa, Storicizza, SegnalazMail };

// The title prompt of the window: an input box with that caption and the
// text "Inserire il titolo", proposing the text it is given.
RichiestaTitolo RichiestaTitoloFinestra(QWidget *padre, const QString &didascalia);

// "Interrogazioni scadenze clienti/fornitori" and, in history mode,
// "Storico interrogazioni scadenze clienti/fornitori": the saved
// interrogations of one side (or the headers of its history snapshots).
//
// Page 0, the interrogation page: the list frame ("Consultazione") or the
// editor ("Inserimento") over the grid of definitions. Page 1 is the
// editing session's page: its frames go into LayoutSessione, above the
// session grid.
class TIntScadForm : public TFinestraQuiral {
    Q_OBJECT
public:
    // 'storico' 0 lists the definitions, 1 the snapshot headers; 'tipo' 0
    // customers, 1 suppliers (Errore for any other).
    TIntScadForm(TDataModuleQuiralF &dm, int storico, int tipo, QWidget *padre = nullptr);
    ~TIntScadForm() override;

    int Tipo() const { return dati_.Descrizione().tipo; }
    bool Storico() const { return dati_.Storico(); }
    const interrogazioni::DescrizioneInterrogazioni &Descrizione() const { return dati_.Descrizione(); }
    TDataModuleQuiralF &DataModule() const { return dm_; }
    TIntScadDati &Dati() { return dati_; }

    // The mode of the interrogation page and the definition it works on
    // (the one in the editor; the one under the cursor in list mode).
    ModoInterrogazione ModoIntScad() const { return modo_; }
    qint64 IDCorrente() const { return modo_ == ModoInterrogazione::Lista ? IDSelezionato().value_or(0) : idCorrente_; }
    // The definition under the cursor of the grid, nothing when the list is
    // empty; read in the session's main transaction, as the list shows it.
    std::optional<qint64> IDSelezionato() const;
    std::optional<interrogazioni::DefinizioneInterrogazione> DefinizioneSelezionata() const;

    // The installments of the definition under the cursor, in its order
    // (snapshot rows in history mode); nothing when the list is empty.
    std::optional<db::Istruzione> ComponiSQLInterrogazione() const;
    // Their number (0 with an empty list); with 'soloTeste' the members of a
    // grouping are left out. Runs in a read transaction of its own; throws
    // db::DbError.
    qint64 EditaSca_ConteggioInterrogazione(bool soloTeste) const;

    // The refresh: new main transaction, list reopened on the same
    // definition (the session grid's query is left closed). False (error
    // shown) when the list could not be opened.
    bool IntScad_Aggiorna();
    // List (0), insertion (1) or editing (2) mode of the interrogation page.
    void IntScad_SettaggioInterfaccia(ModoInterrogazione modo);
    // "&Memorizza": true when saved (the list then shows the definition).
    bool IntScad_Memorizzazione();
    // Shows page 0 (interrogations) or 1 (editing session): the other one is
    // disabled, the list refreshed, the buttons of the page shown enabled;
    // then, for page 1, AllaPaginaSessione (which reopens the session grid).
    void SettaPagina(int pagina);
    int Pagina() const;

    // The mode of the session page (0 list, 2 editing an installment), kept
    // by the session's work: closing the window waits while it is not 0.
    void SettaModoSessione(int modo) { modoSessione_ = modo; }
    int ModoSessione() const { return modoSessione_; }

    // Plugs in the work of a command (an empty function unplugs it): its
    // button is enabled, where the page's mode allows, only while plugged.
    void ImpostaComando(ComandoIntScad comando, std::function<void()> azione);
    bool ComandoCollegato(ComandoIntScad comando) const { return static_cast<bool>(azioni_[indice(comando)]); }
    QPushButton *PulsanteComando(ComandoIntScad comando) const;

    // The prompt of "&Nuovo" (an input box captioned "Nuova interrogazione").
    RichiestaTitolo ChiediTitolo;
    // Run by SettaPagina(1) once the session page is shown.
    std::function<void()> AllaPaginaSessione;

    QTabWidget *PageControl;
    QWidget *TabIntScad;
    QTabWidget *PageControlIntScad;
    QWidget *TabConsultazione;
    QWidget *TabInserimento;
    TIntScadEdit1Frame *IntScadEdit1Frame;
    TIntScadEdit2Frame *IntScadEdit2Frame;
    TRavoGrid *GridIntScad;
    TRavoQuery *QueryIntScad;

    QWidget *TabEditaScad;
    QWidget *PanelSessione;        // where the session's frames go
    QVBoxLayout *LayoutSessione;   // its layout, empty until then
    TRavoGrid *GridEditaScad;      // the session rows (EDITASCA)
    TRavoQuery *QueryEditaScad;
    TPaginaSessione *PaginaSessione; // the session's frames, in LayoutSessione

public slots:
    void ButtonNuovoClick();
    void ButtonEliminaClick();
    void ButtonEditClick();
    void ButtonMemorizzaClick();
    void ButtonAnnullaClick();
    void ButtonAggiornaClick();
    void ButtonChiudiClick();

protected:
    bool modificaInCorso() const override;
    void closeEvent(QCloseEvent *evento) override;

private:
    static constexpr size_t kNumeroComandi = 5;
    static size_t indice(ComandoIntScad comando) { return static_cast<size_t>(comando); }

    bool apriLista();
    bool posiziona(qint64 id);
    void vaiARiga(int riga);
    bool listaVuota() const;
    void mostraSelezionata();
    void aggiornaComandi();
    void eseguiComando(ComandoIntScad comando);

    TDataModuleQuiralF &dm_;
    TIntScadDati dati_;
    ModoInterrogazione modo_ = ModoInterrogazione::Lista;
    qint64 idCorrente_ = 0;
    int modoSessione_ = 0;
    bool ricercaGriglia_ = false; // between the grid's OnInizioRicerca and OnFineRicerca
    std::array<std::function<void()>, kNumeroComandi> azioni_;
};

// The four windows the exports open.
class TIntScadCliForm : public TIntScadForm {
public:
    explicit TIntScadCliForm(TDataModuleQuiralF &dm, QWidget *padre = nullptr) : TIntScadForm(dm, 0, 0, padre) {}
};

class TIntScadForForm : public TIntScadForm {
public:
    explicit TIntScadForForm(TDataModuleQuiralF &dm, QWidget *padre = nullptr) : TIntScadForm(dm, 0, 1, padre) {}
};

class TStoScadCliForm : public TIntScadForm {
public:
    explicit TStoScadCliForm(TDataModuleQuiralF &dm, QWidget *padre = nullptr) : TIntScadForm(dm, 1, 0, padre) {}
};

class TStoScadForForm : public TIntScadForm {
public:
    explicit TStoScadForForm(TDataModuleQuiralF &dm, QWidget *padre = nullptr) : TIntScadForm(dm, 1, 1, padre) {}
};
