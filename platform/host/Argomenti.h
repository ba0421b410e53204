#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>
#include <map>

// Command-line arguments: "--nome valore" (or "--nome=valore") options,
// "--nome" switches and positional words. "--help" (also "-h") is a switch
// of every command.
class Argomenti {
public:
    Argomenti(const QStringList &lista, const QStringList &interruttori);

    bool ha(const QString &nome) const { return opzioni_.count(nome) > 0; }
    QString valore(const QString &nome, const QString &predefinito = {}) const;
    const QStringList &posizionali() const { return posizionali_; }
    bool aiuto() const { return ha(QStringLiteral("help")); }

    // The first problem, empty when there is none: a missing value, an
    // option neither in 'ammesse' nor common to every command, a user
    // number that is not one.
    QString problema(const QStringList &ammesse) const;
    // The same, printed on the error stream; false when there is one.
    bool controlla(const QStringList &ammesse) const;

private:
    std::map<QString, QString> opzioni_;
    QStringList posizionali_;
    QString errore_;
};

// The options every command takes, before or after its name.
QStringList OpzioniComuni();

// One line on a stream, always ending with a newline; a carriage return
// of the module's messages becomes a line break.
void stampaRiga(FILE *f, const QString &testo);

// "--help": the usage on the standard output; returns 0, the exit status.
int mostraUso(const QString &uso);
// A wrong usage: the reason, when given, then the usage on the standard
// error; returns 2, the exit status.
int usoSbagliato(const QString &uso, const QString &motivo = {});
