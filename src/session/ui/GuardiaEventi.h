#pragma once

#include <exception>
#include <functional>

// The guard at the event dispatch: an error that escapes an event handler
// (a connection lost at a click, a server error nobody caught on the way)
// is shown through the message interface, over the active window, and the
// program goes on instead of ending.
namespace guardia {

// The name of the application's property that says its dispatch is
// guarded already (the host's application sets it).
inline constexpr const char *kProprieta = "quiralGuardiaEventi";

// Runs one delivery; an exception it throws is shown and the result is
// false (the event not handled).
bool ConsegnaProtetta(const std::function<bool()> &consegna) noexcept;

// Shows the error of an exception that escaped a handler.
void MostraErroreSfuggito(std::exception_ptr errore) noexcept;

// For the module's windows, whatever application hosts them: when the
// application's own dispatch is not guarded (a host of another kind), every
// event delivered on its thread is wrapped by ConsegnaProtetta. Installed
// once; harmless to call again.
void InstallaGuardiaEventi();

} // namespace guardia
