/*
 * Completes a dd/mm/yyyy date while it is typed. RiformattaData decides from the text length alone
 * whether to rewrite the text, select a refused part or leave it be. TEditData applies that result
 * after each key release that is not an editing or arrow key. Data and ImpostaData read and write
 * the full date through the formati helpers.
 */
#include "EditData.h"

#include "Formati.h"

#include <QKeyEvent>

#include <algorithm>

namespace {

// The number made of the digit characters of a text, 0 when there are none.
int numeroDalleCifre(QStringView testo) {
    // Non-digits are skipped: "7/" gives 7 and "1a" gives 1. A text without digits gives 0, which
    // every caller refuses.
    int n = 0;
    for (QChar c : testo)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) n = n * 10 + (c.unicode() - u'0');
    return n;
}

// Pads to two digits: 7 becomes "07".
QString dueCifre(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

TRiformattazioneData seleziona(const QString &testo, int inizio, int lunghezza) {
    TRiformattazioneData r;
    r.testo = testo;
    r.selezioneInizio = inizio;
    // The length is cut to what the text holds. Selecting 3 characters from position 3 of a
    // 5-character text selects 2, the month only.
    r.selezioneLunghezza = std::min<int>(lunghezza, static_cast<int>(testo.size()) - inizio);
    return r;
}

TRiformattazioneData riscritto(const QString &testo) {
    TRiformattazioneData r;
    r.testo = testo;
    r.riformattato = true;
    return r;
}

} // namespace

TRiformattazioneData RiformattaData(const QString &testo) {
    switch (testo.size()) {
    case 2: {
        // "7/" gives 7 and becomes "07/"; "45" is above 31 and is selected whole.
        const int giorno = numeroDalleCifre(testo);
        if (giorno < 1 || giorno > 31) return seleziona(testo, 0, 2);
        return riscritto(dueCifre(giorno) + QLatin1Char('/'));
    }
    case 5: {
        // The month is read from the 4th and 5th characters: "12/3/" gives 3 and becomes "12/03/".
        const int mese = numeroDalleCifre(QStringView(testo).mid(3, 2));
        if (mese < 1 || mese > 12) return seleziona(testo, 3, 3);
        return riscritto(testo.left(3) + dueCifre(mese) + QLatin1Char('/'));
    }
    case 8: {
        const QString anno = testo.mid(6, 2);
        // Both characters must be ASCII digits 0-9; isDigit alone would also let through digits of
        // other scripts.
        const bool numero = anno[0].isDigit() && anno[1].isDigit() && anno[0].unicode() < 128 && anno[1].unicode() < 128;
        if (!numero) return seleziona(testo, 6, 3);
        const int a = anno.toInt();
        // 19 and 20 are the start of a four-digit year still being typed.
        if (a == 19 || a == 20) return TRiformattazioneData{testo, false, -1, 0};
        // "01/02/75" becomes "01/02/1975", and "01/02/07" becomes "01/02/2007".
        return riscritto(testo.left(6) + QString::number(a >= 50 ? 1900 + a : 2000 + a));
    }
    default:
        // A full 10-character date, or any other length, is left alone.
        return TRiformattazioneData{testo, false, -1, 0};
    }
}

bool TastoRiformattaData(int tasto) {
    switch (tasto) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Cancel:
        return false;
    default:
        return true;
    }
}

TEditData::TEditData(QWidget *padre) : QLineEdit(padre) {}

std::optional<QDate> TEditData::Data() const { return formati::leggiData(text()); }

void TEditData::ImpostaData(const QDate &valore) { setText(valore.isValid() ? formati::data(valore) : QString()); }

void TEditData::Riformatta() {
    const TRiformattazioneData r = RiformattaData(text());
    if (r.riformattato) {
        setText(r.testo);
        // The cursor goes to the end, so typing goes on after the added "/" or year.
        setCursorPosition(static_cast<int>(r.testo.size()));
    } else if (r.selezioneInizio >= 0) {
        // The refused part is selected so that the next keystroke replaces it.
        setSelection(r.selezioneInizio, r.selezioneLunghezza);
    }
}

void TEditData::keyReleaseEvent(QKeyEvent *evento) {
    // The base handler runs first, so the rule sees the text after the key has acted.
    QLineEdit::keyReleaseEvent(evento);
    // A held key repeats its releases: only the real one counts.
    if (evento->isAutoRepeat() || !TastoRiformattaData(evento->key())) return;
    Riformatta();
}
