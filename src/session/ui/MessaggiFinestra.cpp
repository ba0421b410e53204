/*
 * Each kind of message is shown as a modal box over the stored parent, titled with the
 * application's display name, after every line ending is turned into a plain newline.
 */
#include "MessaggiFinestra.h"

#include <QApplication>
#include <QMessageBox>

namespace {
QString testoBox(QString t) {
    // Pairs are replaced first: "a\r\nb" becomes "a\nb", whereas replacing lone '\r' first would
    // give "a\n\nb".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}
} // namespace

void MessaggiFinestra::avviso(const QString &testo) {
    QMessageBox::warning(padre_, QApplication::applicationDisplayName(), testoBox(testo));
}
void MessaggiFinestra::errore(const QString &testo) {
    QMessageBox::critical(padre_, QApplication::applicationDisplayName(), testoBox(testo));
}
void MessaggiFinestra::informazione(const QString &testo) {
    QMessageBox::information(padre_, QApplication::applicationDisplayName(), testoBox(testo));
}
void MessaggiFinestra::messaggio(const QString &testo) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), testoBox(testo), QMessageBox::Ok, padre_);
    box.exec();
}
bool MessaggiFinestra::domanda(const QString &testo) {
    // Any outcome other than Yes, however the box is closed, gives false.
    return QMessageBox::question(padre_, QApplication::applicationDisplayName(), testoBox(testo),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
