/*
 * Builds the window the two summaries share and turns each button into a print through the
 * controller. The constructor lays out line, month and year and sets the proposed period. A
 * subclass then adds its rows through campi() and calls completa(), which adds the Edit report box
 * and the buttons, wires them and fills the line list. Every print button goes through esegui,
 * which runs the subclass's stampa with the window's Motore and shows the outcome by its kind.
 */
#include "RiepBase.h"

#include "Messaggi.h"
#include "RiepParam.h"
#include "TabX.h"

#include <DbError.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Sets the object name and hands the widget back, so creating and naming a widget fit in one
// expression.
template <typename T> T *nominato(T *w, const char *nome) {
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}
} // namespace

TRiepBaseForm::TRiepBaseForm(TTabXForm &sessione, Messaggi &messaggi, const QString &titolo, const QString &tipoLinea,
                             QWidget *padre)
    : TFinestraQuiral(sessione, messaggi, titolo, 0, padre), tipoLinea_(tipoLinea) {
    auto *layout = new QVBoxLayout(this);
    campi_ = new QFormLayout();
    ComboLinea = nominato(new QComboBox(this), "ComboLinea");
    campi_->addRow(QStringLiteral("Linea:"), ComboLinea);
    ComboMese = nominato(new QComboBox(this), "ComboMese");
    // Index 0 to 11 holds months 1 to 12, and the filters add 1 to the index.
    for (int m = 1; m <= 12; ++m) ComboMese->addItem(riepiloghi::NomeMese(m));
    campi_->addRow(QStringLiteral("Mese:"), ComboMese);
    SpinAnno = nominato(new QSpinBox(this), "SpinAnno");
    SpinAnno->setRange(1900, 3000);
    campi_->addRow(QStringLiteral("Anno:"), SpinAnno);
    layout->addLayout(campi_);

    // The year comes from the same date because the proposed month can fall in the previous year:
    // mid-January proposes December of the year before.
    const QDate mese = riepiloghi::MesePredefinito(QDate::currentDate());
    ComboMese->setCurrentIndex(mese.month() - 1);
    SpinAnno->setValue(mese.year());
}

void TRiepBaseForm::completa() {
    // Relies on the QVBoxLayout that the constructor set on the window, so this must run after the
    // subclass has added its rows.
    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    CheckEditReport = nominato(new QCheckBox(QStringLiteral("Edit report"), this), "CheckEditReport");
    layout->addWidget(CheckEditReport);
    auto *bottoni = new QHBoxLayout();
    ButtonAnteprima = nominato(new QPushButton(QStringLiteral("&Anteprima"), this), "ButtonAnteprima");
    ButtonStampa = nominato(new QPushButton(QStringLiteral("&Stampa"), this), "ButtonStampa");
    ButtonMail = nominato(new QPushButton(QStringLiteral("Invia &Mail"), this), "ButtonMail");
    ButtonImpostazioni = nominato(new QPushButton(QStringLiteral("Impostazioni"), this), "ButtonImpostazioni");
    ButtonChiudi = nominato(new QPushButton(QStringLiteral("&Chiudi"), this), "ButtonChiudi");
    for (QPushButton *b : {ButtonAnteprima, ButtonStampa, ButtonMail, ButtonImpostazioni, ButtonChiudi}) bottoni->addWidget(b);
    layout->addLayout(bottoni);
    connect(ButtonAnteprima, &QPushButton::clicked, this, &TRiepBaseForm::ButtonAnteprimaClick);
    connect(ButtonStampa, &QPushButton::clicked, this, &TRiepBaseForm::ButtonStampaClick);
    connect(ButtonMail, &QPushButton::clicked, this, &TRiepBaseForm::ButtonMailClick);
    connect(ButtonImpostazioni, &QPushButton::clicked, this, &TRiepBaseForm::ButtonImpostazioniClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &TRiepBaseForm::ButtonChiudiClick);
    caricaLinee();
    completaCostruzione();
}

void TRiepBaseForm::caricaLinee() {
    // The selection survives a reload. When its line is gone, the first line is chosen, or none
    // when the list is empty; for example, "B" with new lines "A" and "C" selects "A".
    const QString corrente = ComboLinea->currentText();
    QStringList linee;
    try {
        linee = riepiloghi::LineeDelTipo(sessione_.IBDatabase1, tipoLinea_);
    } catch (const db::DbError &e) {
        // A DbError is shown and leaves the list empty.
        messaggi().errore(e.messaggio());
    }
    ComboLinea->clear();
    ComboLinea->addItems(linee);
    const int i = ComboLinea->findText(corrente);
    ComboLinea->setCurrentIndex(i >= 0 ? i : (linee.isEmpty() ? -1 : 0));
}

void TRiepBaseForm::esegui(int modalita) {
    riepiloghi::TOpzioniRiepilogo opzioni;
    opzioni.Motore = Motore;
    riepiloghi::TController controller(sessione_, opzioni);
    // The window is disabled while the print runs so that a second click cannot start another, and
    // it is enabled again before the outcome is shown.
    setEnabled(false);
    const riepiloghi::TMessaggio esito = stampa(controller, modalita);
    setEnabled(true);
    activateWindow();
    if (esito.vuoto()) return;
    if (esito.Tipo == 1) messaggi().avviso(esito.Testo);
    else if (esito.Tipo == 2) messaggi().errore(esito.Testo);
    else messaggi().informazione(esito.Testo);
}

void TRiepBaseForm::ButtonAnteprimaClick() { esegui(riepiloghi::kAnteprima); }
void TRiepBaseForm::ButtonStampaClick() {
    // Only Stampa reads the Edit report box, which turns it into mode 3; Anteprima and Invia Mail
    // ignore it.
    esegui(CheckEditReport->isChecked() ? riepiloghi::kEditaReport : riepiloghi::kStampa);
}
void TRiepBaseForm::ButtonMailClick() { esegui(riepiloghi::kMail); }

void TRiepBaseForm::ButtonImpostazioniClick() {
    TRiepParamForm dialogo(sessione_, messaggi(), this);
    dialogo.exec();
}

void TRiepBaseForm::ButtonChiudiClick() { close(); }
