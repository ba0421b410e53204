#pragma once

#include <QString>
#include <cstdio>

// What a long operation tells while it works: the step under way and how
// far it has got. The operation calls it; a window shows it in the notice
// window, the command line on its error stream. The default shows nothing
// (tests, the demo installation).
class Avanzamento {
public:
    virtual ~Avanzamento() = default;
    // A step begins: its text, its progress at 0.
    virtual void inizio(const QString &testo) { (void)testo; }
    // The text of the step under way changes; its progress stays.
    virtual void messaggio(const QString &testo) { (void)testo; }
    // The progress of the step, from 0 to 100.
    virtual void posizione(int percentuale) { (void)percentuale; }
    // The step is over: nothing of it stays shown.
    virtual void fine() {}
};

// Shows a step for the length of a block, however the block is left.
class FaseAvanzamento {
public:
    FaseAvanzamento(Avanzamento &avanzamento, const QString &testo) : avanzamento_(avanzamento) {
        avanzamento_.inizio(testo);
    }
    ~FaseAvanzamento() { avanzamento_.fine(); }
    FaseAvanzamento(const FaseAvanzamento &) = delete;
    FaseAvanzamento &operator=(const FaseAvanzamento &) = delete;

private:
    Avanzamento &avanzamento_;
};

// The progress of the command line: one line "text  45%" on the error
// stream, rewritten in place as the step goes on and cleared when it ends.
// Only a terminal gets it: a stream sent to a file or a pipe stays as the
// command's messages left it.
class AvanzamentoTerminale : public Avanzamento {
public:
    // The stream is taken as a terminal when it is one.
    explicit AvanzamentoTerminale(std::FILE *flusso = stderr);
    AvanzamentoTerminale(std::FILE *flusso, bool terminale);
    ~AvanzamentoTerminale() override; // clears a line still shown
    AvanzamentoTerminale(const AvanzamentoTerminale &) = delete;
    AvanzamentoTerminale &operator=(const AvanzamentoTerminale &) = delete;

    bool terminale() const { return terminale_; }

    void inizio(const QString &testo) override;
    void messaggio(const QString &testo) override;
    void posizione(int percentuale) override;
    void fine() override;

private:
    void scrivi();

    std::FILE *flusso_;
    bool terminale_;
    bool inCorso_ = false;
    QString testo_;
    int percentuale_ = 0;
};
