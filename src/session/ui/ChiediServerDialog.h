#pragma once

#include <QDialog>

class QLineEdit;

// Asks for the computer that hosts the database server and its drive letter.
class TChiediServerDialog : public QDialog {
    Q_OBJECT
public:
    explicit TChiediServerDialog(QWidget *padre = nullptr);
    QString server() const;
    QString lettera() const;

    // The opener's question, answered through this dialog.
    static bool chiedi(QString &server, QString &lettera);

    QLineEdit *EditServer;
    QLineEdit *EditLettera;
};
