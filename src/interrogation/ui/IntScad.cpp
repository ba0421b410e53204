/*
 * Builds and drives the window of saved interrogations over due installments, for customers or
 * suppliers, in live or history mode. The constructor lays out two pages. Page 0 has the
 * definition grid with either the list frame or the editor above it. Page 1 has the editing
 * session's page above its grid. The constructor then wires the buttons, grid and query signals
 * and opens the list. dati_ does the database work for new, delete, edit, save and cancel, while
 * the window keeps modo_ and idCorrente_ in step with the inner tab shown. aggiornaComandi works
 * out again which frames, grid and command buttons are enabled after each change of mode, page or
 * plugged command.
 */
#include "IntScad.h"

#include "Comunicazione.h"
#include "DMQuiralF.h"
#include "IntScadEdit1.h"
#include "IntScadEdit2.h"
#include "Messaggi.h"
#include "PaginaSessione.h"
#include "RavoGrid.h"
#include "RavoQuery.h"
#include "Storicizza.h"
#include "TabX.h"

#include <DbError.h>

#include <QCloseEvent>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace interrogazioni;

namespace {

// The title starts with a prefix chosen by storico and ends with the description's parolaTitolo.
QString titoloFinestra(bool storico, int tipo) {
    return (storico ? QStringLiteral("Storico interrogazioni scadenze ") : QStringLiteral("Interrogazioni scadenze ")) +
           interrogazioni::Descrizione(tipo, storico).parolaTitolo;
}

// The columns of the definition grid as a user without a stored layout sees them.
std::vector<griglia::ColonnaProgetto> aspettoElenco(const DescrizioneInterrogazioni &d) {
    // The CODICECLIFOR caption follows d.tipo: 0 gives "Cod. cliente", and any other value gives
    // "Cod. fornitore".
    return {
        {QStringLiteral("TITOLO"), QStringLiteral("Titolo"), 30},
        {QStringLiteral("ID"), QStringLiteral("ID"), 6},
        {QStringLiteral("DATASTAMPA"), QStringLiteral("Data stampa"), 10},
        {QStringLiteral("DATASCADENZAINIZIALE"), QStringLiteral("Scad. dal"), 10},
        {QStringLiteral("DATASCADENZAFINALE"), QStringLiteral("Scad. al"), 10},
        {QStringLiteral("DATADOCUMENTOINIZIALE"), QStringLiteral("Doc. dal"), 10},
        {QStringLiteral("DATADOCUMENTOFINALE"), QStringLiteral("Doc. al"), 10},
        {QStringLiteral("CODICECLIFOR"), d.tipo == 0 ? QStringLiteral("Cod. cliente") : QStringLiteral("Cod. fornitore"), 10},
        {QStringLiteral("CODICEBANCA"), QStringLiteral("Banca"), 6},
        {QStringLiteral("CODICEPAGAMENTO"), QStringLiteral("Pagamento"), 6},
        {QStringLiteral("CODICETIPOPAGAMENTO"), QStringLiteral("Tipo pag."), 5},
        {QStringLiteral("CODICENSBANCA"), QStringLiteral("Ns. banca"), 6},
        {QStringLiteral("TIPOREPORT"), QStringLiteral("Tipo report"), 4},
        {QStringLiteral("ORDINAMENTO"), QStringLiteral("Ordinamento"), 4},
        {QStringLiteral("SELEZIONE"), QStringLiteral("Selezione"), 4},
        {QStringLiteral("SELEZIONE1"), QStringLiteral("Documenti"), 4},
        {QStringLiteral("NOTECREDITODETR"), QStringLiteral("Note cred. detr."), 4},
    };
}

// A grid of the window with the settings every list grid of the module takes.
TRavoGrid *nuovaGriglia(TDataModuleQuiralF &dm, QWidget *padre, const QString &nome, int situazione, const QString &tabella,
                   TRavoQuery *query, Messaggi &messaggi) {
    // User, installation directory (the "BinDir" value) and firm name come from TabX. The grid
    // shows the rows of the query it is given.
    TTabXForm &s = dm.TabX();
    auto *g = new TRavoGrid(padre);
    g->setObjectName(nome);
    g->CodiceProgetto = dm.CodiceProgetto;
    g->Utente = s.NumUtente;
    g->setSituazione(dm.Situazione(situazione));
    g->NomeTabella = tabella;
    g->TabellaPiccola = true;
    g->RicercaAbilitata = true;
    g->DirectoryInstallazione = s.GetV(QStringLiteral("BinDir"));
    g->NomeDitta = s.GetDitta();
    g->setMessaggi(&messaggi);
    g->SetSorgenteDati(query);
    return g;
}

} // namespace

RichiestaTitolo RichiestaTitoloFinestra(QWidget *padre, const QString &didascalia) {
    // The prompt keeps padre as a plain pointer, so that widget must still exist when the prompt
    // runs. Cancel gives nothing, while an accepted empty text comes back as an empty string.
    return [padre, didascalia](const QString &testo) -> std::optional<QString> {
        bool confermato = false;
        const QString titolo = QInputDialog::getText(padre, didascalia, QStringLiteral("Inserire il titolo"),
                                                     QLineEdit::Normal, testo, &confermato);
        if (!confermato) return std::nullopt;
        return titolo;
    };
}

// Any nonzero storico means history mode. dati_ is built from the same dm, tipo and storico, so
// its Descrizione() can be used in the body.
TIntScadForm::TIntScadForm(TDataModuleQuiralF &dm, int storico, int tipo, QWidget *padre)
    : TFinestraQuiral(dm.TabX(), dm.messaggi(), titoloFinestra(storico != 0, tipo),
                      dm.Situazione(interrogazioni::Descrizione(tipo, storico != 0).situazioneFinestra), padre),
      dm_(dm), dati_(dm, tipo, storico != 0) {
    resize(1180, 760);
    // ChiediTitolo is a public member, so it can be replaced after construction; ButtonNuovoClick
    // uses whatever is set at click time.
    ChiediTitolo = RichiestaTitoloFinestra(this, QStringLiteral("Nuova interrogazione"));
    const DescrizioneInterrogazioni &d = dati_.Descrizione();
    TTabXForm &sessione = dm.TabX();
    auto *principale = new QVBoxLayout(this);
    principale->setContentsMargins(4, 4, 4, 4);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    principale->addWidget(PageControl);

    // ---- page 0: list frame / editor over the definitions
    TabIntScad = new QWidget(PageControl);
    TabIntScad->setObjectName(QStringLiteral("TabIntScad"));
    auto *layoutIntScad = new QVBoxLayout(TabIntScad);
    layoutIntScad->setContentsMargins(2, 2, 2, 2);
    PageControlIntScad = new QTabWidget(TabIntScad);
    PageControlIntScad->setObjectName(QStringLiteral("PageControlIntScad"));
    TabConsultazione = new QWidget(PageControlIntScad);
    TabConsultazione->setObjectName(QStringLiteral("TabConsultazione"));
    IntScadEdit1Frame = new TIntScadEdit1Frame(TabConsultazione);
    IntScadEdit1Frame->setObjectName(QStringLiteral("IntScadEdit1Frame"));
    auto *l1 = new QVBoxLayout(TabConsultazione);
    l1->setContentsMargins(0, 0, 0, 0);
    l1->addWidget(IntScadEdit1Frame);
    TabInserimento = new QWidget(PageControlIntScad);
    TabInserimento->setObjectName(QStringLiteral("TabInserimento"));
    IntScadEdit2Frame = new TIntScadEdit2Frame(TabInserimento);
    IntScadEdit2Frame->setObjectName(QStringLiteral("IntScadEdit2Frame"));
    auto *l2 = new QVBoxLayout(TabInserimento);
    l2->setContentsMargins(0, 0, 0, 0);
    l2->addWidget(IntScadEdit2Frame);
    PageControlIntScad->addTab(TabConsultazione, QStringLiteral("Consultazione"));
    PageControlIntScad->addTab(TabInserimento, QStringLiteral("Inserimento"));
    layoutIntScad->addWidget(PageControlIntScad);

    // Both queries read in the session's main database and transaction, so IntScad_Aggiorna must
    // close them before it restarts that transaction.
    QueryIntScad = new TRavoQuery(sessione.IBDatabase1, sessione.IBTransaction1, this);
    QueryIntScad->setObjectName(QStringLiteral("QueryIntScad"));
    GridIntScad = nuovaGriglia(dm, TabIntScad, QStringLiteral("GridIntScad"), d.situazioneElenco, d.tabellaElenco,
                          QueryIntScad, messaggi());
    GridIntScad->AspettoProgetto = aspettoElenco(d);
    layoutIntScad->addWidget(GridIntScad, 1);

    // ---- page 1: the editing session's frames over its rows
    TabEditaScad = new QWidget(PageControl);
    TabEditaScad->setObjectName(QStringLiteral("TabEditaScad"));
    auto *layoutEditaScad = new QVBoxLayout(TabEditaScad);
    layoutEditaScad->setContentsMargins(2, 2, 2, 2);
    PanelSessione = new QWidget(TabEditaScad);
    PanelSessione->setObjectName(QStringLiteral("PanelSessione"));
    LayoutSessione = new QVBoxLayout(PanelSessione);
    LayoutSessione->setContentsMargins(0, 0, 0, 0);
    layoutEditaScad->addWidget(PanelSessione);
    QueryEditaScad = new TRavoQuery(sessione.IBDatabase1, sessione.IBTransaction1, this);
    QueryEditaScad->setObjectName(QStringLiteral("QueryEditaScad"));
    GridEditaScad = nuovaGriglia(dm, TabEditaScad, QStringLiteral("GridEditaScad"), d.situazioneSessione,
                            QStringLiteral("EDITASCA"), QueryEditaScad, messaggi());
    layoutEditaScad->addWidget(GridEditaScad, 1);

    PageControl->addTab(TabIntScad, QStringLiteral("Interrogazioni"));
    PageControl->addTab(TabEditaScad, QStringLiteral("Sessione di editazione"));

    // ---- wiring
    TIntScadEdit1Frame &f1 = *IntScadEdit1Frame;
    connect(f1.ButtonNuovo, &QPushButton::clicked, this, &TIntScadForm::ButtonNuovoClick);
    connect(f1.ButtonElimina, &QPushButton::clicked, this, &TIntScadForm::ButtonEliminaClick);
    connect(f1.ButtonEdit, &QPushButton::clicked, this, &TIntScadForm::ButtonEditClick);
    connect(f1.ButtonAggiorna, &QPushButton::clicked, this, &TIntScadForm::ButtonAggiornaClick);
    connect(f1.ButtonChiudi, &QPushButton::clicked, this, &TIntScadForm::ButtonChiudiClick);
    // Each command button goes through eseguiComando, which looks up the plugged action and checks
    // the mode when clicked. Actions plugged in later with ImpostaComando therefore work without
    // new connections.
    for (const ComandoIntScad c : {ComandoIntScad::EditaScadenze, ComandoIntScad::Esporta, ComandoIntScad::Stampa,
                                   ComandoIntScad::Storicizza, ComandoIntScad::SegnalazMail})
        connect(PulsanteComando(c), &QPushButton::clicked, this, [this, c] { eseguiComando(c); });
    connect(IntScadEdit2Frame->ButtonMemorizza, &QPushButton::clicked, this, &TIntScadForm::ButtonMemorizzaClick);
    connect(IntScadEdit2Frame->ButtonAnnulla, &QPushButton::clicked, this, &TIntScadForm::ButtonAnnullaClick);

    // The grid's own searches compose their statement: the window leaves it
    // alone between the two notifications.
    connect(GridIntScad, &TRavoGrid::OnInizioRicerca, this, [this] { ricercaGriglia_ = true; });
    connect(GridIntScad, &TRavoGrid::OnFineRicerca, this, [this] {
        ricercaGriglia_ = false;
        mostraSelezionata();
    });
    // However the list was opened, the cursor starts on the first row and
    // the list frame follows it.
    connect(QueryIntScad, &TRavoQuery::AfterOpen, this, [this] {
        // The cursor moves to row 0 only when no row is current, so a row that is already chosen
        // is kept.
        if (!listaVuota() && GridIntScad->rigaCorrente() < 0) GridIntScad->setRigaCorrente(0);
        mostraSelezionata();
    });
    // Once the query is closed DefinizioneSelezionata finds nothing, so the list frame is emptied.
    connect(QueryIntScad, &TRavoQuery::AfterClose, this, &TIntScadForm::mostraSelezionata);
    connect(GridIntScad->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TIntScadForm::mostraSelezionata);

    // "Edit &X" and "&Elimina" show the list as others left it once the lock
    // check has passed.
    dati_.Aggiornamento = [this] { IntScad_Aggiorna(); };

    // A database error here is shown and construction goes on with the frames as they are.
    try {
        IntScadEdit1Frame->Inizializza(dm, tipo, Storico());
        IntScadEdit2Frame->Inizializza(dm, tipo);
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
    }

    // ---- the editing session: its page above the session grid, and the
    // two commands of the interrogation page that are the module's own
    PaginaSessione = new TPaginaSessione(dm, tipo, Storico(), PanelSessione);
    PaginaSessione->setObjectName(QStringLiteral("PaginaSessione"));
    LayoutSessione->addWidget(PaginaSessione);
    PaginaSessione->CollegaGriglia(GridEditaScad, QueryEditaScad);
    PaginaSessione->SettaPagina = [this](int pagina) { SettaPagina(pagina); };
    PaginaSessione->CambioModo = [this](int modo) { SettaModoSessione(modo); };
    // SettaPagina(1) calls this after switching to the session page.
    AllaPaginaSessione = [this] { PaginaSessione->AllaPaginaSessione(); };
    ImpostaComando(ComandoIntScad::EditaScadenze, [this] { PaginaSessione->EditaScadenze(IDSelezionato()); });
    // History windows never plug in Storicizza. Esporta, Stampa and SegnalazMail are not plugged
    // here, so aggiornaComandi keeps their buttons disabled until ImpostaComando gives them an
    // action.
    if (!Storico()) {
        ImpostaComando(ComandoIntScad::Storicizza, [this] {
            AvanzamentoComunicazione avanzamento(this, dm_.TabX().Installazione());
            // IDSelezionato is read at click time and is passed on as is, even when the list is
            // empty and it holds nothing.
            storici::Storicizza(dm_, Tipo(), IDSelezionato(), RichiestaTitoloFinestra(this, QStringLiteral("Storicizzazione")),
                                avanzamento);
        });
    }

    // Page 1 starts disabled, and only SettaPagina enables it.
    PageControl->setCurrentIndex(0);
    PageControl->setTabEnabled(1, false);
    IntScad_SettaggioInterfaccia(ModoInterrogazione::Lista);
    // The AfterOpen handler then places the cursor on the first row and fills the list frame.
    apriLista();
    completaCostruzione();
}

TIntScadForm::~TIntScadForm() {
    // The children go after this part of the window: nothing they signal
    // while they are torn down may reach it.
    QueryIntScad->disconnect(this);
    GridIntScad->disconnect(this);
    GridIntScad->selectionModel()->disconnect(this);
    // Clearing the callback keeps dati_ from calling IntScad_Aggiorna on a window that is being
    // destroyed.
    dati_.Aggiornamento = nullptr;
    // A window torn down in the editor leaves the definition free, and a new
    // one that was never saved does not stay behind.
    if (modo_ != ModoInterrogazione::Lista) dati_.Annulla(idCorrente_, modo_);
}

// ---------------------------------------------------------------- list

bool TIntScadForm::listaVuota() const { return !QueryIntScad->Active() || QueryIntScad->RigheLette() == 0; }

// Returns nothing for an inactive or empty query, for no current row, and for a null or missing ID
// value.
std::optional<qint64> TIntScadForm::IDSelezionato() const {
    if (listaVuota()) return std::nullopt;
    const int riga = GridIntScad->rigaCorrente();
    if (riga < 0) return std::nullopt;
    const QVariant id = QueryIntScad->Valore(riga, QStringLiteral("ID"));
    if (!id.isValid() || id.isNull()) return std::nullopt;
    return id.toLongLong();
}

std::optional<DefinizioneInterrogazione> TIntScadForm::DefinizioneSelezionata() const {
    const auto id = IDSelezionato();
    if (!id) return std::nullopt;
    TTabXForm &s = dm_.TabX();
    // Reads the row from the database again on each call, so it gives the stored values and not
    // what the editor holds; a db::DbError goes to the caller.
    return LeggiDefinizione(s.IBDatabase1, s.IBTransaction1, dati_.Descrizione(), *id);
}

// A database error is shown and leaves the list frame empty, the same as an empty list.
void TIntScadForm::mostraSelezionata() {
    std::optional<DefinizioneInterrogazione> def;
    try {
        def = DefinizioneSelezionata();
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
    }
    if (def) IntScadEdit1Frame->MostraDati(def->ID, TIntScadDati::PerEditazione(*def));
    else IntScadEdit1Frame->Svuota();
}

// Reopens the list with the description's listing statement, which also becomes the grid's initial
// statement. During a grid search it only reports whether the query is active. Otherwise false
// means a db::DbError that has already been shown.
bool TIntScadForm::apriLista() {
    // During a search of the grid the statement is the grid's.
    if (ricercaGriglia_) return QueryIntScad->Active();
    const db::Istruzione elenco = IstruzioneElenco(dati_.Descrizione());
    try {
        QueryIntScad->Close();
        QueryIntScad->SQL = elenco;
        GridIntScad->SetIstruzioneIniziale(elenco);
        QueryIntScad->Open();
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
        return false;
    }
    return true;
}

// Finds the row by its ID as text. Returns false, with the cursor unchanged, when the list is
// empty or the ID is not there.
bool TIntScadForm::posiziona(qint64 id) {
    if (listaVuota()) return false;
    const int riga = QueryIntScad->Trova({QStringLiteral("ID")}, {QString::number(id)});
    if (riga < 0) return false;
    GridIntScad->setRigaCorrente(riga);
    return true;
}

// Fetches until the wanted row has been read or the result ends, then clamps. For example, riga 7
// with only 5 rows left goes to row 4, and riga -1 goes to row 0. The empty-list check keeps the
// upper bound from being -1.
void TIntScadForm::vaiARiga(int riga) {
    if (listaVuota()) return;
    while (riga >= QueryIntScad->RigheLette() && !QueryIntScad->FineRisultato()) QueryIntScad->fetchMore({});
    GridIntScad->setRigaCorrente(qBound(0, riga, QueryIntScad->RigheLette() - 1));
}

bool TIntScadForm::IntScad_Aggiorna() {
    // The ID is taken before the queries close, because IDSelezionato reads the open query.
    const auto id = IDSelezionato();
    try {
        // Both lists read in the main transaction: neither cursor outlives
        // its restart. The session's list is reopened by the session's work.
        QueryIntScad->Close();
        QueryEditaScad->Close();
        dati_.RiavviaTransazione();
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
        return false;
    }
    if (!apriLista()) return false;
    // If the definition is gone, the cursor stays where AfterOpen put it, on the first row.
    if (id) posiziona(*id);
    return true;
}

std::optional<db::Istruzione> TIntScadForm::ComponiSQLInterrogazione() const {
    const auto def = DefinizioneSelezionata();
    if (!def) return std::nullopt;
    return interrogazioni::ComponiSQLInterrogazione(dati_.Descrizione(), *def);
}

qint64 TIntScadForm::EditaSca_ConteggioInterrogazione(bool soloTeste) const {
    const auto def = DefinizioneSelezionata();
    // With nothing selected the count is 0 and no query is run.
    if (!def) return 0;
    return interrogazioni::EditaSca_ConteggioInterrogazione(dm_.TabX().IBDatabase1, dati_.Descrizione(), *def,
                                                            soloTeste);
}

// ---------------------------------------------------------------- state

int TIntScadForm::Pagina() const { return PageControl->currentIndex(); }

// The tab for the mode is enabled and made current, and the other tab is disabled, so the user
// cannot switch the inner tab by hand and it always matches modo_.
void TIntScadForm::IntScad_SettaggioInterfaccia(ModoInterrogazione modo) {
    modo_ = modo;
    const int pagina = modo == ModoInterrogazione::Lista ? 0 : 1;
    PageControlIntScad->setTabEnabled(pagina, true);
    PageControlIntScad->setCurrentIndex(pagina);
    PageControlIntScad->setTabEnabled(1 - pagina, false);
    aggiornaComandi();
}

void TIntScadForm::SettaPagina(int pagina) {
    // Any value other than 1 is treated as 0.
    pagina = pagina == 1 ? 1 : 0;
    // Both frames are disabled first; aggiornaComandi enables them again according to the page and
    // mode.
    IntScadEdit1Frame->AbilitaControlli(false);
    IntScadEdit2Frame->AbilitaControlli(false);
    // The page switches even when the refresh fails; that error has already been shown.
    IntScad_Aggiorna();
    PageControl->setTabEnabled(pagina, true);
    PageControl->setCurrentIndex(pagina);
    PageControl->setTabEnabled(1 - pagina, false);
    aggiornaComandi();
    if (pagina == 1 && AllaPaginaSessione) AllaPaginaSessione();
}

QPushButton *TIntScadForm::PulsanteComando(ComandoIntScad comando) const {
    switch (comando) {
    case ComandoIntScad::EditaScadenze: return IntScadEdit1Frame->ButtonEditaScadenze;
    case ComandoIntScad::Esporta: return IntScadEdit1Frame->ButtonEsporta;
    case ComandoIntScad::Stampa: return IntScadEdit1Frame->ButtonStampa;
    case ComandoIntScad::Storicizza: return IntScadEdit1Frame->ButtonStoricizza;
    case ComandoIntScad::SegnalazMail: return IntScadEdit1Frame->ButtonSegnalazMail;
    }
    // Reached only for a value outside the enum; aggiornaComandi casts only indices 0 to 4.
    return nullptr;
}

void TIntScadForm::ImpostaComando(ComandoIntScad comando, std::function<void()> azione) {
    azioni_[indice(comando)] = std::move(azione);
    aggiornaComandi();
}

// The list frame is enabled only on page 0 in list mode, and the editor only on page 0 in another
// mode. The grid follows list mode whatever the page.
void TIntScadForm::aggiornaComandi() {
    const bool paginaIntScad = PageControl->currentIndex() == 0;
    const bool lista = modo_ == ModoInterrogazione::Lista;
    IntScadEdit1Frame->AbilitaControlli(paginaIntScad && lista);
    for (size_t i = 0; i < kNumeroComandi; ++i)
        if (!azioni_[i]) PulsanteComando(static_cast<ComandoIntScad>(i))->setEnabled(false);
    IntScadEdit2Frame->AbilitaControlli(paginaIntScad && !lista);
    GridIntScad->setEnabled(lista);
}

void TIntScadForm::eseguiComando(ComandoIntScad comando) {
    const auto &azione = azioni_[indice(comando)];
    // Checked again at click time: nothing runs outside list mode or away from page 0.
    if (!azione || modo_ != ModoInterrogazione::Lista || Pagina() != 0) return;
    azione();
}

// Counts as a modification in progress when the interrogation page is not in list mode or the
// session's mode is not 0.
bool TIntScadForm::modificaInCorso() const { return modo_ != ModoInterrogazione::Lista || modoSessione_ != 0; }

void TIntScadForm::closeEvent(QCloseEvent *evento) {
    // The refusal applies only when nothing is being modified and page 1 is shown; in every other
    // case the base class's closeEvent decides.
    if (!modificaInCorso() && Pagina() == 1) {
        messaggi().avviso(QStringLiteral("Non è possibile chiudere in questo modo la finestra durante una sessione di "
                                         "editazione: terminare prima la sessione"));
        evento->ignore();
        return;
    }
    TFinestraQuiral::closeEvent(evento);
}

// ---------------------------------------------------------------- operations

void TIntScadForm::ButtonNuovoClick() {
    // In history mode the window never creates, deletes or edits a definition.
    if (modo_ != ModoInterrogazione::Lista || Storico()) return;
    // Nothing back means no definition was created, so the window stays in list mode.
    const auto id = dati_.Nuovo(ChiediTitolo);
    if (!id) return;
    idCorrente_ = *id;
    // The new row is committed: the list shows it under the editor.
    apriLista();
    posiziona(*id);
    try {
        IntScadEdit2Frame->SettaPerInserimento(*id, dati_.PerInserimento(*id));
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
        // If the editor cannot be filled, the new definition is cancelled as an insertion and the
        // list is reopened so that its row disappears.
        dati_.Annulla(*id, ModoInterrogazione::Inserimento);
        apriLista();
        return;
    }
    IntScad_SettaggioInterfaccia(ModoInterrogazione::Inserimento);
}

void TIntScadForm::ButtonEliminaClick() {
    if (modo_ != ModoInterrogazione::Lista || Storico()) return;
    // The row number is taken before deleting, so vaiARiga puts the cursor back at the same
    // position, or on the last row when the deleted row was the last.
    const int riga = GridIntScad->rigaCorrente();
    if (!dati_.Elimina(IDSelezionato())) return;
    if (apriLista()) vaiARiga(riga);
}

void TIntScadForm::ButtonEditClick() {
    if (modo_ != ModoInterrogazione::Lista || Storico()) return;
    const auto id = IDSelezionato();
    // Held until "&Memorizza" or "&Annulla".
    if (!dati_.Modifica(id)) return;
    idCorrente_ = *id;
    std::optional<DefinizioneInterrogazione> def;
    try {
        def = DefinizioneSelezionata();
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
    }
    // If the definition has gone, or the refresh moved the cursor to another row, the hold is
    // released and the window stays in list mode.
    if (!def || def->ID != *id) {
        dati_.Annulla(*id, ModoInterrogazione::Editazione);
        return;
    }
    IntScadEdit2Frame->SettaPerEditazione(*def);
    IntScad_SettaggioInterfaccia(ModoInterrogazione::Editazione);
}

bool TIntScadForm::IntScad_Memorizzazione() {
    if (modo_ == ModoInterrogazione::Lista) return false;
    // A refused save keeps the editor open and marks the field named by CampoErrato.
    if (!dati_.Memorizza(idCorrente_, modo_, IntScadEdit2Frame->Dati())) {
        IntScadEdit2Frame->MostraCampoErrato(dati_.CampoErrato);
        return false;
    }
    IntScad_SettaggioInterfaccia(ModoInterrogazione::Lista);
    apriLista();
    posiziona(idCorrente_);
    return true;
}

void TIntScadForm::ButtonMemorizzaClick() { IntScad_Memorizzazione(); }

void TIntScadForm::ButtonAnnullaClick() {
    if (modo_ == ModoInterrogazione::Lista) return;
    // modo_ is copied because IntScad_SettaggioInterfaccia sets it back to Lista before the copy
    // is used.
    const ModoInterrogazione modo = modo_;
    dati_.Annulla(idCorrente_, modo);
    IntScad_SettaggioInterfaccia(ModoInterrogazione::Lista);
    // A new definition's row is gone; an edited one shows as stored.
    if (modo == ModoInterrogazione::Inserimento) apriLista();
    else mostraSelezionata();
}

void TIntScadForm::ButtonAggiornaClick() {
    // A refresh is ignored while the editor is open.
    if (modo_ != ModoInterrogazione::Lista) return;
    IntScad_Aggiorna();
}

// close() goes through closeEvent, so its checks also apply to this button.
void TIntScadForm::ButtonChiudiClick() { close(); }
