/*
 * Hosts a session over the installments of an interrogation in two tabs: Consultazione holds the
 * list frame and its commands, Inserimento the editor of one installment. The page owns the
 * TSessioneEditaScad; the grid and its query arrive later through CollegaGriglia, and riapri fills
 * the query with the session's statement and puts the cursor back on an installment by
 * CODICEINTERNO. modo_ is 0 in the list and 2 in the editor, and the list commands return at once
 * unless it is 0. SettaPagina and CambioModo are optional callbacks, called only when set.
 */
#include "PaginaSessione.h"

#include "ColoriSessione.h"
#include "Comunicazione.h"
#include "DMQuiralF.h"
#include "EdBanc.h"
#include "EditaScadEdit1.h"
#include "EditaScadEdit2.h"
#include "Errore.h"
#include "InsDataGiroEffettiBanca.h"
#include "MarcheSessione.h"
#include "Messaggi.h"
#include "ProponiNsBanc.h"
#include "Raggrupp.h"
#include "RaggTutto.h"
#include "RavoGrid.h"
#include "RavoQuery.h"
#include "ScadDati.h"
#include "TabX.h"

#include <DbError.h>

#include <QDialog>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// Commands are wired only where mode and side allow: editing, marking one installment, grouping
// and the bank commands need a non-history session, while giro effetti and the unpaid marks also
// need the customer side, tipo 0.
TPaginaSessione::TPaginaSessione(TDataModuleQuiralF &dm, int tipo, bool storico, QWidget *padre)
    : QWidget(padre), dm_(dm), sessione_(std::make_unique<TSessioneEditaScad>(dm, tipo, storico)) {
    PageControlEditaScad = new QTabWidget(this);
    PageControlEditaScad->setObjectName(QStringLiteral("PageControlEditaScad"));
    TabConsultazione = new QWidget(PageControlEditaScad);
    TabInserimento = new QWidget(PageControlEditaScad);
    EditaScadEdit1Frame = new TEditaScadEdit1Frame(TabConsultazione);
    EditaScadEdit2Frame = new TEditaScadEdit2Frame(TabInserimento);
    (new QVBoxLayout(TabConsultazione))->addWidget(EditaScadEdit1Frame);
    (new QVBoxLayout(TabInserimento))->addWidget(EditaScadEdit2Frame);
    PageControlEditaScad->addTab(TabConsultazione, QStringLiteral("Consultazione"));
    PageControlEditaScad->addTab(TabInserimento, QStringLiteral("Inserimento"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControlEditaScad);

    EditaScadEdit1Frame->Inizializza(tipo, storico);
    EditaScadEdit2Frame->Inizializza(*sessione_);
    if (!storico) EditaScadEdit1Frame->Collega(ComandoSessione::Edit, [this] { ButtonEditClick(); });
    EditaScadEdit1Frame->Collega(ComandoSessione::Chiudi, [this] { ButtonChiudiClick(); });
    if (tipo == 0)
        EditaScadEdit1Frame->Collega(ComandoSessione::GiroEffetti, [this] {
            // The list is reloaded only when the bank transfer reports true.
            if (GiroEffettiBanca(*sessione_, window())) Ricarica();
        });
    EditaScadEdit1Frame->Collega(ComandoSessione::SegnaTuttoEmRich, [this] { ButtonSegnaTuttoEmRichClick(); });
    EditaScadEdit1Frame->Collega(ComandoSessione::SegnaTuttoPagato, [this] { ButtonSegnaTuttoPagatoClick(); });
    if (!storico) {
        EditaScadEdit1Frame->Collega(ComandoSessione::SegnaScadPagata, [this] { ButtonSegnaScadPagataClick(); });
        EditaScadEdit1Frame->Collega(ComandoSessione::Raggruppa, [this] { ButtonRaggruppaClick(); });
        EditaScadEdit1Frame->Collega(ComandoSessione::EditaBanche, [this] { ButtonEditaBancheClick(); });
        EditaScadEdit1Frame->Collega(ComandoSessione::ProponiNsBanca, [this] { ButtonProponiNsBancaClick(); });
        EditaScadEdit1Frame->Collega(ComandoSessione::RaggruppaTutto, [this] { ButtonRaggruppaTuttoClick(); });
        if (tipo == 0) {
            EditaScadEdit1Frame->Collega(ComandoSessione::SegnaInsoluto, [this] { ButtonSegnaInsolutoClick(); });
            EditaScadEdit1Frame->Collega(ComandoSessione::SegnaPagInsoluto, [this] { ButtonSegnaPagInsolutoClick(); });
        }
    }
    connect(EditaScadEdit2Frame->ButtonMemorizza, &QPushButton::clicked, this, &TPaginaSessione::ButtonMemorizzaClick);
    connect(EditaScadEdit2Frame->ButtonAnnulla, &QPushButton::clicked, this, &TPaginaSessione::ButtonAnnullaClick);

    // In history mode this single-shot timer is restarted on every row change, so quick scrolling
    // reads the states only of the row where the cursor stops, 200 ms later.
    TimerStatiCorrenti = new QTimer(this);
    TimerStatiCorrenti->setSingleShot(true);
    TimerStatiCorrenti->setInterval(200);
    connect(TimerStatiCorrenti, &QTimer::timeout, this, [this] {
        const auto codice = codiceCorrente();
        // No linked query or no code on the row: nothing to read.
        if (!codice) return;
        try {
            EditaScadEdit1Frame->MostraStatiCorrenti(sessione_->LeggiStatiCorrenti(*codice));
        } catch (const db::DbError &e) {
            dm_.messaggi().errore(QStringLiteral("Errore interno durante la lettura dei dati:\r\n") + e.messaggio());
        }
    });
    // Opens in list mode; the grid is not linked yet, so only the tabs and frames are set.
    EditaScad_SettaggioInterfaccia(0);
}

TPaginaSessione::~TPaginaSessione() = default;

void TPaginaSessione::Ricarica() {
    // The main transaction starts again; the grid comes back on its row.
    const auto posizione = codiceCorrente();
    if (SettaPagina) SettaPagina(1);
    riapri(posizione);
}

void TPaginaSessione::CollegaGriglia(TRavoGrid *griglia, TRavoQuery *query) {
    griglia_ = griglia;
    query_ = query;
    // The delegate is owned by the grid and colours its rows from the query.
    griglia_->setItemDelegate(new TColoriSessioneDelegate(*query_, griglia_));
    // NRIGA is indexed with the session code: the grid may sort by it.
    QStringList indicizzati = griglia_->CampiIndicizzati.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (!indicizzati.contains(QStringLiteral("NRIGA"), Qt::CaseInsensitive))
        griglia_->CampiIndicizzati = (indicizzati << QStringLiteral("NRIGA")).join(QLatin1Char(';'));
}

std::optional<qint64> TPaginaSessione::codiceCorrente() const {
    // nullopt when no grid or query is linked, the query is closed, or the row's CODICEINTERNO is
    // NULL.
    if (!griglia_ || !query_ || !query_->Active()) return std::nullopt;
    const QVariant v = query_->Valore(griglia_->rigaCorrente(), QStringLiteral("CODICEINTERNO"));
    if (v.isNull()) return std::nullopt;
    return v.toLongLong();
}

void TPaginaSessione::seguiRigaCorrente() {
    // Only history mode reads states when the row changes.
    if (!sessione_->Storico() || !griglia_) return;
    // The same selection model is already connected; connecting again would start the timer twice
    // per move.
    if (selezione_ == griglia_->selectionModel()) return;
    // Any earlier model is disconnected from this page first, so only the grid's current model
    // drives the timer.
    if (selezione_) disconnect(selezione_, nullptr, this, nullptr);
    selezione_ = griglia_->selectionModel();
    if (selezione_)
        connect(selezione_, &QItemSelectionModel::currentRowChanged, this, [this] { TimerStatiCorrenti->start(); });
}

// The grid's query on the session's rows again, the cursor on an
// installment (or on the first row).
void TPaginaSessione::riapri(std::optional<qint64> posizionaSu) {
    if (!query_) return;
    // The statement is replaced on a closed query; on a failed open the message is shown and the
    // query stays closed, with the cursor and timer untouched.
    query_->Close();
    query_->SQL = sessione_->IstruzioneGriglia();
    try {
        query_->Open();
    } catch (const db::DbError &e) {
        dm_.messaggi().errore(QStringLiteral("Errore interno durante la lettura dei dati:\r\n") + e.messaggio());
        return;
    }
    // The session lists its rows in the interrogation's order: a user who
    // never sorted the session grid gets it sorted by NRIGA (and keeps
    // that, as every sort of the grid is kept).
    if (griglia_ && griglia_->ordinamento().colonne().empty())
        griglia_->OrdinaPerColonna(query_->IndiceCampo(QStringLiteral("NRIGA")), false);
    if (griglia_) {
        // Trova gives -1 when the code is not found, for example an installment no longer listed,
        // and the cursor then goes to row 0.
        const int riga = posizionaSu ? query_->Trova({QStringLiteral("CODICEINTERNO")}, {QString::number(*posizionaSu)}) : 0;
        griglia_->setRigaCorrente(riga < 0 ? 0 : riga);
    }
    // Checked after each reopen, so the timer follows whatever selection model the grid now has.
    seguiRigaCorrente();
    // In history mode the states of the new current row are read after the usual pause.
    if (sessione_->Storico()) TimerStatiCorrenti->start();
}

bool TPaginaSessione::EditaScadenze(std::optional<qint64> idInterrogazione) {
    bool aperta = false;
    {
        // The braces end the progress object's life once Apri returns, before the caption and the
        // page change.
        AvanzamentoComunicazione avanzamento(window(), dm_.TabX().Installazione());
        aperta = sessione_->Apri(idInterrogazione, avanzamento);
    }
    // Both steps follow only a session that opened.
    if (aperta) EditaScadEdit1Frame->SettaDidascaliaContabilizza(sessione_->GiroCassaEffetti);
    if (aperta && SettaPagina) SettaPagina(1);
    return aperta;
}

void TPaginaSessione::AllaPaginaSessione() {
    // The list is refilled before the total is read; a failed total read still leaves the list
    // shown and list mode restored.
    riapri(std::nullopt);
    try {
        EditaScadEdit1Frame->SettaTotScadenze(sessione_->TotaleScadenze());
    } catch (const db::DbError &e) {
        dm_.messaggi().errore(QStringLiteral("Errore interno durante la lettura dei dati:\r\n") + e.messaggio());
    }
    EditaScad_SettaggioInterfaccia(0);
}

void TPaginaSessione::EditaScad_SettaggioInterfaccia(int modo) {
    // Any value other than 2 means list mode 0.
    modo_ = modo == 2 ? 2 : 0;
    const bool lista = modo_ == 0;
    if (griglia_) griglia_->setEnabled(lista);
    // The target tab is enabled before it becomes current and the other is disabled only
    // afterwards, so the tab being disabled is never the one shown.
    PageControlEditaScad->setTabEnabled(lista ? 0 : 1, true);
    PageControlEditaScad->setCurrentIndex(lista ? 0 : 1);
    PageControlEditaScad->setTabEnabled(lista ? 1 : 0, false);
    // The two frames' commands switch opposite ways: the list commands in mode 0, Memorizza,
    // Annulla and the searches in mode 2.
    EditaScadEdit1Frame->AbilitaControlli(lista);
    EditaScadEdit2Frame->AbilitaControlli(!lista);
    if (CambioModo) CambioModo(modo_);
}

void TPaginaSessione::ButtonEditClick() {
    if (sessione_->Storico()) return;
    const auto codice = codiceCorrente();
    if (!codice) {
        dm_.messaggi().avviso(QStringLiteral("Nessuna scadenza selezionata"));
        return;
    }
    // Kept for the save, which writes to this installment and reopens the list on it.
    codiceInEditazione_ = *codice;
    EditaScadEdit2Frame->SettaPerEditazione(scadenze::RigaDaQuery(*query_, griglia_->rigaCorrente()));
    EditaScad_SettaggioInterfaccia(2);
}

bool TPaginaSessione::EditaScad_Memorizzazione() {
    bool salvata = false;
    try {
        // An Errore from the save is shown and the editor stays open with the typed values; a
        // plain false also stays in the editor.
        salvata = EditaScadEdit2Frame->Memorizza(codiceInEditazione_);
    } catch (const Errore &e) {
        dm_.messaggi().errore(e.testo());
        return false;
    }
    if (!salvata) return false;
    // The installments stay locked: only the list is read again.
    riapri(codiceInEditazione_);
    EditaScad_SettaggioInterfaccia(0);
    return true;
}

void TPaginaSessione::ButtonMemorizzaClick() { EditaScad_Memorizzazione(); }

void TPaginaSessione::ButtonAnnullaClick() { EditaScad_SettaggioInterfaccia(0); }

void TPaginaSessione::ButtonChiudiClick() {
    if (modo_ != 0) return;
    // A refused close leaves the page and its query as they are.
    if (!sessione_->Chiudi()) return;
    if (query_) query_->Close();
    if (SettaPagina) SettaPagina(0);
}

void TPaginaSessione::ButtonSegnaTuttoEmRichClick() {
    if (modo_ != 0) return;
    if (TMarcheSessione(*sessione_).SegnaTuttoRichiesta()) riapri(codiceCorrente());
}

void TPaginaSessione::ButtonSegnaTuttoPagatoClick() {
    if (modo_ != 0) return;
    if (TMarcheSessione(*sessione_).SegnaTuttoPagato()) riapri(codiceCorrente());
}

void TPaginaSessione::segna(int marca) {
    if (modo_ != 0) return;
    // The int is turned back into the mark; the callback cancels any search active on the grid.
    const auto esito = TMarcheSessione(*sessione_).Segna(static_cast<TMarcheSessione::Marca>(marca), codiceCorrente(),
                                                         [this] {
                                                             if (griglia_) griglia_->AnnullaRicerca();
                                                         });
    // Written: the list is reopened on the row the marking names, which can differ from the row it
    // started on.
    if (esito.scritto) {
        riapri(esito.posizione);
    } else if (esito.posizione && griglia_ && query_) {
        // Redirected to a head that then refused the mark: the cursor
        // stays on the head, as the question promised.
        const int riga = query_->Trova({QStringLiteral("CODICEINTERNO")}, {QString::number(*esito.posizione)});
        if (riga >= 0) griglia_->setRigaCorrente(riga);
    }
}

void TPaginaSessione::ButtonSegnaScadPagataClick() { segna(static_cast<int>(TMarcheSessione::Marca::Pagata)); }

void TPaginaSessione::ButtonSegnaInsolutoClick() { segna(static_cast<int>(TMarcheSessione::Marca::Insoluto)); }

void TPaginaSessione::ButtonSegnaPagInsolutoClick() { segna(static_cast<int>(TMarcheSessione::Marca::PagInsoluto)); }

void TPaginaSessione::ButtonRaggruppaClick() {
    if (modo_ != 0 || sessione_->Storico()) return;
    TRaggruppForm f(*sessione_, window());
    try {
        // A false Prepara means there is nothing to group here, and the dialog is not shown.
        if (!f.Prepara(codiceCorrente())) return;
    } catch (const db::DbError &e) {
        dm_.messaggi().errore(QStringLiteral("Errore interno durante la lettura dei dati:\r\n") + e.messaggio());
        return;
    }
    if (f.exec() != QDialog::Accepted) return;
    if (griglia_) griglia_->AnnullaRicerca();
    // The list is reopened on the installment Capogruppo returns.
    riapri(f.Capogruppo());
}

void TPaginaSessione::ButtonRaggruppaTuttoClick() {
    // Not while an installment is in the editor: its save would write back
    // the grouping flags it showed before the groups were made.
    if (modo_ != 0 || sessione_->Storico()) return;
    TRaggTuttoForm f(*sessione_, window());
    try {
        if (!f.CaricaAnteprima(sessione_->CodiceSessione(), sessione_->Tipo())) {
            dm_.messaggi().avviso(QStringLiteral("Non è stata individuata nessuna scadenza raggruppabile"));
            return;
        }
    } catch (const db::DbError &e) {
        dm_.messaggi().errore(QStringLiteral("Errore interno durante la lettura dei dati:\r\n") + e.messaggio());
        return;
    }
    if (f.exec() != QDialog::Accepted) return;
    riapri(codiceCorrente());
}

void TPaginaSessione::ButtonEditaBancheClick() {
    // Not while an installment is in the editor: its save would write back
    // the bank of ours it showed, and its commit would keep the window's
    // pending assignments whatever the window's answer.
    if (modo_ != 0 || sessione_->Storico()) return;
    const auto corrente = codiceCorrente();
    TEdBancForm f(*sessione_, window());
    // The list is reopened on the same row whatever the dialog's answer.
    f.exec();
    riapri(corrente);
}

void TPaginaSessione::ButtonProponiNsBancaClick() {
    if (modo_ != 0 || sessione_->Storico()) return;
    TProponiNsBancForm f(*sessione_, window());
    // Only an accepted proposal reloads the list.
    if (f.exec() == QDialog::Accepted) riapri(codiceCorrente());
}
