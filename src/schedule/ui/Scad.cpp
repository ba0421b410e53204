/*
 * Window that manages the scadenze of one kind ('tipo'). A list grid on one query sits over a
 * consultation frame and an editor frame on the first page; the same grid moves onto a criteria
 * page as the second page, and a bar shows the active selection. The window runs in one of three
 * states (Consultazione, Inserimento, Editazione), and impostaStato and aggiornaComandi enable the
 * frames and tabs to match. codiceCorrente_ carries the CODICEINTERNO of the row being worked on
 * across each close and reopen of the list. The window locks that row through CheckLockScadenza
 * before editing or deleting it, and dati_ supplies statements, inserts, deletes and transaction
 * restarts.
 */
#include "Scad.h"

#include "DMQuiralF.h"
#include "EditData.h"
#include "Errore.h"
#include "Messaggi.h"
#include "RavoGrid.h"
#include "RavoQuery.h"
#include "TabX.h"
#include "ScadEdit1.h"
#include "ScadEdit2.h"
#include "ScadIns.h"
#include "ScadRicerche.h"

#include <DbError.h>

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The warning shown when the row's lock is refused, or when the row is gone after the list is
// refreshed.
const QString kInUso = QStringLiteral(
    "Attenzione: la scadenza selezionata è in uso da parte di un altro utente o è già stata eliminata");
const QString kNessunaScadenza = QStringLiteral("Nessuna scadenza selezionata");

QString titolo(int tipo) { return QStringLiteral("Gestione scadenze ") + scadenze::Descrizione(tipo).parolaTitolo; }

} // namespace

TScadForm::TScadForm(TDataModuleQuiralF &dm, int tipo, QWidget *padre)
    : TFinestraQuiral(dm.TabX(), dm.messaggi(), titolo(tipo),
                      dm.Situazione(scadenze::Descrizione(tipo).situazioneFinestra), padre),
      dm_(dm), dati_(dm, tipo) {
    resize(1100, 780);
    auto *principale = new QVBoxLayout(this);

    // ---- page one: consultation / editor notebook over the list
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabScadenze = new QWidget(PageControl);
    TabScadenze->setObjectName(QStringLiteral("TabScadenze"));
    layoutScadenze_ = new QVBoxLayout(TabScadenze);
    PageControlScad = new QTabWidget(TabScadenze);
    PageControlScad->setObjectName(QStringLiteral("PageControlScad"));
    TabConsultazione = new QWidget(PageControlScad);
    TabConsultazione->setObjectName(QStringLiteral("TabConsultazione"));
    ScadEdit1Frame = new TScadEdit1Frame(TabConsultazione);
    ScadEdit1Frame->setObjectName(QStringLiteral("ScadEdit1Frame"));
    (new QVBoxLayout(TabConsultazione))->addWidget(ScadEdit1Frame);
    TabInserimento = new QWidget(PageControlScad);
    TabInserimento->setObjectName(QStringLiteral("TabInserimento"));
    ScadEdit2Frame = new TScadEdit2Frame(TabInserimento);
    ScadEdit2Frame->setObjectName(QStringLiteral("ScadEdit2Frame"));
    (new QVBoxLayout(TabInserimento))->addWidget(ScadEdit2Frame);
    PageControlScad->addTab(TabConsultazione, QStringLiteral("Consultazione"));
    PageControlScad->addTab(TabInserimento, QStringLiteral("Inserimento"));
    layoutScadenze_->addWidget(PageControlScad);

    // ---- page two: criteria over the same list
    TabRicerche = new QWidget(PageControl);
    TabRicerche->setObjectName(QStringLiteral("TabRicerche"));
    layoutRicerche_ = new QVBoxLayout(TabRicerche);
    ScadRicercheFrame = new TScadRicercheFrame(TabRicerche);
    ScadRicercheFrame->setObjectName(QStringLiteral("ScadRicercheFrame"));
    layoutRicerche_->addWidget(ScadRicercheFrame);
    PageControl->addTab(TabScadenze, QStringLiteral("Scadenze"));
    PageControl->addTab(TabRicerche, QStringLiteral("Ricerche"));
    principale->addWidget(PageControl, 1);

    // ---- the list: one query on the session's main transaction
    TTabXForm &sessione = dm.TabX();
    // The list reads on the session's IBTransaction1; Aggiorna restarts the transaction through
    // dati_ with the query closed.
    QueryScad = new TRavoQuery(sessione.IBDatabase1, sessione.IBTransaction1, this);
    QueryScad->setObjectName(QStringLiteral("QueryScad"));
    // The grid starts on the first page; mostraPagina moves it between the two page layouts.
    GridScad = new TRavoGrid(TabScadenze);
    GridScad->setObjectName(QStringLiteral("GridScad"));
    GridScad->CodiceProgetto = dm.CodiceProgetto;
    GridScad->Utente = sessione.NumUtente;
    GridScad->setSituazione(dm.Situazione(dati_.Descrizione().situazioneGriglia));
    GridScad->NomeTabella = dati_.Descrizione().tabella;
    GridScad->AspettoProgetto = scadenze::AspettoLista(tipo);
    GridScad->TabellaPiccola = true;
    GridScad->RicercaAbilitata = true;
    GridScad->DirectoryInstallazione = sessione.GetV(QStringLiteral("BinDir"));
    GridScad->NomeDitta = sessione.GetDitta();
    GridScad->setMessaggi(&messaggi());
    GridScad->SetSorgenteDati(QueryScad);
    layoutScadenze_->addWidget(GridScad, 1);

    // ---- the selection bar
    PanelSelezione = new QWidget(this);
    PanelSelezione->setObjectName(QStringLiteral("PanelSelezione"));
    auto *barra = new QHBoxLayout(PanelSelezione);
    barra->setContentsMargins(4, 2, 4, 2);
    LabelSelezione = new QLabel(QStringLiteral("SELEZIONE ATTIVA:"), PanelSelezione);
    LabelSelezione->setObjectName(QStringLiteral("LabelSelezione"));
    EditSelezione = new QLineEdit(PanelSelezione);
    EditSelezione->setObjectName(QStringLiteral("EditSelezione"));
    EditSelezione->setReadOnly(true);
    ButtonAnnullaSelezione = new QPushButton(QStringLiteral("Annulla Selez."), PanelSelezione);
    ButtonAnnullaSelezione->setObjectName(QStringLiteral("ButtonAnnullaSelezione"));
    barra->addWidget(LabelSelezione);
    barra->addWidget(EditSelezione, 1);
    barra->addWidget(ButtonAnnullaSelezione);
    principale->addWidget(PanelSelezione);

    // ---- wiring
    connect(ScadEdit1Frame->ButtonNuovo, &QPushButton::clicked, this, &TScadForm::ButtonNuovoClick);
    connect(ScadEdit1Frame->ButtonElimina, &QPushButton::clicked, this, &TScadForm::ButtonEliminaClick);
    connect(ScadEdit1Frame->ButtonEdit, &QPushButton::clicked, this, &TScadForm::ButtonEditClick);
    connect(ScadEdit1Frame->ButtonRicerche, &QPushButton::clicked, this, &TScadForm::ButtonRicercheClick);
    connect(ScadEdit1Frame->ButtonChiudi, &QPushButton::clicked, this, &TScadForm::ButtonChiudiClick);
    connect(ScadEdit1Frame->ButtonAggiorna, &QPushButton::clicked, this, &TScadForm::ButtonAggiornaClick);
    connect(ScadEdit2Frame->ButtonMemorizza, &QPushButton::clicked, this, &TScadForm::ButtonMemorizzaClick);
    connect(ScadEdit2Frame->ButtonAnnulla, &QPushButton::clicked, this, &TScadForm::ButtonAnnullaClick);
    connect(ScadRicercheFrame->ButtonAttivaSelez, &QPushButton::clicked, this, &TScadForm::ButtonAttivaSelezClick);
    // Sending the criteria from the frame does the same as the activate button.
    connect(ScadRicercheFrame, &TScadRicercheFrame::InvioCriteri, this, &TScadForm::ButtonAttivaSelezClick);
    connect(ScadRicercheFrame->ButtonAnnullaSelez, &QPushButton::clicked, this, &TScadForm::ButtonAnnullaSelezClick);
    connect(ButtonAnnullaSelezione, &QPushButton::clicked, this, &TScadForm::ButtonAnnullaSelezClick);
    connect(ScadRicercheFrame->ButtonRitorna, &QPushButton::clicked, this, &TScadForm::ButtonRitornaClick);
    connect(ScadRicercheFrame->ButtonChiudi, &QPushButton::clicked, this, &TScadForm::ButtonChiudiRicercheClick);

    // The grid's own searches compose their statement: the window leaves it
    // alone between the two notifications.
    connect(GridScad, &TRavoGrid::OnInizioRicerca, this, [this] { ricercaGriglia_ = true; });
    connect(GridScad, &TRavoGrid::OnFineRicerca, this, [this] {
        ricercaGriglia_ = false;
        mostraRigaCorrente();
    });
    // However the list was opened (by the window, a search, a sort), the
    // cursor starts on the first row and the frames follow it.
    connect(QueryScad, &TRavoQuery::AfterOpen, this, [this] {
        // Row 0 is taken only when no row is current and the list has rows.
        if (!listaVuota() && GridScad->rigaCorrente() < 0) GridScad->setRigaCorrente(0);
        mostraRigaCorrente();
    });
    // After the list closes, RigaCorrente is empty, so the frames are cleared.
    connect(QueryScad, &TRavoQuery::AfterClose, this, &TScadForm::mostraRigaCorrente);
    connect(GridScad->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TScadForm::mostraRigaCorrente);

    ScadEdit1Frame->Inizializza(dm, tipo);
    ScadRicercheFrame->Inizializza(dm, tipo);
    try {
        // If the editor frame fails to set up, the error is reported and the window is still
        // built, in consultation.
        ScadEdit2Frame->Inizializza(dm, tipo);
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
    } catch (const Errore &e) {
        messaggi().errore(e.testo());
    }

    mostraSelezione(false);
    mostraPagina(0);
    impostaStato(Consultazione);
    // The selection is hidden before the list opens, so the first statement has no criteria.
    ApriLista();
    completaCostruzione();
}

TScadForm::~TScadForm() {
    // The children go after this part of the window: nothing they signal
    // while they are torn down may reach it.
    QueryScad->disconnect(this);
    GridScad->disconnect(this);
    GridScad->selectionModel()->disconnect(this);
    // A window torn down during an edit leaves the row free.
    if (stato_ == Editazione) bloccaRiga(false);
}

// ---------------------------------------------------------------- list

bool TScadForm::listaVuota() const { return !QueryScad->Active() || QueryScad->RigheLette() == 0; }

scadenze::RigaScadenza TScadForm::RigaCorrente() const {
    // With the query closed, the row is empty and the frames show nothing.
    if (!QueryScad->Active()) return {};
    return scadenze::RigaDaQuery(*QueryScad, GridScad->rigaCorrente());
}

// CODICEINTERNO identifies a row across reopenings of the list, unlike the row index.
QString TScadForm::codiceRigaCorrente() const { return RigaCorrente().value(QStringLiteral("CODICEINTERNO")).toString(); }

void TScadForm::mostraRigaCorrente() {
    const scadenze::RigaScadenza riga = RigaCorrente();
    ScadEdit1Frame->Mostra(riga);
    ScadRicercheFrame->MostraCorrente(riga);
}

bool TScadForm::ApriLista() {
    // During a search of the grid the statement is the grid's.
    if (ricercaGriglia_) return QueryScad->Active();
    const scadenze::CriteriRicerca criteri = ScadRicercheFrame->Criteri();
    // Criteria are passed only while a selection is active; otherwise the statement lists the
    // whole kind.
    const scadenze::IstruzioneLista lista = dati_.IstruzioneLista(selezioneAttiva_ ? &criteri : nullptr);
    EditSelezione->clear();
    // The summary of the criteria shows only with an active selection.
    if (selezioneAttiva_) EditSelezione->setText(lista.riepilogo);
    try {
        QueryScad->Close();
        QueryScad->SQL = lista.istruzione;
        GridScad->SetIstruzioneIniziale(lista.istruzione);
        QueryScad->Open();
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
        // After a failed open the list may stay closed, and the caller is told through false.
        return false;
    }
    return true;
}

bool TScadForm::Posiziona(const QString &codiceInterno) {
    if (codiceInterno.isEmpty() || listaVuota()) return false;
    // Trova gives the row index, or a negative value when the code is not in the list.
    const int riga = QueryScad->Trova({QStringLiteral("CODICEINTERNO")}, {codiceInterno});
    if (riga < 0) return false;
    GridScad->setRigaCorrente(riga);
    return true;
}

void TScadForm::vaiARiga(int riga) {
    if (listaVuota()) return;
    while (riga >= QueryScad->RigheLette() && !QueryScad->FineRisultato()) QueryScad->fetchMore({});
    GridScad->setRigaCorrente(qBound(0, riga, QueryScad->RigheLette() - 1));
}

bool TScadForm::Aggiorna() {
    // The code is taken before Close, because closing loses the current row.
    if (!listaVuota()) codiceCorrente_ = codiceRigaCorrente();
    try {
        QueryScad->Close();
        dati_.RiavviaTransazione();
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
        return false;
    }
    // After the reopen, Posiziona puts the cursor back on the remembered row if it is still
    // listed.
    if (!ApriLista()) return false;
    Posiziona(codiceCorrente_);
    return true;
}

// ---------------------------------------------------------------- state

void TScadForm::impostaStato(Stato stato) {
    stato_ = stato;
    const bool consultazione = stato == Consultazione;
    // The grid can be used only in consultation, so the current row cannot change during an
    // insertion or edit.
    GridScad->setEnabled(consultazione);
    const int pagina = consultazione ? 0 : 1;
    // Tab 0 is consultation and tab 1 is the editor; the other tab is disabled, so only the
    // window's buttons switch between them.
    PageControlScad->setTabEnabled(pagina, true);
    PageControlScad->setCurrentIndex(pagina);
    PageControlScad->setTabEnabled(1 - pagina, false);
    aggiornaComandi();
    GridScad->viewport()->update();
}

void TScadForm::mostraPagina(int pagina) {
    // The one list grid goes with the page shown.
    QVBoxLayout *da = pagina == 0 ? layoutRicerche_ : layoutScadenze_;
    QVBoxLayout *a = pagina == 0 ? layoutScadenze_ : layoutRicerche_;
    // The grid is moved only from the layout of the other page, so showing the same page twice
    // leaves it in place.
    if (da->indexOf(GridScad) >= 0) {
        da->removeWidget(GridScad);
        a->addWidget(GridScad, 1);
        GridScad->setVisible(true);
    }
    PageControl->setTabEnabled(pagina, true);
    PageControl->setCurrentIndex(pagina);
    PageControl->setTabEnabled(1 - pagina, false);
    aggiornaComandi();
}

void TScadForm::aggiornaComandi() {
    const bool primaPagina = PageControl->currentIndex() == 0;
    // The consultation commands work only on the first page in consultation; the editor works in
    // both edit states; the criteria work on the second page.
    ScadEdit1Frame->AbilitaControlli(primaPagina && stato_ == Consultazione);
    ScadEdit2Frame->AbilitaControlli(stato_ != Consultazione);
    ScadRicercheFrame->AbilitaControlli(!primaPagina);
    ButtonAnnullaSelezione->setEnabled(stato_ == Consultazione);
}

void TScadForm::mostraSelezione(bool visibile) {
    selezioneAttiva_ = visibile;
    PanelSelezione->setVisible(visibile);
    if (!visibile) EditSelezione->clear();
}

// Locks or unlocks codiceCorrente_, so that code must be set before every call.
bool TScadForm::bloccaRiga(bool blocca) { return scadenze::CheckLockScadenza(dm_, Tipo(), codiceCorrente_, blocca); }

// ---------------------------------------------------------------- operations

void TScadForm::ButtonNuovoClick() {
    if (stato_ != Consultazione) return;
    scadenze::NuovaScadenza nuova;
    try {
        TScadInsForm dialogo(dm_, Tipo(), this);
        if (dialogo.exec() != QDialog::Accepted) return;
        nuova.IdDocumento = dialogo.IdDocumento();
        nuova.DataDocumento = dialogo.DataDocumento();
        nuova.NumeroDocumento = dialogo.NumeroDocumento();
        nuova.LineaDocumento = dialogo.LineaDocumento();
        nuova.NumeroRata = dialogo.NumeroRata();
        // A supplier code is taken only for kinds that are not of clients.
        if (!dati_.Descrizione().clienti) nuova.CodiceFornitore = dialogo.CodiceFornitore();
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
        return;
    }
    // Runs outside the try, because InserisciNuova reports its own errors.
    InserisciNuova(nuova);
}

bool TScadForm::InserisciNuova(const scadenze::NuovaScadenza &nuova) {
    if (stato_ != Consultazione) return false;
    try {
        // The row is written first and its new code kept. If the editor then fails to set up, the
        // row is deleted again.
        codiceCorrente_ = dati_.InserisciScadenza(nuova);
    } catch (const db::DbError &e) {
        messaggi().errore(QStringLiteral("Errore interno durante l'inserimento della nuova scadenza:\r\n") + e.messaggio());
        return false;
    }
    // The new row is not locked: nobody else knows of it yet.
    try {
        ScadEdit2Frame->SettaPerInserimento(codiceCorrente_);
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
        eliminaNuova();
        return false;
    } catch (const Errore &e) {
        messaggi().errore(e.testo());
        eliminaNuova();
        return false;
    }
    impostaStato(Inserimento);
    return true;
}

// Locks the current row, refreshes the list, then checks the cursor is back on the same code. With
// tieniBlocco false the lock is released at once: it only proves nobody else holds the row.
// rifiuta releases the lock only when it is kept.
bool TScadForm::prendiRigaCorrente(bool tieniBlocco) {
    if (listaVuota()) {
        messaggi().avviso(kNessunaScadenza);
        return false;
    }
    codiceCorrente_ = codiceRigaCorrente();
    if (!bloccaRiga(true)) {
        messaggi().avviso(kInUso);
        return false;
    }
    if (!tieniBlocco) bloccaRiga(false);
    const auto rifiuta = [&](bool avvisa) {
        if (tieniBlocco) bloccaRiga(false);
        if (avvisa) messaggi().avviso(kInUso);
        return false;
    };
    // Aggiorna has already reported its error, so no second warning is shown.
    if (!Aggiorna()) return rifiuta(false);
    // Gone since the list was read: it is not replaced by whichever row the
    // cursor lands on after the refresh.
    if (codiceRigaCorrente() != codiceCorrente_) return rifiuta(true);
    return true;
}

void TScadForm::ButtonEliminaClick() {
    if (stato_ != Consultazione) return;
    // Only probed: a row someone is editing is not deleted under them.
    if (!prendiRigaCorrente(false)) return;
    if (!messaggi().domanda(QStringLiteral("Confermare l'eliminazione della scadenza?"))) return;
    // The index is kept so that after the reopen the cursor lands on the same place, which is
    // usually the row that followed.
    const int posizione = GridScad->rigaCorrente();
    try {
        dati_.EliminaScadenza(codiceCorrente_);
    } catch (const db::DbError &e) {
        messaggi().errore(QStringLiteral("Errore interno durante l'eliminazione:\r\n") + e.messaggio());
        return;
    }
    if (ApriLista()) vaiARiga(posizione);
}

void TScadForm::ButtonEditClick() {
    if (stato_ != Consultazione) return;
    // Held until "&Memorizza" or "&Annulla".
    if (!prendiRigaCorrente(true)) return;
    try {
        // The row is read after the refresh done in prendiRigaCorrente, so the editor gets the
        // stored values.
        ScadEdit2Frame->SettaPerEditazione(RigaCorrente());
    } catch (const db::DbError &e) {
        bloccaRiga(false);
        messaggi().errore(e.messaggio());
        return;
    } catch (const Errore &e) {
        bloccaRiga(false);
        messaggi().errore(e.testo());
        return;
    }
    impostaStato(Editazione);
}

void TScadForm::ButtonMemorizzaClick() {
    if (stato_ == Consultazione) return;
    // The editor's update runs on the main transaction: our own lock would
    // make it conflict.
    bloccaRiga(false);
    bool salvato = false;
    try {
        // Memorizza returns true when it saved. An exception is reported and counts as not saved.
        salvato = ScadEdit2Frame->Memorizza(codiceCorrente_, stato_);
    } catch (const Errore &e) {
        messaggi().errore(e.testo());
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
    }
    if (!salvato) {
        // Still editing: the row stays ours until the edit ends.
        if (stato_ == Editazione) bloccaRiga(true);
        return;
    }
    // The list is reopened to show the saved values, and the cursor goes back to the saved row
    // before consultation resumes.
    ApriLista();
    Posiziona(codiceCorrente_);
    impostaStato(Consultazione);
}

void TScadForm::ButtonAnnullaClick() {
    if (stato_ == Consultazione) return;
    bloccaRiga(false);
    // A new row of an insertion is deleted again; an edited row keeps its stored values.
    if (stato_ == Inserimento) eliminaNuova();
    impostaStato(Consultazione);
}

bool TScadForm::eliminaNuova() {
    try {
        dati_.EliminaScadenza(codiceCorrente_);
        return true;
    } catch (const db::DbError &e) {
        // The message gives the code, because after a failed delete the inserted row stays in the
        // table.
        messaggi().errore(QStringLiteral("Errore interno:\r\n") + e.messaggio() +
                          QStringLiteral("\r\n\r\ncancellare manualmente il record con CODICEINTERNO ") + codiceCorrente_);
        return false;
    }
}

void TScadForm::ButtonRicercheClick() {
    if (stato_ != Consultazione) return;
    mostraPagina(1);
    ScadRicercheFrame->EditDataDocumento->setFocus();
}

void TScadForm::ButtonChiudiClick() { close(); }

void TScadForm::ButtonAggiornaClick() {
    if (stato_ != Consultazione) return;
    Aggiorna();
}

void TScadForm::ButtonAttivaSelezClick() {
    // The selection is marked active before the reopen, so ApriLista uses the criteria and shows
    // their summary.
    mostraSelezione(true);
    ApriLista();
}

void TScadForm::ButtonAnnullaSelezClick() {
    if (stato_ != Consultazione) return;
    // The current code is kept so that, once the criteria are cleared and the unfiltered list is
    // open, the cursor returns to the same row.
    if (!listaVuota()) codiceCorrente_ = codiceRigaCorrente();
    ScadRicercheFrame->SvuotaCriteri();
    mostraSelezione(false);
    if (ApriLista()) Posiziona(codiceCorrente_);
}

void TScadForm::ButtonRitornaClick() {
    // With nothing found, the window stays on the criteria page so that they can be changed.
    if (listaVuota()) {
        messaggi().messaggio(QStringLiteral("Nessun record trovato"));
        return;
    }
    mostraPagina(0);
}

void TScadForm::ButtonChiudiRicercheClick() {
    // Leaving the criteria page this way also drops the selection; ButtonAnnullaSelezClick does
    // nothing outside consultation.
    ButtonAnnullaSelezClick();
    mostraPagina(0);
}
