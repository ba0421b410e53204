/*
 * The set-up shared by the module's windows. The title joins the caller's text with the session's
 * user and company. The stored placement is read back in completaCostruzione and written in
 * closeEvent under the window's situation number. A database error in either step is shown through
 * the window's Messaggi instead of escaping. A window given RisorseFinestra through adottaSessione
 * deletes itself after a close and frees those resources only after its direct children.
 */
#include "FinestraQuiral.h"

#include "Aspetto.h"

#include "Messaggi.h"
#include "Posizioni.h"
#include "TabX.h"

#include <DbError.h>

#include <QCloseEvent>

TFinestraQuiral::TFinestraQuiral(TTabXForm &sessione, Messaggi &messaggi, const QString &titolo, int situazione,
                                 QWidget *padre)
    : QWidget(padre, Qt::Window), sessione_(sessione), messaggi_(messaggi), situazione_(situazione) {
    setWindowTitle(titolo + QStringLiteral(" - Utente: ") + sessione.GetNomeUser() + QStringLiteral(" - Ditta: ") +
                   sessione.GetDitta());
    ImpostaIconaModulo(this, sessione.Installazione());
}

TFinestraQuiral::~TFinestraQuiral() {
    // Children may hold statements on the session's connections: they go
    // before the session does.
    const auto figli = findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly);
    for (QObject *figlio : figli) delete figlio;
    risorse_.reset();
}

void TFinestraQuiral::adottaSessione(std::unique_ptr<RisorseFinestra> risorse) { risorse_ = std::move(risorse); }

void TFinestraQuiral::completaCostruzione() {
    AdattaAlloSchermo(this);
    try {
        RipristinaPosizioneFinestra();
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
    }
}

void TFinestraQuiral::RipristinaPosizioneFinestra() {
    // A situation of zero or below stores no placement, so no database access is made.
    if (situazione_ <= 0) return;
    const auto p = LeggiPosizione(sessione_.IBDatabase1, sessione_.NumUtente, situazione_, kCodiceProgettoQuiral);
    // With no stored row, the window keeps the size AdattaAlloSchermo gave it.
    if (!p) return;
    move(p->x, p->y);
    resize(p->larghezza, p->altezza);
}

void TFinestraQuiral::SalvaPosizioneFinestra() {
    if (situazione_ <= 0) return;
    SalvaPosizione(sessione_.IBDatabase1, sessione_.NumUtente, situazione_, kCodiceProgettoQuiral,
                   Posizione{x(), y(), width(), height()});
}

void TFinestraQuiral::closeEvent(QCloseEvent *evento) {
    // A refused close returns before the placement is saved, so it writes nothing.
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
    // Only a window that owns its resources deletes itself; any other is just closed and left to
    // whoever created it.
    if (apertaDaExport()) deleteLater();
}
