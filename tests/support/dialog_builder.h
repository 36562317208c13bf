// The instructions that a compiler would make of a dialog and of what a program does with it.
#pragma once

#include "gui/control_definition.h"
#include "support/program_builder.h"

namespace orvo::listing {

using enum ControlOperation;
using enum ControlKind;

constexpr int kCreate = 1;
constexpr int kClose = 2;
constexpr int kCommand = 7;

struct Area {
    int x, y, width, height;
};

/// One dialog of a program. Its handler runs with f(4) as the event and f(8) as the dialog.
class DialogListing {
public:
    explicit DialogListing(Program& program);

    /// Opens the dialog. The thread goes on when it is closed, or at once inside a handler.
    /// `construction` defines the controls and the menu.
    void open(const std::string& caption, Area area, const Program::Code& construction,
              const Program::Code& handler);
    void close() { p_(CloseDialog, variable); }

    /// Returns the control's index. Its properties from the fifth on are 0 unless they are given.
    int define(ControlKind kind, Area area, const std::string& text = "",
               const std::map<Property, int>& properties = {});

    void use(ControlOperation operation, int control, Variable value = f(0), TypeCode type = Int);
    void use(ControlOperation operation, int control, const std::string& text);
    void post(int code, ControlOperation operation = PostEvent);

    // In the handler

    void onEvent(int code, const Program::Code& body);
    void onControl(int control, const Program::Code& body);
    void onMenuItem(const std::vector<std::uint16_t>& path, const Program::Code& body);

    /// Emits an instruction that ends in a menu path.
    template <class... Operands>
    void withPath(const std::vector<std::uint16_t>& path, GuiOp operation, Operands... operands) {
        p_(operation, operands..., path.size());
        for (const std::uint16_t index : path)
            p_.raw({Byte(index), Byte(index >> 8)});
    }

    const Variable variable;
    /// Ints that the handler finds its event in.
    const Variable eventCode;
    const Variable eventControl;

private:
    void onCommand(Variable id, const Program::Code& body);

    Program& p_;
    int controlCount_ = 0;
};

} // namespace orvo::listing
