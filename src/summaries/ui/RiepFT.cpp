/*
 * Provides the invoices summary window. It adds start and end day fields under the line and a
 * checkable list of the line's document types. Changing the month or year resets both days to that
 * month's last day. Changing the line reloads the types with the line's summary ones checked.
 * Filtro gathers every field, and only the checked types, into the filter passed to the
 * controller.
 */
#include "RiepFT.h"

#include "Messaggi.h"
#include "TabX.h"

#include <DbError.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

TRiepFTForm::TRiepFTForm(TTabXForm &sessione, Messaggi &messaggi, QWidget *padre)
    : TRiepBaseForm(sessione, messaggi, QStringLiteral("Riepilogo fatture"), QStringLiteral("FT"), padre) {
    auto *giorni = new QHBoxLayout();
    EditGiornoInizio = new QLineEdit(this);
    EditGiornoInizio->setObjectName(QStringLiteral("EditGiornoInizio"));
    EditGiornoFine = new QLineEdit(this);
    EditGiornoFine->setObjectName(QStringLiteral("EditGiornoFine"));
    for (QLineEdit *e : {EditGiornoInizio, EditGiornoFine}) {
        e->setMaxLength(2);
        giorni->addWidget(e);
    }
    // Row 1 puts the days between Linea and Mese.
    campi()->insertRow(1, QStringLiteral("GG. inizio-fine:"), giorni);
    CheckListTipiDoc = new QListWidget(this);
    CheckListTipiDoc->setObjectName(QStringLiteral("CheckListTipiDoc"));
    campi()->addRow(QStringLiteral("Tipi documento:"), CheckListTipiDoc);
    // Run once before the signals are connected, so the days start on the proposed month's last
    // day.
    ComboMeseChange();
    connect(ComboLinea, &QComboBox::currentIndexChanged, this, &TRiepFTForm::ComboLineaChange);
    connect(ComboMese, &QComboBox::currentIndexChanged, this, &TRiepFTForm::ComboMeseChange);
    connect(SpinAnno, &QSpinBox::valueChanged, this, &TRiepFTForm::ComboMeseChange);
    completa();
    // This comes after completa, which fills the line list, because the types can only be read
    // once a line is selected.
    ComboLineaChange();
}

// Both days on the month's last: a one-day summary of the month's end.
void TRiepFTForm::ComboMeseChange() {
    // For example, April gives "30" in both fields, and February of a leap year gives "29".
    const QDate primo(SpinAnno->value(), ComboMese->currentIndex() + 1, 1);
    const QString ultimo = QString::number(primo.daysInMonth());
    EditGiornoInizio->setText(ultimo);
    EditGiornoFine->setText(ultimo);
}

void TRiepFTForm::ComboLineaChange() {
    CheckListTipiDoc->clear();
    // With no line there is no query, and the list stays empty.
    if (ComboLinea->currentText().isEmpty()) return;
    try {
        for (const auto &t : riepiloghi::TipiDocumentoLinea(sessione_.IBDatabase1, ComboLinea->currentText())) {
            auto *voce = new QListWidgetItem(t.Tipo, CheckListTipiDoc);
            voce->setFlags(voce->flags() | Qt::ItemIsUserCheckable);
            voce->setCheckState(t.Riepilogativo ? Qt::Checked : Qt::Unchecked);
        }
    } catch (const db::DbError &e) {
        // The error is shown and the list stays as cleared.
        messaggi().errore(e.messaggio());
    }
}

riepiloghi::TRiepFTFiltro TRiepFTForm::Filtro() const {
    riepiloghi::TRiepFTFiltro f;
    f.Linea = ComboLinea->currentText();
    f.Anno = SpinAnno->value();
    f.Mese = ComboMese->currentIndex() + 1;
    // The days go on as typed text of at most two characters and are not checked here.
    f.GiornoInizio = EditGiornoInizio->text();
    f.GiornoFine = EditGiornoFine->text();
    // Only checked types go into the filter, in list order.
    for (int i = 0; i < CheckListTipiDoc->count(); ++i)
        if (CheckListTipiDoc->item(i)->checkState() == Qt::Checked) f.TipiDocumento << CheckListTipiDoc->item(i)->text();
    return f;
}

riepiloghi::TMessaggio TRiepFTForm::stampa(riepiloghi::TController &controller, int modalita) {
    return controller.RiepilogoFatture(Filtro(), modalita);
}
