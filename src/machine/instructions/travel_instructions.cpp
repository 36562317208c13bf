// Sending the current thread to another computer, and restoring one that has arrived.

#include "machine/instructions/instruction.h"

#include "net/travel_protocol.h"

namespace orvo {

INSTRUCTION(Opcode::TravelsAsBlock) {
    const Operand variable = code.readVariable();
    context.scopes.addRecord({variable.offset, TypeCode::Structure, readSize(code)});
}

INSTRUCTION(Opcode::TravelsAsValue) {
    const Operand variable = code.readVariable();
    context.scopes.addRecord({variable.offset, code.read<TypeCode>(), 0});
}

INSTRUCTION(Opcode::Travel) {
    const Operand destination = code.readVariable();
    const Word arrivalOffset = code.readTarget();
    const Word landing = code.readTarget();
    const String& address = context.destinationObject<String>(destination);

    const TravelHeader header{context.image.size(),
                              context.image.cursor(),
                              arrivalOffset,
                              {context.returnPositions.rbegin(), context.returnPositions.rend()}};
    const auto failure =
        sendTraveller(address.cText(), header, formatSections(packTravelFrame(context)),
                      context.image.program().data());
    if (failure) return context.raise(*failure);

    // A module's caller has not travelled, and still waits for the entry to return.
    if (context.instanceId != 0) {
        context.unwindToFrame();
        context.image.jumpTo(landing);
    } else {
        context.unwindAll();
        context.image.returnToMark();
    }
}

INSTRUCTION(Opcode::BeginArrival) {
    arrival_.restoreTravelFrame(context);
}

INSTRUCTION(Opcode::RestoreValue) {
    arrival_.restoreTravelItem(context);
}

INSTRUCTION(Opcode::RestoreBlock) {
    code.jumpIf(!arrival_.restoreTravelBlockItem(context));
}

INSTRUCTION(Opcode::EndArrival) {
    arrival_.finish(context);
    context.image.jumpTo(context.returnPositions.pop());
}

} // namespace orvo
