#pragma once

#include <QString>
#include <QStringList>
#include <deque>

// The one way the module talks to the user: warnings (refused input),
// errors (database failures), information (completed work), plain
// messages and Yes/No questions, always with the exact Italian text.
class Messaggi {
public:
    virtual ~Messaggi() = default;
    virtual void avviso(const QString &testo) = 0;
    virtual void errore(const QString &testo) = 0;
    virtual void informazione(const QString &testo) = 0;
    virtual void messaggio(const QString &testo) = 0; // no icon
    virtual bool domanda(const QString &testo) = 0;   // true for Yes
};

// Keeps every text it is given and answers questions from a script (then
// from a default answer): used by the tests and by batch runs.
class MessaggiRegistrati : public Messaggi {
public:
    enum class Tipo { Avviso, Errore, Informazione, Messaggio, Domanda };
    struct Voce {
        Tipo tipo;
        QString testo;
    };

    explicit MessaggiRegistrati(bool rispostaPredefinita = false) : predefinita_(rispostaPredefinita) {}
    void avviso(const QString &testo) override { voci_.push_back({Tipo::Avviso, testo}); }
    void errore(const QString &testo) override { voci_.push_back({Tipo::Errore, testo}); }
    void informazione(const QString &testo) override { voci_.push_back({Tipo::Informazione, testo}); }
    void messaggio(const QString &testo) override { voci_.push_back({Tipo::Messaggio, testo}); }
    bool domanda(const QString &testo) override;

    void rispondi(bool risposta) { risposte_.push_back(risposta); }
    const std::deque<Voce> &voci() const { return voci_; }
    QStringList testi() const;
    bool contiene(const QString &testo) const;
    void svuota() { voci_.clear(); }

private:
    bool predefinita_;
    std::deque<bool> risposte_;
    std::deque<Voce> voci_;
};

// Prints messages on the standard streams (warnings and errors on the
// error stream) and answers every question with a fixed answer.
class MessaggiConsole : public Messaggi {
public:
    explicit MessaggiConsole(bool risposta = false) : risposta_(risposta) {}
    // The answer of the questions from now on.
    void ImpostaRisposta(bool risposta) { risposta_ = risposta; }
    void avviso(const QString &testo) override;
    void errore(const QString &testo) override;
    void informazione(const QString &testo) override;
    void messaggio(const QString &testo) override;
    bool domanda(const QString &testo) override;

    // A run that ends refused must say why on the error stream: when
    // nothing went there and a question was answered No, the question and
    // its answer are told there.
    void SpiegaRifiuto();

private:
    bool risposta_;
    bool suErrori_ = false;
    QString rifiutata_; // the last question answered No
};
