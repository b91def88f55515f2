#pragma once
// Records message boxes instead of showing them, for as long as it lives; `onShow` runs while a
// box would be open. Needs no test framework, so the fuzzers use it too.

#include <functional>
#include <string>
#include <vector>

#include "platform/win/MessageBox.h"

struct ShownBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

class MessageBoxRecorder final : public MessageBoxPresenter {
public:
    MessageBoxRecorder() : m_previous(SetMessageBoxPresenter(this)) {}
    ~MessageBoxRecorder() override { SetMessageBoxPresenter(m_previous); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    int Present(HWND owner, LPCSTR text, LPCSTR caption, UINT type) override
    {
        boxes.push_back({owner, text ? text : "", caption ? caption : "", type});
        // A copy, so that the action may replace itself while it runs.
        const std::function<void()> action = onShow;
        if (action) action();
        return IDOK;
    }

    std::vector<ShownBox> boxes;
    std::function<void()> onShow;

private:
    MessageBoxPresenter* m_previous;
};
