#include "ContabInsolut.h"

#include "Aspetto.h"
#include "DMQuiralF.h"
#include "EditData.h"
#include "MessaggiFinestra.h"
#include "SessioneEdita.h"
#include "TabX.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TContabInsolutForm::TContabInsolutForm(const TRiepilogoInsoluto &r, const QString &installazione, QWidget *padre,
                                       Messaggi *messaggi)
    : QDialog(padre), StaticCausaleCodice(new QLabel(r.CausaleCodice, this)),
      StaticCausaleDescrizione(new QLabel(r.CausaleDescrizione, this)),
      StaticClienteCodice(new QLabel(r.ClienteCodice, this)), StaticClienteRagSoc(new QLabel(r.ClienteRagSoc, this)),
      MemoRiepilogo(new QPlainTextEdit(this)),
      ButtonDataRegistraz(PulsanteDidascalia(QStringLiteral("Data registraz."), this)),
      EditDataRegistraz(new TEditData(this)), LabelDomanda(new QLabel(QStringLiteral("Avviare la contabilizzazione?"), this)),
      ImageNotaCredito(new QLabel(this)), LabelNotaCredito(new QLabel(QStringLiteral("Rilevata nota di credito nel riepilogo"), this)),
      ButtonSi(new QPushButton(QStringLiteral("Si"), this)), ButtonNo(new QPushButton(QStringLiteral("No"), this)) {
    if (!messaggi) {
        propri_ = std::make_unique<MessaggiFinestra>(this);
        messaggi = propri_.get();
    }
    messaggi_ = messaggi;
    setObjectName(QStringLiteral("TContabInsolutForm"));
    setWindowTitle(QStringLiteral("Contabilizzazione insoluto"));
    ImpostaIconaModulo(this, installazione);
    const std::pair<QWidget *, const char *> nomi[] = {
        {StaticCausaleCodice, "StaticCausaleCodice"}, {StaticCausaleDescrizione, "StaticCausaleDescrizione"},
        {StaticClienteCodice, "StaticClienteCodice"}, {StaticClienteRagSoc, "StaticClienteRagSoc"},
        {MemoRiepilogo, "MemoRiepilogo"},             {ButtonDataRegistraz, "ButtonDataRegistraz"},
        {EditDataRegistraz, "EditDataRegistraz"},     {ImageNotaCredito, "ImageNotaCredito"},
        {LabelNotaCredito, "LabelNotaCredito"},       {ButtonSi, "ButtonSi"},
        {ButtonNo, "ButtonNo"}};
    for (const auto &[w, nome] : nomi) w->setObjectName(QLatin1String(nome));
    for (QLabel *l : {StaticCausaleCodice, StaticCausaleDescrizione, StaticClienteCodice, StaticClienteRagSoc}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    MemoRiepilogo->setReadOnly(true);
    MemoRiepilogo->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoRiepilogo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MemoRiepilogo->setPlainText(r.Righe.join(QLatin1Char('\n')));
    MemoRiepilogo->setMinimumSize(MemoRiepilogo->fontMetrics().horizontalAdvance(QString(80, QLatin1Char('0'))), 260);

    EditDataRegistraz->setMaxLength(10);
    ImageNotaCredito->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    QFont grassetto = LabelNotaCredito->font();
    grassetto.setBold(true);
    LabelNotaCredito->setFont(grassetto);
    LabelNotaCredito->setStyleSheet(QStringLiteral("color: red"));
    ImageNotaCredito->hide();
    LabelNotaCredito->hide();
    ButtonSi->setDefault(true);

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
    layout->addWidget(new QLabel(QStringLiteral("Riepilogo scadenze e dati di contabilizzazione:"), this));
    layout->addWidget(MemoRiepilogo, 1);
    layout->addLayout(rigaData);
    layout->addLayout(nota);
    layout->addLayout(pulsanti);

    connect(ButtonDataRegistraz, &QPushButton::clicked, this, [this] { EditDataRegistraz->setFocus(); });
    connect(ButtonSi, &QPushButton::clicked, this, &TContabInsolutForm::ButtonSiClick);
    connect(ButtonNo, &QPushButton::clicked, this, &QDialog::reject);
    if (r.NotaCredito) MostraAvvisoNotaCredito();
    ImpostaDataProposta(r.DataProposta);
    EditDataRegistraz->setFocus();
}

TContabInsolutForm::~TContabInsolutForm() = default;

void TContabInsolutForm::ImpostaDataProposta(const QDate &proposta) { EditDataRegistraz->ImpostaData(proposta); }

void TContabInsolutForm::MostraAvvisoNotaCredito() {
    ImageNotaCredito->show();
    LabelNotaCredito->show();
}

void TContabInsolutForm::ButtonSiClick() {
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
    data_ = *letta;
    accept();
}

TContabInsoluto::Esito ContabilizzaInsoluto(TSessioneEditaScad &sessione, std::optional<qint64> codiceCorrente,
                                            QDate &dataSchermo, const std::function<void()> &annullaRicerca,
                                            QWidget *padre) {
    TDataModuleQuiralF &dm = sessione.DataModule();
    Messaggi &m = dm.messaggi();
    const QString installazione = dm.TabX().Installazione();
    return TContabInsoluto(sessione).Esegui(
        codiceCorrente, dataSchermo,
        [&](const TRiepilogoInsoluto &r) -> std::optional<QDate> {
            TContabInsolutForm dialogo(r, installazione, padre, &m);
            if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
            return dialogo.DataRegistrazione();
        },
        annullaRicerca);
}
