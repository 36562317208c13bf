/*
 * Emits the instructions for one dialog into a program that is being built. The constructor
 * reserves global variables, and open writes the construction code and the handler, calling back
 * for the contents of both. Controls are defined from the construction, and the event methods
 * belong in the handler, which first stores the event's code and control in globals for them to
 * compare. Nothing here runs a dialog; the order of calls is the order of the instructions.
 */
#include "support/dialog_builder.h"

namespace orvo::listing {

DialogListing::DialogListing(Program& program)
    : variable(program.global(3 * kWordSize)), eventCode(program.global()),
      eventControl(program.global()), p_(program) {}

void DialogListing::open(const std::string& caption, Area area, const Program::Code& construction,
                         const Program::Code& handler) {
    constexpr int kControlOffset = 8;
    constexpr int kCodeOffset = 10;
    Program& p = p_;
    const std::string construct = p.newLabel();
    const std::string handle = p.newLabel();
    const std::string behind = p.newLabel();
    p(RegisterDialogClass);
    p(Assign, variable + 2 * kWordSize, p.offsetOf(construct), both(Int));
    p(OpenDialog, p.offsetOf(handle), variable, Program::landingOf(handle));
    // Both routines are written in line, so the opening thread must jump over them.
    p(Jump, behind);

    p.label(construct);
    // Defining the dialog itself brings this to 0, so its controls get the indexes from 1 on.
    controlCount_ = -1;
    define(ControlKind::Dialog, area, caption);
    if (construction) construction();
    p(BuildDialog);

    const auto readEvent = [&] {
        p(Grow, Program::kMainFrame);
        p(AddressOf, f(4));
        p(AddressField, kControlOffset);
        p(Assign, eventControl, f(4), types(Int, UShort));
        p(AddressOf, f(4));
        p(AddressField, kCodeOffset);
        p(AddressFollow);
        p(Assign, eventCode, f(4), both(Int));
    };
    p.function(
        handle, [&] { readEvent(), handler(); }, EndEvent);
    p.label(behind);
}

int DialogListing::define(ControlKind kind, Area area, const std::string& text,
                          const std::map<Property, int>& properties) {
    std::map<Property, int> all = properties;
    // An insertion leaves keys that are there already, so a position or size among the given
    // properties wins over the area.
    all.insert({{Property::X, area.x},
                {Property::Y, area.y},
                {Property::Width, area.width},
                {Property::Height, area.height}});
    p_(Define, kind);
    p_(DefineText, text);
    // The properties go out by number, without a gap, up to the highest one given. If only number
    // 7 is added to the area, 5 and 6 are emitted as 0.
    for (Word number = 1; number <= Word(all.rbegin()->first); ++number)
        p_(DefineProperty, all[Property(number)]);
    return ++controlCount_;
}

void DialogListing::use(ControlOperation operation, int control, Variable value, TypeCode type) {
    p_(UseControl, value, variable, operation, type, control);
}

void DialogListing::use(ControlOperation operation, int control, const std::string& text) {
    use(operation, control, p_.constant(text), String);
}

void DialogListing::post(int code, ControlOperation operation) {
    constexpr Word kFirstEventType = 2'000'000;
    const Variable value = p_.global();
    // Each code gets an enum type of its own with that single member: code 5 makes type 2,000,005.
    p_(DefineEnum, kFirstEventType + code, 0, 1, code);
    p_(SkipDeclare);
    p_(LoadEnum, value, 0, kFirstEventType + code);
    use(operation, 0, value);
}

void DialogListing::onEvent(int code, const Program::Code& body) {
    p_.when(Equal, eventCode, p_.constant(code), body);
}

void DialogListing::onControl(int control, const Program::Code& body) {
    const Variable id = p_.global();
    p_(ControlId, id, control);
    onCommand(id, body);
}

void DialogListing::onMenuItem(const std::vector<std::uint16_t>& path, const Program::Code& body) {
    const Variable id = p_.global();
    withPath(path, MenuCommandId, id);
    onCommand(id, body);
}

void DialogListing::onCommand(Variable id, const Program::Code& body) {
    onEvent(kCommand, [&] { p_.when(Equal, eventControl, id, body); });
}

} // namespace orvo::listing
