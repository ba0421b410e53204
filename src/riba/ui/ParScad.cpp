/*
 * Builds the "Parametri flussi scadenzario" window: caption and field rows in a grid, radio groups
 * for the CIN position and the decimal separator, SETIF check boxes, and Ok/Cancel. The
 * constructor loads the stored parameters with CaricaParametriRiba and shows them through mostra;
 * a database error there is reported and the window still opens, with its widgets unfilled. Ok
 * reads the widgets back through parametri, has ControllaParametriRiba check them, then saves with
 * SalvaParametriRiba and closes. A warning or a save error leaves the window open with what was
 * typed.
 */
#include "ParScad.h"

#include "Messaggi.h"
#include "TabX.h"

#include <DbError.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// A caption that only moves the focus to its field.
QPushButton *didascalia(const QString &testo, QWidget *campo, QWidget *padre) {
    // Flat and with no focus of its own, the caption stays out of the tab order; clicking it hands
    // the focus to its field.
    auto *b = new QPushButton(testo, padre);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("text-align: left"));
    b->setFocusPolicy(Qt::NoFocus);
    // The field is the connection's context, so the connection ends when the field is destroyed.
    QObject::connect(b, &QPushButton::clicked, campo, [campo] { campo->setFocus(); });
    return b;
}

QLineEdit *campo(const char *nome, int massimo, QWidget *padre) {
    auto *e = new QLineEdit(padre);
    e->setObjectName(QString::fromLatin1(nome));
    // The maximum length bounds what can be typed, e.g. 2 characters for the fixed header and
    // trailer codes. The object name lets the field be found by name.
    e->setMaxLength(massimo);
    return e;
}
} // namespace

TParScadForm::TParScadForm(TTabXForm &sessione, Messaggi &messaggi, QWidget *padre)
    : TFinestraQuiral(sessione, messaggi, QStringLiteral("Parametri flussi scadenzario"), 38, padre) {
    auto *layout = new QVBoxLayout(this);
    auto *griglia = new QGridLayout();
    int riga = 0;
    // Each call fills row 'riga' (caption in column 0, field in column 1, the note in column 2
    // when there is one) and then moves to the next row, so rows follow the order of the calls.
    auto aggiungi = [&](const QString &testo, QLineEdit *e, const QString &nota) {
        griglia->addWidget(didascalia(testo, e, this), riga, 0);
        griglia->addWidget(e, riga, 1);
        if (!nota.isEmpty()) {
            auto *l = new QLabel(nota, this);
            l->setWordWrap(true);
            griglia->addWidget(l, riga, 2);
        }
        ++riga;
    };
    EditCodFissoTestaRiba = campo("EditCodFissoTestaRiba", 2, this);
    aggiungi(QStringLiteral("Codice fisso record testa RI.BA."), EditCodFissoTestaRiba,
             QStringLiteral("(IB, RB ...) (default: RB)."));
    EditCodiceSIACliente = campo("EditCodiceSIACliente", 5, this);
    aggiungi(QStringLiteral("Codice SIA cliente"), EditCodiceSIACliente,
             QStringLiteral("Tale codice va richiesto allo sportello, è necessario quando le RI.BA. vengono presentate "
                            "ad una banca diversa da quella che ha fornito l'home banking (default: 00000)."));
    EditNomeSupporto = campo("EditNomeSupporto", 20, this);
    aggiungi(QStringLiteral("Nome supporto"), EditNomeSupporto, QStringLiteral("(default: SSRIBAAT)."));
    EditCodFissoCodaRiba = campo("EditCodFissoCodaRiba", 2, this);
    aggiungi(QStringLiteral("Codice fisso record coda RI.BA."), EditCodFissoCodaRiba, QStringLiteral("(default: EF)."));
    layout->addLayout(griglia);

    auto *gruppoCin = new QGroupBox(QStringLiteral(" Modo aggiunta CIN nel record 14 "), this);
    auto *layoutCin = new QVBoxLayout(gruppoCin);
    // The button ids are the stored PosCinRecord14 values.
    RadioPosCinRecord14 = new QButtonGroup(this);
    const QStringList sceltaCin{
        QStringLiteral("Posizione 48 con spost. di tutto il record verso destra"),
        QStringLiteral("Posizione 48 con spost. parziale verso destra - il cod. SIA riparte da 92"),
        QStringLiteral("Nessuna aggiunta CIN - in pos.48 inizia ABI come da CBI (default)")};
    for (int i = 0; i < sceltaCin.size(); ++i) {
        auto *r = new QRadioButton(sceltaCin[i], gruppoCin);
        r->setObjectName(QStringLiteral("RadioPosCin%1").arg(i + 1));
        // Ids start at 1: the first choice is 1 and the third, the default, is 3.
        RadioPosCinRecord14->addButton(r, i + 1);
        layoutCin->addWidget(r);
    }
    layout->addWidget(gruppoCin);

    auto *gruppoIntendenza = new QGroupBox(QStringLiteral(" Dati Intendenza di Finanza (sezione facoltativa) "), this);
    auto *layoutIntendenza = new QGridLayout(gruppoIntendenza);
    auto *notaIntendenza = new QLabel(
        QStringLiteral("Indicare la provincia dell'Intendenza di Finanza che he autorizzato il pagamento in bollo in "
                       "modo virtuale, il numero di autorizzazione e la data di concessione."),
        gruppoIntendenza);
    notaIntendenza->setWordWrap(true);
    layoutIntendenza->addWidget(notaIntendenza, 0, 0, 1, 2);
    EditProvinciaIntendenza = campo("EditProvinciaIntendenza", 15, gruppoIntendenza);
    EditNumAutorizzIntendenza = campo("EditNumAutorizzIntendenza", 10, gruppoIntendenza);
    EditDataConcessIntendenza = campo("EditDataConcessIntendenza", 10, gruppoIntendenza);
    EditDataConcessIntendenza->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    layoutIntendenza->addWidget(didascalia(QStringLiteral("Provincia Intendenza"), EditProvinciaIntendenza, gruppoIntendenza), 1, 0);
    layoutIntendenza->addWidget(EditProvinciaIntendenza, 1, 1);
    layoutIntendenza->addWidget(
        didascalia(QStringLiteral("Numero autorizz. Intendenza"), EditNumAutorizzIntendenza, gruppoIntendenza), 2, 0);
    layoutIntendenza->addWidget(EditNumAutorizzIntendenza, 2, 1);
    layoutIntendenza->addWidget(
        didascalia(QStringLiteral("Data concessione Intendenza"), EditDataConcessIntendenza, gruppoIntendenza), 3, 0);
    layoutIntendenza->addWidget(EditDataConcessIntendenza, 3, 1);
    layout->addWidget(gruppoIntendenza);

    auto *gruppoSetif =
        new QGroupBox(QStringLiteral(" Opzioni formattazione SETIF (necessarie solo per alcune banche) "), this);
    auto *layoutSetif = new QVBoxLayout(gruppoSetif);
    CheckProvinciaSeparata = new QCheckBox(
        QStringLiteral("Valorizza provincia cliente separatamente da località (col. 69-70)"), gruppoSetif);
    CheckProvinciaSeparata->setObjectName(QStringLiteral("CheckProvinciaSeparata"));
    CheckDataEsportazionePos40 = new QCheckBox(
        QStringLiteral("Non mettere data generazione file in pos. 40 del record di testa (per TLQ)"), gruppoSetif);
    CheckDataEsportazionePos40->setObjectName(QStringLiteral("CheckDataEsportazionePos40"));
    layoutSetif->addWidget(CheckProvinciaSeparata);
    layoutSetif->addWidget(CheckDataEsportazionePos40);
    auto *gruppoSeparatore = new QGroupBox(QStringLiteral(" Separatore decimali euro nel file SETIF "), gruppoSetif);
    auto *layoutSeparatore = new QGridLayout(gruppoSeparatore);
    // The ids 0 to 3 are the stored SeparatoreDecimali values; id 3 ("Specifica un separatore") is
    // paired with the one-character field placed beside it in row 3.
    RadioSeparatoreDecimali = new QButtonGroup(this);
    const QStringList sceltaSeparatore{QStringLiteral("Usa il separatore decimali di windows (default)"),
                                       QStringLiteral("Usa sempre la virgola "),
                                       QStringLiteral("Non mettere nessun separatore"),
                                       QStringLiteral("Specifica un separatore")};
    for (int i = 0; i < sceltaSeparatore.size(); ++i) {
        auto *r = new QRadioButton(sceltaSeparatore[i], gruppoSeparatore);
        r->setObjectName(QStringLiteral("RadioSeparatore%1").arg(i));
        RadioSeparatoreDecimali->addButton(r, i);
        layoutSeparatore->addWidget(r, i, 0);
    }
    EditSeparatoreSpecificato = campo("EditSeparatoreSpecificato", 1, gruppoSeparatore);
    EditSeparatoreSpecificato->setMaximumWidth(40);
    layoutSeparatore->addWidget(EditSeparatoreSpecificato, 3, 1);
    layoutSetif->addWidget(gruppoSeparatore);
    layout->addWidget(gruppoSetif);

    auto *bottoni = new QHBoxLayout();
    bottoni->addStretch();
    ButtonOk = new QPushButton(QStringLiteral("Ok"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    bottoni->addWidget(ButtonOk);
    bottoni->addWidget(ButtonCancel);
    layout->addLayout(bottoni);
    connect(ButtonOk, &QPushButton::clicked, this, &TParScadForm::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TParScadForm::ButtonCancelClick);

    // A load failure is only reported: the fields stay empty and neither radio group has a checked
    // button.
    try {
        mostra(CaricaParametriRiba(sessione));
    } catch (const db::DbError &e) {
        messaggi.errore(e.messaggio());
    }
    // Runs whether or not the load succeeded.
    completaCostruzione();
}

void TParScadForm::mostra(const TParametriRiba &p) {
    EditCodFissoTestaRiba->setText(p.CodFissoTestaRiba);
    EditCodiceSIACliente->setText(p.CodiceSIACliente);
    // Expects PosCinRecord14 between 1 and 3 and SeparatoreDecimali between 0 and 3, the ids given
    // in the constructor: QButtonGroup::button returns null for any other id.
    RadioPosCinRecord14->button(p.PosCinRecord14)->setChecked(true);
    EditNomeSupporto->setText(p.NomeSupporto);
    EditCodFissoCodaRiba->setText(p.CodFissoCodaRiba);
    EditProvinciaIntendenza->setText(p.ProvinciaIntendenza);
    EditNumAutorizzIntendenza->setText(p.NumAutorizzIntendenza);
    EditDataConcessIntendenza->setText(p.DataConcessIntendenza);
    CheckProvinciaSeparata->setChecked(p.ProvinciaSeparata);
    CheckDataEsportazionePos40->setChecked(p.DataEsportazionePos40);
    RadioSeparatoreDecimali->button(p.SeparatoreDecimali)->setChecked(true);
    EditSeparatoreSpecificato->setText(p.SeparatoreSpecificato);
}

TParametriRiba TParScadForm::parametri() const {
    TParametriRiba p;
    p.CodFissoTestaRiba = EditCodFissoTestaRiba->text();
    p.CodiceSIACliente = EditCodiceSIACliente->text();
    // checkedId is -1 when no button is checked, e.g. after a failed load; the value then falls
    // back to 1, the first choice.
    p.PosCinRecord14 = RadioPosCinRecord14->checkedId() > 0 ? RadioPosCinRecord14->checkedId() : 1;
    p.NomeSupporto = EditNomeSupporto->text();
    p.CodFissoCodaRiba = EditCodFissoCodaRiba->text();
    p.ProvinciaIntendenza = EditProvinciaIntendenza->text();
    p.NumAutorizzIntendenza = EditNumAutorizzIntendenza->text();
    p.DataConcessIntendenza = EditDataConcessIntendenza->text();
    p.ProvinciaSeparata = CheckProvinciaSeparata->isChecked();
    p.DataEsportazionePos40 = CheckDataEsportazionePos40->isChecked();
    // Here ids start at 0, so 0 is a real choice and only -1 (nothing checked) falls back to 0.
    p.SeparatoreDecimali = RadioSeparatoreDecimali->checkedId() >= 0 ? RadioSeparatoreDecimali->checkedId() : 0;
    p.SeparatoreSpecificato = EditSeparatoreSpecificato->text();
    return p;
}

void TParScadForm::ButtonOkClick() {
    const TParametriRiba p = parametri();
    // An empty result means the parameters passed. On a warning the focus goes to the
    // specified-separator field, whichever check produced it.
    if (const auto avviso = ControllaParametriRiba(p)) {
        messaggi().avviso(*avviso);
        EditSeparatoreSpecificato->setFocus();
        return;
    }
    try {
        // A save error keeps the window open with the entered values, so Ok can be pressed again.
        SalvaParametriRiba(sessione_, p);
    } catch (const db::DbError &e) {
        messaggi().errore(e.messaggio());
        return;
    }
    // The window closes only once the parameters are saved.
    close();
}

// Closes without reading or saving the widgets.
void TParScadForm::ButtonCancelClick() { close(); }
