// An order form with every kind of control, a menu with a submenu, and message boxes.

#include "support/dialog_builder.h"

using namespace orvo;
using namespace orvo::listing;

namespace {

// The controls that the handler works with, by their places in `defineControls`.
constexpr int kName = 3;
constexpr int kCups = 5;
constexpr int kDrink = 7;
constexpr int kToGo = 14;
constexpr int kOrders = 15;
constexpr int kOrder = 16;
constexpr int kQuit = 17;

void defineMenu(Program& p) {
    p(NewMenu);
    p(AddMenuPopup, "&Order");
    p(AddMenuItem, "&Start again");
    p(AddMenuPopup, "&Favourites");
    p(AddMenuItem, "&Espresso");
    p(AddMenuItem, "Green &tea");
    p(AddSubmenu, "&Favourites");
    p(AddMenuSeparator);
    p(AddMenuItem, "&Quit");
    p(AddMenuPopup, "&Help");
    p(AddMenuItem, "&About");
    p(AttachMenu);
}

void defineControls(DialogListing& form) {
    using enum Property;
    constexpr int kHeading = orvo::StyleFlags::kBold | orvo::StyleFlags::kBlue;
    constexpr int kAside = orvo::StyleFlags::kItalic | orvo::StyleFlags::kGreen;
    form.define(StaticText, {12, 10, 330, 18}, "What will it be today?", {{StyleFlags, kHeading}});
    form.define(StaticText, {12, 39, 50, 18}, "Name");
    form.define(Edit, {66, 36, 170, 24}, "", {{Editable, 1}});
    form.define(StaticText, {250, 39, 44, 18}, "Cups");
    form.define(Edit, {296, 36, 46, 24}, "", {{Editable, 1}, {DigitsOnly, 1}});
    form.define(StaticText, {12, 71, 50, 18}, "Drink");
    form.define(ComboBox, {66, 68, 276, 120});
    form.define(GroupBox, {12, 100, 160, 84}, "Size");
    form.define(FirstRadioButton, {24, 120, 130, 18}, "Small", {{CheckableTabPosition, 2}});
    form.define(RadioButton, {24, 139, 130, 18}, "Medium",
                {{Checked, 1}, {CheckableTabPosition, 3}});
    form.define(RadioButton, {24, 158, 130, 18}, "Large", {{CheckableTabPosition, 4}});
    form.define(GroupBox, {182, 100, 160, 84}, "Extras");
    form.define(FirstCheckBox, {194, 120, 130, 18}, "Milk",
                {{Checked, 1}, {CheckableTabPosition, 5}});
    form.define(CheckBox, {194, 139, 130, 18}, "To go",
                {{StyleFlags, kAside}, {CheckableTabPosition, 6}});
    form.define(MultiLineEdit, {12, 194, 330, 58});
    form.define(PushButton, {172, 262, 80, 26}, "Order", {{PushButtonTabPosition, 1}});
    form.define(PushButton, {262, 262, 80, 26}, "Quit", {{PushButtonTabPosition, 7}});
}

/// Adds a line such as "2 x Espresso for Ada" to the orders.
void takeOrder(Program& p, DialogListing& form) {
    const Variable text = p.constant("");
    const Variable number = f(12);
    const Variable item = f(16);
    form.use(ReadValue, kCups, text, listing::String);
    form.use(WriteValue, kOrders, text, listing::String);
    form.use(WriteValue, kOrders, " x ");
    form.use(ReadValue, kDrink, number);
    p(ComboItem, form.variable, number, item, Int, ItemAccess::ItemAt, kDrink);
    form.use(WriteValue, kOrders, item, listing::String);
    form.use(WriteValue, kOrders, " for ");
    form.use(ReadValue, kName, text, listing::String);
    form.use(WriteValue, kOrders, text, listing::String);
    p.set(number, 0);
    form.use(ReadValue, kToGo, number);
    p.when(Equal, number, p.constant(1), [&] { form.use(WriteValue, kOrders, ", to go"); });
    form.use(WriteValue, kOrders, "\r\n");
}

void handleEvent(Program& p, DialogListing& form) {
    const Variable answer = p.global();
    const auto quit = [&] {
        p(ShowMessageBox, p.constant("Do you want to leave?"), answer, 1, 2);
        p.when(Equal, answer, p.constant(0), [&] { form.close(); });
    };
    form.onEvent(kCreate, [&] {
        for (const char* drink : {"Espresso", "Cappuccino", "Green tea", "Hot chocolate"})
            form.use(AddItem, kDrink, drink);
        form.use(WriteValue, kDrink, p.constant(1));
        form.use(SetText, kName, "Ada");
        form.use(SetText, kCups, "2");
    });
    form.onControl(kOrder, [&] { takeOrder(p, form); });
    form.onControl(kQuit, quit);
    form.onMenuItem({0, 0}, [&] { form.use(SetText, kOrders, ""); });
    form.onMenuItem({0, 1, 0}, [&] { form.use(WriteValue, kDrink, p.constant(0)); });
    form.onMenuItem({0, 1, 1}, [&] { form.use(WriteValue, kDrink, p.constant(2)); });
    form.onMenuItem({0, 2}, quit);
    form.onMenuItem({1, 0}, [&] {
        p(ShowMessageBox, p.constant("This dialog belongs to an Orvo program."), answer, 0, 0);
    });
}

} // namespace

int main() {
    Program p;
    DialogListing form(p);
    p.startUp();
    p.main([&] {
        form.open(
            "Coffee bar", {100, 100, 360, 342},
            [&] {
                defineMenu(p);
                defineControls(form);
            },
            [&] { handleEvent(p, form); });
        p.print("Come again!");
    });
    p.save("dialog.ovx");
}
