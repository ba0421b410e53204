#include "ContPagIns.h"

#include "Aspetto.h"
#include "DMContabF.h"
#include "DMQuiralF.h"
#include "EditData.h"
#include "MessaggiFinestra.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <DbError.h>

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

TContPagInsForm::TContPagInsForm(TDataModuleQuiralF &dm, TDataModuleContabF &contab, const TRiepilogoPagInsoluto &r,
                                 QWidget *padre, Messaggi *messaggi)
    : QDialog(padre), StaticClienteCodice(new QLabel(r.ClienteCodice, this)),
      StaticClienteRagSoc(new QLabel(r.ClienteRagSoc, this)), MemoRiepilogo(new QPlainTextEdit(this)),
      EditCausalePag(new QLineEdit(this)),
      ButtonCausalePag(PulsanteDidascalia(QStringLiteral("C&ausale contabilizzazione"), this)),
      StaticCausalePagTitolo(new QLabel(this)), StaticCausalePagDescrizione(new QLabel(this)),
      TimerCausalePag(new QTimer(this)), ButtonDataRegistraz(PulsanteDidascalia(QStringLiteral("Data registraz."), this)),
      EditDataRegistraz(new TEditData(this)), LabelDomanda(new QLabel(QStringLiteral("Avviare la contabilizzazione?"), this)),
      ImageNotaCredito(new QLabel(this)),
      LabelNotaCredito(new QLabel(QStringLiteral("Rilevata nota di credito nel riepilogo"), this)),
      ButtonSi(new QPushButton(QStringLiteral("Si"), this)), ButtonNo(new QPushButton(QStringLiteral("No"), this)),
      contab_(contab) {
    if (!messaggi) {
        propri_ = std::make_unique<MessaggiFinestra>(this);
        messaggi = propri_.get();
    }
    messaggi_ = messaggi;
    TTabXForm &s = dm.TabX();
    setObjectName(QStringLiteral("TContPagInsForm"));
    setWindowTitle(QStringLiteral("Contabilizza pagamento insoluto - Utente: ") + s.GetNomeUser() +
                   QStringLiteral(" - Ditta: ") + s.GetDitta());
    ImpostaIconaModulo(this, s.Installazione());
    const std::pair<QObject *, const char *> nomi[] = {
        {StaticClienteCodice, "StaticClienteCodice"},
        {StaticClienteRagSoc, "StaticClienteRagSoc"},
        {MemoRiepilogo, "MemoRiepilogo"},
        {EditCausalePag, "EditCausalePag"},
        {ButtonCausalePag, "ButtonCausalePag"},
        {StaticCausalePagTitolo, "StaticCausalePagTitolo"},
        {StaticCausalePagDescrizione, "StaticCausalePagDescrizione"},
        {TimerCausalePag, "TimerCausalePag"},
        {ButtonDataRegistraz, "ButtonDataRegistraz"},
        {EditDataRegistraz, "EditDataRegistraz"},
        {ImageNotaCredito, "ImageNotaCredito"},
        {LabelNotaCredito, "LabelNotaCredito"},
        {ButtonSi, "ButtonSi"},
        {ButtonNo, "ButtonNo"}};
    for (const auto &[o, nome] : nomi) o->setObjectName(QLatin1String(nome));
    for (QLabel *l : {StaticClienteCodice, StaticClienteRagSoc, StaticCausalePagTitolo, StaticCausalePagDescrizione}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(80);
    }

    MemoRiepilogo->setReadOnly(true);
    MemoRiepilogo->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoRiepilogo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MemoRiepilogo->setPlainText(r.Righe.join(QLatin1Char('\n')));
    MemoRiepilogo->setMinimumSize(MemoRiepilogo->fontMetrics().horizontalAdvance(QString(80, QLatin1Char('0'))), 200);
    EditCausalePag->setMaxLength(9);
    EditDataRegistraz->setMaxLength(10);
    EditDataRegistraz->ImpostaData(r.DataProposta);
    TimerCausalePag->setSingleShot(true);
    TimerCausalePag->setInterval(200);
    ImageNotaCredito->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    QFont grassetto = LabelNotaCredito->font();
    grassetto.setBold(true);
    LabelNotaCredito->setFont(grassetto);
    LabelNotaCredito->setStyleSheet(QStringLiteral("color: red"));
    ImageNotaCredito->hide();
    LabelNotaCredito->hide();
    ButtonSi->setDefault(true);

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
    auto *nota = new QHBoxLayout;
    nota->addWidget(ImageNotaCredito);
    nota->addWidget(LabelNotaCredito);
    nota->addStretch();
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(LabelDomanda);
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonSi);
    pulsanti->addWidget(ButtonNo);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(dati);
    layout->addWidget(new QLabel(QStringLiteral("Riepilogo scadenze:"), this));
    layout->addWidget(MemoRiepilogo, 1);
    layout->addLayout(nota);
    layout->addLayout(pulsanti);

    connect(EditCausalePag, &QLineEdit::textChanged, this, &TContPagInsForm::EditCausalePagChange);
    connect(TimerCausalePag, &QTimer::timeout, this, &TContPagInsForm::TimerCausalePagTimer);
    connect(ButtonCausalePag, &QPushButton::clicked, this, &TContPagInsForm::ButtonCausalePagClick);
    connect(ButtonDataRegistraz, &QPushButton::clicked, this, [this] { EditDataRegistraz->setFocus(); });
    connect(ButtonSi, &QPushButton::clicked, this, &TContPagInsForm::ButtonSiClick);
    connect(ButtonNo, &QPushButton::clicked, this, &QDialog::reject);
    if (r.NotaCredito) MostraAvvisoNotaCredito();
    EditCausalePag->setFocus();
}

TContPagInsForm::~TContPagInsForm() = default;

void TContPagInsForm::MostraAvvisoNotaCredito() {
    ImageNotaCredito->show();
    LabelNotaCredito->show();
}

void TContPagInsForm::EditCausalePagChange() {
    StaticCausalePagTitolo->clear();
    StaticCausalePagDescrizione->clear();
    TimerCausalePag->start();
}

void TContPagInsForm::TimerCausalePagTimer() {
    try {
        if (const auto trovata = insoluti::DecodificaCausalePagC(contab_, EditCausalePag->text())) {
            StaticCausalePagTitolo->setText(trovata->first);
            StaticCausalePagDescrizione->setText(trovata->second);
        }
    } catch (const db::DbError &) {
        // A decoding only helps the eye: the causale is read again on "Si".
    }
}

void TContPagInsForm::ButtonCausalePagClick() {
    const QString scelta = contab_.RicercaCauPagC(EditCausalePag->text().trimmed());
    if (!scelta.isEmpty()) EditCausalePag->setText(scelta);
}

void TContPagInsForm::ButtonSiClick() {
    if (EditDataRegistraz->text().trimmed().isEmpty()) {
        messaggi_->avviso(QStringLiteral("E' necessario indicare una data"));
        EditDataRegistraz->setFocus();
        return;
    }
    const std::optional<QDate> letta = EditDataRegistraz->Data();
    if (!letta || !letta->isValid()) {
        messaggi_->avviso(QStringLiteral("E' necessario indicare una data valida"));
        EditDataRegistraz->setFocus();
        return;
    }
    const QString causale = EditCausalePag->text().trimmed();
    if (causale.isEmpty()) {
        messaggi_->avviso(QStringLiteral("Impostare una causale pagamento"));
        EditCausalePag->setFocus();
        return;
    }
    TDatiPagInsoluto dati;
    try {
        if (const auto rifiuto = LeggiCausalePagamento(contab_, 0, causale, dati.Causale)) {
            messaggi_->avviso(*rifiuto);
            EditCausalePag->setFocus();
            return;
        }
    } catch (const db::DbError &e) {
        messaggi_->errore(QStringLiteral("Errore interno durante la lettura dei dati:\r\n") + e.messaggio());
        return;
    }
    dati.Data = *letta;
    dati_ = dati;
    accept();
}

TContPagInsoluto::Esito ContabilizzaPagInsoluto(TSessioneEditaScad &sessione, std::optional<qint64> codiceCorrente,
                                                const std::function<void()> &annullaRicerca, QWidget *padre) {
    TDataModuleQuiralF &dm = sessione.DataModule();
    return TContPagInsoluto(sessione).Esegui(
        codiceCorrente,
        [&](const TRiepilogoPagInsoluto &r, TDataModuleContabF &contab) -> std::optional<TDatiPagInsoluto> {
            TContPagInsForm dialogo(dm, contab, r, padre, &dm.messaggi());
            if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
            return dialogo.Dati();
        },
        annullaRicerca);
}
