/*
 * Builds the parts shared by the two unpaid-bill dialogs: the read-only summary, the date field
 * with its button, the hidden credit note warning, and the question with "Si" and "No". The
 * constructor lays nothing out: each subclass places these widgets and takes rigaNotaCredito and
 * rigaDomanda as ready rows. "Si" calls the virtual ButtonSiClick, "No" rejects the dialog, and
 * dataConfermata is the date check subclasses run from their ButtonSiClick, with every warning
 * going through messaggi_.
 */
#include "DialogoInsoluto.h"

#include "Aspetto.h"
#include "EditData.h"
#include "MessaggiFinestra.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

TDialogoInsoluto::TDialogoInsoluto(const QStringList &riepilogo, int altezzaRiepilogo, const QDate &dataProposta,
                                   bool notaCredito, QWidget *padre, Messaggi *messaggi)
    : QDialog(padre), MemoRiepilogo(new QPlainTextEdit(this)),
      ButtonDataRegistraz(PulsanteDidascalia(QStringLiteral("Data registraz."), this)),
      EditDataRegistraz(new TEditData(this)),
      LabelDomanda(new QLabel(QStringLiteral("Avviare la contabilizzazione?"), this)), ImageNotaCredito(new QLabel(this)),
      LabelNotaCredito(new QLabel(QStringLiteral("Rilevata nota di credito nel riepilogo"), this)),
      ButtonSi(new QPushButton(QStringLiteral("Si"), this)), ButtonNo(new QPushButton(QStringLiteral("No"), this)) {
    // Without a given Messaggi the dialog owns a MessaggiFinestra in propri_, freed with it;
    // either way messaggi_ is never null after construction.
    if (!messaggi) {
        propri_ = std::make_unique<MessaggiFinestra>(this);
        messaggi = propri_.get();
    }
    messaggi_ = messaggi;
    const std::pair<QWidget *, const char *> nomi[] = {
        {MemoRiepilogo, "MemoRiepilogo"},       {ButtonDataRegistraz, "ButtonDataRegistraz"},
        {EditDataRegistraz, "EditDataRegistraz"}, {ImageNotaCredito, "ImageNotaCredito"},
        {LabelNotaCredito, "LabelNotaCredito"}, {ButtonSi, "ButtonSi"},
        {ButtonNo, "ButtonNo"}};
    for (const auto &[w, nome] : nomi) w->setObjectName(QLatin1String(nome));

    MemoRiepilogo->setReadOnly(true);
    MemoRiepilogo->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoRiepilogo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MemoRiepilogo->setPlainText(riepilogo.join(QLatin1Char('\n')));
    // The minimum width is the advance of 80 zeros in the fixed-pitch font, so an 80-character
    // summary line fits without scrolling; the height comes from the subclass.
    MemoRiepilogo->setMinimumSize(MemoRiepilogo->fontMetrics().horizontalAdvance(QString(80, QLatin1Char('0'))),
                                  altezzaRiepilogo);
    // Ten characters, the length of a dd/mm/yyyy date.
    EditDataRegistraz->setMaxLength(10);
    EditDataRegistraz->ImpostaData(dataProposta);
    ImageNotaCredito->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    QFont grassetto = LabelNotaCredito->font();
    grassetto.setBold(true);
    LabelNotaCredito->setFont(grassetto);
    LabelNotaCredito->setStyleSheet(QStringLiteral("color: red"));
    // Both stay hidden until MostraAvvisoNotaCredito; "Si" as default makes Enter answer it.
    ImageNotaCredito->hide();
    LabelNotaCredito->hide();
    ButtonSi->setDefault(true);

    connect(ButtonDataRegistraz, &QPushButton::clicked, this, [this] { EditDataRegistraz->setFocus(); });
    // A lambda so the call dispatches to the subclass's override; it only fires after construction
    // has finished.
    connect(ButtonSi, &QPushButton::clicked, this, [this] { ButtonSiClick(); });
    connect(ButtonNo, &QPushButton::clicked, this, &QDialog::reject);
    // Called last, once both warning widgets exist.
    if (notaCredito) MostraAvvisoNotaCredito();
}

TDialogoInsoluto::~TDialogoInsoluto() = default;

void TDialogoInsoluto::MostraAvvisoNotaCredito() {
    ImageNotaCredito->show();
    LabelNotaCredito->show();
}

// Each row is a new layout without a parent: the caller adds it to its own layout, which then owns
// it.
QHBoxLayout *TDialogoInsoluto::rigaNotaCredito() {
    auto *nota = new QHBoxLayout;
    nota->addWidget(ImageNotaCredito);
    nota->addWidget(LabelNotaCredito);
    nota->addStretch();
    return nota;
}

QHBoxLayout *TDialogoInsoluto::rigaDomanda() {
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(LabelDomanda);
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonSi);
    pulsanti->addWidget(ButtonNo);
    return pulsanti;
}

// Two separate checks with their own warnings: an empty or blank field gets the first, a text that
// does not read as a valid date, such as "abc", gets the second. Either way the focus goes back to
// the field and nothing is returned.
std::optional<QDate> TDialogoInsoluto::dataConfermata() {
    if (EditDataRegistraz->text().trimmed().isEmpty()) {
        messaggi_->avviso(QStringLiteral("E' necessario indicare una data"));
        EditDataRegistraz->setFocus();
        return std::nullopt;
    }
    const std::optional<QDate> letta = EditDataRegistraz->Data();
    if (!letta || !letta->isValid()) {
        messaggi_->avviso(QStringLiteral("E' necessario indicare una data valida"));
        EditDataRegistraz->setFocus();
        return std::nullopt;
    }
    return letta;
}
