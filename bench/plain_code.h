// The benchmarks' programs are written as a compiler without an optimiser would write them: every
// constant is loaded where it is used, every intermediate value gets a temporary, and every
// statement ends by giving its temporaries back.
#pragma once

#include "support/program_builder.h"

namespace orvo::listing {

struct Value {
    Variable variable;
    TypeCode type = Int;
};

/// The body of one function.
class PlainCode {
public:
    /// `parameters` is the size of the result and the parameters, which the caller has declared.
    PlainCode(Program& program, Word parameters)
        : p(program), locals_(parameters), top_(parameters) {}

    Value local(Value initial) {
        locals_ = top_;
        return initial;
    }

    Value room(Word size, TypeCode type = Structure) {
        p(Grow, size);
        return {take(size), type};
    }

    Value number(double value, TypeCode type = Int) {
        const Variable variable = take(declaredSize(type));
        p(LoadConstant, variable, type, value);
        return {variable, type};
    }

    Value text(const std::string& value) {
        const Variable variable = take(kWordSize);
        p(LoadString, variable, value);
        return {variable, String};
    }

    /// The program's first argument.
    Value count() {
        const Variable variable = take(kWordSize);
        p(LoadArgument, variable, Int, 1);
        return local({variable});
    }

    Value copy(Value value) {
        const Value temporary = room(declaredSize(value.type), value.type);
        apply(Assign, temporary, value);
        return temporary;
    }

    Value compute(Value left, Opcode operation, Value right) {
        const Value result = left.variable.word >= locals_ ? left : copy(left);
        apply(operation, result, right);
        return result;
    }

    void apply(Opcode operation, Value left, Value right) {
        p(operation, left.variable, right.variable, types(left.type, right.type));
    }

    void statement(Value left, Opcode operation, Value right) {
        apply(operation, left, right);
        endStatement();
    }

    void endStatement() {
        p(SetUsedSize, locals_);
        top_ = locals_;
    }

    /// Stands for the field in the next instruction that names it.
    Value field(Value record, Word offset, TypeCode type = Int) {
        p(AddressOf, record.variable);
        p(AddressField, offset);
        return {record.variable, type};
    }

    Value element(Value array, Value index, TypeCode type) {
        p(AddressOf, array.variable);
        p(EnterArray);
        p(AddressElement, index.variable, index.type, 0);
        return {array.variable, type};
    }

    Value test(Value left, Opcode comparison, Value right) {
        const Value truth = room(2, UChar);
        p(comparison, left.variable, right.variable, truth.variable, types(left.type, right.type));
        return truth;
    }

    void ifThen(Value truth, const Program::Code& then, const Program::Code& otherwise = {}) {
        const std::string skip = p.newLabel();
        const std::string end = p.newLabel();
        p(JumpIfFalse, truth.variable, skip);
        endStatement();
        then();
        if (otherwise) p(Jump, end);
        p.label(skip);
        endStatement();
        if (otherwise) otherwise();
        p.label(end);
    }

    void whileLoop(const std::function<Value()>& condition, const Program::Code& body) {
        const std::string again = p.newLabel();
        p.label(again);
        ifThen(condition(), [&] {
            body();
            p(Jump, again);
        });
    }

    /// `counter` runs from `first` up to, but not including, `limit`.
    void forLoop(Value counter, int first, Value limit, const Program::Code& body) {
        statement(counter, Assign, number(first));
        whileLoop([&] { return test(counter, Less, limit); },
                  [&] {
                      body();
                      p(Increment, counter.variable, Int);
                  });
    }

    /// Runs `body` `times` times on a loop counter, as a compiler does when the count is a
    /// constant. With `givesBack`, each round ends at the used size that the loop began with.
    void countedLoop(int times, const Program::Code& body, bool givesBack = false) {
        const std::string again = p.newLabel();
        p(StartLoop, times - 1);
        if (givesBack) p(MarkLoopSize);
        p.label(again);
        body();
        p(givesBack ? NextIteration : CountDown, again);
    }

    /// Calls a function that returns an int.
    Value call(const std::string& name, Word frameSize, const Program::Code& arguments) {
        p.call(name, frameSize, arguments);
        return room(kWordSize, Int);
    }

    void print(Value value) { p(Console, value.variable, out(value.type)); }

    Program& p;

private:
    Variable take(Word size) { return f(std::exchange(top_, top_ + size)); }

    Word locals_;
    Word top_;
};

/// Writes NAME.ovx, whose entry calls `body` as a function.
inline void assemble(const std::string& name, const std::function<void(PlainCode&)>& body) {
    Program p;
    p.startUp();
    p.entry("main");
    p.call("main");
    p(EndEntry);
    p.function("main", [&] {
        PlainCode code(p, 0);
        code.local(code.room(kWordSize)); // the result
        body(code);
    });
    p.save(name + ".ovx");
}

} // namespace orvo::listing
