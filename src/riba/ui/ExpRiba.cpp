/*
 * A dialog that shows the batch's bank, a fixed-width preview of the file's records and the
 * destination path, and that exports on request. CaricaScadenze has to run before exec: it hands
 * the bills to dati_, which composes the preview and proposes the file name. "Esporta" has dati_
 * write the file and accepts the dialog only when something was written. Every way of closing goes
 * through done, which stores the path shown in the field.
 */
#include "ExpRiba.h"

#include "Aspetto.h"
#include "DMQuiralF.h"
#include "Messaggi.h"
#include "TabX.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A read-only field for the bank's data, coloured through ColoraCampo with false and named so that
// it can be found by its object name.
QLineEdit *sola(const char *nome, QWidget *padre) {
    auto *e = new QLineEdit(padre);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    ColoraCampo(e, false);
    return e;
}
} // namespace

// Every child widget has the dialog as its parent, so Qt deletes them together with it.
TExpRibaForm::TExpRibaForm(TDataModuleQuiralF &dm, QWidget *padre)
    : QDialog(padre), EditBanca(sola("EditBanca", this)), EditABI(sola("EditABI", this)), EditCAB(sola("EditCAB", this)),
      EditCC(sola("EditCC", this)), ButtonFileDestinazione(new QPushButton(QStringLiteral("File &Destinazione"), this)),
      EditFileDestinazione(new QLineEdit(this)), MemoAnteprima(new QPlainTextEdit(this)),
      CheckSegnaEmessa(new QCheckBox(QStringLiteral("Segna emessa richiesta pagamento"), this)),
      ButtonEsporta(new QPushButton(QStringLiteral("&Esporta"), this)),
      ButtonChiudi(new QPushButton(QStringLiteral("&Chiudi"), this)), dm_(dm), dati_(dm) {
    TTabXForm &s = dm.TabX();
    setObjectName(QStringLiteral("TExpRibaForm"));
    setWindowTitle(QStringLiteral("Export Ri.Ba. - Utente: ") + s.GetNomeUser() + QStringLiteral(" - Ditta: ") + s.GetDitta());
    ImpostaIconaModulo(this, s.Installazione());

    EditFileDestinazione->setObjectName(QStringLiteral("EditFileDestinazione"));
    MemoAnteprima->setObjectName(QStringLiteral("MemoAnteprima"));
    MemoAnteprima->setReadOnly(true);
    MemoAnteprima->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoAnteprima->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    CheckSegnaEmessa->setObjectName(QStringLiteral("CheckSegnaEmessa"));
    // No button is auto-default, so Enter pressed in the file name field presses none of them.
    ButtonFileDestinazione->setAutoDefault(false);
    ButtonEsporta->setAutoDefault(false);
    ButtonChiudi->setAutoDefault(false);

    auto *banca = new QGridLayout;
    banca->addWidget(new QLabel(QStringLiteral("Banca assuntrice"), this), 0, 0);
    banca->addWidget(EditBanca, 0, 1, 1, 5);
    banca->addWidget(new QLabel(QStringLiteral("ABI"), this), 1, 0);
    banca->addWidget(EditABI, 1, 1);
    banca->addWidget(new QLabel(QStringLiteral("CAB"), this), 1, 2);
    banca->addWidget(EditCAB, 1, 3);
    banca->addWidget(new QLabel(QStringLiteral("C/C"), this), 1, 4);
    banca->addWidget(EditCC, 1, 5);
    auto *file = new QHBoxLayout;
    file->addWidget(ButtonFileDestinazione);
    file->addWidget(EditFileDestinazione, 1);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(CheckSegnaEmessa);
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonEsporta);
    pulsanti->addWidget(ButtonChiudi);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(banca);
    layout->addLayout(file);
    layout->addWidget(new QLabel(QStringLiteral("Anteprima esportazione:"), this));
    layout->addWidget(MemoAnteprima, 1);
    layout->addLayout(pulsanti);
    // Wide enough for a whole record.
    MemoAnteprima->setMinimumWidth(MemoAnteprima->fontMetrics().horizontalAdvance(QString(riba::kLunghezzaRecord + 4, QLatin1Char('0'))));
    // The width comes from the layout's hint, which by now includes the preview's minimum width of
    // 124 fixed-font characters; only the height is fixed, at 560.
    resize(sizeHint().width(), 560);

    // ScegliFile can be replaced. By default it opens a save dialog at the current path, filtered
    // to *.TXT and asking no confirmation before overwriting.
    ScegliFile = [this](const QString &attuale) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Selezione nome file da generare"), attuale,
                                            QStringLiteral("*.TXT"), nullptr, QFileDialog::DontConfirmOverwrite);
    };
    connect(ButtonFileDestinazione, &QPushButton::clicked, this, &TExpRibaForm::ButtonFileDestinazioneClick);
    connect(ButtonEsporta, &QPushButton::clicked, this, &TExpRibaForm::ButtonEsportaClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void TExpRibaForm::CaricaScadenze(qint64 codiceSessione, const riba::BancaRiba &banca,
                                  std::vector<riba::RicevutaRiba> ricevute, bool storico) {
    EditBanca->setText(banca.Descrizione);
    EditABI->setText(banca.ABI);
    EditCAB->setText(banca.CAB);
    EditCC->setText(banca.Conto);
    storico_ = storico;
    // For a snapshot the box is hidden and unchecked. ButtonEsportaClick also tests storico_, so a
    // snapshot never marks bills as issued.
    CheckSegnaEmessa->setVisible(!storico);
    CheckSegnaEmessa->setChecked(false);
    // dati_ must hold the bills before Anteprima and NomeFileProposto are read, so this call has
    // to come first. The preview's lines are joined with '\n' only for display.
    dati_.CaricaScadenze(codiceSessione, banca, std::move(ricevute));
    MemoAnteprima->setPlainText(dati_.Anteprima().join(QLatin1Char('\n')));
    EditFileDestinazione->setText(dati_.NomeFileProposto());
}

void TExpRibaForm::ButtonFileDestinazioneClick() {
    // When no chooser is set, or the chooser returns an empty name because it was cancelled, the
    // field keeps its text.
    const QString scelto = ScegliFile ? ScegliFile(EditFileDestinazione->text()) : QString();
    if (!scelto.isEmpty()) EditFileDestinazione->setText(scelto);
}

void TExpRibaForm::ButtonEsportaClick() {
    // When nothing is written the dialog stays open, so the user can change the path and press
    // again. Messages go through dm_.messaggi().
    const auto esito = dati_.Esporta(EditFileDestinazione->text(),
                                     !storico_ && CheckSegnaEmessa->isChecked(), dm_.messaggi());
    if (!esito.scritto) return;
    segnate_ = esito.segnate;
    accept();
}

// Runs for accept and reject alike, so the path in the field is saved even when the user closes
// without exporting.
void TExpRibaForm::done(int esito) {
    dati_.SalvaPercorso(EditFileDestinazione->text());
    QDialog::done(esito);
}
