/*
 * Command panel of the session page, built from the kComandi table. Buttons and their work are
 * kept in two arrays indexed by the ComandoSessione value. Each button, when clicked, looks up its
 * work at that moment. Inizializza chooses which buttons are visible for the side and the mode.
 * AbilitaControlli enables only the buttons whose work is plugged in, and Collega plugs work in
 * and reapplies the last enable state. A button stays disabled until both its work is plugged in
 * and AbilitaControlli(true) has run.
 */
#include "EditaScadEdit1.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One command's button: the enum value, the caption with its mnemonic, the object name, and
// whether it is visible for customers, for suppliers and in history mode.
struct DescrizioneComando {
    ComandoSessione comando;
    const char *didascalia;
    const char *nome;
    bool clienti, fornitori, storico; // shown for customers, suppliers, in history mode
};

// The captions and where each command is shown.
const DescrizioneComando kComandi[] = {
    {ComandoSessione::Edit, "Edit &X", "ButtonEdit", true, true, true},
    {ComandoSessione::EditaBanche, "Edita banche", "ButtonEditaBanche", true, true, true},
    {ComandoSessione::ProponiNsBanca, "Proponi Ns. Banca", "ButtonProponiNsBanca", true, true, true},
    {ComandoSessione::Raggruppa, "Raggr&uppa", "ButtonRaggruppa", true, true, true},
    {ComandoSessione::RaggruppaTutto, "Ragruppa tutto", "ButtonRaggruppaTutto", true, true, true},
    {ComandoSessione::SegnaTuttoEmRich, "Segna tutto Em.&Rich.", "ButtonSegnaTuttoEmRich", true, true, true},
    {ComandoSessione::SegnaTuttoPagato, "S&egna tutto Pagato", "ButtonSegnaTuttoPagato", true, true, true},
    {ComandoSessione::SegnaScadPagata, "Segna scad. pagata", "ButtonSegnaScadPagata", true, true, true},
    {ComandoSessione::ContabTutto, "&Contab.tutto il pag.", "ButtonContabTutto", true, true, true},
    {ComandoSessione::GiroEffetti, "Giro effetti a banca", "ButtonGiroEffetti", true, false, true},
    {ComandoSessione::SegnaInsoluto, "Segna Insoluto", "ButtonSegnaInsoluto", true, false, true},
    {ComandoSessione::ContabilizzaInsoluto, "Contabilizza Insoluto", "ButtonContabilizzaInsoluto", true, false, true},
    {ComandoSessione::SegnaPagInsoluto, "Segna pag. insoluto", "ButtonSegnaPagInsoluto", true, false, true},
    {ComandoSessione::ContabPagInsoluto, "Contab. pag. insoluto", "ButtonContabPagInsoluto", true, false, true},
    {ComandoSessione::ContabilizzaDistinta, "Contabilizza Distinta", "ButtonContabilizzaDistinta", false, false, true},
    {ComandoSessione::Chiudi, "&Chiudi", "ButtonChiudi", true, true, true},
};

// Each state value starts as "NO". The label's minimum width is twice that text's width.
QLabel *valoreStato(QWidget *padre) {
    auto *l = new QLabel(QStringLiteral("NO"), padre);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("NO")) * 2);
    return l;
}

} // namespace

// Every one of the 16 enum values has exactly one table entry, so every slot of pulsanti_ is
// filled. Buttons go four per row in table order: entry 5 lands at row 1, column 1.
TEditaScadEdit1Frame::TEditaScadEdit1Frame(QWidget *padre) : QWidget(padre) {
    auto *griglia = new QGridLayout;
    int i = 0;
    for (const DescrizioneComando &d : kComandi) {
        auto *b = new QPushButton(QString::fromUtf8(d.didascalia), this);
        b->setObjectName(QLatin1String(d.nome));
        b->setAutoDefault(false);
        b->setEnabled(false);
        pulsanti_[indice(d.comando)] = b;
        const ComandoSessione comando = d.comando;
        // The work is looked up at click time, so a later Collega changes what runs without
        // reconnecting. An unplugged command does nothing.
        connect(b, &QPushButton::clicked, this, [this, comando] {
            if (const auto &azione = azioni_[indice(comando)]) azione();
        });
        griglia->addWidget(b, i / 4, i % 4);
        ++i;
    }

    LabelTotScadenze = new QLabel(this);
    LabelTotScadenze->setObjectName(QStringLiteral("LabelTotScadenze"));

    PanelStatiCorrenti = new QGroupBox(QStringLiteral("     STATI CORRENTI     "), this);
    PanelStatiCorrenti->setObjectName(QStringLiteral("PanelStatiCorrenti"));
    LabelEmessaRichPag = valoreStato(PanelStatiCorrenti);
    LabelPagato = valoreStato(PanelStatiCorrenti);
    LabelContabilizzato = valoreStato(PanelStatiCorrenti);
    LabelGiroEffetto = valoreStato(PanelStatiCorrenti);
    {
        auto *l = new QGridLayout(PanelStatiCorrenti);
        int r = 0;
        for (const auto &[testo, valore] : {std::pair{"Emessa rich. pag.:", LabelEmessaRichPag}, std::pair{"Pagato:", LabelPagato},
                                            std::pair{"Contabilizzato:", LabelContabilizzato},
                                            std::pair{"Giro eff. a banca:", LabelGiroEffetto}}) {
            l->addWidget(new QLabel(QString::fromUtf8(testo), PanelStatiCorrenti), r, 0);
            l->addWidget(valore, r++, 1);
        }
    }
    // The panel appears only when Inizializza turns history mode on.
    PanelStatiCorrenti->setVisible(false);

    auto *destra = new QVBoxLayout;
    destra->addWidget(PanelStatiCorrenti);
    destra->addStretch();
    destra->addWidget(LabelTotScadenze);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(griglia, 1);
    layout->addLayout(destra);
    SettaTotScadenze(0);
}

void TEditaScadEdit1Frame::Inizializza(int tipo, bool storico) {
    storico_ = storico;
    for (const DescrizioneComando &d : kComandi) {
        // A tipo of 0 means customers, and any other value means suppliers. In list mode,
        // suppliers lose the four giro and insoluto commands and ContabilizzaDistinta, while
        // customers lose only ContabilizzaDistinta. History mode shows all 16.
        const bool mostrato = storico ? d.storico : (tipo == 0 ? d.clienti : d.fornitori);
        pulsanti_[indice(d.comando)]->setVisible(mostrato);
    }
    // "Edit &X" is never available on frozen rows.
    if (storico) Collega(ComandoSessione::Edit, {});
    PanelStatiCorrenti->setVisible(storico);
    // The posting caption returns to "&Contab.tutto il pag.".
    SettaDidascaliaContabilizza(false);
}

bool TEditaScadEdit1Frame::restaConEditor(ComandoSessione c) {
    return c == ComandoSessione::EditaBanche || c == ComandoSessione::RaggruppaTutto || c == ComandoSessione::ProponiNsBanca;
}

void TEditaScadEdit1Frame::AbilitaControlli(bool abilita) {
    // The flag is stored so that Collega can reapply the same state.
    abilitati_ = abilita;
    for (size_t i = 0; i < kNumero; ++i) {
        const auto comando = static_cast<ComandoSessione>(i);
        // In history mode, Edit never counts as plugged.
        const bool collegato = static_cast<bool>(azioni_[i]) && !(storico_ && comando == ComandoSessione::Edit);
        // In history mode the editor never opens: only the last two
        // commands follow the page's state there.
        if (!abilita && (restaConEditor(comando) ||
                         (storico_ && comando != ComandoSessione::ContabilizzaDistinta && comando != ComandoSessione::Chiudi)))
            continue;
        // A button is enabled only when abilita is true and its work is plugged in. When disabling
        // in list mode, EditaBanche, RaggruppaTutto and ProponiNsBanca are skipped, so they keep
        // their current state.
        pulsanti_[i]->setEnabled(abilita && collegato);
    }
}

void TEditaScadEdit1Frame::SettaTotScadenze(qint64 totale) {
    // The Italian locale groups digits with dots, so 12345 shows as "Tot. Scad.: 12.345".
    LabelTotScadenze->setText(QStringLiteral("Tot. Scad.: ") + QLocale(QLocale::Italian, QLocale::Italy).toString(totale));
}

void TEditaScadEdit1Frame::SettaDidascaliaContabilizza(bool rimessa) {
    Pulsante(ComandoSessione::ContabTutto)
        ->setText(rimessa ? QStringLiteral("&Contab.tutto emesso") : QStringLiteral("&Contab.tutto il pag."));
}

void TEditaScadEdit1Frame::Collega(ComandoSessione comando, std::function<void()> azione) {
    // Assigning an empty function unplugs the command. Enabling is then recomputed with the last
    // value passed to AbilitaControlli.
    azioni_[indice(comando)] = std::move(azione);
    AbilitaControlli(abilitati_);
}

void TEditaScadEdit1Frame::MostraStatiCorrenti(const std::optional<StatiCorrenti> &stati) {
    // With no installment, the labels keep their previous texts.
    if (!stati) return;
    LabelEmessaRichPag->setText(stati->EmessaRichPag);
    LabelPagato->setText(stati->Pagato);
    LabelContabilizzato->setText(stati->Contabilizzato);
    LabelGiroEffetto->setText(stati->GiroEffetto);
}
