#pragma once

#include "RaggruppaDati.h"

#include <QDialog>
#include <QTableWidget>

#include <set>

class QLabel;
class QPushButton;
class TSessioneEditaScad;

// The preview list of a grouping: one row per installment (or group
// start), none selected at first; F3 or a double click toggles the current
// row, selected rows take the desktop colour. The code of each row is kept
// in a hidden column.
class TAnteprimaRaggruppamento : public QTableWidget {
    Q_OBJECT
public:
    explicit TAnteprimaRaggruppamento(QWidget *padre = nullptr);

    void Carica(const std::vector<RigaRaggruppamento> &righe);
    void Seleziona(int riga, bool selezionata);
    void Inverti(int riga);
    void SelezionaTutto(bool selezionate);
    bool Selezionata(int riga) const;
    // The selected rows, by position.
    std::vector<size_t> RigheSelezionate() const;

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    std::vector<char> selezionate_;
};

// "Raggruppa scadenze": the start and its candidates, of which the user
// picks those to merge.
class TRaggruppForm : public QDialog {
    Q_OBJECT
public:
    TRaggruppForm(TSessioneEditaScad &sessione, QWidget *padre = nullptr);

    // "Raggr&uppa" on the current row: the start's checks and its
    // candidates (refusals shown); true when the preview is loaded.
    bool Prepara(std::optional<qint64> codiceCorrente);
    // The preview of a start and its candidates ('tipo' is the session's).
    void CaricaAnteprima(qint64 codiceSessione, qint64 codiceInizio, int tipo, const std::vector<qint64> &candidati);
    // The head made by "Ok", when one was.
    std::optional<qint64> Capogruppo() const { return capo_; }

    TAnteprimaRaggruppamento *GridAnteprima;
    QPushButton *ButtonSelezTutto;
    QPushButton *ButtonDeselezTutto;
    QPushButton *ButtonOk;
    QPushButton *ButtonCancel;

public slots:
    void ButtonOkClick();

private:
    TRaggruppDati dati_;
    std::optional<qint64> capo_;
};
