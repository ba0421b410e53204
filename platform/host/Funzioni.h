#pragma once

#include <QString>
#include <vector>

// The module's seventeen exports, as the host lists them.
struct FunzioneModulo {
    const char *esportazione; // exported function name
    QString titolo;           // title shown in the host
};

const std::vector<FunzioneModulo> &FunzioniModulo();
// By export name or by title, without regard to case; nullptr when unknown.
const FunzioneModulo *TrovaFunzione(const QString &nome);
