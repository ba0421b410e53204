/*
 * Shows the contacts of a notification list read from the database, lets the user correct the text
 * of contacts not yet sent, and sends the whole list by mail. The constructor only builds the
 * widgets: the caller must call Carica to fill the table, and a false result means the list is
 * missing or could not be read. Carica reloads the title and the contacts and keeps the selected
 * row where it can, and each button action ends by calling it so the table follows the database.
 * Selection changes go to mostraSelezionato, which copies the full text into the memo and allows
 * editing only for unsent contacts. Database errors are caught and shown as messages.
 */
#include "AnteprimaLista.h"

#include "Aspetto.h"
#include "Avanzamento.h"
#include "Errore.h"
#include "Messaggi.h"
#include "TabX.h"

#include <DbError.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QPushButton *pulsante(QWidget *padre, const QString &testo, const QString &nome) {
    auto *b = new QPushButton(testo, padre);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The session supplies the database, the user's name and number, and the company, all used in the
// title and in the list operations.
TAnteprimaListaForm::TAnteprimaListaForm(TTabXForm &sessione, Messaggi &messaggi, qint64 idLista, QWidget *padre)
    : QDialog(padre), sessione_(sessione), messaggi_(messaggi), idLista_(idLista) {
    setWindowTitle(QStringLiteral("Lista contatti segnalazioni - Utente: ") + sessione.GetNomeUser() + QStringLiteral(" - Ditta: ") +
                   sessione.GetDitta());
    ImpostaIconaModulo(this, sessione.Installazione());
    resize(1000, 620);
    auto *principale = new QVBoxLayout(this);
    LabelLista = new QLabel(this);
    LabelLista->setObjectName(QStringLiteral("LabelLista"));
    principale->addWidget(LabelLista);
    GridContatti = new QTableWidget(0, 6, this);
    GridContatti->setObjectName(QStringLiteral("GridContatti"));
    GridContatti->setHorizontalHeaderLabels({QStringLiteral("Cliente"), QStringLiteral("Ragione sociale"), QStringLiteral("E-mail"),
                                             QStringLiteral("Titolo"), QStringLiteral("Testo"), QStringLiteral("Inviata")});
    GridContatti->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridContatti->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells are read-only; a text is changed only through the memo and the Memorizza testo
    // button.
    GridContatti->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridContatti->horizontalHeader()->setStretchLastSection(false);
    principale->addWidget(GridContatti, 1);
    MemoTesto = new QPlainTextEdit(this);
    MemoTesto->setObjectName(QStringLiteral("MemoTesto"));
    MemoTesto->setMaximumHeight(150);
    principale->addWidget(MemoTesto);
    auto *pulsanti = new QHBoxLayout();
    ButtonMemorizzaTesto = pulsante(this, QStringLiteral("&Memorizza testo"), QStringLiteral("ButtonMemorizzaTesto"));
    ButtonInvia = pulsante(this, QStringLiteral("&Invia"), QStringLiteral("ButtonInvia"));
    ButtonChiudi = pulsante(this, QStringLiteral("&Chiudi"), QStringLiteral("ButtonChiudi"));
    pulsanti->addWidget(ButtonMemorizzaTesto);
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonInvia);
    pulsanti->addWidget(ButtonChiudi);
    principale->addLayout(pulsanti);

    connect(GridContatti, &QTableWidget::itemSelectionChanged, this, &TAnteprimaListaForm::mostraSelezionato);
    connect(ButtonMemorizzaTesto, &QPushButton::clicked, this, &TAnteprimaListaForm::ButtonMemorizzaTestoClick);
    connect(ButtonInvia, &QPushButton::clicked, this, &TAnteprimaListaForm::ButtonInviaClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

bool TAnteprimaListaForm::Carica() {
    // The selected row is read before the table is refilled, so it can be restored afterwards.
    const int riga = selezionato();
    try {
        const auto titolo = contatti::TitoloLista(sessione_.IBDatabase1, idLista_);
        // An empty result means no list has this id; the function returns false and leaves the
        // table as it was.
        if (!titolo) {
            messaggi_.avviso(QStringLiteral("Attenzione: la lista contatti %1 non esiste").arg(idLista_));
            return false;
        }
        LabelLista->setText(QStringLiteral("Lista %1: %2").arg(idLista_).arg(*titolo));
        contatti_ = contatti::LeggiLista(sessione_.IBDatabase1, idLista_);
    } catch (const db::DbError &e) {
        messaggi_.errore(e.messaggio());
        return false;
    }
    GridContatti->setRowCount(static_cast<int>(contatti_.size()));
    for (int r = 0; r < static_cast<int>(contatti_.size()); ++r) {
        const auto &c = contatti_[static_cast<size_t>(r)];
        QString testo = c.testo;
        // The cell shows the text on one line, while the memo below keeps it whole:
        // "Riga1\r\nRiga2" becomes "Riga1 Riga2".
        testo.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
        const QString valori[] = {c.cliente, c.ragioneSociale, c.indirizzo, c.titolo, testo,
                                  c.inviato ? c.inviato->toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString()};
        for (int k = 0; k < 6; ++k) GridContatti->setItem(r, k, new QTableWidgetItem(valori[k]));
    }
    GridContatti->resizeColumnsToContents();
    // After sizing to content, the Testo column is capped at 400 pixels so long texts don't widen
    // the table.
    GridContatti->setColumnWidth(4, qMin(GridContatti->columnWidth(4), 400));
    // The old row is kept within the new count: row 7 with five contacts becomes row 4, and no
    // previous selection (-1) becomes row 0; an empty list selects nothing.
    if (!contatti_.empty()) GridContatti->selectRow(qBound(0, riga, static_cast<int>(contatti_.size()) - 1));
    // Called directly, so the memo and button are refreshed even when reselecting the same row
    // emits no selection change.
    mostraSelezionato();
    return true;
}

int TAnteprimaListaForm::selezionato() const {
    // Returns the first selected row, or -1 when nothing is selected or the table has no selection
    // model.
    const auto righe = GridContatti->selectionModel() ? GridContatti->selectionModel()->selectedRows() : QModelIndexList{};
    return righe.isEmpty() ? -1 : righe.first().row();
}

void TAnteprimaListaForm::mostraSelezionato() {
    const int r = selezionato();
    const bool valido = r >= 0 && r < static_cast<int>(contatti_.size());
    MemoTesto->setPlainText(valido ? contatti_[static_cast<size_t>(r)].testo : QString());
    // A contact with a send time is read-only, and so is the memo when no valid row is selected.
    const bool modificabile = valido && !contatti_[static_cast<size_t>(r)].inviato;
    MemoTesto->setReadOnly(!modificabile);
    ButtonMemorizzaTesto->setEnabled(modificabile);
}

void TAnteprimaListaForm::ButtonMemorizzaTestoClick() {
    const int r = selezionato();
    if (r < 0 || r >= static_cast<int>(contatti_.size())) return;
    try {
        // A false result means the contact had already been sent, and the text is left unchanged;
        // Carica then shows what the database holds either way.
        if (!contatti::CorreggiTesto(sessione_.IBDatabase1, contatti_[static_cast<size_t>(r)].codice, MemoTesto->toPlainText()))
            messaggi_.avviso(QStringLiteral("Attenzione: la segnalazione è già stata inviata, il testo non può essere modificato"));
    } catch (const db::DbError &e) {
        messaggi_.errore(QStringLiteral("Errore interno durante il salvataggio del testo:\r") + e.messaggio());
    }
    Carica();
}

void TAnteprimaListaForm::ButtonInviaClick() {
    // Without valid mail settings nothing is sent: an Errore carries text for the user and is
    // shown as a warning, while a database error is shown as an error.
    posta::Impostazioni impostazioni;
    try {
        impostazioni = posta::LeggiImpostazioni(sessione_);
    } catch (const Errore &e) {
        messaggi_.avviso(e.testo());
        return;
    } catch (const db::DbError &e) {
        messaggi_.errore(e.messaggio());
        return;
    }
    QStringList nonInviate;
    contatti::RiepilogoInvio r;
    Avanzamento nessuno;
    // The wait cursor is restored on both the success and the database-error path before any
    // message appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        r = contatti::InviaLista(
            sessione_.IBDatabase1, idLista_, sessione_.NumUtente, impostazioni,
            [&](const contatti::EsitoInvio &e) {
                // Each contact that was not sent adds a line "cliente ragione sociale: motivo" to
                // the final summary.
                if (e.stato == contatti::EsitoInvio::Stato::NonInviato)
                    nonInviate << QStringLiteral("%1 %2: %3").arg(e.contatto.cliente, e.contatto.ragioneSociale, e.motivo);
                // Repaints the window between contacts while ignoring user input, so nothing can
                // be clicked during the send.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            },
            nessuno);
    } catch (const db::DbError &e) {
        QApplication::restoreOverrideCursor();
        messaggi_.errore(e.messaggio());
        Carica();
        return;
    }
    QApplication::restoreOverrideCursor();
    Carica();
    // An interrupted send is reported first, then the summary of counts still appears, with the
    // unsent lines after a blank line.
    if (r.interruzione) messaggi_.errore(QStringLiteral("Invio interrotto:\r") + *r.interruzione);
    QString riepilogo = QStringLiteral("Segnalazioni inviate: %1\rNon inviate: %2").arg(r.inviate).arg(r.nonInviate);
    if (r.giaInviate > 0) riepilogo += QStringLiteral("\rGià inviate in precedenza: %1").arg(r.giaInviate);
    if (!nonInviate.isEmpty()) riepilogo += QStringLiteral("\r\r") + nonInviate.join(QLatin1Char('\r'));
    messaggi_.informazione(riepilogo);
}
