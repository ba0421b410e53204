#pragma once

#include <QWidget>

class ModuloHost;
class QListWidget;
class QPushButton;

// The suite's host as this platform has it: the module's functions by
// title; opening one calls the module exactly as the suite's host would.
class FinestraHost : public QWidget {
    Q_OBJECT
public:
    FinestraHost(ModuloHost &modulo, const QString &installazione, int utente, QWidget *padre = nullptr);

    QListWidget *ListaFunzioni;
    QPushButton *ButtonApri;

public slots:
    void apriSelezionata();

private:
    ModuloHost &modulo_;
};
