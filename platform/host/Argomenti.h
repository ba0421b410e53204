#pragma once

#include <QString>
#include <QStringList>
#include <map>

// Command-line arguments: "--name value" options, "--flag" switches and
// positional words.
class Argomenti {
public:
    Argomenti(const QStringList &lista, const QStringList &interruttori);

    bool ha(const QString &nome) const { return opzioni_.count(nome) > 0; }
    QString valore(const QString &nome, const QString &predefinito = {}) const;
    const QStringList &posizionali() const { return posizionali_; }

    // Prints the first problem (a missing value, an option not in
    // 'ammesse') on the error stream; false when there is one.
    bool controlla(const QStringList &ammesse) const;

private:
    std::map<QString, QString> opzioni_;
    QStringList posizionali_;
    QString errore_;
};

void stampaRiga(FILE *f, const QString &testo);
