#include "Argomenti.h"

Argomenti::Argomenti(const QStringList &lista, const QStringList &interruttori) {
    for (int i = 0; i < lista.size(); ++i) {
        const QString &a = lista[i];
        if (a == QLatin1String("-h")) {
            opzioni_[QStringLiteral("help")] = QStringLiteral("1");
            continue;
        }
        if (!a.startsWith(QLatin1String("--")) || a.size() == 2) {
            posizionali_ << a;
            continue;
        }
        const qsizetype uguale = a.indexOf(QLatin1Char('='));
        const QString nome = a.mid(2, uguale < 0 ? -1 : uguale - 2);
        const bool interruttore = nome == QLatin1String("help") || interruttori.contains(nome);
        if (uguale >= 0) {
            if (interruttore && errore_.isEmpty())
                errore_ = QStringLiteral("L'opzione \"--%1\" non prevede un valore").arg(nome);
            opzioni_[nome] = a.mid(uguale + 1);
        } else if (interruttore) {
            opzioni_[nome] = QStringLiteral("1");
        } else if (i + 1 < lista.size()) {
            opzioni_[nome] = lista[++i];
        } else if (errore_.isEmpty()) {
            errore_ = QStringLiteral("Manca il valore dell'opzione \"%1\"").arg(a);
        }
    }
}

QString Argomenti::valore(const QString &nome, const QString &predefinito) const {
    auto it = opzioni_.find(nome);
    return it == opzioni_.end() ? predefinito : it->second;
}

QString Argomenti::problema(const QStringList &ammesse) const {
    if (!errore_.isEmpty()) return errore_;
    for (const auto &[nome, valore] : opzioni_) {
        if (nome != QLatin1String("help") && !ammesse.contains(nome) && !OpzioniComuni().contains(nome))
            return QStringLiteral("Opzione non riconosciuta: --%1").arg(nome);
    }
    if (ha(QStringLiteral("utente"))) {
        bool ok = false;
        const int utente = valore(QStringLiteral("utente")).toInt(&ok);
        if (!ok || utente <= 0)
            return QStringLiteral("Numero utente non valido: \"%1\"").arg(valore(QStringLiteral("utente")));
    }
    return {};
}

bool Argomenti::controlla(const QStringList &ammesse) const {
    const QString p = problema(ammesse);
    if (p.isEmpty()) return true;
    stampaRiga(stderr, p);
    return false;
}

QStringList OpzioniComuni() { return {QStringLiteral("installazione"), QStringLiteral("utente")}; }

void stampaRiga(FILE *f, const QString &testo) {
    QString t = testo;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!t.endsWith(QLatin1Char('\n'))) t += QLatin1Char('\n');
    std::fputs(t.toUtf8().constData(), f);
    std::fflush(f);
}

int mostraUso(const QString &uso) {
    stampaRiga(stdout, uso);
    return 0;
}

int usoSbagliato(const QString &uso, const QString &motivo) {
    if (!motivo.isEmpty()) stampaRiga(stderr, motivo);
    stampaRiga(stderr, uso);
    return 2;
}
