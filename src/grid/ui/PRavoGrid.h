#pragma once

#include "AspettoGriglia.h"

#include <QDialog>
#include <functional>
#include <optional>

class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class TRavoGrid;

// "Personalizzazione Griglia": the stored columns of a grid, whose titles,
// colours and visibility the user changes (each change is written at
// once), the base layout and another user's layout.
class TPRavoGridForm : public QDialog {
    Q_OBJECT
public:
    enum Colonna { NomeCampo = 0, NomeColonna, ColoreColonna, Visibile, Posizione };

    explicit TPRavoGridForm(TRavoGrid &griglia);

    // Reads the grid's stored rows again.
    void carica();
    // The row of the stored layout under the cursor, -1 when none.
    int rigaCorrente() const;
    void setRigaCorrente(int riga);
    griglia::RigaAspetto riga(int r) const;

    // Chooses a colour starting from the given one (platform colour
    // value); nothing when cancelled. A colour dialog unless replaced.
    std::function<std::optional<int>(int)> sceltaColore;

    QTableView *GridAspetto;
    QStandardItemModel *Modello;
    QPushButton *ButtonCambiaColore;
    QPushButton *ButtonColoreDefault;
    QPushButton *ButtonAspettoBase;
    QPushButton *ButtonAcqAspettoDa;
    QPushButton *ButtonChiudi;

public slots:
    void ButtonCambiaColoreClick();
    void ButtonColoreDefaultClick();
    void ButtonAspettoBaseClick();
    void ButtonAcqAspettoDaClick();

private:
    void rigaModificata(QStandardItem *item);
    void scrivi(int r);
    void mostraColore(int r, std::optional<int> colore);

    TRavoGrid &griglia_;
    bool caricamento_ = false;
};
