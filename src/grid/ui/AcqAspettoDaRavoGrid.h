#pragma once

#include <QDialog>
#include <QList>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

// "Informazione richiesta": the user whose layout of this grid is taken over.
class TAcqAspettoDaRavoGridForm : public QDialog {
    Q_OBJECT
public:
    TAcqAspettoDaRavoGridForm(const QList<int> &utenti, QWidget *padre = nullptr);

    // The chosen user, nothing when the list is empty.
    std::optional<int> utenteScelto() const;

    QLabel *LabelUtente;
    QComboBox *ComboUtenti;
    QPushButton *ButtonConferma;
    QPushButton *ButtonAnnulla;
};
