/*
 * Runs handlers behind a catch-all, so that an exception ends in a message box instead of reaching
 * the caller.
 */
#include "platform/mfc/HandlerGuard.h"

#include <exception>
#include <string>

#include "platform/mfc/Wnd.h"
#include "platform/win/MessageBox.h"

namespace {

// Called inside catch blocks of a noexcept function: an exception escaping from here would
// terminate the program.
void Report(const char* what) noexcept
{
    try {
        const std::string text = std::string("Errore inatteso: ") + what;
        MessageBoxA(nullptr, text.c_str(), "Errore", MB_OK | MB_ICONINFORMATION);
    } catch (...) {
        // Not even the report can be made; the program still goes on.
    }
}

}  // namespace

bool AfxRunGuarded(const std::function<void()>& work) noexcept
{
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        Report(error.what());
    } catch (...) {
        Report("eccezione sconosciuta");
    }
    return false;
}

LRESULT AfxSendGuarded(CWnd* target, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    // Stays 0 when SendMessage throws, because the assignment is then never reached.
    LRESULT result = 0;
    if (!target) return 0;
    AfxRunGuarded([&] { result = target->SendMessage(message, wParam, lParam); });
    return result;
}
