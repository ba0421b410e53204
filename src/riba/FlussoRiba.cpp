#include "FlussoRiba.h"

#include "Errore.h"
#include "Formati.h"
#include "Win1252.h"

#include <optional>

namespace riba {

namespace {

// A text of the file never holds a control character: a line break inside
// a stored name, address or note would split its record in two and the
// bank would refuse the whole file. Each becomes a blank, keeping the
// positions of what follows.
QString pulito(const QString &testo) {
    QString r = testo;
    for (QChar &c : r) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F)) c = QLatin1Char(' ');
    }
    return r;
}

// A text field: cut to its width, blanks on the right.
QString testo(const QString &valore, int larghezza) {
    return pulito(valore).left(larghezza).leftJustified(larghezza, QLatin1Char(' '));
}

// A zero-filled field: right-aligned, zeros on the left, and any blank
// inside it a zero as well (an ABI of 4 digits gets its leading zero). The
// blanks around a stored code are not part of it: "3069 " is ABI 03069.
QString zeri(const QString &valore, int larghezza) {
    QString r = pulito(valore).trimmed().left(larghezza).rightJustified(larghezza, QLatin1Char('0'));
    r.replace(QLatin1Char(' '), QLatin1Char('0'));
    return r;
}

QString numero(qint64 n, int larghezza) { return QString::number(n).rightJustified(larghezza, QLatin1Char('0')); }

QString blank(int n) { return QString(n, QLatin1Char(' ')); }

QString data(const QDate &d) { return d.toString(QStringLiteral("ddMMyy")); }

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
    }

    QString testa() const {
        const QString codice = p_.CodFissoTestaRiba.isEmpty() ? QStringLiteral("IB") : p_.CodFissoTestaRiba;
        return blank(1) + testo(codice, 2) + sia_ + abi_ + oggi_ + supporto_ +
               (p_.DataEsportazionePos40 ? blank(6) : oggi_) + blank(68) + QLatin1Char('E') + blank(6);
    }

    QString coda(int ricevute, Centesimi totale) const {
        const QString codice = p_.CodFissoCodaRiba.isEmpty() ? QStringLiteral("EF") : p_.CodFissoCodaRiba;
        const auto importo = FormatoImportoRiba(totale, 15, p_);
        if (!importo)
            throw Errore(QStringLiteral("Attenzione: il totale delle ricevute (%1) non è rappresentabile nel flusso RIBA")
                             .arg(formati::importo(totale)));
        return blank(1) + testo(codice, 2) + sia_ + abi_ + oggi_ + supporto_ + oggi_ + numero(ricevute, 7) + *importo +
               QString(15, QLatin1Char('0')) + numero(kRecordTestaCoda + kRecordPerRicevuta * qint64(ricevute), 7) +
               QStringLiteral("00000000") + blank(16) + QLatin1Char('E') + blank(6);
    }

    // The seven records of the bill with progressive number n.
    void ricevuta(int n, const RicevutaRiba &r, QStringList &righe) const {
        if (!r.DataScadenza.isValid())
            throw Errore(QStringLiteral("Attenzione: la scadenza del %1 non ha la data di scadenza").arg(descriviRicevuta(r)));
        const auto importo = FormatoImportoRiba(r.Importo, 13, p_);
        if (!importo)
            throw Errore(QStringLiteral("Attenzione: l'importo %1 della scadenza del %2 non è rappresentabile nel flusso RIBA")
                             .arg(formati::importo(r.Importo), descriviRicevuta(r)));
        const QString prog = numero(n, 7);

        // 14: the disposition.
        QString r14 = blank(1) + QStringLiteral("14") + prog + oggi_ + blank(6) + data(r.DataScadenza) +
                      QStringLiteral("30000") + *importo + QLatin1Char('-');
        const QString nostri = abi_ + cab_ + testo(banca_.Conto, 12) + zeri(r.ABI, 5) + zeri(r.CAB, 5);
        const QString coda = sia_ + QLatin1Char('4') + testo(banca_.Conto, 16);
        if (cin_.isEmpty() || modoCin_ == 3)
            r14 += nostri + testo(r.ContoCorrente, 12) + coda + blank(6);
        else if (modoCin_ == 1)
            r14 += cin_ + nostri + testo(r.ContoCorrente, 12) + coda + blank(5);
        else // 2: the debtor's account gives up its twelfth character to the CIN
            r14 += cin_ + nostri + testo(r.ContoCorrente, 11) + coda + blank(6);
        r14 += QLatin1Char('E');
        righe << r14;

        // 20: the creditor.
        righe << blank(1) + QStringLiteral("20") + prog + testo(ragSoc_.left(24), 24) + testo(ragSoc_.mid(24, 24), 24) +
                     testo(ditta_.Indirizzo, 24) +
                     testo(ditta_.Cap + QLatin1Char(' ') + ditta_.Citta + QLatin1Char(' ') + ditta_.Provincia, 24) +
                     blank(14);

        // 30: the debtor.
        const QString &fiscale = !r.PI.isEmpty() ? r.PI : !r.PIEstera.isEmpty() ? r.PIEstera : r.CF;
        righe << blank(1) + QStringLiteral("30") + prog + testo(r.RagSoc, 60) + testo(fiscale, 16) + blank(34);

        // 40: the debtor's address and bank.
        const QString localita = p_.ProvinciaSeparata ? testo(r.Citta, 23) + testo(r.Provincia, 2)
                                                      : testo(r.Citta + QLatin1Char(' ') + r.Provincia, 25);
        righe << blank(1) + QStringLiteral("40") + prog + testo(r.Indirizzo, 30) + testo(r.Cap, 5) + localita +
                     testo(r.DescrizioneBanca, 50);

        // 50: the references.
        QString riferimento = QStringLiteral("FATTURA ") + r.NumeroDocumento + QStringLiteral(" DEL ") +
                              r.DataDocumento.toString(QStringLiteral("dd/MM/yyyy"));
        if (!r.Note.isEmpty()) riferimento += QLatin1Char(' ') + r.Note;
        righe << blank(1) + QStringLiteral("50") + prog + testo(riferimento, 80) + blank(10) + idFiscale_ + blank(4);

        // 51: the receipt and the stamp duty authorisation.
        righe << blank(1) + QStringLiteral("51") + prog + numero(n, 10) + testo(ragSoc_.left(20), 20) +
                     testo(p_.ProvinciaIntendenza, 15) + autorizzazione_ + dataConcessione_ + blank(49);

        // 70: the end of the disposition.
        righe << blank(1) + QStringLiteral("70") + prog + blank(110);
    }

private:
    const TParametriRiba &p_;
    const DittaRiba &ditta_;
    const BancaRiba &banca_;
    QString oggi_;
    int modoCin_ = 1;
    QString cin_, sia_, abi_, cab_, supporto_, ragSoc_, idFiscale_, autorizzazione_, dataConcessione_;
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
        dati += codifica.byte;
        dati += "\r\n";
    }
    return dati;
}

} // namespace riba
