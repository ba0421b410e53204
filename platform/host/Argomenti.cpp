#include "Argomenti.h"

#include <cstdio>

Argomenti::Argomenti(const QStringList &lista, const QStringList &interruttori) {
    for (int i = 0; i < lista.size(); ++i) {
        const QString &a = lista[i];
        if (a.startsWith(QStringLiteral("--"))) {
            const QString nome = a.mid(2);
            if (interruttori.contains(nome)) opzioni_[nome] = QStringLiteral("1");
            else if (i + 1 < lista.size()) opzioni_[nome] = lista[++i];
            else if (errore_.isEmpty()) errore_ = QStringLiteral("Manca il valore dell'opzione \"%1\"").arg(a);
        } else posizionali_ << a;
    }
}

QString Argomenti::valore(const QString &nome, const QString &predefinito) const {
    auto it = opzioni_.find(nome);
    return it == opzioni_.end() ? predefinito : it->second;
}

bool Argomenti::controlla(const QStringList &ammesse) const {
    if (!errore_.isEmpty()) {
        stampaRiga(stderr, errore_);
        return false;
    }
    for (const auto &[nome, valore] : opzioni_) {
        if (!ammesse.contains(nome)) {
            stampaRiga(stderr, QStringLiteral("Opzione non riconosciuta: --%1").arg(nome));
            return false;
        }
    }
    return true;
}

void stampaRiga(FILE *f, const QString &testo) {
    std::fprintf(f, "%s\n", testo.toUtf8().constData());
    std::fflush(f);
}
