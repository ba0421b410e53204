#pragma once

#include "BancheSessione.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

// "Edita banche": the session's installments with the quick keys that give
// the current one a bank of ours (F1 F2 F3 F6 F7), the bank search (F4 on
// "Ns. Banca"), the debtor bank's description (F4 on "Vs. Banca"), a typed
// code (F5), and the totals per bank of ours. "Ok" keeps the assignments,
// any other way out undoes them.
class TEdBancForm : public QDialog {
    Q_OBJECT
public:
    TEdBancForm(TSessioneEditaScad &sessione, QWidget *padre = nullptr);

    // Reopens both lists, the cursor on the same installment.
    void AggiornaAnteprima();
    // Assigns a bank of ours (nothing: none) to an installment; the lists
    // are reopened.
    void AssegnaBanca(qint64 codiceInterno, std::optional<qint64> banca);

    // F5's prompt ("Modifica ns. banca", "Inserisci il codice") with the
    // current code: the text typed, nothing when cancelled.
    std::function<std::optional<QString>(const QString &attuale)> ChiediCodice;

    QTableWidget *GridScadenze;
    QTableWidget *GridTotali;
    QCheckBox *CheckNascondiEmesse;
    QLabel *LabelRagSoc;
    QLabel *LabelPagamento;
    QLabel *LabelTipoPagamento;
    std::array<QLabel *, 5> LabelTasti{};
    QPushButton *ButtonAiuto;
    QPushButton *ButtonOk;
    QPushButton *ButtonCancel;

    // Column of the installment list.
    enum Colonna { DataDoc, NumeroDoc, Persona, RagSoc, Rata, VsBanca, NsBanca, Pagamento, Importo, DescBanca, TipoPag, Codice };

public slots:
    void ButtonOkClick();

protected:
    void reject() override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void tasto(int tasto);
    void mostraCorrente();
    std::optional<qint64> codiceCorrente() const;

    TSessioneEditaScad &sessione_;
    TEdBancDati dati_;
    std::vector<BancaRapida> rapide_;
    std::vector<RigaEdBanc> righe_;
};
