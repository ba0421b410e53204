#pragma once

#include "SessioneEdita.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QItemSelectionModel;
class QTabWidget;
class QTimer;
class TDataModuleQuiralF;
class TEditaScadEdit1Frame;
class TEditaScadEdit2Frame;
class TRavoGrid;
class TRavoQuery;

// The editing session's page of the interrogation window, ready to sit
// above the window's session grid: the notebook of "Consultazione" (the
// session's commands) and "Inserimento" (the installment editor), the work
// of "E&dita scadenze" / "&Dettagli scad.", "Edit &X", "&Memorizza",
// "&Annulla" and "&Chiudi", the colours of the grid's rows and, in history
// mode, the live states of the row under the cursor. The window owns the
// grid and its query and shows its pages; the page asks for them through
// SettaPagina and reports its mode through CambioModo.
class TPaginaSessione : public QWidget {
    Q_OBJECT
public:
    // 'tipo' 0 customers, 1 suppliers; 'storico' for the history window.
    TPaginaSessione(TDataModuleQuiralF &dm, int tipo, bool storico, QWidget *padre = nullptr);
    ~TPaginaSessione() override;

    // The window's session grid and its query (over the company database
    // and the session's main transaction): the page sets its statement and
    // paints its rows.
    void CollegaGriglia(TRavoGrid *griglia, TRavoQuery *query);

    TSessioneEditaScad &Sessione() { return *sessione_; }
    // 0 list, 2 editing an installment.
    int Modo() const { return modo_; }

    // Shows a page of the window (0 interrogations, 1 session). Showing the
    // session page refreshes the window's list, which restarts the main
    // transaction (so that it sees the rows the opening committed), then
    // runs AllaPaginaSessione.
    std::function<void(int pagina)> SettaPagina;
    // Told whenever the page's mode changes.
    std::function<void(int modo)> CambioModo;

    // "E&dita scadenze" / "&Dettagli scad." on the definition (nothing when
    // the list is empty): opens the session with the notice window and,
    // when open, shows the session page. True when open.
    bool EditaScadenze(std::optional<qint64> idInterrogazione);
    // What the window runs once the session page is shown: the grid's
    // query reopened on the session, the total, the list mode.
    void AllaPaginaSessione();
    // After work that committed on the session's rows (a posting, the
    // remittance): the window's list and main transaction refreshed, the
    // session grid reopened on the same row.
    void Ricarica();
    // List (0) or editing (2) mode of the page.
    void EditaScad_SettaggioInterfaccia(int modo);
    // "&Memorizza": true when the installment was saved.
    bool EditaScad_Memorizzazione();

    QTabWidget *PageControlEditaScad;
    QWidget *TabConsultazione;
    QWidget *TabInserimento;
    TEditaScadEdit1Frame *EditaScadEdit1Frame;
    TEditaScadEdit2Frame *EditaScadEdit2Frame;
    QTimer *TimerStatiCorrenti; // 200 ms after the current row changes (history mode)

public slots:
    void ButtonEditClick();
    void ButtonMemorizzaClick();
    void ButtonAnnullaClick();
    void ButtonChiudiClick();
    // The status marks: on every row, and on the current row.
    void ButtonSegnaTuttoEmRichClick();
    void ButtonSegnaTuttoPagatoClick();
    void ButtonSegnaScadPagataClick();
    void ButtonSegnaInsolutoClick();
    void ButtonSegnaPagInsolutoClick();
    // Grouping: around the current row, and every group at once.
    void ButtonRaggruppaClick();
    void ButtonRaggruppaTuttoClick();
    // Our bank: by hand, and from the master data.
    void ButtonEditaBancheClick();
    void ButtonProponiNsBancaClick();

private:
    std::optional<qint64> codiceCorrente() const;
    void riapri(std::optional<qint64> posizionaSu);
    void seguiRigaCorrente();
    void segna(int marca);

    TDataModuleQuiralF &dm_;
    std::unique_ptr<TSessioneEditaScad> sessione_;
    TRavoGrid *griglia_ = nullptr;
    TRavoQuery *query_ = nullptr;
    QItemSelectionModel *selezione_ = nullptr;
    int modo_ = 0;
    qint64 codiceInEditazione_ = 0;
};
