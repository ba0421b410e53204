#include "Iban.h"

#include "Aspetto.h"
#include "MessaggiFinestra.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TIbanForm::TIbanForm(QWidget *padre, Messaggi *messaggi, const QString &installazione)
    // No title-bar buttons; the layout fixes the size.
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), EditABI(new QLineEdit(this)),
      EditCAB(new QLineEdit(this)), EditCIN(new QLineEdit(this)), EditIBAN(new QLineEdit(this)),
      ButtonOk(new QPushButton(QStringLiteral("Ok"), this)), ButtonCancel(new QPushButton(QStringLiteral("Cancel"), this)) {
    if (!messaggi) {
        propri_ = std::make_unique<MessaggiFinestra>(this);
        messaggi = propri_.get();
    }
    messaggi_ = messaggi;

    setWindowTitle(QStringLiteral("IBAN"));
    ImpostaIconaModulo(this, installazione);

    // No maximum length on ABI and CAB: in a line edit it also cuts the text
    // the window sets, and a foreign bank or branch code (8 characters for a
    // German bank) must show whole, or the next check would find it changed.
    EditABI->setReadOnly(true);
    EditCAB->setReadOnly(true);
    EditCIN->setReadOnly(true);
    EditCIN->setMaxLength(1);
    EditIBAN->setMaxLength(50); // 34 characters and the blanks of the groups of four
    EditIBAN->setMinimumWidth(EditIBAN->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 30);
    ButtonOk->setDefault(true);
    // A click on a button must not take the focus from the IBAN field: leaving
    // the field verifies it, and pressing "Cancel" should not.
    ButtonOk->setFocusPolicy(Qt::TabFocus);
    ButtonCancel->setFocusPolicy(Qt::TabFocus);

    auto *campi = new QFormLayout;
    campi->addRow(QStringLiteral("ABI"), EditABI);
    campi->addRow(QStringLiteral("CAB"), EditCAB);
    campi->addRow(QStringLiteral("CIN"), EditCIN);
    campi->addRow(QStringLiteral("IBAN"), EditIBAN);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonOk);
    pulsanti->addWidget(ButtonCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campi);
    layout->addLayout(pulsanti);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(EditIBAN, &QLineEdit::textEdited, this, &TIbanForm::EditIBANEdited);
    connect(ButtonOk, &QPushButton::clicked, this, &TIbanForm::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TIbanForm::ButtonCancelClick);
    EditIBAN->installEventFilter(this);
    EditIBAN->setFocus();

    adjustSize();
    if (const QScreen *schermo = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(schermo->availableGeometry().center());
        move(r.topLeft());
    }
}

TIbanForm::~TIbanForm() = default;

TCampiIBAN TIbanForm::Campi() const { return {EditABI->text(), EditCAB->text(), EditCIN->text(), EditIBAN->text()}; }

void TIbanForm::ImpostaCampi(const TCampiIBAN &campi) {
    EditABI->setText(campi.ABI);
    EditCAB->setText(campi.CAB);
    EditCIN->setText(campi.CIN);
    EditIBAN->setText(campi.IBAN);
}

bool TIbanForm::VerificaIBAN() {
    const TEsitoVerificaIBAN esito = ::VerificaIBAN(Campi(), *messaggi_);
    ImpostaCampi(esito.Campi);
    return esito.Valido;
}

void TIbanForm::ButtonOkClick() {
    if (VerificaIBAN()) accept();
}

void TIbanForm::ButtonCancelClick() { reject(); }

void TIbanForm::done(int esito) {
    chiusura_ = true;
    QDialog::done(esito);
    chiusura_ = false;
}

void TIbanForm::EditIBANEdited(const QString &testo) {
    // Capitals as typed; only a-z change, so the cursor keeps its place.
    QString maiuscolo = testo;
    for (QChar &c : maiuscolo)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - (u'a' - u'A'));
    if (maiuscolo == testo) return;
    const int cursore = EditIBAN->cursorPosition();
    EditIBAN->setText(maiuscolo);
    EditIBAN->setCursorPosition(cursore);
}

bool TIbanForm::eventFilter(QObject *oggetto, QEvent *evento) {
    // Leaving the field for another control of the window verifies it; the
    // window losing activation (a message box, another application) does not.
    if (oggetto == EditIBAN && evento->type() == QEvent::FocusOut) {
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(evento)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason && isVisible() &&
            !chiusura_) VerificaIBAN();
    }
    return QDialog::eventFilter(oggetto, evento);
}
