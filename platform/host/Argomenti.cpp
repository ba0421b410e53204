#include "Argomenti.h"

#include "Formati.h"
#include "TestiArchivio.h"

#include <QRegularExpression>

namespace {

// Options whose text is not checked here: those that name files or folders
// of this machine (any name the file system takes is theirs), and those the
// command checks with messages of their own (titles, the company's name,
// invoice numbers).
const QStringList kNonControllate{QStringLiteral("installazione"),   QStringLiteral("file"),
                                  QStringLiteral("pdf"),             QStringLiteral("ditta"),
                                  QStringLiteral("titolo"),          QStringLiteral("titolo-storico"),
                                  QStringLiteral("numero-iniziale"), QStringLiteral("numero-finale")};
// Options that name a row by its number: an INTEGER column.
const QStringList kIdentificativi{QStringLiteral("id"),        QStringLiteral("lista"),    QStringLiteral("causale"),
                                  QStringLiteral("profilo"),   QStringLiteral("pagamento"), QStringLiteral("ns-banca"),
                                  QStringLiteral("utente")};
// No text of the databases is longer (the longest columns hold 255).
constexpr qsizetype kLunghezzaMassima = 255;

// A word that is an option of its own, not the value of the one before.
bool eOpzione(const QString &parola) {
    return parola == QLatin1String("-h") || (parola.startsWith(QLatin1String("--")) && parola.size() > 2);
}

} // namespace

Argomenti::Argomenti(const QStringList &lista, const QStringList &interruttori) {
    for (int i = 0; i < lista.size(); ++i) {
        const QString &a = lista[i];
        if (!eOpzione(a)) {
            posizionali_ << a;
            continue;
        }
        Voce v;
        QString testo;
        if (a == QLatin1String("-h")) {
            v.nome = QStringLiteral("help");
            testo = QStringLiteral("1");
        } else {
            const qsizetype uguale = a.indexOf(QLatin1Char('='));
            v.nome = a.mid(2, uguale < 0 ? -1 : uguale - 2);
            const bool interruttore = v.nome == QLatin1String("help") || interruttori.contains(v.nome);
            if (uguale >= 0) {
                if (interruttore)
                    v.errore = QStringLiteral("L'opzione \"--%1\" non prevede un valore").arg(v.nome);
                else
                    testo = a.mid(uguale + 1);
            } else if (interruttore) {
                testo = QStringLiteral("1");
            } else if (i + 1 < lista.size() && !eOpzione(lista[i + 1])) {
                testo = lista[++i];
            } else {
                // The next word is another option (or there is none): a
                // value that starts with "--" is written "--nome=valore".
                v.errore = QStringLiteral("Manca il valore dell'opzione \"--%1\"").arg(v.nome);
            }
        }
        if (v.errore.isEmpty() && opzioni_.count(v.nome) > 0)
            v.errore = QStringLiteral("L'opzione \"--%1\" è ripetuta").arg(v.nome);
        if (v.errore.isEmpty()) opzioni_[v.nome] = testo;
        else erroreLettura_ = true;
        voci_.push_back(v);
    }
}

QString Argomenti::valore(const QString &nome, const QString &predefinito) const {
    auto it = opzioni_.find(nome);
    return it == opzioni_.end() ? predefinito : it->second;
}

QString Argomenti::problema(const QStringList &ammesse) const {
    // In the order typed: an unknown option is named as such before what
    // its reading found wrong.
    for (const Voce &v : voci_) {
        if (v.nome != QLatin1String("help") && !ammesse.contains(v.nome) && !OpzioniComuni().contains(v.nome))
            return QStringLiteral("Opzione non riconosciuta: --%1").arg(v.nome);
        if (!v.errore.isEmpty()) return v.errore;
    }
    // What reaches the databases is held, before anything is opened, to
    // what they can take: Windows-1252 text without control characters, of
    // a sane length, and identifiers within their column.
    for (const auto &[nome, testo] : opzioni_) {
        if (kNonControllate.contains(nome)) continue;
        if (testo.size() > kLunghezzaMassima)
            return QStringLiteral("Il valore dell'opzione \"--%1\" è troppo lungo (%2 caratteri, al massimo %3)")
                .arg(nome)
                .arg(testo.size())
                .arg(kLunghezzaMassima);
        if (const QString p = ProblemaTestoArchivio(QStringLiteral("l'opzione \"--%1\"").arg(nome), testo); !p.isEmpty())
            return p;
        static const QRegularExpression kIntero(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
        if (kIdentificativi.contains(nome) && kIntero.match(testo).hasMatch()) {
            bool ok = false;
            const qint64 n = testo.trimmed().toLongLong(&ok);
            if (!ok || n < 0 || n > kIdMassimo)
                return QStringLiteral("Il valore dell'opzione \"--%1\" è fuori dai limiti (da 0 a %2): \"%3\"")
                    .arg(nome)
                    .arg(kIdMassimo)
                    .arg(testo);
        }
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

QString Argomenti::data(const QString &nome, QDate &risultato) const {
    const QString testo = valore(nome);
    const auto letta = formati::leggiData(testo.trimmed());
    if (!letta || !letta->isValid()) return QStringLiteral("Data non valida: \"%1\"").arg(testo);
    if (!formati::dataAmmessa(*letta)) return DataFuoriIntervallo(testo);
    risultato = *letta;
    return {};
}

std::optional<qint64> Argomenti::intero(const QString &nome, qint64 minimo, qint64 massimo) const {
    bool ok = false;
    const qint64 n = valore(nome).trimmed().toLongLong(&ok);
    if (!ok || n < minimo || n > massimo) return std::nullopt;
    return n;
}

QString DataFuoriIntervallo(const QString &testo) {
    return QStringLiteral("Data fuori dall'intervallo ammesso (%1): \"%2\"").arg(formati::intervalloDateAmmesse(), testo);
}

QStringList OpzioniComuni() { return {QStringLiteral("installazione"), QStringLiteral("utente")}; }

void stampaRiga(FILE *f, const QString &testo) {
    QString t = formati::senzaCaratteriDiControllo(testo, true);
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
