/*
 * Implements the settings dialog. It builds a receipts tab and an invoices tab of three slots
 * each, fills them from the stored settings, and on Ok reads the fields back, checks them and
 * saves them all at once. The constructor reads both line lists before building the tabs, because
 * each slot's combo is filled once from them. It loads the settings last, after every widget
 * exists. Ok keeps the dialog open when the check finds a problem or the save fails, and accepts
 * only after a successful save.
 */
#include "RiepParam.h"

#include "Aspetto.h"
#include "Messaggi.h"
#include "TabX.h"

#include <DbError.h>

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A tab of three slots, each with its line list (an empty entry first, for
// a slot not in use), heading and PDF folder.
QWidget *paginaSlot(const QString &prefisso, const QStringList &titoli, const QStringList &linee,
                    std::array<TRiepParamForm::CampiSlot, 3> &campi, QWidget *padre) {
    // Expects three titles. Each slot's widgets are written into 'campi', so the dialog reaches
    // them later through its arrays.
    auto *pagina = new QWidget(padre);
    auto *layout = new QVBoxLayout(pagina);
    for (int k = 0; k < 3; ++k) {
        auto *gruppo = new QGroupBox(titoli.at(k), pagina);
        auto *form = new QFormLayout(gruppo);
        TRiepParamForm::CampiSlot &c = campi[static_cast<size_t>(k)];
        const QString n = QString::number(k + 1);
        c.ComboLinea = new QComboBox(gruppo);
        // Names join field, prefix and slot number, for example "ComboLineaCorr2".
        c.ComboLinea->setObjectName(QStringLiteral("ComboLinea") + prefisso + n);
        // Index 0 is the empty entry; a slot left on it is read back with an empty line, meaning
        // the slot is not in use.
        c.ComboLinea->addItem(QString());
        c.ComboLinea->addItems(linee);
        form->addRow(QStringLiteral("Linea:"), c.ComboLinea);
        c.EditIntestazione = new QLineEdit(gruppo);
        c.EditIntestazione->setObjectName(QStringLiteral("EditIntestazione") + prefisso + n);
        c.EditIntestazione->setMaxLength(riepiloghi::kLunghezzaIntestazione);
        form->addRow(QStringLiteral("Intestazione stampa:"), c.EditIntestazione);
        c.EditPercorsoPDF = new QLineEdit(gruppo);
        c.EditPercorsoPDF->setObjectName(QStringLiteral("EditPercorsoPDF") + prefisso + n);
        form->addRow(QStringLiteral("Percorso PDF:"), c.EditPercorsoPDF);
        layout->addWidget(gruppo);
    }
    return pagina;
}

void mostraSlot(TRiepParamForm::CampiSlot &c, const riepiloghi::TSlotRiepilogo &s) {
    // A stored line that is no longer among the lines stays, so that "Ok"
    // does not lose it unseen.
    if (!s.Linea.isEmpty() && c.ComboLinea->findText(s.Linea) < 0) c.ComboLinea->addItem(s.Linea);
    // qMax falls back to the empty entry when nothing matches, and an empty stored line finds that
    // entry directly.
    c.ComboLinea->setCurrentIndex(qMax(0, c.ComboLinea->findText(s.Linea)));
    c.EditIntestazione->setText(s.Intestazione);
    c.EditPercorsoPDF->setText(s.CartellaPdf);
}

riepiloghi::TSlotRiepilogo leggiSlot(const TRiepParamForm::CampiSlot &c, int numero) {
    // The line and folder are trimmed and the heading is kept as typed. The number is the slot's
    // position, 1 to 3.
    return {numero, c.ComboLinea->currentText().trimmed(), c.EditIntestazione->text(), c.EditPercorsoPDF->text().trimmed()};
}

} // namespace

TRiepParamForm::TRiepParamForm(TTabXForm &sessione, Messaggi &messaggi, QWidget *padre)
    : QDialog(padre), sessione_(sessione), messaggi_(messaggi) {
    setWindowTitle(QStringLiteral("Impostazioni riepiloghi - Utente: ") + sessione.GetNomeUser() +
                   QStringLiteral(" - Ditta: ") + sessione.GetDitta());
    ImpostaIconaModulo(this, sessione.Installazione());
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *mail = new QFormLayout();
    EditMailDest = new QLineEdit(this);
    EditMailDest->setObjectName(QStringLiteral("EditMailDest"));
    mail->addRow(QStringLiteral("Mail destinazione riepiloghi corr:"), EditMailDest);
    mail->addRow(QString(), new QLabel(QStringLiteral("(E' possibile indicare più indirizzi separati da virgola \",\")"), this));
    layout->addLayout(mail);

    // A DbError is shown and the dialog is still built. Lines not read are missing from the
    // combos, and mostraSlot then adds only the stored ones.
    QStringList lineeCorr, lineeFT;
    try {
        lineeCorr = riepiloghi::LineeDelTipo(sessione.IBDatabase1, QStringLiteral("CORR"));
        lineeFT = riepiloghi::LineeDelTipo(sessione.IBDatabase1, QStringLiteral("FT"));
    } catch (const db::DbError &e) {
        messaggi.errore(e.messaggio());
    }
    auto *gruppo = new QGroupBox(QStringLiteral("Linee riepiloghi"), this);
    auto *layoutGruppo = new QVBoxLayout(gruppo);
    PageLinee = new QTabWidget(gruppo);
    PageLinee->setObjectName(QStringLiteral("PageLinee"));
    PageLinee->addTab(paginaSlot(QStringLiteral("Corr"),
                                 {QStringLiteral("Linea 1."), QStringLiteral("Linea 2 Corr."), QStringLiteral("Linea 3 Corr.")},
                                 lineeCorr, Corrispettivi, PageLinee),
                      QStringLiteral("Corrispettivi"));
    PageLinee->addTab(paginaSlot(QStringLiteral("FT"), {QStringLiteral("Linea 1"), QStringLiteral("Linea 2"), QStringLiteral("Linea 3")},
                                 lineeFT, Fatture, PageLinee),
                      QStringLiteral("Fatture"));
    layoutGruppo->addWidget(PageLinee);
    layout->addWidget(gruppo);

    auto *bottoni = new QHBoxLayout();
    bottoni->addStretch();
    ButtonOk = new QPushButton(QStringLiteral("Ok"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonOk->setDefault(true);
    bottoni->addWidget(ButtonOk);
    bottoni->addWidget(ButtonCancel);
    layout->addLayout(bottoni);
    connect(ButtonOk, &QPushButton::clicked, this, &TRiepParamForm::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TRiepParamForm::ButtonCancelClick);

    try {
        // Loaded last because mostra writes into the widgets built above. A failed load leaves the
        // fields empty and each slot on its empty entry.
        mostra(riepiloghi::CaricaImpostazioniRiepiloghi(sessione));
    } catch (const db::DbError &e) {
        messaggi.errore(e.messaggio());
    }
}

void TRiepParamForm::mostra(const riepiloghi::TImpostazioniRiepiloghi &i) {
    EditMailDest->setText(i.MailDestinazione);
    // Slot k of the settings goes to the widgets of slot k, for both receipts and invoices.
    for (size_t k = 0; k < 3; ++k) {
        mostraSlot(Corrispettivi[k], i.Corrispettivi[k]);
        mostraSlot(Fatture[k], i.Fatture[k]);
    }
}

riepiloghi::TImpostazioniRiepiloghi TRiepParamForm::impostazioni() const {
    riepiloghi::TImpostazioniRiepiloghi i;
    i.MailDestinazione = EditMailDest->text().trimmed();
    for (size_t k = 0; k < 3; ++k) {
        i.Corrispettivi[k] = leggiSlot(Corrispettivi[k], static_cast<int>(k) + 1);
        i.Fatture[k] = leggiSlot(Fatture[k], static_cast<int>(k) + 1);
    }
    return i;
}

void TRiepParamForm::ButtonOkClick() {
    const riepiloghi::TImpostazioniRiepiloghi i = impostazioni();
    // The check comes before the save; a problem is shown as a warning and the dialog stays open
    // for correction.
    const QString problema = riepiloghi::ControllaImpostazioniRiepiloghi(i);
    if (!problema.isEmpty()) {
        messaggi_.avviso(problema);
        return;
    }
    QString errore;
    // A failed save keeps nothing, and the server's text follows on a new line when there is one.
    if (!riepiloghi::SalvaImpostazioniRiepiloghi(sessione_, i, &errore)) {
        messaggi_.errore(QStringLiteral("Fallito salvataggio modifiche") +
                         (errore.isEmpty() ? QString() : QStringLiteral("\r\n") + errore));
        return;
    }
    // The dialog closes only after a successful save.
    accept();
}

void TRiepParamForm::ButtonCancelClick() { reject(); }
