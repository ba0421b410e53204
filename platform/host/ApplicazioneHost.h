#pragma once

#include <QApplication>

// The host's graphical application as the suite's host prepares it before
// calling the module: the module's number and date formats, Qt's standard
// buttons and dialogs in Italian, "Quiral" as the title of message boxes.
// Window titles are left exactly as each window sets them (no application
// name is appended to them).
void PreparaApplicazioneHost(QApplication &app);

// The host's application: its event dispatch is guarded, so an error that
// escapes a handler of any window (the host's or the module's) is shown
// through the message interface and the program goes on.
class ApplicazioneHost : public QApplication {
public:
    ApplicazioneHost(int &argc, char **argv);
    bool notify(QObject *destinatario, QEvent *evento) override;
};
