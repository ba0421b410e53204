/*
 * Builds and runs the reminder-mail dialog: a grid previews the installments of an interrogation's
 * statement, beside the operation title, the profile code and a read-only preview of that profile.
 * The constructor starts a read transaction of the dialog's own and opens the query on it. The
 * destructor closes the query and then commits that transaction. Typing a profile code clears the
 * preview and restarts a 200 ms single-shot timer, and the profile is read only when the timer
 * fires, so a burst of keystrokes costs one lookup. Generation is left to the data object: on
 * failure the field it flags takes focus, and on success the contact module opens on the returned
 * list.
 */
#include "MailScadCli.h"

#include "Aspetto.h"
#include "Comunicazione.h"
#include "DMQuiralF.h"
#include "Interrogazione.h"
#include "Messaggi.h"
#include "RavoQuery.h"
#include "TabX.h"

#include <DbError.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Auto-default is turned off so that a button taking focus does not become the one that Enter
// presses in the dialog.
QPushButton *pulsante(QWidget *padre, const QString &testo, const QString &nome) {
    auto *b = new QPushButton(testo, padre);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

QLineEdit *campo(QWidget *padre, const QString &nome, bool solaLettura) {
    auto *e = new QLineEdit(padre);
    e->setObjectName(nome);
    e->setReadOnly(solaLettura);
    return e;
}

} // namespace

TMailScadCliForm::TMailScadCliForm(TDataModuleQuiralF &dm, db::Istruzione rate, QWidget *padre)
    : QDialog(padre), dm_(dm), dati_(dm, std::move(rate)) {
    // TabX supplies the user name, company, installation, database and user number used throughout
    // the dialog.
    TTabXForm &s = dm.TabX();
    setWindowTitle(QStringLiteral("Segnalazioni mail - Utente: ") + s.GetNomeUser() + QStringLiteral(" - Ditta: ") + s.GetDitta());
    ImpostaIconaModulo(this, s.Installazione());
    resize(1000, 640);

    auto *principale = new QVBoxLayout(this);
    auto *g = new QGridLayout();
    ButtonTitoloOperazione = pulsante(this, QStringLiteral("Titolo operaz."), QStringLiteral("ButtonTitoloOperazione"));
    EditTitoloOperazione = campo(this, QStringLiteral("EditTitoloOperazione"), false);
    EditTitoloOperazione->setMaxLength(segnalazioni::kLunghezzaTitoloOperazione);
    ButtonProfilo = pulsante(this, QStringLiteral("&Profilo segnalaz."), QStringLiteral("ButtonProfilo"));
    EditProfilo = campo(this, QStringLiteral("EditProfilo"), false);
    EditProfilo->setMaximumWidth(100);
    DBEditTitolo = campo(this, QStringLiteral("DBEditTitolo"), true);
    DBEditDescrizione = campo(this, QStringLiteral("DBEditDescrizione"), true);
    DBMemoTesto = new QPlainTextEdit(this);
    DBMemoTesto->setObjectName(QStringLiteral("DBMemoTesto"));
    DBMemoTesto->setReadOnly(true);
    DBMemoTesto->setMaximumHeight(110);
    g->addWidget(ButtonTitoloOperazione, 0, 0);
    // Row 0 holds the title, spanning columns 1 to 3; row 1 holds the profile code with its title
    // and description; row 2 holds the memo under them; column 3 takes the spare width.
    g->addWidget(EditTitoloOperazione, 0, 1, 1, 3);
    g->addWidget(ButtonProfilo, 1, 0);
    g->addWidget(EditProfilo, 1, 1);
    g->addWidget(DBEditTitolo, 1, 2);
    g->addWidget(DBEditDescrizione, 1, 3);
    g->addWidget(DBMemoTesto, 2, 1, 1, 3);
    g->setColumnStretch(3, 1);
    principale->addLayout(g);

    // The preview: the interrogation's installments, on a transaction of
    // the window's own that stays open while the window is.
    transazione_ = std::make_unique<db::Transaction>(s.IBDatabase1, db::kMascheraLettura);
    QueryScad = new TRavoQuery(s.IBDatabase1, *transazione_, this);
    QueryScad->setObjectName(QStringLiteral("QueryScad"));
    // The statement moved into dati_ in the initializer list is the one the grid runs.
    QueryScad->SQL = dati_.Rate();
    GridScad = new QTableView(this);
    GridScad->setObjectName(QStringLiteral("GridScad"));
    GridScad->setModel(QueryScad);
    GridScad->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridScad->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are one font height plus 4 pixels, tighter than the style default.
    GridScad->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    principale->addWidget(GridScad, 1);

    auto *pulsanti = new QHBoxLayout();
    ButtonGenera = pulsante(this, QStringLiteral("&Genera segnalaz."), QStringLiteral("ButtonGenera"));
    ButtonChiudi = pulsante(this, QStringLiteral("&Chiudi"), QStringLiteral("ButtonChiudi"));
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonGenera);
    pulsanti->addWidget(ButtonChiudi);
    principale->addLayout(pulsanti);

    TimerProfilo = new QTimer(this);
    TimerProfilo->setObjectName(QStringLiteral("TimerProfilo"));
    TimerProfilo->setSingleShot(true);
    // The single shot and the restart in EditProfiloChange make this a debounce: only the last
    // change within 200 ms triggers a read.
    TimerProfilo->setInterval(200);

    // This button has no search of its own; it only moves focus to the title field.
    connect(ButtonTitoloOperazione, &QPushButton::clicked, EditTitoloOperazione, [this] { EditTitoloOperazione->setFocus(); });
    connect(ButtonProfilo, &QPushButton::clicked, this, &TMailScadCliForm::ButtonProfiloClick);
    connect(EditProfilo, &QLineEdit::textChanged, this, &TMailScadCliForm::EditProfiloChange);
    connect(TimerProfilo, &QTimer::timeout, this, &TMailScadCliForm::TimerProfiloTimer);
    connect(ButtonGenera, &QPushButton::clicked, this, &TMailScadCliForm::ButtonGeneraClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);

    // The transaction must be started before Open; on a database error the message is shown and
    // the dialog still opens, with an empty grid.
    try {
        transazione_->start();
        QueryScad->Open();
        GridScad->resizeColumnsToContents();
    } catch (const db::DbError &e) {
        dm.messaggi().errore(e.messaggio());
    }
}

// The query is closed before its transaction ends, and the commit runs only if start succeeded and
// left the transaction active.
TMailScadCliForm::~TMailScadCliForm() {
    QueryScad->Close();
    delete QueryScad;
    QueryScad = nullptr;
    try {
        if (transazione_->active()) transazione_->commit();
    } catch (const db::DbError &) {
        // A read transaction: nothing of it is lost.
    }
}

void TMailScadCliForm::ButtonProfiloClick() {
    // An empty result, such as a cancelled search, leaves the typed code as it is; a new code set
    // here goes through EditProfiloChange and the timer like typed text.
    const QString scelto = dm_.RicercaFraseSegnalazScad(EditProfilo->text().trimmed());
    if (!scelto.isEmpty()) EditProfilo->setText(scelto);
    EditProfilo->setFocus();
}

// The preview is cleared at once so a stale profile is never shown beside a new code; start()
// restarts a timer that is already running.
void TMailScadCliForm::EditProfiloChange() {
    DBEditTitolo->clear();
    DBEditDescrizione->clear();
    DBMemoTesto->clear();
    TimerProfilo->start();
}

void TMailScadCliForm::TimerProfiloTimer() {
    std::optional<FraseSegnalazScad> f;
    try {
        // The untrimmed field text is passed; a database error is reported and leaves f empty, so
        // the preview stays cleared.
        f = dati_.LeggiProfilo(EditProfilo->text());
    } catch (const db::DbError &e) {
        dm_.messaggi().errore(e.messaggio());
    }
    if (!f) return;
    DBEditTitolo->setText(f->TITOLO);
    DBEditDescrizione->setText(f->DESCRIZIONE);
    DBMemoTesto->setPlainText(f->TESTO);
}

void TMailScadCliForm::ButtonGeneraClick() {
    std::optional<qint64> lista;
    {
        // The braces end the progress object's life before any focus change or the opening of the
        // contact module.
        AvanzamentoComunicazione avanzamento(this, dm_.TabX().Installazione());
        lista = dati_.GeneraSegnalazioni(EditTitoloOperazione->text(), EditProfilo->text(), avanzamento);
    }
    if (!lista) {
        // CampoErrato names the field at fault; for any other value focus is left where it is.
        if (dati_.CampoErrato == TMailScadCliDati::Campo::TitoloOperazione) EditTitoloOperazione->setFocus();
        else if (dati_.CampoErrato == TMailScadCliDati::Campo::Profilo) EditProfilo->setFocus();
        return;
    }
    segnalazioni::ApriModuloContatti(dm_.TabX().NumUtente, *lista, dm_.messaggi());
}

// The window lives on the stack: exec() blocks until it closes and it is destroyed on return,
// ending its transaction.
void MostraSegnalazioniMail(TDataModuleQuiralF &dm, QWidget *padre, const interrogazioni::DescrizioneInterrogazioni &d,
                            const std::optional<interrogazioni::DefinizioneInterrogazione> &def) {
    std::optional<db::Istruzione> rate;
    try {
        rate = segnalazioni::ControllaApertura(dm, d, def);
    } catch (const db::DbError &e) {
        dm.messaggi().errore(e.messaggio());
        return;
    }
    // An empty result from ControllaApertura means the checks refused the opening, and nothing is
    // shown.
    if (!rate) return;
    TMailScadCliForm finestra(dm, std::move(*rate), padre);
    finestra.exec();
}
