#include "platform/win/MessageBox.h"

#include <atomic>
#include <cstdio>

namespace {

// Without a user interface the text must still reach someone: it goes to the standard error
// stream, and the call returns as if the user had pressed OK.
class StandardErrorPresenter final : public MessageBoxPresenter {
public:
    int Present(HWND, LPCSTR text, LPCSTR caption, UINT) override
    {
        std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
        std::fflush(stderr);
        return IDOK;
    }
};

StandardErrorPresenter g_defaultPresenter;
std::atomic<MessageBoxPresenter*> g_presenter{&g_defaultPresenter};

}  // namespace

MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter)
{
    return g_presenter.exchange(presenter ? presenter : &g_defaultPresenter);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return g_presenter.load()->Present(owner, text, caption, type);
}
