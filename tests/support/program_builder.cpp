/*
 * Turns calls on a `Program` into the bytes of a program file. Each instruction passes through
 * `encodingOf`, which supplies its leading bytes and operand pattern, and then `emit`, which
 * appends it to the code. Labels stay open until `bytes` patches them, so code may refer to what
 * is written later. Globals work alike: they are handed out along the way, and `finish` appends
 * the code that allocates and fills them, which `startUp` has arranged to run first.
 */
#include "support/program_builder.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orvo::listing {
namespace {

// `startUp` jumps to the first of these labels, and the code from `finish` jumps back to the
// second.
constexpr const char* kAllocate = "<allocate>";
constexpr const char* kAllocated = "<allocated>";
constexpr Word kHeaderSize = 16;
/// Enumeration types from here on are the builder's own.
constexpr Word kFirstExceptionType = 1'000'000;

// Copies the first `size` bytes as they lie in memory. On a little-endian machine, 300 in two
// bytes becomes 2C 01. `size` must not exceed that of `T`.
template <class T>
void append(std::vector<Byte>& bytes, T value, Word size = sizeof(T)) {
    bytes.resize(bytes.size() + size);
    std::memcpy(&bytes[bytes.size() - size], &value, size);
}

// Doubles backslashes as well, so that a written backslash and n stays distinct from a newline.
std::string escaped(const std::string& text) {
    std::string result;
    for (const char character : text)
        result += character == '\n'   ? "\\n"
                  : character == '\\' ? "\\\\"
                                      : std::string(1, character);
    return result;
}

// The last byte is the key: the opcode itself, or the operation behind a group's leading byte. An
// unlisted one throws from `at`.
Encoding lookUp(std::vector<Byte> bytes, const std::map<Byte, const char*>& list) {
    const char* operands = list.at(bytes.back());
    return {std::move(bytes), operands};
}

// Runs once, while the program is being built: the code emits instructions and does not carry them
// out.
void run(const Program::Code& code) {
    if (code) code();
}

} // namespace

// Makes a map entry of a row in an opcode list, dropping its name and effect.
#define OPERANDS(name, byte, operands, effect) {byte, operands},

Encoding encodingOf(Opcode operation) {
    static const std::map<Byte, const char*> list{ORVO_OPCODES(OPERANDS)};
    return lookUp({Byte(operation)}, list);
}

Encoding encodingOf(DatabaseOp operation) {
    static const std::map<Byte, const char*> list{ORVO_DATABASE_OPS(OPERANDS)};
    return lookUp({Byte(Database), Byte(operation)}, list);
}

Encoding encodingOf(SystemOp operation) {
    static const std::map<Byte, const char*> list{ORVO_SYSTEM_OPS(OPERANDS)};
    return lookUp({Byte(System), Byte(operation)}, list);
}

Encoding encodingOf(GuiOp operation) {
    static const std::map<Byte, const char*> list{ORVO_GUI_OPS(OPERANDS)};
    return lookUp({Byte(Gui), Byte(operation)}, list);
}

Encoding encodingOf(DebugOp operation) {
    static const std::map<Byte, const char*> list{ORVO_DEBUG_OPS(OPERANDS)};
    return lookUp({Byte(Debug), Byte(operation)}, list);
}

// Positions count from the start of the code. The header's length is added later, since further
// entries still change it.
void Program::label(const std::string& name) {
    if (!labels_.emplace(name, code_.size()).second) throw std::logic_error("two labels " + name);
}

void Program::entry(const std::string& name) {
    entries_.push_back(name);
    // The prefix lets an entry and a function share a name, as `main` needs.
    label("entry " + name);
}

// Leaves no padding: `global(1)` and then `global(16)` lie at offsets 0 and 1, and the size
// becomes 17.
Variable Program::global(Word size) {
    return {kGlobalOperands + std::exchange(globalSize_, globalSize_ + size)};
}

Variable Program::offsetOf(const std::string& name) {
    const auto [known, isNew] = sharedGlobals_.try_emplace("label " + name);
    if (!isNew) return known->second;
    const Variable variable = known->second = global();
    // Captures by value and takes the program as a parameter, because it runs later, on the copy
    // that `bytes` makes.
    initializers_.emplace_back([=](Program& p) { p(LoadWord, variable, name); });
    return variable;
}

// Each call takes a new global, even for a value used before.
Variable Program::constant(TypeCode type, double value) {
    const Variable variable = global(numberSize(type));
    initializers_.emplace_back([=](Program& p) { p(LoadConstant, variable, type, value); });
    return variable;
}

Variable Program::constant(const std::string& value) {
    const Variable variable = global();
    initializers_.emplace_back([=](Program& p) { p(LoadString, variable, escaped(value)); });
    return variable;
}

// May be called once per program, since a second call would define the same label again.
void Program::startUp(const Code& setUp, const Code& tearDown, Word frameSize) {
    Program& p = *this;
    frameSize_ = frameSize;
    p(Jump, kAllocate);
    label(kAllocated);
    run(setUp);
    p(SetUsedSize, 0);
    p(EndStartUp);
    run(tearDown);
    p(End);
}

void Program::main(const Code& body) {
    entry("main");
    call("main", kMainFrame);
    (*this)(EndEntry);
    function("main", body);
}

void Program::function(const std::string& name, const Code& body, Opcode end) {
    Program& p = *this;
    const std::string behind = newLabel();
    p(Jump, behind);
    label(name);
    run(body);
    // Lies just before the final instruction, so the body also runs into it. `call` passes this
    // offset along with that of the function.
    label(landingOf(name));
    p(end);
    label(behind);
}

// The function may be defined later. Its offset comes from a global, so the program needs
// `startUp` to fill it.
void Program::call(const std::string& name, Word frameSize, const Code& arguments) {
    Program& p = *this;
    p(PrepareCall);
    p(Grow, frameSize);
    run(arguments);
    p(Call, offsetOf(name), landingOf(name));
}

void Program::tryCatch(const Code& body, const Code& handler) {
    Program& p = *this;
    const std::string caught = newLabel();
    const std::string after = newLabel();
    p(OpenResumeLevel);
    p(PushFinally, caught);
    run(body);
    // Skips the handler. Both ways meet at `after`, so the handler is popped and the resume level
    // closed on either.
    p(Jump, after);
    label(caught);
    p(EndException);
    run(handler);
    label(after);
    p(PopHandler);
    p(CloseResumeLevel);
}

void Program::cleanUp(const Code& body, const Code& tidy) {
    Program& p = *this;
    const std::string start = newLabel();
    p(PushHandler, start);
    run(body);
    // The body runs on into the same code that the handler points to, so `tidy` is emitted only
    // once.
    label(start);
    run(tidy);
    p(PopHandler);
    p(Reraise);
}

void Program::countUp(Variable counter, int from, Variable limit, const Code& body) {
    Program& p = *this;
    const std::string test = newLabel();
    set(counter, from);
    label(test);
    // Tests before the first round: from 0 with a limit of 3, the body runs for 0, 1 and 2, and
    // from 3 not at all.
    when(Less, counter, limit, [&] {
        run(body);
        p(Increment, counter, Int);
        p(Jump, test);
    });
}

void Program::when(Opcode comparison, Variable left, Variable right, const Code& body) {
    Program& p = *this;
    const std::string otherwise = newLabel();
    // The comparison's result takes one byte, in a new global for each use.
    const Variable holds = global(1);
    p(comparison, left, right, holds, both(Int));
    p(JumpIfFalse, holds, otherwise);
    run(body);
    label(otherwise);
}

void Program::set(Variable variable, double value, TypeCode type) {
    Program& p = *this;
    p(SkipDeclare);
    p(LoadConstant, variable, type, value);
}

void Program::print(const std::string& text) {
    (*this)(Console, constant(text), out(String));
}

void Program::show(Variable variable, TypeCode type) {
    (*this)(Console, variable, out(type));
    print(" ");
}

void Program::raise(int exception) {
    const Variable value = global();
    // Exception 5 gets the type 1'000'005, which start-up code defines before any entry runs.
    const Word type = kFirstExceptionType + static_cast<Word>(exception);
    initializers_.emplace_back([=](Program& p) {
        p(DefineEnum, type, 0, 1, exception);
        p(LoadEnum, value, 0, type);
    });
    (*this)(Raise, value);
}

void Program::startThread(Variable handle, const Code& body) {
    Program& p = *this;
    const std::string name = newLabel();
    call(name);
    function(name, [&] {
        p(PrepareSend);
        p(CreateThread, handle);
        p(StartThread);
        // The caller goes back here. The thread's body lies behind this and ends with an
        // instruction of its own.
        p(Return);
        run(body);
        p(EndThread);
    });
}

void Program::serveMessages() {
    Program& p = *this;
    const std::string again = newLabel();
    label(again);
    p(CollectMessages);
    p(DeliverMessage);
    // Nothing leaves this loop, so code written after it is reached only through a label.
    p(Jump, again);
}

void Program::send(const std::string& handler, Variable handle, Variable data, Word size,
                   Variable argument) {
    Program& p = *this;
    p(PrepareSend);
    p(Send, offsetOf(handler), handle, 0, landingOf(handler));
    p(MessageData, data, size, 1);
    p(MessageArgument, argument, 1);
    p(AwaitReply, 1);
}

void Program::callEntry(Variable instance, const std::string& name,
                        std::initializer_list<Variable> arguments) {
    Program& p = *this;
    p(SelectInstance, instance);
    for (const Variable argument : arguments)
        p(AddArgument, argument);
    p(CallEntry, name);
}

void Program::callRemote(Variable instance, const std::string& name,
                         const std::vector<std::pair<Variable, int>>& blocks,
                         const std::vector<int>& itemOffsets) {
    Program& p = *this;
    const std::string stub = newLabel();
    p(TransferPendingPointer, f(0), 2);
    p(SelectInstance, instance);
    // The arguments fill the stub's frame with one reference per block: the third block uses f(2 *
    // kWordSize).
    call(stub, 0, [&] {
        for (Word index = 0; index < blocks.size(); ++index) {
            p(DeclareReference, f(index * kWordSize), blocks[index].first);
            p(AddArgumentBlock, f(index * kWordSize), blocks[index].second);
        }
        for (const int offset : itemOffsets)
            p(AddItemOffset, offset);
    });
    function(stub, [&] { p(CallEntry, name); });
}

void Program::travel(const std::string& address, const Code& arrival, const std::string& landing) {
    Program& p = *this;
    const std::string arrive = newLabel();
    const std::string behind = newLabel();
    // The arrival code stands before the journey but is jumped over here. It is reached through
    // the label given to Travel.
    p(Jump, behind);
    label(arrive);
    p(BeginArrival);
    run(arrival);
    p(EndArrival);
    label(behind);
    p(Travel, constant(address), arrive, landing);
}

void Program::restoreBlock(Variable block, Word size, Variable temporary) {
    Program& p = *this;
    const std::string next = newLabel();
    p(RestoreBlock, next);
    p(TransferPendingPointer, temporary, 1);
    p(Copy, block, temporary, size, CopyKind::Bytes);
    label(next);
}

std::vector<Byte> Program::bytes() const {
    // Finishes a copy, so that this program can still grow and be turned into bytes again.
    Program whole = *this;
    whole.finish();
    const auto offset = [&](const std::string& name) {
        if (!whole.labels_.contains(name)) throw std::logic_error("no label " + name);
        return whole.offsetInFile(name);
    };

    std::vector<Byte> file{0x00, 0x80};
    file.resize(kHeaderSize);
    file.push_back('"');
    for (const std::string& name : entries_) {
        file.insert(file.end(), name.begin(), name.end());
        file.push_back(' ');
        append(file, offset("entry " + name));
        append(file, Word{0});
    }
    file.push_back('"');

    // Only now are the header's length and all labels known. Each noted place gets the label's
    // offset in the file.
    for (const auto& [position, name] : whole.labelUses_)
        store(&whole.code_[position], offset(name));
    file.insert(file.end(), whole.code_.begin(), whole.code_.end());
    return file;
}

std::string Program::save(const std::string& path) const {
    const std::vector<Byte> file = bytes();
    std::ofstream stream(path, std::ios::binary);
    // Flushes here because an error on closing in the destructor would go unnoticed.
    if (!stream.write(asText(file.data()), static_cast<std::streamsize>(file.size())).flush())
        throw std::runtime_error("cannot write " + path);
    return path;
}

void Program::emit(const Encoding& encoding, const std::vector<Argument>& operands) {
    code_.insert(code_.end(), encoding.bytes.begin(), encoding.bytes.end());
    const auto wrongCount = std::logic_error(std::string("the operands are: ") + encoding.operands);

    std::istringstream kinds(encoding.operands);
    auto operand = operands.begin();
    // The pattern has one word per operand, and "..." leaves the rest free. Too few operands throw
    // here, too many after the loop.
    for (std::string kind; kinds >> kind && kind != "..."; ++operand) {
        if (operand == operands.end()) throw std::logic_error(wrongCount);
        emitOperand(kind[0], *operand);
    }
    if (operand != operands.end() && !std::string_view(encoding.operands).ends_with("..."))
        throw std::logic_error(wrongCount);

    for (; operand != operands.end(); ++operand) {
        if (encoding.bytes[0] == Byte(LoadConstant) && !operand->isText) {
            // The type operand sets the width, not the C++ type: `set` passes a double, yet with
            // Int an int is written.
            const auto type = static_cast<TypeCode>(operands[1].number);
            visitNumber(type,
                        [&]<class T>(T) { append(code_, convertNumber<T>(operand->number)); });
        } else {
            // A number goes by the size of its C++ type, so a four-byte int becomes kind '4'.
            emitOperand(operand->isVariable ? 'V' : static_cast<char>('0' + operand->size),
                        *operand);
        }
    }
}

void Program::emitOperand(char kind, const Argument& operand) {
    if ((kind == 'V') != operand.isVariable) throw std::logic_error("a variable is misplaced");
    // The byte that closes each kind of text. Kind N also gets a blank in front, so "main" becomes
    // " main.".
    static const std::map<char, Byte> textEnds{{'X', 0}, {'W', ' '}, {'L', '\n'}, {'N', '.'}};
    if (textEnds.contains(kind)) {
        if (kind == 'N') code_.push_back(' ');
        code_.insert(code_.end(), operand.text.begin(), operand.text.end());
        code_.push_back(textEnds.at(kind));
    } else if (kind == 'D') {
        append(code_, operand.number);
    } else {
        // Notes the position before the operand is appended. Until `bytes` patches it, a zero
        // stands there.
        if (operand.isText) labelUses_.emplace_back(code_.size(), operand.text);
        const Word size = kind == 'V' || kind == 'T' ? kWordSize : kind - '0';
        append(code_, convertNumber<std::int64_t>(operand.number), size);
    }
}

// Must match what `bytes` writes: 16 bytes, two quotes, and a name, a blank and two words per
// entry. A single "main" gives 23 bytes plus two words.
Word Program::headerSize() const {
    Word size = kHeaderSize + 2;
    for (const std::string& name : entries_)
        size += name.size() + 1 + 2 * kWordSize;
    return size;
}

// Does nothing without `startUp`, and then no global is filled.
void Program::finish() {
    if (!labels_.contains(kAllocated)) return;
    Program& p = *this;
    label(kAllocate);
    p(AllocateMemory, frameSize_, globalSize_);
    // These must not ask for new globals, because the memory's size has already been written
    // above.
    for (const auto& initialize : initializers_)
        initialize(p);
    p(SetUsedSize, 0);
    p(Jump, kAllocated);
}

} // namespace orvo::listing
