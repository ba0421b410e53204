/*
 * The Messaggi interface carried out with modal message boxes, each shown over padre_, which
 * setPadre can change between messages.
 */
#pragma once

#include "Messaggi.h"

class QWidget;

// Messages as modal message boxes over a window.
class MessaggiFinestra : public Messaggi {
public:
    explicit MessaggiFinestra(QWidget *padre = nullptr) : padre_(padre) {}
    void setPadre(QWidget *padre) { padre_ = padre; }
    void avviso(const QString &testo) override;
    void errore(const QString &testo) override;
    void informazione(const QString &testo) override;
    void messaggio(const QString &testo) override;
    bool domanda(const QString &testo) override;

private:
    QWidget *padre_;
};
