#pragma once

#include <QWidget>
#include <memory>

class Messaggi;
class TTabXForm;
class TDataModuleQuiralF;

// What a window opened by an export owns: its messages, its session
// context and its data module (freed in the reverse order).
struct SessioneFinestra {
    std::unique_ptr<Messaggi> messaggi;
    std::unique_ptr<TTabXForm> sessione;
    std::unique_ptr<TDataModuleQuiralF> dataModule;
    ~SessioneFinestra();
};

// The set-up every window of the module shares: title with user and
// company, icon, stored placement, closing and ownership.
class TFinestraQuiral : public QWidget {
    Q_OBJECT
public:
    // 'situazione' is the placement situation number, 0 for a window that
    // stores no placement.
    TFinestraQuiral(TDataModuleQuiralF &dm, const QString &titolo, int situazione, QWidget *padre = nullptr);
    ~TFinestraQuiral() override;

    // Called by the show sequence: the window becomes the owner of its
    // session and frees it when it closes.
    void adottaSessione(std::unique_ptr<SessioneFinestra> sessione);
    bool apertaDaExport() const { return sessione_ != nullptr; }

    TDataModuleQuiralF &dataModule() const { return dm_; }
    Messaggi &messaggi() const;

    void RipristinaPosizioneFinestra();
    void SalvaPosizioneFinestra();

protected:
    // The last step of every window's constructor.
    void completaCostruzione();
    // True while an edit is in progress: closing is then refused.
    virtual bool modificaInCorso() const { return false; }
    void closeEvent(QCloseEvent *evento) override;

    TDataModuleQuiralF &dm_;

private:
    int situazione_;
    std::unique_ptr<SessioneFinestra> sessione_;
};
