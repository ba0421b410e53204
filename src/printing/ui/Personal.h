/*
 * Declares the "Personalizzazioni" dialog. mostra writes a TImpostazioniPersonali into the widgets
 * and impostazioni reads one back from them. The constructor loads the stored settings through
 * mostra.
 */
#pragma once

#include "FinestraQuiral.h"
#include "PersonalDati.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

// "Personalizzazioni": printout options of the interrogations, posting
// standard and the alternate customer code.
class TPersonalForm : public TFinestraQuiral {
    Q_OBJECT
public:
    TPersonalForm(TTabXForm &sessione, Messaggi &messaggi, QWidget *padre = nullptr);

    // A combo index outside the entries falls back to the first entry. The date combo ends up
    // enabled only when the date checkbox is ticked.
    void mostra(const TImpostazioniPersonali &impostazioni);
    TImpostazioniPersonali impostazioni() const;

    QSpinBox *SpinRighePerPag;
    QSpinBox *SpinOffset;
    QCheckBox *CheckRiportaData;
    QComboBox *ComboTipoData;
    QCheckBox *CheckRiportaTotaleParz;
    QCheckBox *CheckRiportaTotale;
    QComboBox *ComboStdContabScad;
    QComboBox *ComboTipoControlloContabScad;
    QCheckBox *CheckAbilitaCodPersAlternativo;
    QPushButton *ButtonOk;
    QPushButton *ButtonCancel;

public slots:
    void ButtonOkClick();
    void ButtonCancelClick();
    void CheckRiportaDataClick();
};
