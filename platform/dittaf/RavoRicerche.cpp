/*
 * Implements the search dialog. The constructor builds one line edit per requested field, the grid
 * and the buttons, then restores the saved placement. apri() describes the table's columns, binds
 * the query to the grid and opens it. componi() is connected to the query's BeforeOpen and
 * rebuilds the SQL from the request's filter and the typed texts. Typing only restarts a 300 ms
 * single-shot timer whose timeout reopens the query. Confirming reads the return columns of the
 * current row, and done() saves the placement and closes the query.
 */
#include "RavoRicerche.h"

#include "Formati.h"
#include "Messaggi.h"
#include "Posizioni.h"
#include "RavoGrid.h"
#include "RavoQuery.h"
#include "Ricerca.h"
#include "TabX.h"

#include <DbError.h>
#include <Statement.h>

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TRavoRicercheForm::TRavoRicercheForm(TTabXForm &sessione, RichiestaRavo richiesta, Messaggi &messaggi, QWidget *padre)
    : QDialog(padre), sessione_(sessione), richiesta_(std::move(richiesta)), messaggi_(messaggi),
      transazione_(sessione.IBDatabase1, db::bitTpb(db::OpzioneTpb::Read) | db::bitTpb(db::OpzioneTpb::Concurrency)),
      query_(std::make_unique<TRavoQuery>(sessione.IBDatabase1, transazione_)) {
    setObjectName(QStringLiteral("TRavoRicercheForm"));
    setWindowTitle(QStringLiteral("Ricerca in ") + richiesta_.tabella);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *campi = new QFormLayout;
    for (const RichiestaRavo::Campo &c : richiesta_.campi) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("EditRicerca_") + c.nome);
        // The filter routes Enter and Down presses to eventFilter.
        edit->installEventFilter(this);
        campi->addRow(new QLabel(c.etichetta, this), edit);
        // EditRicerca[i] belongs to richiesta_.campi[i]; componi and apri rely on that pairing.
        EditRicerca.push_back(edit);
        connect(edit, &QLineEdit::textChanged, this, &TRavoRicercheForm::EditRicercaChange);
    }
    layout->addLayout(campi);

    Griglia = new TRavoGrid(this);
    Griglia->setObjectName(QStringLiteral("Griglia"));
    Griglia->CodiceProgetto = richiesta_.progetto;
    Griglia->Utente = sessione.NumUtente;
    Griglia->setSituazione(richiesta_.situazioneGriglia);
    Griglia->NomeTabella = richiesta_.tabella;
    Griglia->TabellaPiccola = true;
    Griglia->DirectoryInstallazione = sessione.GetV(QStringLiteral("BinDir"));
    Griglia->NomeDitta = sessione.GetDitta();
    Griglia->setMessaggi(&messaggi_);
    Griglia->installEventFilter(this);
    layout->addWidget(Griglia, 1);
    // A double click on a row confirms it just as the button does.
    connect(Griglia, &TRavoGrid::doppioClicRiga, this, &TRavoRicercheForm::ButtonConfermaClick);

    auto *pulsanti = new QHBoxLayout;
    ButtonConferma = new QPushButton(QStringLiteral("Conferma"), this);
    ButtonConferma->setObjectName(QStringLiteral("ButtonConferma"));
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    // No button becomes the default, so Enter reaches eventFilter instead of clicking a button.
    for (QPushButton *b : {ButtonConferma, ButtonAnnulla}) b->setAutoDefault(false);
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonConferma);
    pulsanti->addWidget(ButtonAnnulla);
    layout->addLayout(pulsanti);
    connect(ButtonConferma, &QPushButton::clicked, this, &TRavoRicercheForm::ButtonConfermaClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    TimerRicerca = new QTimer(this);
    TimerRicerca->setSingleShot(true);
    // Each keystroke restarts the timer, so the query reopens only after a 300 ms pause in typing.
    TimerRicerca->setInterval(300);
    connect(TimerRicerca, &QTimer::timeout, this, &TRavoRicercheForm::TimerRicercaTimer);

    resize(720, 460);
    // The placement is stored per user, form situation and project; a DbError keeps the 720 by 460
    // size.
    try {
        if (const auto p = LeggiPosizione(sessione.IBDatabase1, sessione.NumUtente, richiesta_.situazioneForm,
                                          richiesta_.progettoForm)) {
            move(p->x, p->y);
            resize(p->larghezza, p->altezza);
        }
    } catch (const db::DbError &) {
        // A placement that cannot be read leaves the design placement.
    }
}

TRavoRicercheForm::~TRavoRicercheForm() {
    // The query goes first: the grid hears of its close and stores its
    // layout while the connection is there.
    query_.reset();
}

bool TRavoRicercheForm::apri() {
    const QString tabella = griglia::Identificatore(richiesta_.tabella);
    try {
        // componi uses colonne_ to choose each field's kind of search.
        colonne_ = griglia::DescriviIstruzione(sessione_.IBDatabase1, transazione_, QStringLiteral("SELECT * FROM ") + tabella);
        Griglia->SetSorgenteDati(query_.get());
        // The connection is made before the first Open, so even that open gets componi's
        // statement.
        connect(query_.get(), &TRavoQuery::BeforeOpen, this, &TRavoRicercheForm::componi);
        query_->Open();
    } catch (const db::DbError &e) {
        messaggi_.errore(e.messaggio());
        return false;
    }
    // Trova runs only when the key row exists under the request's filter. A negative result leaves
    // the current row as it was.
    if (!richiesta_.posizionaCampi.isEmpty() && chiavePresente()) {
        // The list is read up to the key, never the whole of a large table.
        const int riga = query_->Trova(richiesta_.posizionaCampi, richiesta_.posizionaValori, kLimitePosizionamento);
        if (riga >= 0) Griglia->setRigaCorrente(riga);
    }
    // Without a found row, the first row is current.
    if (Griglia->rigaCorrente() < 0) Griglia->setRigaCorrente(0);
    QWidget *focus = Griglia;
    // When several fields match the requested focus, the last one wins; when none does, the grid
    // keeps it.
    for (size_t i = 0; i < richiesta_.campi.size(); ++i)
        if (richiesta_.campi[i].nome == richiesta_.focus) focus = EditRicerca[i];
    focus->setFocus();
    return true;
}

// Conditions and values follow the same order, positioning first and filter second. For example,
// CODICE=5 with filter DITTA=1 gives WHERE (CODICE=?) AND (DITTA=?) bound to 5 and 1. This runs
// only when posizionaCampi is not empty.
bool TRavoRicercheForm::chiavePresente() {
    QStringList condizioni;
    for (const QString &c : richiesta_.posizionaCampi + richiesta_.filtroCampi)
        condizioni << QStringLiteral("(") + griglia::Identificatore(c) + QStringLiteral("=?)");
    try {
        db::Statement q(sessione_.IBDatabase1, transazione_,
                        QStringLiteral("SELECT FIRST 1 1 FROM ") + griglia::Identificatore(richiesta_.tabella) +
                            QStringLiteral("\nWHERE ") + condizioni.join(QStringLiteral(" AND ")));
        const QStringList valori = richiesta_.posizionaValori + richiesta_.filtroValori;
        for (int i = 0; i < valori.size(); ++i) q.set(i, valori[i]);
        q.execute();
        // True when one row came back.
        return q.fetch();
    } catch (const db::DbError &) {
        // A key that does not convert to the column's type is not there.
        return false;
    }
}

void TRavoRicercheForm::componi() {
    // While the grid runs a search of its own the statement is the grid's.
    if (Griglia->RicercaInCorso()) return;
    const QString tabella = griglia::Identificatore(richiesta_.tabella);
    db::Istruzione istruzione(QStringList{QStringLiteral("SELECT"), QStringLiteral("  *"), QStringLiteral("FROM"),
                                          QStringLiteral("  ") + tabella});
    // The request's filter keeps only its rows, whatever the user types.
    for (int i = 0; i < richiesta_.filtroCampi.size(); ++i)
        istruzione.aggiungiCondizione(QStringLiteral("(") + tabella + QLatin1Char('.') +
                                          griglia::Identificatore(richiesta_.filtroCampi[i]) + QStringLiteral("=?)"),
                                      {richiesta_.filtroValori[i]});
    for (size_t i = 0; i < richiesta_.campi.size(); ++i) {
        // Empty fields add no condition; with all of them empty, only the request's filter
        // applies.
        const QString testo = EditRicerca[i]->text().trimmed();
        if (testo.isEmpty()) continue;
        const QString &nome = richiesta_.campi[i].nome;
        griglia::GenereCampo genere = griglia::GenereCampo::Testo;
        // A field missing from colonne_ is searched as text.
        for (const auto &c : colonne_)
            if (c.colonna == nome) genere = c.genere();
        griglia::ParametriRicerca p;
        p.testo = testo;
        // The same text is offered both as text and as the first date.
        p.data1 = testo;
        // Text and blob columns match values starting with the text; every other kind matches
        // values greater than or equal to it.
        p.tipo = genere == griglia::GenereCampo::Testo || genere == griglia::GenereCampo::Blob ? griglia::TipoRicerca::IniziaCon
                                                                                                : griglia::TipoRicerca::MaggioreUguale;
        const griglia::EsitoRicerca esito =
            griglia::ComponiRicerca(tabella + QLatin1Char('.') + griglia::Identificatore(nome), genere, p);
        // A field whose condition is not ready is left out rather than failing the search.
        if (esito.stato != griglia::EsitoRicerca::Pronta) continue;
        istruzione.aggiungiCondizione(esito.condizione.testo, esito.condizione.parametri);
    }
    query_->SQL = istruzione;
}

void TRavoRicercheForm::EditRicercaChange() { TimerRicerca->start(); }

void TRavoRicercheForm::TimerRicercaTimer() {
    // Stopped here too, because confirming and the Down key call this directly.
    TimerRicerca->stop();
    try {
        query_->Open();
    } catch (const db::DbError &e) {
        messaggi_.errore(e.messaggio());
        return;
    }
    // After each reopen the first row is current.
    Griglia->setRigaCorrente(0);
}

// Dates and doubles go through the module's formats. A NULL becomes an empty text, which leaves an
// empty slot between the separators.
QString TRavoRicercheForm::valoreChiave(int riga, const QString &campo) const {
    const QVariant v = query_->Valore(riga, campo);
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::QDate: return formati::data(v.toDate());
    case QMetaType::Double: return formati::numero(v.toDouble());
    default: return v.toString();
    }
}

void TRavoRicercheForm::ButtonConfermaClick() {
    // A pending search is applied first, so the chosen row comes from the list matching what was
    // typed.
    if (TimerRicerca->isActive()) TimerRicercaTimer();
    const int riga = Griglia->rigaCorrente();
    risultato_.clear();
    // With no valid row the result stays empty, but the dialog is still accepted.
    if (query_->Active() && riga >= 0 && riga < query_->RigheLette()) {
        QStringList valori;
        for (const QString &c : richiesta_.ritorno) valori << valoreChiave(riga, c);
        // Return columns with values 12 and XYZ give "12;XYZ".
        risultato_ = valori.join(QLatin1Char(';'));
    }
    accept();
}

bool TRavoRicercheForm::eventFilter(QObject *oggetto, QEvent *evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent *>(evento)->key();
        // Enter confirms whether it comes from a search field or from the grid.
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            ButtonConfermaClick();
            return true;
        }
        // Down in a search field applies the pending search and moves to the grid; in the grid it
        // works as usual.
        if (tasto == Qt::Key_Down && oggetto != Griglia) {
            if (TimerRicerca->isActive()) TimerRicercaTimer();
            Griglia->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(oggetto, evento);
}

void TRavoRicercheForm::done(int esito) {
    TimerRicerca->stop();
    // Cancelling or closing clears the result, so only an accepted dialog returns a key.
    if (esito != QDialog::Accepted) risultato_.clear();
    try {
        // The placement is saved before the query closes. A DbError is shown, but the dialog still
        // closes.
        SalvaPosizione(sessione_.IBDatabase1, sessione_.NumUtente, richiesta_.situazioneForm, richiesta_.progettoForm,
                       Posizione{x(), y(), width(), height()});
        if (query_) query_->Close();
    } catch (const db::DbError &e) {
        messaggi_.errore(e.messaggio());
    }
    QDialog::done(esito);
}
