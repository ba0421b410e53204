#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

// Command-line arguments, read the same way by every command and by the
// host: "--nome valore" (or "--nome=valore") options, "--nome" switches and
// positional words. "--help" (also "-h") is a switch of every command.
// Wrong usage, told by problema(): an option given twice, an option whose
// value is missing (the next word being another option counts as missing:
// a value starting with "--" is written "--nome=--valore"), a value given
// to a switch ("--si=1", "--help=1").
class Argomenti {
public:
    Argomenti(const QStringList &lista, const QStringList &interruttori);

    bool ha(const QString &nome) const { return opzioni_.count(nome) > 0; }
    QString valore(const QString &nome, const QString &predefinito = {}) const;
    const QStringList &posizionali() const { return posizionali_; }
    // "--help" asked, and the words read without a fault: a wrong usage
    // ("--help=1" among them) is told as such, not answered with the usage.
    bool aiuto() const { return !erroreLettura_ && ha(QStringLiteral("help")); }

    // The first problem, empty when there is none, in the order typed: an
    // option neither in 'ammesse' nor common to every command, a repeated
    // option, a missing value, a value given to a switch; then a user
    // number that is not one.
    QString problema(const QStringList &ammesse) const;
    // The same, printed on the error stream; false when there is one.
    bool controlla(const QStringList &ammesse) const;

    // The date of option 'nome' (GG/MM/AAAA, within the dates every command
    // accepts, formati::dataAmmessa) in 'data'; otherwise the reason.
    QString data(const QString &nome, QDate &risultato) const;

    // The whole number of option 'nome', from 'minimo' to 'massimo';
    // nothing when it is not one or out of them.
    std::optional<qint64> intero(const QString &nome, qint64 minimo, qint64 massimo) const;

private:
    struct Voce {
        QString nome;
        QString errore;
    };
    std::map<QString, QString> opzioni_;
    std::vector<Voce> voci_;
    QStringList posizionali_;
    bool erroreLettura_ = false;
};

// The largest identifier of the databases' rows (an INTEGER column).
constexpr qint64 kIdMassimo = 2147483647;

// The refusal of a date typed outside the dates every command accepts.
QString DataFuoriIntervallo(const QString &testo);

// The options every command takes, before or after its name.
QStringList OpzioniComuni();

// One line on a stream, always ending with a newline; a carriage return
// of the module's messages becomes a line break, and the other control
// characters but the tab are never written raw (formati::
// senzaCaratteriDiControllo).
void stampaRiga(FILE *f, const QString &testo);

// "--help": the usage on the standard output; returns 0, the exit status.
int mostraUso(const QString &uso);
// A wrong usage: the reason, when given, then the usage on the standard
// error; returns 2, the exit status.
int usoSbagliato(const QString &uso, const QString &motivo = {});
