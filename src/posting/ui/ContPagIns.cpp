/*
 * Builds the dialog that confirms the posting of a payment on an unpaid installment, and hands the
 * chosen date and payment causale back to the posting. The constructor adds the customer, the
 * causale field and its two decoding labels to the summary, date and question parts built by
 * TDialogoInsoluto. Each edit of the causale clears the decoding and restarts a single-shot 200 ms
 * timer, whose timeout looks the code up. ButtonSiClick checks the date, then reads the causale
 * again with LeggiCausalePagamento, and stores both in dati_ only when both pass.
 * ContabilizzaPagInsoluto runs TContPagInsoluto::Esegui with a callback that shows this dialog
 * modally and returns its data, or nothing on "No".
 */
#include "ContPagIns.h"

#include "Aspetto.h"
#include "DMContabF.h"
#include "DMQuiralF.h"
#include "EditData.h"
#include "Messaggi.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <DbError.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// The shared summary box is 200 px high here. contab_ keeps a reference to 'contab', so the data
// module must outlive the dialog.
TContPagInsForm::TContPagInsForm(TDataModuleQuiralF &dm, TDataModuleContabF &contab, const TRiepilogoPagInsoluto &r,
                                 QWidget *padre, Messaggi *messaggi)
    : TDialogoInsoluto(r.Righe, 200, r.DataProposta, r.NotaCredito, padre, messaggi),
      StaticClienteCodice(new QLabel(r.ClienteCodice, this)), StaticClienteRagSoc(new QLabel(r.ClienteRagSoc, this)),
      EditCausalePag(new QLineEdit(this)),
      ButtonCausalePag(PulsanteDidascalia(QStringLiteral("C&ausale contabilizzazione"), this)),
      StaticCausalePagTitolo(new QLabel(this)), StaticCausalePagDescrizione(new QLabel(this)),
      TimerCausalePag(new QTimer(this)), contab_(contab) {
    TTabXForm &s = dm.TabX();
    setObjectName(QStringLiteral("TContPagInsForm"));
    setWindowTitle(QStringLiteral("Contabilizza pagamento insoluto - Utente: ") + s.GetNomeUser() +
                   QStringLiteral(" - Ditta: ") + s.GetDitta());
    ImpostaIconaModulo(this, s.Installazione());
    const std::pair<QObject *, const char *> nomi[] = {
        {StaticClienteCodice, "StaticClienteCodice"},
        {StaticClienteRagSoc, "StaticClienteRagSoc"},
        {EditCausalePag, "EditCausalePag"},
        {ButtonCausalePag, "ButtonCausalePag"},
        {StaticCausalePagTitolo, "StaticCausalePagTitolo"},
        {StaticCausalePagDescrizione, "StaticCausalePagDescrizione"},
        {TimerCausalePag, "TimerCausalePag"}};
    for (const auto &[o, nome] : nomi) o->setObjectName(QLatin1String(nome));
    for (QLabel *l : {StaticClienteCodice, StaticClienteRagSoc, StaticCausalePagTitolo, StaticCausalePagDescrizione}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(80);
    }
    EditCausalePag->setMaxLength(9);
    // Single-shot and restarted by every textChanged, so a lookup runs only once typing pauses:
    // three characters typed 100 ms apart give one lookup, 200 ms after the last.
    TimerCausalePag->setSingleShot(true);
    TimerCausalePag->setInterval(200);
    // Tab goes from the summary to the causale, then to the date.
    setTabOrder(MemoRiepilogo, EditCausalePag);
    setTabOrder(EditCausalePag, ButtonCausalePag);
    setTabOrder(ButtonCausalePag, ButtonDataRegistraz);

    auto *dati = new QGridLayout;
    dati->addWidget(new QLabel(QStringLiteral("Cliente:"), this), 0, 0);
    dati->addWidget(StaticClienteCodice, 0, 1);
    dati->addWidget(StaticClienteRagSoc, 0, 2, 1, 2);
    dati->addWidget(ButtonCausalePag, 1, 0);
    dati->addWidget(EditCausalePag, 1, 1);
    dati->addWidget(StaticCausalePagTitolo, 1, 2);
    dati->addWidget(StaticCausalePagDescrizione, 1, 3);
    dati->addWidget(ButtonDataRegistraz, 2, 0);
    dati->addWidget(EditDataRegistraz, 2, 1);
    dati->setColumnStretch(3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(dati);
    layout->addWidget(new QLabel(QStringLiteral("Riepilogo scadenze:"), this));
    layout->addWidget(MemoRiepilogo, 1);
    layout->addLayout(rigaNotaCredito());
    layout->addLayout(rigaDomanda());

    connect(EditCausalePag, &QLineEdit::textChanged, this, &TContPagInsForm::EditCausalePagChange);
    connect(TimerCausalePag, &QTimer::timeout, this, &TContPagInsForm::TimerCausalePagTimer);
    connect(ButtonCausalePag, &QPushButton::clicked, this, &TContPagInsForm::ButtonCausalePagClick);
    // The causale is the first field to fill; the date comes proposed from the summary.
    EditCausalePag->setFocus();
}

TContPagInsForm::~TContPagInsForm() = default;

// The labels are emptied at once, so a decoding of an older code never stays beside the changed
// text while the timer waits.
void TContPagInsForm::EditCausalePagChange() {
    StaticCausalePagTitolo->clear();
    StaticCausalePagDescrizione->clear();
    TimerCausalePag->start();
}

void TContPagInsForm::TimerCausalePagTimer() {
    try {
        // When the code is not found nothing is set, and the labels stay as EditCausalePagChange
        // left them, empty.
        if (const auto trovata = insoluti::DecodificaCausalePagC(contab_, EditCausalePag->text())) {
            StaticCausalePagTitolo->setText(trovata->first);
            StaticCausalePagDescrizione->setText(trovata->second);
        }
    } catch (const db::DbError &) {
        // A decoding only helps the eye: the causale is read again on "Si".
    }
}

void TContPagInsForm::ButtonCausalePagClick() {
    // The search starts from the trimmed text. An empty result leaves the field unchanged;
    // otherwise setText fires textChanged, so the decoding follows through the timer.
    const QString scelta = contab_.RicercaCauPagC(EditCausalePag->text().trimmed());
    if (!scelta.isEmpty()) EditCausalePag->setText(scelta);
}

// The date is checked first, so a bad date is reported before the causale is looked at.
void TContPagInsForm::ButtonSiClick() {
    const std::optional<QDate> letta = dataConfermata();
    if (!letta) return;
    const QString causale = EditCausalePag->text().trimmed();
    // An empty causale is refused here, without a database read.
    if (causale.isEmpty()) {
        messaggi().avviso(QStringLiteral("Impostare una causale pagamento"));
        EditCausalePag->setFocus();
        return;
    }
    TDatiPagInsoluto dati;
    try {
        // A returned text is the causale's refusal, shown as a warning with the dialog left open;
        // with no refusal the call has filled dati.Causale.
        if (const auto rifiuto = LeggiCausalePagamento(contab_, 0, causale, dati.Causale)) {
            messaggi().avviso(*rifiuto);
            EditCausalePag->setFocus();
            return;
        }
    } catch (const db::DbError &e) {
        // A database error keeps the dialog open and leaves dati_ as it was.
        messaggi().errore(QStringLiteral("Errore interno durante la lettura dei dati:\r\n") + e.messaggio());
        return;
    }
    dati.Data = *letta;
    // dati_ is assigned only here, just before accept, so Dati() after an Accepted exec always
    // holds a checked date and causale.
    dati_ = dati;
    accept();
}

TContPagInsoluto::Esito ContabilizzaPagInsoluto(TSessioneEditaScad &sessione, std::optional<qint64> codiceCorrente,
                                                const std::function<void()> &annullaRicerca, QWidget *padre) {
    TDataModuleQuiralF &dm = sessione.DataModule();
    // The callback builds a new dialog for each summary Esegui passes. Any close other than "Si"
    // (the "No" button or Esc, both reject) returns nothing.
    return TContPagInsoluto(sessione).Esegui(
        codiceCorrente,
        [&](const TRiepilogoPagInsoluto &r, TDataModuleContabF &contab) -> std::optional<TDatiPagInsoluto> {
            TContPagInsForm dialogo(dm, contab, r, padre, &dm.messaggi());
            if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
            return dialogo.Dati();
        },
        annullaRicerca);
}
