#pragma once

// Qt's own Italian texts for its standard buttons and dialogs ("Sì", "No",
// "Annulla"), from the translation Qt ships (qtbase_it.qm), installed in
// the running application. Nothing is done when the application already
// translates them (the host installed them first). False when the
// translation cannot be found: the buttons then keep Qt's English texts.
bool InstallaTraduzioneQt();
