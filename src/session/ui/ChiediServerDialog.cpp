/*
 * A modal dialog that asks for two free texts, a computer name and a drive letter, when the
 * settings file is not found. The static chiedi builds it on the stack, runs it, and copies both
 * fields out only when the user confirms.
 */
#include "ChiediServerDialog.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TChiediServerDialog::TChiediServerDialog(QWidget *padre) : QDialog(padre) {
    setWindowTitle(QStringLiteral("Non trovato dati.ini"));
    auto *layout = new QVBoxLayout(this);
    auto *testo = new QLabel(QStringLiteral("Inserire il nome del computer e la lettera della sua\r\nunità disco dove "
                                            "risulta ospitato (o sarà ospitato) il database"),
                             this);
    testo->setFont(QFont(QStringLiteral("Arial"), 8));
    layout->addWidget(testo);
    EditServer = new QLineEdit(this);
    EditServer->setObjectName(QStringLiteral("EditServer"));
    EditLettera = new QLineEdit(this);
    EditLettera->setObjectName(QStringLiteral("EditLettera"));
    layout->addWidget(EditServer);
    layout->addWidget(EditLettera);
    auto *bottoni = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(bottoni, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bottoni, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(bottoni);
    EditServer->setFocus();
}

QString TChiediServerDialog::server() const { return EditServer->text(); }
QString TChiediServerDialog::lettera() const { return EditLettera->text(); }

bool TChiediServerDialog::chiedi(QString &server, QString &lettera) {
    TChiediServerDialog dialogo;
    // Cancel, Escape or closing the window all give Rejected, and the caller's two strings are
    // then left untouched.
    if (dialogo.exec() != QDialog::Accepted) return false;
    server = dialogo.server();
    lettera = dialogo.lettera();
    return true;
}
