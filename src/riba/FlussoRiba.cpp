#include "FlussoRiba.h"

#include "Errore.h"
#include "Formati.h"
#include "Win1252.h"

#include <optional>

namespace riba {

namespace {

// Whether a character is a control character, which a text of the file
// never holds: a line break inside a stored name, address or note would
// split its record in two and the bank would refuse the whole file.
bool controllo(char16_t u) { return u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F); }

// One record built field by field into a buffer of its final length: the
// file's tens of thousands of records are composed without a temporary
// text per field.
class Record {
public:
    Record() { r_.reserve(kLunghezzaRecord); }

    // A fixed text, as it stands.
    Record &fisso(QStringView v) {
        r_ += v;
        return *this;
    }
    Record &fisso(QLatin1StringView v) {
        r_ += v;
        return *this;
    }
    Record &carattere(char c) {
        r_ += QLatin1Char(c);
        return *this;
    }
    // A text field: cut to its width, blanks on the right; each control
    // character a blank, keeping the positions of what follows.
    Record &testo(QStringView v, int larghezza) {
        const qsizetype n = std::min<qsizetype>(v.size(), larghezza);
        for (qsizetype i = 0; i < n; ++i) r_ += controllo(v[i].unicode()) ? QChar(u' ') : v[i];
        return blank(static_cast<int>(larghezza - n));
    }
    // A zero-filled field: right-aligned, zeros on the left, and any blank
    // or control character inside it a zero as well (an ABI of 4 digits
    // gets its leading zero). The blanks around a stored code are not part
    // of it: "3069 " is ABI 03069.
    Record &zeri(QStringView v, int larghezza) {
        QStringView t = v.trimmed();
        // Control characters at the ends count as blanks too.
        while (!t.isEmpty() && controllo(t.front().unicode())) t = t.sliced(1).trimmed();
        while (!t.isEmpty() && controllo(t.back().unicode())) t = t.chopped(1).trimmed();
        t = t.left(larghezza);
        for (qsizetype i = t.size(); i < larghezza; ++i) r_ += QLatin1Char('0');
        for (const QChar c : t) r_ += (c == QLatin1Char(' ') || controllo(c.unicode())) ? QChar(u'0') : c;
        return *this;
    }
    // A number with zeros on the left.
    Record &numero(qint64 n, int larghezza) {
        char cifre[24];
        int k = 0;
        do {
            cifre[k++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n > 0 && k < 24);
        for (int i = k; i < larghezza; ++i) r_ += QLatin1Char('0');
        while (k > 0) r_ += QLatin1Char(cifre[--k]);
        return *this;
    }
    Record &blank(int n) {
        if (n > 0) r_.append(QString(n, QLatin1Char(' ')));
        return *this;
    }
    // A date as ddMMyy.
    Record &data(const QDate &d) {
        return numero(d.day(), 2).numero(d.month(), 2).numero(d.year() % 100, 2);
    }
    QString fine() { return std::move(r_); }

private:
    QString r_;
};

// The same fields as texts of their own, for the values composed once per
// file.
QString pulito(const QString &testo) {
    QString r = testo;
    for (QChar &c : r)
        if (controllo(c.unicode())) c = QLatin1Char(' ');
    return r;
}
QString testo(const QString &valore, int larghezza) { return Record().testo(valore, larghezza).fine(); }
QString zeri(const QString &valore, int larghezza) { return Record().zeri(valore, larghezza).fine(); }
QString data(const QDate &d) { return Record().data(d).fine(); }

QString descriviRicevuta(const RicevutaRiba &r) {
    return QStringLiteral("documento \"%1\" del %2, rata %3")
        .arg(r.NumeroDocumento, formati::data(r.DataDocumento))
        .arg(r.NumeroRata);
}

class Compositore {
public:
    Compositore(const TParametriRiba &p, const DittaRiba &ditta, const BancaRiba &banca, const QDate &oggi)
        : p_(p), ditta_(ditta), banca_(banca), oggi_(data(oggi)) {
        // A missing or unknown choice counts as the first one.
        modoCin_ = (p.PosCinRecord14 == 2 || p.PosCinRecord14 == 3) ? p.PosCinRecord14 : 1;
        cin_ = pulito(banca.CIN).trimmed().left(1);
        sia_ = testo(p.CodiceSIACliente, 5);
        abi_ = zeri(banca.ABI, 5);
        cab_ = zeri(banca.CAB, 5);
        supporto_ = testo(p.NomeSupporto, 20);
        ragSoc_ = pulito(ditta.RagSoc);
        idFiscale_ = testo(ditta.PI.isEmpty() ? ditta.CF : ditta.PI, 16);
        // The authorisation number: every blank of its ten characters, those
        // filling it on the right included, is a zero.
        autorizzazione_ = testo(p.NumAutorizzIntendenza, 10).replace(QLatin1Char(' '), QLatin1Char('0'));
        const auto concessione = formati::leggiData(p.DataConcessIntendenza.trimmed());
        dataConcessione_ = concessione ? data(*concessione) : QStringLiteral("000000");
        creditore_ = Record()
                         .testo(ragSoc_.left(24), 24)
                         .testo(ragSoc_.mid(24, 24), 24)
                         .testo(ditta.Indirizzo, 24)
                         .testo(ditta.Cap + QLatin1Char(' ') + ditta.Citta + QLatin1Char(' ') + ditta.Provincia, 24)
                         .blank(14)
                         .fine();
        intendenza_ = Record()
                          .testo(ragSoc_.left(20), 20)
                          .testo(p.ProvinciaIntendenza, 15)
                          .fisso(autorizzazione_)
                          .fisso(dataConcessione_)
                          .blank(49)
                          .fine();
    }

    QString testa() const {
        const QString codice = p_.CodFissoTestaRiba.isEmpty() ? QStringLiteral("IB") : p_.CodFissoTestaRiba;
        Record r;
        r.blank(1).testo(codice, 2).fisso(sia_).fisso(abi_).fisso(oggi_).fisso(supporto_);
        if (p_.DataEsportazionePos40) r.blank(6);
        else r.fisso(oggi_);
        return r.blank(68).carattere('E').blank(6).fine();
    }

    QString coda(int ricevute, Centesimi totale) const {
        const QString codice = p_.CodFissoCodaRiba.isEmpty() ? QStringLiteral("EF") : p_.CodFissoCodaRiba;
        const auto importo = FormatoImportoRiba(totale, 15, p_);
        if (!importo)
            throw Errore(QStringLiteral("Attenzione: il totale delle ricevute (%1) non è rappresentabile nel flusso RIBA")
                             .arg(formati::importo(totale)));
        return Record()
            .blank(1)
            .testo(codice, 2)
            .fisso(sia_)
            .fisso(abi_)
            .fisso(oggi_)
            .fisso(supporto_)
            .fisso(oggi_)
            .numero(ricevute, 7)
            .fisso(*importo)
            .numero(0, 15)
            .numero(kRecordTestaCoda + kRecordPerRicevuta * qint64(ricevute), 7)
            .numero(0, 8)
            .blank(16)
            .carattere('E')
            .blank(6)
            .fine();
    }

    // The seven records of the bill with progressive number n.
    void ricevuta(int n, const RicevutaRiba &r, QStringList &righe) const {
        if (!r.DataScadenza.isValid())
            throw Errore(QStringLiteral("Attenzione: la scadenza del %1 non ha la data di scadenza").arg(descriviRicevuta(r)));
        const auto importo = FormatoImportoRiba(r.Importo, 13, p_);
        if (!importo)
            throw Errore(QStringLiteral("Attenzione: l'importo %1 della scadenza del %2 non è rappresentabile nel flusso RIBA")
                             .arg(formati::importo(r.Importo), descriviRicevuta(r)));
        // Each record opens with a blank, its type and the bill's number.
        auto inizio = [n](QLatin1StringView tipo) {
            Record rec;
            rec.blank(1).fisso(tipo).numero(n, 7);
            return rec;
        };

        // 14: the disposition.
        Record r14 = inizio(QLatin1StringView("14"));
        r14.fisso(oggi_).blank(6).data(r.DataScadenza).fisso(QLatin1StringView("30000")).fisso(*importo).carattere('-');
        // Our bank and the debtor's, then the debtor's account (in mode 2
        // it gives up its twelfth character to the CIN), then the tail.
        const bool conCin = !cin_.isEmpty() && modoCin_ != 3;
        if (conCin) r14.fisso(cin_);
        r14.fisso(abi_).fisso(cab_).testo(banca_.Conto, 12).zeri(r.ABI, 5).zeri(r.CAB, 5);
        r14.testo(r.ContoCorrente, conCin && modoCin_ == 2 ? 11 : 12);
        r14.fisso(sia_).carattere('4').testo(banca_.Conto, 16).blank(conCin && modoCin_ == 1 ? 5 : 6).carattere('E');
        righe << r14.fine();

        // 20: the creditor.
        righe << inizio(QLatin1StringView("20")).fisso(creditore_).fine();

        // 30: the debtor.
        const QString &fiscale = !r.PI.isEmpty() ? r.PI : !r.PIEstera.isEmpty() ? r.PIEstera : r.CF;
        righe << inizio(QLatin1StringView("30")).testo(r.RagSoc, 60).testo(fiscale, 16).blank(34).fine();

        // 40: the debtor's address and bank.
        Record r40 = inizio(QLatin1StringView("40"));
        r40.testo(r.Indirizzo, 30).testo(r.Cap, 5);
        if (p_.ProvinciaSeparata) r40.testo(r.Citta, 23).testo(r.Provincia, 2);
        else r40.testo(r.Citta + QLatin1Char(' ') + r.Provincia, 25);
        righe << r40.testo(r.DescrizioneBanca, 50).fine();

        // 50: the references.
        QString riferimento = QStringLiteral("FATTURA ") + r.NumeroDocumento + QStringLiteral(" DEL ") +
                              formati::data(r.DataDocumento);
        if (!r.Note.isEmpty()) riferimento += QLatin1Char(' ') + r.Note;
        righe << inizio(QLatin1StringView("50")).testo(riferimento, 80).blank(10).fisso(idFiscale_).blank(4).fine();

        // 51: the receipt and the stamp duty authorisation.
        righe << inizio(QLatin1StringView("51")).numero(n, 10).fisso(intendenza_).fine();

        // 70: the end of the disposition.
        righe << inizio(QLatin1StringView("70")).blank(110).fine();
    }

private:
    const TParametriRiba &p_;
    const DittaRiba &ditta_;
    const BancaRiba &banca_;
    QString oggi_;
    int modoCin_ = 1;
    QString cin_, sia_, abi_, cab_, supporto_, ragSoc_, idFiscale_, autorizzazione_, dataConcessione_;
    // What follows the bill's number in its records 20 and 51: the same for
    // every bill of the file.
    QString creditore_, intendenza_;
};

} // namespace

std::optional<QString> FormatoImportoRiba(Centesimi importo, int larghezza, const TParametriRiba &p) {
    if (importo.valore() < 0) return std::nullopt;
    const qint64 c = importo.valore();
    const QString cifre = QString::number(c / 100) + QLatin1Char(',') + QString::number(c % 100).rightJustified(2, QLatin1Char('0'));
    if (cifre.size() > larghezza) return std::nullopt;
    QString r = cifre.rightJustified(larghezza, QLatin1Char('0'));
    switch (p.SeparatoreDecimali) {
    case 2:
        r.remove(QLatin1Char(','));
        break;
    case 3:
        // The chosen separator, of one character; with none chosen the
        // amount is written without one, as with choice 2, so that the
        // field keeps its width.
        r.replace(QLatin1Char(','), pulito(p.SeparatoreSpecificato).left(1));
        break;
    default: // 0: the module's separator, a comma; 1: always a comma
        break;
    }
    return r.rightJustified(larghezza, QLatin1Char('0'));
}

FlussoRiba ComponiFlussoRiba(const TParametriRiba &parametri, const DittaRiba &ditta, const BancaRiba &banca,
                             const std::vector<RicevutaRiba> &ricevute, const QDate &oggi) {
    FlussoRiba f;
    if (ricevute.empty()) return f;
    const Compositore c(parametri, ditta, banca, oggi);
    f.righe.reserve(static_cast<qsizetype>(kRecordTestaCoda + kRecordPerRicevuta * ricevute.size()));
    f.righe << c.testa();
    int n = 0;
    for (const RicevutaRiba &r : ricevute) {
        c.ricevuta(++n, r, f.righe);
        f.totale += r.Importo;
    }
    f.ricevute = n;
    f.righe << c.coda(n, f.totale);
    // What the file would hold must be what the preview shows: a character
    // the code page lacks would shorten its line.
    for (const QString &riga : f.righe) {
        const auto codifica = win1252::codifica(riga);
        if (!codifica.completa())
            throw Errore(QStringLiteral("Attenzione: il flusso RIBA non può contenere alcuni caratteri.\r") +
                         win1252::descriviEsclusi(codifica.esclusi));
    }
    return f;
}

QByteArray ContenutoFileRiba(const QStringList &righe) {
    QByteArray dati;
    dati.reserve(righe.size() * (kLunghezzaRecord + 2));
    int n = 0;
    for (const QString &riga : righe) {
        ++n;
        if (riga.size() != kLunghezzaRecord)
            throw Errore(QStringLiteral("Attenzione: il record %1 del flusso RIBA è lungo %2 caratteri invece di %3")
                             .arg(n)
                             .arg(riga.size())
                             .arg(kLunghezzaRecord));
        const auto codifica = win1252::codifica(riga);
        if (!codifica.completa())
            throw Errore(QStringLiteral("Attenzione: il record %1 del flusso RIBA contiene caratteri non ammessi.\r").arg(n) +
                         win1252::descriviEsclusi(codifica.esclusi));
        dati.append(codifica.byte).append("\r\n", 2);
    }
    return dati;
}

QString CodiceRiempito(const QString &codice, int larghezza) { return zeri(codice, larghezza); }

} // namespace riba
