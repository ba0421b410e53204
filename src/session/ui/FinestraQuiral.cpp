#include "FinestraQuiral.h"

#include "Aspetto.h"

#include "DMQuiralF.h"
#include "Messaggi.h"
#include "Posizioni.h"
#include "TabX.h"

#include <DbError.h>

#include <QCloseEvent>

SessioneFinestra::~SessioneFinestra() {
    dataModule.reset();
    sessione.reset();
    messaggi.reset();
}

TFinestraQuiral::TFinestraQuiral(TDataModuleQuiralF &dm, const QString &titolo, int situazione, QWidget *padre)
    : QWidget(padre, Qt::Window), dm_(dm), situazione_(situazione) {
    const TTabXForm &sessione = dm.TabX();
    setWindowTitle(titolo + QStringLiteral(" - Utente: ") + sessione.GetNomeUser() + QStringLiteral(" - Ditta: ") +
                   sessione.GetDitta());
    ImpostaIconaModulo(this, sessione.Installazione());
}

TFinestraQuiral::~TFinestraQuiral() {
    // Children may hold statements on the session's connections: they go
    // before the session does.
    const auto figli = findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly);
    for (QObject *figlio : figli) delete figlio;
    sessione_.reset();
}

void TFinestraQuiral::adottaSessione(std::unique_ptr<SessioneFinestra> sessione) { sessione_ = std::move(sessione); }

Messaggi &TFinestraQuiral::messaggi() const { return dm_.messaggi(); }

void TFinestraQuiral::completaCostruzione() {
    AdattaAlloSchermo(this);
    try {
        RipristinaPosizioneFinestra();
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
    }
}

void TFinestraQuiral::RipristinaPosizioneFinestra() {
    if (situazione_ <= 0) return;
    const auto p = LeggiPosizione(dm_.TabX().IBDatabase1, dm_.TabX().NumUtente, situazione_, dm_.CodiceProgetto);
    if (!p) return;
    move(p->x, p->y);
    resize(p->larghezza, p->altezza);
}

void TFinestraQuiral::SalvaPosizioneFinestra() {
    if (situazione_ <= 0) return;
    SalvaPosizione(dm_.TabX().IBDatabase1, dm_.TabX().NumUtente, situazione_, dm_.CodiceProgetto,
                   Posizione{x(), y(), width(), height()});
}

void TFinestraQuiral::closeEvent(QCloseEvent *evento) {
    if (modificaInCorso()) {
        messaggi().avviso(QStringLiteral("Memorizzare o annullare le modifiche in corso prima di chiudere la finestra"));
        evento->ignore();
        return;
    }
    try {
        SalvaPosizioneFinestra();
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
    }
    evento->accept();
    if (apertaDaExport()) deleteLater();
}
