/*
 * Builds and drives the window for the reminder templates: a consultation page showing the grid's
 * current row, an editor page, and a grid over a query of every template. Reading, creating,
 * holding for edit, saving, deleting and restarting the transaction are all passed to dati_. The
 * window itself keeps only the page state stato_ and the ID being edited, idCorrente_.
 * settaggioInterfaccia enables one page and its buttons according to the state. apriLista reopens
 * the query unless a grid search is running, and posiziona or vaiARiga then places the cursor. The
 * data object's Aggiornamento callback points back at Aggiorna until the destructor clears it.
 */
#include "FrasiSegnalazScad.h"

#include "DMQuiralF.h"
#include "Messaggi.h"
#include "RavoGrid.h"
#include "RavoQuery.h"
#include "TabX.h"

#include <DbError.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Auto-default is turned off so a focused button does not become the one that Enter presses.
QPushButton *pulsante(QWidget *padre, const QString &testo, const QString &nome) {
    auto *b = new QPushButton(testo, padre);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

// A length of 0 or less keeps Qt's default maximum: the consultation fields pass 0, while
// EditTitolo and EditDescrizione pass their frasi limits.
QLineEdit *campo(QWidget *padre, const QString &nome, int lunghezza, bool solaLettura) {
    auto *e = new QLineEdit(padre);
    e->setObjectName(nome);
    if (lunghezza > 0) e->setMaxLength(lunghezza);
    e->setReadOnly(solaLettura);
    return e;
}

// Tab moves focus instead of inserting a tab character, so the keyboard can leave the text box.
QPlainTextEdit *memo(QWidget *padre, const QString &nome, bool solaLettura) {
    auto *m = new QPlainTextEdit(padre);
    m->setObjectName(nome);
    m->setReadOnly(solaLettura);
    m->setTabChangesFocus(true);
    return m;
}

} // namespace

TFrasiSegnalazScadForm::TFrasiSegnalazScadForm(TDataModuleQuiralF &dm, QWidget *padre)
    : TFinestraQuiral(dm.TabX(), dm.messaggi(), QStringLiteral("Frasi segnalazioni scadenze"),
                      dm.Situazione(frasi::kSituazioneFinestra), padre),
      dm_(dm), dati_(dm) {
    // The signal connections are made before apriLista, so the first open already fills the
    // consultation fields through AfterOpen.
    resize(900, 640);
    TTabXForm &s = dm.TabX();
    auto *principale = new QVBoxLayout(this);
    principale->setContentsMargins(4, 4, 4, 4);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    principale->addWidget(PageControl);

    // ---- "Consultazione": the current row and the list's commands
    TabConsultazione = new QWidget(PageControl);
    TabConsultazione->setObjectName(QStringLiteral("TabConsultazione"));
    {
        auto *l = new QHBoxLayout(TabConsultazione);
        auto *g = new QGridLayout();
        DBEditID = campo(TabConsultazione, QStringLiteral("DBEditID"), 0, true);
        DBEditTitolo = campo(TabConsultazione, QStringLiteral("DBEditTitolo"), 0, true);
        DBEditDescrizione = campo(TabConsultazione, QStringLiteral("DBEditDescrizione"), 0, true);
        DBMemoTesto = memo(TabConsultazione, QStringLiteral("DBMemoTesto"), true);
        g->addWidget(new QLabel(QStringLiteral("ID"), TabConsultazione), 0, 0);
        g->addWidget(DBEditID, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Titolo"), TabConsultazione), 1, 0);
        g->addWidget(DBEditTitolo, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Descrizione"), TabConsultazione), 2, 0);
        g->addWidget(DBEditDescrizione, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("Testo"), TabConsultazione), 3, 0, Qt::AlignTop);
        g->addWidget(DBMemoTesto, 3, 1);
        l->addLayout(g, 1);
        auto *pulsanti = new QVBoxLayout();
        ButtonNuovo = pulsante(TabConsultazione, QStringLiteral("&Nuovo"), QStringLiteral("ButtonNuovo"));
        ButtonElimina = pulsante(TabConsultazione, QStringLiteral("&Elimina"), QStringLiteral("ButtonElimina"));
        ButtonEdit = pulsante(TabConsultazione, QStringLiteral("Edit &X"), QStringLiteral("ButtonEdit"));
        // This button has no caption, only the reload icon and a tooltip.
        ButtonAggiorna = pulsante(TabConsultazione, QString(), QStringLiteral("ButtonAggiorna"));
        ButtonAggiorna->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
        ButtonAggiorna->setToolTip(QStringLiteral("Aggiorna"));
        ButtonChiudi = pulsante(TabConsultazione, QStringLiteral("&Chiudi"), QStringLiteral("ButtonChiudi"));
        // ButtonChiudi is added after the stretch so it sits apart at the bottom;
        // settaggioInterfaccia enables and disables it with these four.
        for (QPushButton *b : {ButtonNuovo, ButtonElimina, ButtonEdit, ButtonAggiorna}) pulsanti->addWidget(b);
        pulsanti->addStretch();
        pulsanti->addWidget(ButtonChiudi);
        l->addLayout(pulsanti);
    }

    // ---- "Inserimento": the editor
    TabInserimento = new QWidget(PageControl);
    TabInserimento->setObjectName(QStringLiteral("TabInserimento"));
    {
        auto *l = new QHBoxLayout(TabInserimento);
        auto *g = new QGridLayout();
        EditID = campo(TabInserimento, QStringLiteral("EditID"), 0, true);
        ButtonTitolo = pulsante(TabInserimento, QStringLiteral("Titolo"), QStringLiteral("ButtonTitolo"));
        EditTitolo = campo(TabInserimento, QStringLiteral("EditTitolo"), frasi::kLunghezzaTitolo, false);
        ButtonDescrizione = pulsante(TabInserimento, QStringLiteral("Descrizione"), QStringLiteral("ButtonDescrizione"));
        EditDescrizione = campo(TabInserimento, QStringLiteral("EditDescrizione"), frasi::kLunghezzaDescrizione, false);
        ButtonTesto = pulsante(TabInserimento, QStringLiteral("Testo"), QStringLiteral("ButtonTesto"));
        MemoTesto = memo(TabInserimento, QStringLiteral("MemoTesto"), false);
        ButtonAiuto = pulsante(TabInserimento, QStringLiteral("?"), QStringLiteral("ButtonAiuto"));
        g->addWidget(new QLabel(QStringLiteral("ID"), TabInserimento), 0, 0);
        g->addWidget(EditID, 0, 1);
        g->addWidget(ButtonTitolo, 1, 0);
        g->addWidget(EditTitolo, 1, 1);
        g->addWidget(ButtonDescrizione, 2, 0);
        g->addWidget(EditDescrizione, 2, 1);
        auto *colonnaTesto = new QVBoxLayout();
        colonnaTesto->addWidget(ButtonTesto);
        colonnaTesto->addWidget(ButtonAiuto);
        colonnaTesto->addStretch();
        g->addLayout(colonnaTesto, 3, 0);
        g->addWidget(MemoTesto, 3, 1);
        l->addLayout(g, 1);
        auto *pulsanti = new QVBoxLayout();
        ButtonMemorizza = pulsante(TabInserimento, QStringLiteral("&Memorizza"), QStringLiteral("ButtonMemorizza"));
        ButtonAnnulla = pulsante(TabInserimento, QStringLiteral("&Annulla"), QStringLiteral("ButtonAnnulla"));
        pulsanti->addWidget(ButtonMemorizza);
        pulsanti->addWidget(ButtonAnnulla);
        pulsanti->addStretch();
        l->addLayout(pulsanti);
    }
    // The tab order matters: index 0 is consultation and index 1 the editor, which
    // settaggioInterfaccia computes as 1 - pagina.
    PageControl->addTab(TabConsultazione, QStringLiteral("Consultazione"));
    PageControl->addTab(TabInserimento, QStringLiteral("Inserimento"));

    // ---- the grid of every template
    QueryFrasi = new TRavoQuery(s.IBDatabase1, s.IBTransaction1, this);
    QueryFrasi->setObjectName(QStringLiteral("QueryFrasi"));
    GridFrasi = new TRavoGrid(this);
    GridFrasi->setObjectName(QStringLiteral("GridFrasi"));
    GridFrasi->CodiceProgetto = dm.CodiceProgetto;
    GridFrasi->Utente = s.NumUtente;
    GridFrasi->setSituazione(dm.Situazione(frasi::kSituazioneGriglia));
    GridFrasi->NomeTabella = QStringLiteral("FRASISEGNALAZSCAD");
    GridFrasi->TabellaPiccola = true;
    GridFrasi->RicercaAbilitata = true;
    GridFrasi->DirectoryInstallazione = s.GetV(QStringLiteral("BinDir"));
    GridFrasi->NomeDitta = s.GetDitta();
    GridFrasi->setMessaggi(&messaggi());
    // Declares the four columns the grid shows, each with its caption.
    GridFrasi->AspettoProgetto = {{QStringLiteral("ID"), QStringLiteral("ID"), 6},
                                  {QStringLiteral("TITOLO"), QStringLiteral("Titolo"), 12},
                                  {QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"), 40},
                                  {QStringLiteral("TESTO"), QStringLiteral("Testo"), 80}};
    GridFrasi->SetSorgenteDati(QueryFrasi);
    principale->addWidget(GridFrasi, 1);

    // ---- wiring
    connect(ButtonNuovo, &QPushButton::clicked, this, &TFrasiSegnalazScadForm::ButtonNuovoClick);
    connect(ButtonElimina, &QPushButton::clicked, this, &TFrasiSegnalazScadForm::ButtonEliminaClick);
    connect(ButtonEdit, &QPushButton::clicked, this, &TFrasiSegnalazScadForm::ButtonEditClick);
    connect(ButtonAggiorna, &QPushButton::clicked, this, &TFrasiSegnalazScadForm::ButtonAggiornaClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QWidget::close);
    connect(ButtonMemorizza, &QPushButton::clicked, this, &TFrasiSegnalazScadForm::ButtonMemorizzaClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &TFrasiSegnalazScadForm::ButtonAnnullaClick);
    connect(ButtonAiuto, &QPushButton::clicked, this, &TFrasiSegnalazScadForm::ButtonAiutoClick);
    // These three buttons only move focus to their field; using the field as context ties each
    // connection's lifetime to that field.
    connect(ButtonTitolo, &QPushButton::clicked, EditTitolo, [this] { EditTitolo->setFocus(); });
    connect(ButtonDescrizione, &QPushButton::clicked, EditDescrizione, [this] { EditDescrizione->setFocus(); });
    connect(ButtonTesto, &QPushButton::clicked, MemoTesto, [this] { MemoTesto->setFocus(); });

    // The grid's own searches compose their statement: the window leaves it
    // alone between the two notifications.
    connect(GridFrasi, &TRavoGrid::OnInizioRicerca, this, [this] { ricercaGriglia_ = true; });
    connect(GridFrasi, &TRavoGrid::OnFineRicerca, this, [this] {
        ricercaGriglia_ = false;
        mostraSelezionata();
    });
    connect(QueryFrasi, &TRavoQuery::AfterOpen, this, [this] {
        // After an open that has rows but no current row, the cursor goes to row 0 so the
        // consultation fields show something.
        if (!listaVuota() && GridFrasi->rigaCorrente() < 0) GridFrasi->setRigaCorrente(0);
        mostraSelezionata();
    });
    // After a close, listaVuota is true, so mostraSelezionata blanks the fields.
    connect(QueryFrasi, &TRavoQuery::AfterClose, this, &TFrasiSegnalazScadForm::mostraSelezionata);
    connect(GridFrasi->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrasiSegnalazScadForm::mostraSelezionata);

    // The data object calls back into Aggiorna through this callback; the destructor clears it
    // before dati_ is torn down.
    dati_.Aggiornamento = [this] { Aggiorna(); };

    // The consultation state is set before the list opens, so the grid and the list buttons start
    // enabled.
    settaggioInterfaccia(StatoFrasi::Consultazione);
    apriLista();
    completaCostruzione();
}

TFrasiSegnalazScadForm::~TFrasiSegnalazScadForm() {
    // Disconnecting first keeps signals emitted during teardown from reaching a window that is
    // being destroyed.
    QueryFrasi->disconnect(this);
    GridFrasi->disconnect(this);
    GridFrasi->selectionModel()->disconnect(this);
    // Cleared before Annulla, so nothing dati_ does from here on can call Aggiorna.
    dati_.Aggiornamento = nullptr;
    // A window torn down in the editor leaves the template free, and a new
    // one that was never saved does not stay behind.
    if (stato_ != StatoFrasi::Consultazione) dati_.Annulla(idCorrente_, stato_);
}

// ---------------------------------------------------------------- list

bool TFrasiSegnalazScadForm::listaVuota() const { return !QueryFrasi->Active() || QueryFrasi->RigheLette() == 0; }

// Nothing is returned when the query is closed or empty, when there is no current row, or when the
// row's ID is null; for example, current row 2 with ID 17 gives 17.
std::optional<qint64> TFrasiSegnalazScadForm::IDSelezionato() const {
    if (listaVuota()) return std::nullopt;
    const int riga = GridFrasi->rigaCorrente();
    if (riga < 0) return std::nullopt;
    const QVariant id = QueryFrasi->Valore(riga, QStringLiteral("ID"));
    if (!id.isValid() || id.isNull()) return std::nullopt;
    return id.toLongLong();
}

// A row of -1 gives empty text for all four fields; this runs after open, close, grid search and
// every change of current row.
void TFrasiSegnalazScadForm::mostraSelezionata() {
    const int riga = listaVuota() ? -1 : GridFrasi->rigaCorrente();
    const auto testo = [&](const char *colonna) {
        return riga < 0 ? QString() : QueryFrasi->Valore(riga, QString::fromLatin1(colonna)).toString();
    };
    DBEditID->setText(testo("ID"));
    DBEditTitolo->setText(testo("TITOLO"));
    DBEditDescrizione->setText(testo("DESCRIZIONE"));
    DBMemoTesto->setPlainText(testo("TESTO"));
}

bool TFrasiSegnalazScadForm::apriLista() {
    // During a grid search the query is left as is and only its open state is reported.
    if (ricercaGriglia_) return QueryFrasi->Active();
    const db::Istruzione elenco = frasi::IstruzioneElenco();
    try {
        QueryFrasi->Close();
        QueryFrasi->SQL = elenco;
        // The grid's initial statement is reset to the full list too, so its later searches start
        // from every template.
        GridFrasi->SetIstruzioneIniziale(elenco);
        QueryFrasi->Open();
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
        return false;
    }
    return true;
}

// Searches the ID column for the ID's text; if it is not found, the cursor is left where it was
// and false is returned.
bool TFrasiSegnalazScadForm::posiziona(qint64 id) {
    if (listaVuota()) return false;
    const int riga = QueryFrasi->Trova({QStringLiteral("ID")}, {QString::number(id)});
    if (riga < 0) return false;
    GridFrasi->setRigaCorrente(riga);
    return true;
}

void TFrasiSegnalazScadForm::vaiARiga(int riga) {
    if (listaVuota()) return;
    while (riga >= QueryFrasi->RigheLette() && !QueryFrasi->FineRisultato()) QueryFrasi->fetchMore({});
    GridFrasi->setRigaCorrente(qBound(0, riga, QueryFrasi->RigheLette() - 1));
}

bool TFrasiSegnalazScadForm::Aggiorna() {
    // The ID is taken before the close, because after it IDSelezionato gives nothing.
    const auto id = IDSelezionato();
    try {
        QueryFrasi->Close();
        dati_.RiavviaTransazione();
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
        return false;
    }
    if (!apriLista()) return false;
    // If the template has gone, posiziona fails and the cursor stays on the row AfterOpen chose.
    if (id) posiziona(*id);
    return true;
}

// ---------------------------------------------------------------- state

void TFrasiSegnalazScadForm::settaggioInterfaccia(StatoFrasi stato) {
    stato_ = stato;
    // Both Inserimento and Editazione map to the editor page. The target tab is enabled before it
    // is made current, and only then is the other tab disabled.
    const int pagina = stato == StatoFrasi::Consultazione ? 0 : 1;
    PageControl->setTabEnabled(pagina, true);
    PageControl->setCurrentIndex(pagina);
    PageControl->setTabEnabled(1 - pagina, false);
    GridFrasi->setEnabled(pagina == 0);
    for (QPushButton *b : {ButtonNuovo, ButtonElimina, ButtonEdit, ButtonAggiorna, ButtonChiudi}) b->setEnabled(pagina == 0);
    ButtonMemorizza->setEnabled(pagina == 1);
    ButtonAnnulla->setEnabled(pagina == 1);
    // The viewport is repainted so the grid's enabled look changes at once.
    GridFrasi->viewport()->update();
}

void TFrasiSegnalazScadForm::riempiEditor(const FraseSegnalazScad &f) {
    EditID->setText(QString::number(f.ID));
    EditTitolo->setText(f.TITOLO);
    EditDescrizione->setText(f.DESCRIZIONE);
    MemoTesto->setPlainText(f.TESTO);
}

// ---------------------------------------------------------------- operations

void TFrasiSegnalazScadForm::ButtonNuovoClick() {
    // Ignored outside consultation. A failed Nuovo leaves the window unchanged; otherwise the new
    // ID goes into an empty editor under Inserimento, the state that Annulla and the destructor
    // pass on for the unsaved template.
    if (stato_ != StatoFrasi::Consultazione) return;
    const auto id = dati_.Nuovo();
    if (!id) return;
    idCorrente_ = *id;
    riempiEditor(FraseSegnalazScad{*id, {}, {}, {}});
    settaggioInterfaccia(StatoFrasi::Inserimento);
    EditTitolo->setFocus();
}

void TFrasiSegnalazScadForm::ButtonEditClick() {
    if (stato_ != StatoFrasi::Consultazione) return;
    const auto id = IDSelezionato();
    // Held until "&Memorizza" or "&Annulla"; the list is refreshed.
    if (!dati_.Modifica(id)) return;
    std::optional<FraseSegnalazScad> f;
    try {
        f = dati_.Leggi(*id);
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
    }
    // A read error has already been shown, and a missing row gives nothing. In both cases the hold
    // from Modifica is released and the window stays in consultation.
    if (!f) {
        dati_.Annulla(*id, StatoFrasi::Editazione);
        return;
    }
    idCorrente_ = *id;
    posiziona(*id);
    riempiEditor(*f);
    settaggioInterfaccia(StatoFrasi::Editazione);
    EditTitolo->setFocus();
}

void TFrasiSegnalazScadForm::ButtonMemorizzaClick() {
    if (stato_ == StatoFrasi::Consultazione) return;
    // The field being typed in is taken as it stands.
    focusNextChild();
    const FraseSegnalazScad f{idCorrente_, EditTitolo->text(), EditDescrizione->text(), MemoTesto->toPlainText()};
    // On a refusal the editor stays open, and focus goes to the field dati_ names in CampoErrato.
    if (!dati_.Memorizza(idCorrente_, f)) {
        switch (dati_.CampoErrato) {
        case CampoFrase::Titolo: EditTitolo->setFocus(); break;
        case CampoFrase::Descrizione: EditDescrizione->setFocus(); break;
        case CampoFrase::Testo: MemoTesto->setFocus(); break;
        case CampoFrase::Nessuno: break;
        }
        return;
    }
    // After saving, the list is reopened and the cursor is put on the saved template.
    settaggioInterfaccia(StatoFrasi::Consultazione);
    apriLista();
    posiziona(idCorrente_);
}

void TFrasiSegnalazScadForm::ButtonAnnullaClick() {
    if (stato_ == StatoFrasi::Consultazione) return;
    // The state is copied because settaggioInterfaccia overwrites stato_.
    const StatoFrasi stato = stato_;
    dati_.Annulla(idCorrente_, stato);
    settaggioInterfaccia(StatoFrasi::Consultazione);
    // After an insertion is cancelled, the list is reopened; after an edit is cancelled, the
    // fields are simply reloaded from the current row.
    if (stato == StatoFrasi::Inserimento) apriLista();
    else mostraSelezionata();
}

void TFrasiSegnalazScadForm::ButtonEliminaClick() {
    if (stato_ != StatoFrasi::Consultazione) return;
    // The row index is kept before deleting, so the cursor moves to the same position, which is
    // the following template, or the last one if the deleted template was last.
    const int riga = GridFrasi->rigaCorrente();
    if (!dati_.Elimina(IDSelezionato())) return;
    if (apriLista()) vaiARiga(riga);
}

void TFrasiSegnalazScadForm::ButtonAggiornaClick() {
    if (stato_ != StatoFrasi::Consultazione) return;
    Aggiorna();
}

// Shows the fixed help text for the template editor.
void TFrasiSegnalazScadForm::ButtonAiutoClick() { messaggi().informazione(frasi::kAiutoTesto); }
