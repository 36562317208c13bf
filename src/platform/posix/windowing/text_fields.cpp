#include "platform/posix/windowing/text_fields.h"

#include "platform/posix/windowing/frame.h"

#include <FL/Fl.H>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace orvo::platform {
namespace {

constexpr int kComboHeight = 24;
constexpr int kArrowWidth = 19;
constexpr PopupList::Look kListLook{kSystemFont, 16, 2, FL_BACKGROUND2_COLOR};

bool isReturn(const Keystroke& keystroke) {
    return keystroke.key == FL_Enter || keystroke.key == FL_KP_Enter;
}

void showFromStart(Fl_Input& input, const std::string& text) {
    input.value(toUtf8(text).c_str());
    input.position(0);
}

/// FLTK tells only its own kind where a view has scrolled to.
struct ScrollReader : Fl_Text_Display {
    ScrollReader() = delete;

    static int topLine(const Fl_Text_Display& view) { return view.*&ScrollReader::mTopLineNum; }
    static int offset(const Fl_Text_Display& view) { return view.*&ScrollReader::mHorizOffset; }
};

/// Has the scroll bars of a multi-line field's style: a vertical one always, and no horizontal
/// one, which would hide the last line.
template <class View>
class TextView final : public View {
public:
    TextView(Rectangle area, MultiLineEdit& field)
        : View(area.x, area.y, area.width, area.height), field_(field) {
        this->scrollbar_align(FL_ALIGN_RIGHT);
    }

    int handle(int event) override {
        const int isUsed = View::handle(event);
        field_.followScroll();
        return isUsed;
    }

    void resize(int x, int y, int width, int height) override {
        View::resize(x, y, width, height);
        Fl_Scrollbar& bar = *this->mVScrollBar;
        if (bar.visible()) return;
        const Fl_Boxtype frame = this->box();
        const int barWidth = this->scrollbar_width();
        this->text_area.w -= barWidth;
        bar.resize(x + Fl::box_dx(frame) + width - Fl::box_dw(frame) - barWidth,
                   y + Fl::box_dy(frame), barWidth, height - Fl::box_dh(frame));
        bar.set_visible();
    }

private:
    MultiLineEdit& field_;
};

} // namespace

template <class Widget>
void TextField::adopt(Widget& field) {
    field.box(FL_DOWN_BOX);
    field.textfont(faceOf(font_));
    field.textsize(font_.lfHeight);
    if ((style & ES_READONLY) != 0) field.color(FL_BACKGROUND_COLOR);
    field.when(FL_WHEN_CHANGED);
    field.callback([](Fl_Widget*, void* self) { static_cast<TextField*>(self)->takeTyping(); },
                   this);
}

void TextField::pressKey(const Keystroke& keystroke) {
    std::string text = keystroke.text;
    const auto first = static_cast<unsigned char>(text[0]);
    const bool isPrintable = first >= ' ' && keystroke.key != FL_Delete;
    if ((style & ES_NUMBER) != 0 && isPrintable && (first < '0' || first > '9')) return;

    Fl::e_keysym = keystroke.key;
    Fl::e_state = keystroke.state;
    Fl::e_length = static_cast<int>(text.size());
    char* const before = std::exchange(Fl::e_text, text.data());
    typingWidget()->handle(FL_KEYDOWN);
    Fl::e_text = before;
    Fl::e_length = 0;
}

Edit::Edit(const Creation& creation)
    : TextField(creation),
      input_(creation.area.x, creation.area.y, creation.area.width, creation.area.height) {
    adopt(input_);
    input_.readonly((style & ES_READONLY) != 0);
}

void Edit::showText() {
    showFromStart(input_, text_);
    notify(EN_UPDATE);
}

void Edit::takeTyping() {
    if (input_.readonly()) return; // FLTK calls for a mere click then
    text_ = fromUtf8(input_.value());
    notify(EN_UPDATE);
}

MultiLineEdit::MultiLineEdit(const Creation& creation) : TextField(creation) {
    if ((style & ES_READONLY) != 0) {
        view_ = std::make_unique<TextView<Fl_Text_Display>>(creation.area, *this);
    } else {
        view_ = std::make_unique<TextView<Fl_Text_Editor>>(creation.area, *this);
    }
    adopt(*view_);
    view_->buffer(buffer_);
}

void MultiLineEdit::followScroll() {
    const ScrollPosition now{ScrollReader::topLine(*view_), ScrollReader::offset(*view_)};
    const ScrollPosition before = std::exchange(reported_, now);
    if (now.offset != before.offset) notify(EN_HSCROLL);
    if (now.topLine != before.topLine) notify(EN_VSCROLL);
}

/// Unlike a single line, this tells of no change. But as on Windows, the new text is scrolled to
/// its end and back, and that is told.
void MultiLineEdit::showText() {
    buffer_.text(toUtf8(text_).c_str());
    view_->insert_position(buffer_.length());
    view_->show_insert_position();
    followScroll();
    view_->insert_position(0);
    view_->scroll(1, 0);
    // Only the way back to the left edge goes untold.
    reported_.offset = ScrollReader::offset(*view_);
    followScroll();
}

void MultiLineEdit::takeTyping() {
    const std::unique_ptr<char, void (*)(void*)> typed(buffer_.text(), std::free);
    std::string text = fromUtf8(typed.get());
    if (std::exchange(text_, text) != text) notify(EN_UPDATE);
}

ComboBox::ComboBox(const Creation& creation)
    : TextField(creation), listHeight_(creation.area.height - kComboHeight),
      group_(creation.area.x, creation.area.y, creation.area.width, kComboHeight),
      input_(group_.x(), group_.y(), group_.w() - kArrowWidth, kComboHeight),
      arrow_(input_.x() + input_.w(), group_.y(), kArrowWidth, kComboHeight, "@-32>") {
    group_.end();
    adopt(input_);
    arrow_.clear_visible_focus();
    arrow_.when(FL_WHEN_CHANGED);
    arrow_.callback([](Fl_Widget*, void* self) { static_cast<ComboBox*>(self)->dropDown(); }, this);
}

LRESULT ComboBox::receive(UINT message, WPARAM wParam, LPARAM lParam) {
    const auto index = static_cast<int>(wParam);
    switch (message) {
    case CB_GETCURSEL: return selection_;
    case CB_SETCURSEL: select(index); return selection_;
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_DELETESTRING:
    case CB_RESETCONTENT:
        changeItems(message, index, reinterpret_cast<const char*>(lParam));
        if (list_) showList();
        return 0;
    default: return Control::receive(message, wParam, lParam);
    }
}

void ComboBox::pressKey(const Keystroke& keystroke) {
    if (keystroke.key == FL_F + 4) return flipList();
    if (keystroke.key == FL_Up || keystroke.key == FL_Down) {
        if (items_.empty()) return;
        const int next = selection_ + (keystroke.key == FL_Up ? -1 : 1);
        select(std::clamp<int>(next, 0, items_.size() - 1));
        if (!list_) notify(CBN_SELENDOK);
    } else if (list_ && (isReturn(keystroke) || keystroke.key == FL_Escape)) {
        stopTracking();
        if (isReturn(keystroke)) notify(CBN_SELENDOK);
    } else {
        TextField::pressKey(keystroke);
    }
}

/// Alt with an arrow does what F4 does.
bool ComboBox::pressSystemKey(const Keystroke& keystroke) {
    if (keystroke.key != FL_Up && keystroke.key != FL_Down) return false;
    flipList();
    return true;
}

void ComboBox::changeFocus(bool hasFocus) {
    input_.position(hasFocus ? input_.size() : 0, 0);
    notify(hasFocus ? CBN_SETFOCUS : CBN_KILLFOCUS);
}

void ComboBox::track(const Pointer& pointer) {
    using enum Pointer::Action;
    if (pointer.action == ScrollUp || pointer.action == ScrollDown)
        list_->scroll(pointer.action == ScrollUp ? -1 : 1);
    const int row = list_->rowAt(pointer);
    if (row == kNoRow) {
        if (pointer.action == Press && !list_->holds(pointer)) stopTracking();
    } else if (pointer.action == Release) {
        stopTracking();
        select(row);
        notify(CBN_SELENDOK);
    } else {
        list_->highlight(row);
    }
}

void ComboBox::stopTracking() {
    list_.reset();
    frame().tracker = nullptr;
}

void ComboBox::showText() {
    showFromStart(input_, text_);
}

void ComboBox::takeTyping() {
    text_ = fromUtf8(input_.value());
    selection_ = kNoRow;
    notify(CBN_EDITUPDATE);
}

void ComboBox::changeItems(UINT message, int index, const char* text) {
    if (message == CB_ADDSTRING) {
        items_.emplace_back(text);
    } else if (message == CB_INSERTSTRING) {
        items_.emplace(items_.begin() + index, text);
        if (index <= selection_) ++selection_;
    } else if (message == CB_DELETESTRING) {
        items_.erase(items_.begin() + index);
        if (index <= selection_) selection_ = index == selection_ ? kNoRow : selection_ - 1;
    } else {
        items_.clear();
        select(kNoRow);
    }
}

void ComboBox::select(int index) {
    selection_ = index;
    text_ = index != kNoRow ? items_[index] : "";
    showText();
    if (Frame::focus() == this) input_.position(input_.size(), 0);
    if (list_) list_->highlight(index);
}

void ComboBox::dropDown() {
    arrow_.value(0);
    notify(CBN_DROPDOWN);
    showList();
    frame().tracker = this;
}

void ComboBox::flipList() {
    if (list_) return stopTracking();
    dropDown();
}

void ComboBox::showList() {
    std::vector<PopupList::Row> rows;
    for (const std::string& item : items_)
        rows.push_back({asCaption(item)});
    const Fl_Window& window = frame().widget();
    const Rectangle place{window.x() + group_.x(), window.y() + group_.y() + kComboHeight,
                          std::max(group_.w(), kArrowWidth), listHeight_};
    list_ = std::make_unique<PopupList>(frame(), std::move(rows), kListLook, place);
    list_->highlight(selection_);
}

} // namespace orvo::platform
