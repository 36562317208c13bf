/*
 * Shows a message box as a frame of its own and waits in a message loop for an answer. The
 * constructor lays out the text and buttons and disables the thread's other frames, and the
 * destructor enables them again. In between, waitForAnswer dispatches messages until receive, the
 * frame's window procedure, sets `answer_` or the display is lost. The display lock is held while
 * the box is built and taken down, but not across the wait.
 */
#include "platform/message_wait.h"
#include "platform/posix/windowing/buttons.h"
#include "platform/posix/windowing/display.h"
#include "platform/posix/windowing/frame.h"
#include "platform/windowing.h"

#include <FL/Fl.H>

#include <algorithm>

namespace orvo {
namespace {

using namespace platform;

constexpr int kMargin = 14;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 24;
constexpr int kButtonPitch = kButtonWidth + 8;
constexpr int kWidestText = 480;

struct Choice {
    WORD answer;
    const char* caption;
};

// The order matters: the first choice is marked at the start, and the last one answers Escape and
// the close button unless it is No.
std::vector<Choice> choicesOf(UINT flags) {
    if ((flags & ~MB_TASKMODAL) == MB_OK) return {{IDOK, "OK"}};
    std::vector<Choice> choices{{IDYES, "&Yes"}, {IDNO, "&No"}};
    if ((flags & ~MB_TASKMODAL) == MB_YESNOCANCEL) choices.push_back({IDCANCEL, "Cancel"});
    return choices;
}

/// While it is open, the other windows of its thread take no input.
class MessageBox {
public:
    MessageBox(const std::string& text, const char* caption, UINT flags);
    // The frame's procedure holds `this`, so the box has to stay where it was made.
    MessageBox(const MessageBox&) = delete;
    MessageBox& operator=(const MessageBox&) = delete;
    ~MessageBox();

    /// 0 when the display is lost first.
    int waitForAnswer();

private:
    void enableOtherWindows(bool enable) const;
    LRESULT receive(UINT message, WPARAM wParam);
    void markButton(int index);

    std::vector<Choice> choices_;
    std::unique_ptr<Frame> frame_;
    // Owned by the frame, and in the order of `choices_`, so that `marked_` is an index into both.
    std::vector<Button*> buttons_;
    /// The button that Return presses.
    int marked_ = 0;
    // 0 means no answer yet, which none of the button ids is.
    int answer_ = 0;
};

MessageBox::MessageBox(const std::string& text, const char* caption, UINT flags)
    : choices_(choicesOf(flags)) {
    const DisplayLock lock;
    const std::string shown = asCaption(text);
    Rectangle screen;
    Fl::screen_xywh(screen.x, screen.y, screen.width, screen.height);
    Rectangle textArea = measureCaption(shown, kDialogFont, kWidestText);
    textArea = {kMargin, kMargin, std::min(textArea.width + 2, screen.width - 2 * kMargin),
                std::min(textArea.height, screen.height * 3 / 4)};

    // Three buttons take 2 * 83 + 75 = 241. With two, the row is 158, so a text area 202 wide and
    // 30 high gives a box of 230 by 96.
    const int rowWidth = static_cast<int>(choices_.size() - 1) * kButtonPitch + kButtonWidth;
    const int width = std::max(textArea.width, rowWidth) + 2 * kMargin;
    const int height = textArea.height + kButtonHeight + 3 * kMargin;
    const Rectangle area{screen.x + (screen.width - width) / 2,
                         screen.y + (screen.height - height) / 2, width, height};
    const auto procedure = [this](HWND, UINT message, WPARAM wParam, LPARAM) {
        return receive(message, wParam);
    };
    auto frame = std::make_unique<Frame>(procedure, caption, area, nullptr);

    frame->add<Label>({*frame, 0, 0, textArea, shown})
        .receive(WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    Rectangle place{(width - rowWidth) / 2, height - kMargin - kButtonHeight, kButtonWidth,
                    kButtonHeight};
    for (const Choice& choice : choices_) {
        buttons_.push_back(
            &frame->add<Button>({*frame, choice.answer, BS_PUSHBUTTON, place, choice.caption}));
        place.x += kButtonPitch;
    }
    markButton(0);
    // enableOtherWindows reads `frame_` to spare the box itself, so it must be set by now.
    frame_ = std::move(frame);
    enableOtherWindows(false);
}

MessageBox::~MessageBox() {
    const DisplayLock lock;
    // Before the frame goes, because its destructor passes the focus on to an enabled frame only.
    enableOtherWindows(true);
    frame_.reset();
}

int MessageBox::waitForAnswer() {
    MessageWait sleep;
    while (answer_ == 0 && !isDisplayLost()) {
        MSG message;
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            sleep.wait();
        } else if (GetAncestor(message.hwnd, GA_ROOT) != frame_.get()) {
            // Other windows of the thread still get their messages, though they take no input.
            DispatchMessageA(&message);
        } else if (!IsDialogMessageA(frame_.get(), &message)) {
            // Keys are the box's, whichever of its buttons has the focus.
            message.hwnd = frame_.get();
            if (message.keystroke.key == ' ') message.wParam = VK_RETURN;
            DispatchMessageA(&message);
        }
    }
    return answer_;
}

void MessageBox::enableOtherWindows(bool enable) const {
    for (Frame* other : Frame::all()) {
        if (other == frame_.get() || other->owner != frame_->owner) continue;
        // A menu left open on a disabled frame would get neither keys nor mouse, and could not be
        // closed.
        if (other->tracker) other->tracker->stopTracking();
        other->isEnabled = enable;
    }
}

LRESULT MessageBox::receive(UINT message, WPARAM wParam) {
    const int count = static_cast<int>(choices_.size());
    const WPARAM key = message == WM_KEYDOWN ? wParam : 0;
    // The buttons were made with their answers as ids.
    if (message == WM_COMMAND) answer_ = LOWORD(wParam);
    if (key == VK_RETURN) answer_ = choices_[marked_].answer;
    // A question of yes or no has to be answered.
    if ((message == WM_CLOSE || key == VK_ESCAPE) && choices_.back().answer != IDNO)
        answer_ = choices_.back().answer;
    if (key == VK_TAB || key == VK_RIGHT || key == VK_DOWN) markButton((marked_ + 1) % count);
    // Adding the count keeps this from going negative: with three buttons, 0 becomes (0 + 3 - 1) %
    // 3 = 2.
    if (key == VK_LEFT || key == VK_UP) markButton((marked_ + count - 1) % count);
    return 0;
}

void MessageBox::markButton(int index) {
    marked_ = index;
    // Every button is set again, so that the one marked before loses its bold type.
    // Control::receive copies the font's description, so the handle need not outlast the call.
    for (Button* button : buttons_) {
        LOGFONTA description = kDialogFont;
        if (button == buttons_[index]) description.lfWeight = FW_BOLD;
        const std::unique_ptr<HFONT__, void (*)(HFONT)> font(CreateFontIndirectA(&description),
                                                             DeleteObject);
        button->receive(WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    }
}

} // namespace

int MessageBoxA(HWND, const char* text, const char* caption, UINT flags) {
    // The lock ends with this statement. Held any longer, it would still be held during the wait.
    if (const DisplayLock lock; !openDisplay()) return 0;
    return MessageBox(text, caption, flags).waitForAnswer();
}

} // namespace orvo
