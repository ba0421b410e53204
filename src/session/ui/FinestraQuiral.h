#pragma once

#include <QWidget>
#include <memory>

class Messaggi;
class TTabXForm;

// What a window opened by an export owns besides itself (its messages, its
// session context, its data module); the show sequence fills it, the window
// frees it after its own children.
class RisorseFinestra {
public:
    virtual ~RisorseFinestra() = default;
};

// The set-up every window of the module shares: title with user and
// company, icon, stored placement, closing and ownership.
class TFinestraQuiral : public QWidget {
    Q_OBJECT
public:
    // 'situazione' is the placement situation number, 0 for a window that
    // stores no placement.
    TFinestraQuiral(TTabXForm &sessione, Messaggi &messaggi, const QString &titolo, int situazione,
                    QWidget *padre = nullptr);
    ~TFinestraQuiral() override;

    // Called by the show sequence: the window becomes the owner of its
    // session and frees it when it closes.
    void adottaSessione(std::unique_ptr<RisorseFinestra> risorse);
    bool apertaDaExport() const { return risorse_ != nullptr; }

    TTabXForm &sessione() const { return sessione_; }
    Messaggi &messaggi() const { return messaggi_; }

    void RipristinaPosizioneFinestra();
    void SalvaPosizioneFinestra();

protected:
    // The last step of every window's constructor.
    void completaCostruzione();
    // True while an edit is in progress: closing is then refused.
    virtual bool modificaInCorso() const { return false; }
    void closeEvent(QCloseEvent *evento) override;

    TTabXForm &sessione_;
    Messaggi &messaggi_;

private:
    int situazione_;
    std::unique_ptr<RisorseFinestra> risorse_;
};
