#pragma once

// For window tests: answers every modal message box at once and keeps its
// text, since the module talks to the user through real message boxes.
// Header-only, so the support library itself needs no widgets.

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

class ChiudiModali {
public:
    ChiudiModali() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                testi << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        timer_.start();
    }
    QStringList testi;

private:
    QTimer timer_;
};
