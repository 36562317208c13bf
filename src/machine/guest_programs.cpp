// How a Machine runs a program for another computer: one that serves remote calls, or one that
// came with a travelling thread.

#include "machine/machine.h"

#include "net/travel_protocol.h"

namespace orvo {

RunResult Machine::loadServedProgram(const char* path, EntryPointList& entries) {
    CodeImage& image = threadManager_.currentContext().image;
    const RunResult result = image.readFile(path);
    return result == RunResult::Ok ? ProgramLoader::readProgramHeader(image, entries) : result;
}

RunResult Machine::runEntry(Word codeOffset, const std::vector<Address>& arguments) try {
    threadManager_.currentContext().image.jumpTo(codeOffset);
    remoteArguments_.assign(arguments.rbegin(), arguments.rend());
    const RunResult result = run(RunMode::Ordinary);
    remoteArguments_.clear();
    return result;
} catch (const CorruptProgram&) {
    return reportCorruptProgram();
}

RunResult Machine::resumeAtMark() try {
    threadManager_.currentContext().image.returnToMark();
    return run(RunMode::Ordinary);
} catch (const CorruptProgram&) {
    return reportCorruptProgram();
}

RunResult Machine::runTravelledThread(Traveller traveller) try {
    ExecutionContext& context = threadManager_.currentContext();
    context.image.attachReceived(std::move(traveller.image.buffer), traveller.image.length);
    ProgramLoader::skipProgramHeader(context.image);

    // The start-up code goes to the arrival code, and that to where the thread left off.
    const TravelHeader& header = traveller.header;
    context.returnPositions.assign(header.returnPositions.begin(), header.returnPositions.end());
    context.returnPositions.push(header.codeOffset);
    context.returnPositions.push(header.arrivalOffset);
    arrival_ = Arrival(std::move(traveller.sections));
    return run(RunMode::Ordinary);
} catch (const CorruptProgram&) {
    return reportCorruptProgram();
}

} // namespace orvo
