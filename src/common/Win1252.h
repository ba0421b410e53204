#pragma once

// The suite's data are Windows-1252 text: what the databases and the files
// written "as stored" can hold.
namespace win1252 {

// True when the code point has a place in Windows-1252.
bool rappresentabile(char32_t carattere);

} // namespace win1252
