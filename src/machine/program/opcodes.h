// The instruction set: each opcode once, with its operands and its effect. The enumerations, the
// dispatch tables and the program builder are all made from these lists. A byte that is not listed
// is an instruction without operands that does nothing.
//
// Operands, in stream order:  V a variable    T a code offset    X a text    D a double
//                             1, 2, 4 an integer of that many bytes    ... more, by those before
//                             W a word and a blank    L a line    N any byte, a name and a dot
#pragma once

#include "core/word.h"

namespace orvo {

// clang-format off
#define ORVO_OPCODES(X) \
    X(End, 0, "",                                "end the run, or the module instance that is being ended") \
    X(JumpIfFalse, 2, "V T",                     "jump when the byte at V is 0") \
    X(JumpIfTrue, 3, "V T",                      "jump when it is not") \
    X(BreakIfFalse, 4, "V T",                    "when the byte at V is 0, drop the loop counter and jump") \
    X(BreakIfTrue, 5, "V T",                     "the same when it is not") \
    X(NextIteration, 6, "T",                     "CountDown, and go back to the marked used size") \
    X(Jump, 7, "T",                              "jump") \
    X(Call, 8, "V T",                            "call the offset held in V; an exception lands at T") \
    X(Return, 9, "",                             "return and leave the frame") \
    X(EndStartUp, 10, "",                        "mark this place and go to the entry, caller or host") \
    X(EndEntry, 11, "",                          "go back to the mark, caller or host") \
    X(PrepareCall, 12, "",                       "lock switching and enter the callee's frame") \
    X(PushHandler, 13, "T",                      "open a clean-up block that passes exceptions on") \
    X(PopHandler, 14, "",                        "close the innermost clean-up or catch block") \
    X(AllocateMemory, 15, "4 4",                 "allocate the frame area and the globals") \
    X(Grow, 16, "2",                             "add to the frame's used size") \
    X(SkipDeclare, 17, "",                       "make the next declaration leave the used size") \
    X(TakeArgument, 18, "V",                     "V refers to the next argument of this entry") \
    X(MarkReference, 19, "V",                    "V is a reference slot from now on") \
    X(ReturnReference, 20, "V",                  "the function's result refers to V") \
    X(AddressCallerFrame, 21, "",                "push an address register: key 1, the caller's frame") \
    X(StartLoop, 22, "4",                        "push a loop counter") \
    X(AddressByCounter, 23, "2",                 "register += loop counter * size") \
    X(SetPendingScale, 24, "2",                  "the element size for the next instruction that scales") \
    X(AddressOf, 25, "V",                        "push an address register that stands in for V") \
    X(AddressLinked, 26, "4",                    "register += its record's second word + distance") \
    X(AddressByIndex, 27, "V 1 2",               "register += V, of that type, * size") \
    X(SelectByIndex, 28, "2",                    "register := the variable of that jump-table entry") \
    X(AddressField, 29, "2",                     "register += distance") \
    X(AddressFollow, 30, "",                     "register := the pointer stored there") \
    X(NewValue, 31, "V 1 4",                     "V := an empty string, or an enumeration value of a type") \
    X(FreeValue, 32, "V 1",                      "delete the array, string or enumeration value in V") \
    X(PushOffsetBlock, 33, "2",                  "open a block of the offset stack") \
    X(PopOffset, 34, "",                         "pop the top offset") \
    X(PopOffsetBlock, 35, "",                    "close a block and add its size to the one around it") \
    X(AddToOffsetBlock, 36, "2",                 "add to the top offset and the block's size") \
    X(AddToOffset, 37, "2",                      "add to the top offset") \
    X(SubtractFromOffset, 38, "2",               "subtract from the top offset") \
    X(PushZeroOffset, 39, "",                    "push the offset 0") \
    X(CopyArray, 40, "V V 1 1",                  "second V := a copy of the second current array") \
    X(LoadConstant, 41, "V 1 ...",               "V := a number of that type; declare it") \
    X(LoadByte, 42, "V 1",                       "V := a byte; declare 2") \
    X(LoadString, 43, "V X",                     "V := a string that the frame owns; declare 4") \
    X(DeclareReference, 44, "V V",               "first V refers to the second; declare 4") \
    X(BindReference, 45, "V V",                  "the same after the pending scale; grow 4") \
    X(LoadWord, 46, "V 4",                       "V := a word; grow 4") \
    X(NewJumpTable, 47, "V 2",                   "V := a jump table of that many entries; grow 4") \
    X(AddJumpEntry, 48, "V T 4",                 "fill its next entry: variable, target, key") \
    X(BindRecord, 49, "V V 4 1 V",               "ReferenceRecord after the pending scale, noted in the scope") \
    X(ReferenceRecord, 50, "V V 4 1 V",          "first V := {pointer, offset, index}") \
    X(NewArray, 51, "V 1 4 2 ...",               "V := an array: unowned, element size, (V, type) per dimension") \
    X(FillArrayWithNew, 52, "V 1 4 1",           "give every element a new string or enumeration value") \
    X(EnterArray, 53, "",                        "register := its array's data; that is the first current array") \
    X(FillArray, 54, "V V 4 1",                  "store one or two words into every element") \
    X(StartArrayLoop, 55, "V",                   "push the first current array's last index as a loop counter") \
    X(AddressElement, 56, "V 1 2",               "register += V, of that type, steps along that dimension") \
    X(ArrayDimension, 57, "V V 1 V",             "last V := the size of the dimension that the second V names") \
    X(DefineEnum, 58, "4 4 4 ...",               "define an enumeration type: id, base, count, numbers") \
    X(LoadEnum, 59, "V 4 4",                     "V := an {index, type} that the frame owns; declare 4") \
    X(EnumNumber, 60, "V V",                     "first V := the number that the second stands for") \
    X(New, 61, "V V 4 1 ...",                    "create an object, a cell or an array of them, by the flags") \
    X(StepPointer, 62, "V V 1 2",                "first V += or -= second V * size") \
    X(Delete, 63, "V 1",                         "delete what New or NewCollection created") \
    X(Clear, 64, "V 1",                          "V := 0 in the width of that type") \
    X(TestPointer, 65, "V V",                    "first V := whether the second is not null") \
    X(Copy, 66, "V V 4 1",                       "copy bytes, an address or a text, by kind") \
    X(Assign, 67, "V V 1",                       "first V := second V, converted") \
    X(Replicate, 68, "V 4 4",                    "copy element 0 into elements 1 to count, of that size") \
    X(LogicalNot, 71, "V V",                     "first V := not second V") \
    X(LogicalXor, 72, "V V",                     "first V := first xor second") \
    X(LogicalOr, 73, "V V",                      "first V := first or second") \
    X(LogicalAnd, 74, "V V",                     "first V := first and second") \
    X(Less, 75, "V V V 1",                       "third V := first < second") \
    X(Greater, 76, "V V V 1",                    "third V := first > second") \
    X(LessOrEqual, 77, "V V V 1",                "third V := first <= second") \
    X(GreaterOrEqual, 78, "V V V 1",             "third V := first >= second") \
    X(Equal, 79, "V V V 1",                      "third V := first == second") \
    X(NotEqual, 80, "V V V 1",                   "third V := first != second") \
    X(Add, 81, "V V 1",                          "+=, which appends to a string") \
    X(Subtract, 82, "V V 1",                     "-=") \
    X(Multiply, 83, "V V 1",                     "*=") \
    X(Divide, 84, "V V 1",                       "/=") \
    X(Remainder, 85, "V V 1",                    "%=") \
    X(Power, 86, "V V 1",                        "first V := the power base raised to the second") \
    X(BitOr, 87, "V V 1",                        "bitwise or into the first V") \
    X(BitAnd, 88, "V V 1",                       "bitwise and into the first V") \
    X(BitXor, 89, "V V 1",                       "bitwise exclusive or into the first V") \
    X(Increment, 90, "V 1",                      "++") \
    X(Decrement, 91, "V 1",                      "--") \
    X(Complement, 93, "V V 1",                   "first V := ~ second V") \
    X(ShiftLeft, 94, "V V 1",                    "<<=") \
    X(ShiftRight, 95, "V V 1",                   ">>=") \
    X(SetPowerBase, 96, "V 1",                   "the base of the next Power := V") \
    X(SelectByKey, 97, "4",                      "register := the variable of the jump-table entry with that key") \
    X(TakeAddress, 98, "V V",                    "first V := the address of the second") \
    X(OpenModule, 100, "V 1",                    "start an instance of the program that V names; 1: remotely") \
    X(CallEntry, 101, "X",                       "call that entry of the current instance") \
    X(EndInstance, 102, "",                      "run the current instance to its end") \
    X(AddArgumentBlock, 103, "V 4",              "pass the bytes that V refers to; a negative size: the result") \
    X(SelectInstance, 104, "V",                  "lock switching and make the instance with id V current") \
    X(DropArgument, 105, "V",                    "V no longer refers to an argument") \
    X(TransferPendingPointer, 106, "V 1",        "0: point at V; 2: clear the pointer; else V refers to it") \
    X(CompareArrays, 107, "V V V",               "third V := whether the two current arrays are equal") \
    X(EnterSecondArray, 108, "",                 "as EnterArray, for the second current array") \
    X(StartMessageLoop, 109, "",                 "push the number of collected messages - 1 as a loop counter") \
    X(DeliverMessage, 110, "",                   "run the handler of the oldest collected message") \
    X(CollectMessages, 111, "",                  "collect this thread's messages; without any, end the slice") \
    X(Send, 112, "V V 1 T",                      "send to the second V: handler in the first, flags, landing") \
    X(MessageData, 113, "V 2 1",                 "give it data of that size and room for count arguments") \
    X(MessageArgument, 114, "V 1",               "give it V by reference; not 0: the last; negative: none") \
    X(CreateThread, 115, "V",                    "create a thread and put its handle into V") \
    X(KillThread, 116, "V",                      "end the thread of handle V") \
    X(JumpIfIdle, 117, "V T",                    "jump when that thread has nothing to do") \
    X(Yield, 118, "",                            "let the next thread run") \
    X(EndMessage, 119, "",                       "return from a message's handler and wake its sender") \
    X(PrepareSend, 120, "",                      "lock switching for a send or a thread start") \
    X(AwaitReply, 121, "1",                      "unlock switching; not 0: wait for the reply") \
    X(SaveFrame, 122, "",                        "remember the used size and the reference slots") \
    X(RestoreFrame, 123, "",                     "go back to them") \
    X(AddArgument, 124, "V",                     "pass V to the current instance's next call") \
    X(JumpUnlessBound, 125, "V T",               "jump unless BindRecord noted V in this scope") \
    X(PushFinally, 126, "T",                     "open a catch block") \
    X(Raise, 127, "V",                           "raise the exception that V stands for") \
    X(MatchException, 128, "V 1 4 4",            "V := whether the exception is (1: from, 2: up to) {index, type}") \
    X(StoreInstanceId, 129, "V",                 "V := the current instance's id") \
    X(CopyBody, 130, "V V 4",                    "copy the bytes behind the first word") \
    X(CompareBodies, 131, "V V V 4 1",           "third V := whether they are equal (not 0: differ)") \
    X(JumpIfArguments, 132, "T",                 "jump when the run has arguments") \
    X(JumpIfNoArguments, 133, "T",               "jump when it has none") \
    X(LoadArgument, 134, "V 1 4",                "V := that argument as that type; declare it") \
    X(AddItemOffset, 135, "2",                   "a remote call's blocks point to a string there; negated: an enum") \
    X(ReleaseItems, 136, "",                     "delete the strings and enums that the current instance returned") \
    X(SwapBytes, 137, "V 1",                     "reverse the bytes of a number of that type") \
    X(SwapSecondWord, 138, "V",                  "reverse the bytes of V's second word") \
    X(JumpIfSameByteOrder, 139, "T",             "jump unless the peer has the other byte order") \
    X(NativeLibrary, 141, "X",                   "name the library of the next native call") \
    X(BeginNativeCall, 142, "1",                 "lock switching; the result has that type") \
    X(NativeArgument, 143, "V 1",                "pass the address of V") \
    X(CallNative, 144, "4",                      "call that function of the library") \
    X(FreeElements, 145, "V 1",                  "free what the elements of the array in cell V point to") \
    X(AwaitEvent, 147, "V 4 4",                  "V := {index, type}, an event that ends this thread's accept") \
    X(EndEvent, 148, "",                         "return from a dialog's event handler, and wait for the next") \
    X(CountDown, 178, "T",                       "decrement the loop counter and jump, or pop it below 0") \
    X(MarkLoopSize, 179, "",                     "mark the used size for NextIteration") \
    X(Ignore, 180, "4",                          "nothing") \
    X(PassPendingPointer, 181, "V",              "argument V refers to the pending pointer") \
    X(BeginArrival, 183, "",                     "open the frame of the thread that has arrived") \
    X(RestoreValue, 184, "",                     "restore its next variable") \
    X(RestoreBlock, 185, "T",                    "point the pending pointer at its next block; without one, jump") \
    X(EndArrival, 186, "",                       "restore the rest and go on behind its Travel") \
    X(TravelsAsBlock, 187, "V 4",                "that many bytes at V travel with the thread") \
    X(TravelsAsValue, 188, "V 1",                "V, of that type, travels with the thread") \
    X(Travel, 189, "V T T",                      "move to the address in V: arrival code, a module's landing") \
    X(SetUsedSize, 190, "2",                     "set the frame's used size") \
    X(StartThread, 191, "",                      "the newest thread starts one byte further on; unlock switching") \
    X(TakeHandedPointer, 192, "V",               "V refers to what a message's handler returned") \
    X(Fork, 193, "",                             "lock switching and park a new thread") \
    X(EndThread, 194, "",                        "end this thread; its exception goes to its parent") \
    X(CallForked, 195, "V T",                    "as Call, but the parked thread makes the call") \
    X(RaiseEvent, 196, "V",                      "raise the event that V stands for") \
    X(TakeEvent, 197, "V V",                     "second V := whether that event was raised; take it") \
    X(RequireVersion, 198, "D",                  "end the run when the machine is older") \
    X(JumpUnlessServed, 206, "T",                "jump unless the program serves remote calls") \
    X(LoadPairWord, 207, "V 4",                  "V := a word; declare 8") \
    X(FunctionReference, 208, "V V T",           "first V := {offset held in the second, landing}") \
    X(CallReference, 209, "V",                   "as Call, through a function reference") \
    X(CallReferenceForked, 210, "V",             "as CallForked, through a function reference") \
    X(OpenResumeLevel, 211, "",                  "begin keeping the places where exceptions can resume") \
    X(Retry, 212, "",                            "run the failed instruction or call again") \
    X(CloseResumeLevel, 213, "",                 "forget those places") \
    X(Resume, 214, "",                           "go on behind the failed instruction or call") \
    X(Reraise, 215, "",                          "pass on the exception of a clean-up block, if there is one") \
    X(JumpIfException, 217, "T",                 "jump when an exception is pending or being cleaned up after") \
    X(EndException, 218, "",                     "the caught exception is handled") \
    X(EndFinally, 219, "",                       "pass on the caught exception, if there is one") \
    X(NewCollection, 240, "V 2 4",               "V := a collection of that many slots, indexed by that type") \
    X(SetCollectionElement, 241, "V V 2",        "that slot of the first V := the second") \
    X(AddressCollectionElement, 242, "2",        "register := that slot of its collection") \
    X(CollectionIndex, 243, "V V",               "second V := the first V's index") \
    X(Database, 251, "...",                      "the database group") \
    X(System, 252, "...",                        "the system group") \
    X(Gui, 253, "...",                           "the GUI group") \
    X(Debug, 254, "...",                         "the debugging statements")

#define ORVO_DATABASE_OPS(X) \
    X(CreateDatabase, 1, "V V",                  "first V := the id of a new connection of that kind") \
    X(SetDatabaseHost, 2, "V V",                 "the newest connection's host and port") \
    X(SetDatabaseUser, 3, "V V",                 "its user and password") \
    X(OpenDatabase, 4, "V V",                    "its back end (local, remote or a proxy's address) and row limit") \
    X(ConnectDatabase, 5, "V V",                 "log it in to the database that the first V names") \
    X(CloseDatabase, 6, "V",                     "delete the connection with that id, unless an exception is active") \
    X(SelectRows, 7, "V V",                      "run a select: id, statement") \
    X(StoreResult, 8, "V",                       "take over the rows that it found") \
    X(FetchRow, 9, "V V",                        "go to the next of them; second V := whether there is one") \
    X(GetColumn, 10, "V V V V",                  "last V := a column of that row: id, type, column") \
    X(SaveFrameState, 11, "",                    "as SaveFrame, with a memory of its own") \
    X(RestoreFrameState, 12, "",                 "as RestoreFrame, from that memory") \
    X(AddParameter, 13, "V V V",                 "add a value for the next statement: id, value, type") \
    X(AddCondition, 14, "V V V",                 "the same for the earlier placeholders of the next update") \
    X(InsertRow, 15, "V V",                      "insert the parameters as a row: id, table") \
    X(RemoveRows, 16, "V V",                     "run a delete: id, statement") \
    X(UpdateRows, 17, "V V",                     "run an update: id, statement") \
    X(FreeResult, 18, "V",                       "drop the rows that are left")

#define ORVO_SYSTEM_OPS(X) \
    X(FindText, 1, "V V V",                      "third V := where the second string begins in the first, or -1") \
    X(FindChar, 2, "V V V",                      "the same for a character") \
    X(GetChar, 3, "V V V",                       "third V := the string's character at the second V") \
    X(Substring, 4, "V V V V",                   "first V := a piece of the second: position, count") \
    X(SetChar, 5, "V V V",                       "the string's character at the second V := the third") \
    X(ConvertText, 6, "V V 1",                   "first V := the second as text; bit 7: as a number") \
    X(Length, 7, "V V",                          "first V := the length of the second") \
    X(CreateServer, 10, "V V",                   "first V := the id of a new server, which the second V stands for") \
    X(Listen, 11, "V V",                         "open the newest server: port, variable for accepted sockets") \
    X(Accept, 12, "V",                           "wait for a connection to the server with id V, or for an event") \
    X(CreateConnection, 13, "V V V",             "note a connection: address, port; the third V is not used") \
    X(Connect, 14, "V",                          "V := the socket of the newest connection; wait until it stands") \
    X(TransferSocket, 15, "V V 1",               "receive the second V from the channel in the first; bit 7: send") \
    X(CloseSocket, 16, "V 1",                    "close the socket or server in V, by kind") \
    X(StartChannel, 17, "V V",                   "second V := a channel on the socket in the first") \
    X(StopChannel, 18, "V",                      "end that channel") \
    X(Console, 30, "V 1",                        "read V from the console; bit 7: write it") \
    X(FlushConsole, 31, "1",                     "not 0: flush the console's output") \
    X(OpenFile, 32, "V V V",                     "open a file: name, handle, mode") \
    X(CloseFile, 33, "V",                        "close it") \
    X(SeekFile, 34, "V V V",                     "move or ask for its position: handle, position, mode") \
    X(TransferFile, 35, "V V 1",                 "read the second V from it; bit 7: write it") \
    X(Time, 40, "V",                             "V := the seconds since 1970") \
    X(TimeText, 41, "V",                         "V := the local date and time as text") \
    X(TimeParts, 42, "V",                        "the nine words behind V's first := the local time")

#define ORVO_GUI_OPS(X) \
    X(StoreWord, 50, "V 4",                      "V := a word; grow 4") \
    X(OpenDialog, 51, "V V T",                   "run the construction code of the second V; handler, landing") \
    X(Define, 52, "2",                           "begin the definition of a dialog or control of that kind") \
    X(DefineText, 53, "X",                       "give it a text") \
    X(DefineProperty, 54, "2",                   "give it its next property") \
    X(BuildDialog, 55, "",                       "make the windows, go back behind OpenDialog and wait") \
    X(ControlId, 56, "V 2",                      "V := the id of that control of this thread's dialog") \
    X(SetContextWord, 57, "2",                   "nothing that a program can see") \
    X(UseControl, 58, "V V 1 1 2",               "value, dialog, ControlOperation, type, control") \
    X(CloseDialog, 59, "V",                      "ask the dialog to close") \
    X(ComboItem, 60, "V V V 1 1 2",              "dialog, key, result, the key's type, ItemAccess, control") \
    X(ShowMessageBox, 61, "V V 1 1",             "second V := the answer to the first: style, mode") \
    X(DefineWideProperty, 62, "4",               "as DefineProperty, for the ninth to the twelfth") \
    X(RegisterDialogClass, 63, "",               "register the window class that dialogs need") \
    X(UnregisterDialogClass, 64, "",             "unregister it") \
    X(AddMenuPopup, 80, "X",                     "add a popup to the bar of the menu under construction") \
    X(AddMenuItem, 81, "X",                      "add a command to its last popup") \
    X(NewMenu, 82, "",                           "begin a menu") \
    X(AddSubmenu, 83, "X",                       "move the popup of that name into the last one") \
    X(AttachMenu, 84, "",                        "give the menu to this thread's dialog") \
    X(MenuCommandId, 85, "V 2 ...",              "V := the id of the item at a path of that many indices") \
    X(AddMenuSeparator, 86, "",                  "add a separator to the last popup") \
    X(MenuItemState, 87, "V V 1 2 ...",          "value, dialog, what to read or write, path") \
    X(ChangeMenuItemState, 88, "V 1 2 ...",      "dialog, what to change, path") \
    X(SkipText, 98, "X",                         "nothing") \
    X(SkipNumber, 99, "2",                       "nothing")

#define ORVO_DEBUG_OPS(X) \
    X(SourceLine, 50, "4 L",                     "the run is at that line of that file, and may stop") \
    X(StartModule, 51, "2",                      "not 0: this program needs a debugger") \
    X(DescribeVariable, 52, "V W X",             "V has that name and type") \
    X(DescribeType, 53, "W 4 2",                 "a new current type: name, word, code") \
    X(DescribeMember, 54, "4 W X",               "a member of it: word, name, type") \
    X(DescribePair, 55, "4 X",                   "a pair of it: word, type") \
    X(DescribeMemberList, 56, "X",               "a new current type that is a list of fields") \
    X(DescribeField, 57, "W X",                  "a field of it: name, type") \
    X(DescribeNameList, 58, "4 X",               "a new current type that is a list of names: word, name") \
    X(DescribeName, 59, "X",                     "one of its names") \
    X(DescribeReference, 60, "W 2 X",            "a type that refers to another: name, code, the other") \
    X(DescribeArray, 61, "W X",                  "an array type: element type, declaration") \
    X(ForgetVariable, 62, "X",                   "the latest variable of that name goes out of scope") \
    X(EnterFunction, 63, "N 4 L",                "a function begins: name, line, scope") \
    X(AllocationSite, 64, "4 L",                 "the newest object was created at that line of that file") \
    X(Assert, 65, "V",                           "stop when the byte at V is 0") \
    X(DescribeFirst, 66, "X",                    "the first type that the current one refers to") \
    X(DescribeSecond, 67, "X",                   "the second") \
    X(DescribeItem, 68, "X",                     "one more of its item types") \
    X(LeaveFunction, 69, "",                     "the function ends")
// clang-format on

#define ORVO_ENUMERATOR(name, code, operands, effect) name = (code),
enum class Opcode : Byte { ORVO_OPCODES(ORVO_ENUMERATOR) };
enum class DatabaseOp : Byte { ORVO_DATABASE_OPS(ORVO_ENUMERATOR) };
enum class SystemOp : Byte { ORVO_SYSTEM_OPS(ORVO_ENUMERATOR) };
enum class GuiOp : Byte { ORVO_GUI_OPS(ORVO_ENUMERATOR) };
enum class DebugOp : Byte { ORVO_DEBUG_OPS(ORVO_ENUMERATOR) };
#undef ORVO_ENUMERATOR

/// What Copy does.
enum class CopyKind : Byte {
    Bytes = 0,
    SourceAddress = 1,
    NewCharBuffer = 2,
    IntoCharBuffer = 3,
    SourceAddressToo = 4,
    ReturnedBlock = 5, ///< the bytes, and the destination becomes a reference slot one scope out
};

/// What CloseSocket closes. An accepted socket counts as either.
enum class SocketKind : Byte { Connection = 1, Server = 2 };

/// What UseControl does. Any other value does nothing.
enum class ControlOperation : Byte {
    PostEvent = 0,
    WriteValue = 1,
    ReadValue = 2,
    AddItem = 3,
    RemoveItem = 4,
    SetText = 5,
    ToggleVisible = 6,
    IsVisible = 7,
    HasFocus = 8,
    ClearControl = 9, ///< takes a Clearing in place of the type
    ToggleEnabled = 10,
    GiveFocus = 11,
    IsEnabled = 12,
    CountItems = 14,
    PostToParent = 16,
};

enum class Clearing : Byte { Text = 1, Items = 2 };

/// What ComboItem does.
enum class ItemAccess : Byte { ItemAt = 13, IndexOf = 15 };

/// The flags of New.
struct NewFlags {
    static constexpr Byte kArray = 1;
    static constexpr Byte kDimensions = 2;
    static constexpr Byte kValueCell = 4;
    static constexpr Byte kEnumeration = 8;
    static constexpr Byte kClearThirdWord = 0x30;
};

/// The flags of Send.
struct SendFlags {
    static constexpr Byte kNoSender = 1;
    static constexpr Byte kToInstance = 2;
};

} // namespace orvo
