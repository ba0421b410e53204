#pragma once

class TIntScadForm;

// Plugs into an interrogation window the commands whose work lives in other
// folders (the RiBa file, the printout, the mail reminders): the window
// itself knows only its own session and snapshot. Every window the exports
// open goes through here.
void CollegaComandiIntScad(TIntScadForm &finestra);
