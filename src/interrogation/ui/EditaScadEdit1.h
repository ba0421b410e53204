#pragma once

#include "SessioneEdita.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

// The commands of the session page, in the order the page shows them.
enum class ComandoSessione {
    Edit,
    EditaBanche,
    ProponiNsBanca,
    Raggruppa,
    RaggruppaTutto,
    SegnaTuttoEmRich,
    SegnaTuttoPagato,
    SegnaScadPagata,
    ContabTutto,
    GiroEffetti,
    SegnaInsoluto,
    ContabilizzaInsoluto,
    SegnaPagInsoluto,
    ContabPagInsoluto,
    ContabilizzaDistinta,
    Chiudi,
};

// "Consultazione" of the session page: the session's commands, the number
// of its installments and, in history mode, the live states of the
// installment under the cursor ("     STATI CORRENTI     ").
//
// A command's button is shown as the side and the mode want it and is
// enabled only once its work is plugged in (Collega): the commands whose
// work belongs to operations not built yet stay disabled.
class TEditaScadEdit1Frame : public QWidget {
    Q_OBJECT
public:
    explicit TEditaScadEdit1Frame(QWidget *padre = nullptr);

    // The side (0 customers, 1 suppliers) and the mode: which buttons are
    // shown, the history panel.
    void Inizializza(int tipo, bool storico);
    // Enables the plugged commands (list mode) or disables those an open
    // editor excludes.
    void AbilitaControlli(bool abilita);
    // "Tot. Scad.: " and the number, "###,##0".
    void SettaTotScadenze(qint64 totale);
    // The caption of the posting command: "&Contab.tutto emesso" after a
    // remittance of a customer session, "&Contab.tutto il pag." otherwise.
    void SettaDidascaliaContabilizza(bool rimessa);

    // Plugs in the work of a command (an empty function unplugs it).
    void Collega(ComandoSessione comando, std::function<void()> azione);
    QPushButton *Pulsante(ComandoSessione comando) const { return pulsanti_[indice(comando)]; }

    // The live states shown by the history panel: the texts are replaced,
    // or kept when there is no such installment.
    void MostraStatiCorrenti(const std::optional<StatiCorrenti> &stati);

    QLabel *LabelTotScadenze;
    QGroupBox *PanelStatiCorrenti;
    QLabel *LabelEmessaRichPag;
    QLabel *LabelPagato;
    QLabel *LabelContabilizzato;
    QLabel *LabelGiroEffetto;

private:
    static constexpr size_t kNumero = static_cast<size_t>(ComandoSessione::Chiudi) + 1;
    static size_t indice(ComandoSessione c) { return static_cast<size_t>(c); }
    // In list mode, the commands an open editor leaves as they are.
    static bool restaConEditor(ComandoSessione c);

    std::array<QPushButton *, kNumero> pulsanti_{};
    std::array<std::function<void()>, kNumero> azioni_;
    bool storico_ = false;
    bool abilitati_ = false;
};
