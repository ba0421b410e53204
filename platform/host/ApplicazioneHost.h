#pragma once

class QApplication;

// The host's graphical application as the suite's host prepares it before
// calling the module: the module's number and date formats, Qt's standard
// buttons and dialogs in Italian, "Quiral" as the title of message boxes.
// Window titles are left exactly as each window sets them (no application
// name is appended to them).
void PreparaApplicazioneHost(QApplication &app);
