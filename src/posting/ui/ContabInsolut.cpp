/*
 * Builds the dialog that confirms the posting of an unpaid bill: its causale and customer are
 * shown read-only above the summary, date and question of TDialogoInsoluto, with the summary 260
 * px high. The date is its only input and only check: ButtonSiClick keeps the date in data_ and
 * accepts. ContabilizzaInsoluto gives TContabInsoluto::Esegui a callback that shows the dialog
 * modally for a summary and returns the confirmed date, or nothing when the user does not answer
 * "Si".
 */
#include "ContabInsolut.h"

#include "Aspetto.h"
#include "DMQuiralF.h"
#include "EditData.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The four labels take the summary's values once, here; nothing in the dialog changes them
// afterwards.
TContabInsolutForm::TContabInsolutForm(const TRiepilogoInsoluto &r, const QString &installazione, QWidget *padre,
                                       Messaggi *messaggi)
    : TDialogoInsoluto(r.Righe, 260, r.DataProposta, r.NotaCredito, padre, messaggi),
      StaticCausaleCodice(new QLabel(r.CausaleCodice, this)),
      StaticCausaleDescrizione(new QLabel(r.CausaleDescrizione, this)),
      StaticClienteCodice(new QLabel(r.ClienteCodice, this)), StaticClienteRagSoc(new QLabel(r.ClienteRagSoc, this)) {
    setObjectName(QStringLiteral("TContabInsolutForm"));
    setWindowTitle(QStringLiteral("Contabilizzazione insoluto"));
    ImpostaIconaModulo(this, installazione);
    const std::pair<QWidget *, const char *> nomi[] = {{StaticCausaleCodice, "StaticCausaleCodice"},
                                                       {StaticCausaleDescrizione, "StaticCausaleDescrizione"},
                                                       {StaticClienteCodice, "StaticClienteCodice"},
                                                       {StaticClienteRagSoc, "StaticClienteRagSoc"}};
    for (const auto &[w, nome] : nomi) w->setObjectName(QLatin1String(nome));
    for (QLabel *l : {StaticCausaleCodice, StaticCausaleDescrizione, StaticClienteCodice, StaticClienteRagSoc}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        // Selectable, so the codes can be copied, while no edit is possible.
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    auto *dati = new QGridLayout;
    dati->addWidget(new QLabel(QStringLiteral("Causale:"), this), 0, 0);
    dati->addWidget(StaticCausaleCodice, 0, 1);
    dati->addWidget(StaticCausaleDescrizione, 0, 2);
    dati->addWidget(new QLabel(QStringLiteral("Cliente:"), this), 1, 0);
    dati->addWidget(StaticClienteCodice, 1, 1);
    dati->addWidget(StaticClienteRagSoc, 1, 2);
    dati->setColumnStretch(2, 1);
    auto *rigaData = new QHBoxLayout;
    rigaData->addWidget(ButtonDataRegistraz);
    rigaData->addWidget(EditDataRegistraz);
    rigaData->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(dati);
    layout->addWidget(new QLabel(QStringLiteral("Riepilogo scadenze e dati di contabilizzazione:"), this));
    layout->addWidget(MemoRiepilogo, 1);
    layout->addLayout(rigaData);
    layout->addLayout(rigaNotaCredito());
    layout->addLayout(rigaDomanda());
    // The focus starts on the date, the one field the user can change.
    EditDataRegistraz->setFocus();
}

TContabInsolutForm::~TContabInsolutForm() = default;

void TContabInsolutForm::ImpostaDataProposta(const QDate &proposta) { EditDataRegistraz->ImpostaData(proposta); }

// data_ is set only when dataConfermata accepts the text, so DataRegistrazione stays invalid after
// "No" or a refused date.
void TContabInsolutForm::ButtonSiClick() {
    const std::optional<QDate> letta = dataConfermata();
    if (!letta) return;
    data_ = *letta;
    accept();
}

// 'dataSchermo' is passed on to Esegui by reference, as given.
TContabInsoluto::Esito ContabilizzaInsoluto(TSessioneEditaScad &sessione, std::optional<qint64> codiceCorrente,
                                            QDate &dataSchermo, const std::function<void()> &annullaRicerca,
                                            QWidget *padre) {
    TDataModuleQuiralF &dm = sessione.DataModule();
    Messaggi &m = dm.messaggi();
    // Read once before the posting; the callback captures it and the messages by reference, which
    // holds because Esegui calls the callback before this function returns.
    const QString installazione = dm.TabX().Installazione();
    return TContabInsoluto(sessione).Esegui(
        codiceCorrente, dataSchermo,
        [&](const TRiepilogoInsoluto &r) -> std::optional<QDate> {
            TContabInsolutForm dialogo(r, installazione, padre, &m);
            if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
            // Only reached after an Accepted exec, when DataRegistrazione holds the checked date.
            return dialogo.DataRegistrazione();
        },
        annullaRicerca);
}
