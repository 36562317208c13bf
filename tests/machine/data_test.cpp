// Copies, records, heap objects, arrays, collections and jump tables. The sanitizers check that
// everything is freed once.

#include "support/harness.h"

namespace orvo::listing {
namespace {

constexpr std::uint16_t operator""_u16(unsigned long long value) {
    return static_cast<std::uint16_t>(value);
}

void showWords(Program& p, Variable first, Word count) {
    for (Word index = 0; index < count; ++index)
        p.show(first + index * kWordSize);
}

/// Shows the words that `pointer` points to.
void showPointee(Program& p, Variable pointer, Word count) {
    p(AddressOf, pointer);
    p(AddressFollow);
    p(Copy, f(80), pointer, count * kWordSize, CopyKind::Bytes);
    showWords(p, f(80), count);
}

void element(Program& p, Variable array, std::initializer_list<int> indexes) {
    p(AddressOf, array);
    p(EnterArray);
    int dimension = 0;
    for (const int index : indexes)
        p(AddressElement, p.constant(Short, index), Short, dimension++);
}

TEST(Data, ValuesAreClearedSwappedAndReplicated) {
    expectRun(printed("-256 -65536 0 0 -1 67305985 16909060 16909315 -1 67305985 9 9 9 0 "),
              [](Program& p) {
                  for (const TypeCode type : {OneByte, UShort, Float, Pointer, String}) {
                      p.set(f(0), -1);
                      p(Clear, f(0), type);
                      p.show(f(0));
                  }
                  for (const TypeCode type : {Long, Char, Short}) {
                      p.set(f(0), 0x01020304);
                      p(SwapBytes, f(0), type);
                      p.show(f(0));
                  }
                  p.set(f(0), -1);
                  p.set(f(4), 0x01020304);
                  p(SwapSecondWord, f(0));
                  showWords(p, f(0), 2);
                  p.set(f(0), 9);
                  p.set(f(12), 0);
                  p(Replicate, f(0), 2, 4);
                  showWords(p, f(0), 4);
              });
}

TEST(Data, PointersStepAndRecordsCopyTheirBodies) {
    expectRun(printed("30 10 1 0 1 2 30 1 "), [](Program& p) {
        const Variable pointer = f(40);
        for (const Word index : {0, 1, 2})
            p.set(f(4 + 4 * index), 10 + 10 * index);
        p(Copy, pointer, f(4), 4, CopyKind::SourceAddress);
        p(StepPointer, pointer, p.constant(2), 0, 4);
        showPointee(p, pointer, 1);
        p(StepPointer, pointer, p.constant(-1), 1, -8);
        showPointee(p, pointer, 1);
        p.set(f(0), 0);
        p(TestPointer, f(0), pointer);
        p.show(f(0));
        p(TestPointer, f(0), p.constant(0));
        p.show(f(0));

        p.set(f(20), 2);
        p(CompareBodies, f(20), f(8), f(0), 4, 1);
        p.show(f(0));
        p(CopyBody, f(20), f(8), 4);
        showWords(p, f(20), 2);
        p(CompareBodies, f(20), f(8), f(0), 4, 0);
        p.show(f(0));
    });
}

TEST(Data, StringsAreCopiedIntoCharacterBuffers) {
    expectRun(printed("longer ab lon "), [](Program& p) {
        const auto showBuffer = [&] {
            p(Assign, f(8), f(4), types(String, ConversionCode::TextPointer));
            p.show(f(8), String);
        };
        p(LoadString, f(8), "longer");
        p(Copy, f(4), f(8), 4, CopyKind::NewCharBuffer);
        showBuffer();
        p(Copy, f(4), p.constant("ab"), 4, CopyKind::IntoCharBuffer);
        showBuffer();
        p(Delete, f(4), Structure);
        // A buffer of four characters at the end of the frame.
        p(SetUsedSize, 104);
        p(TakeAddress, f(4), f(100));
        p(Copy, f(4), p.constant("longer"), 4, CopyKind::IntoCharBuffer);
        showBuffer();
    });
}

TEST(Data, AddressRegistersLeadToElementsAndFields) {
    expectRun(printed("0 1 2 2 1 2 "), [](Program& p) {
        const Variable row = f(4);
        p.set(f(0), 3);
        p(StartLoop, 2);
        p.label("fill");
        p(Decrement, f(0), Int);
        p(AddressOf, row);
        p(AddressByCounter, 4);
        p(Assign, row, f(0), both(Int));
        p(CountDown, "fill");
        showWords(p, row, 3);

        // Two registers with one key: the source takes the first.
        p(AddressOf, row);
        p(AddressByIndex, p.constant(Double, 2.9), Double, 4);
        p(AddressOf, row);
        p(Assign, row, row, both(Int));
        p.show(row);

        p.set(f(44), -40);
        p(AddressOf, f(40));
        p(AddressLinked, 8);
        p.show(f(40));

        p(StartLoop, 2);
        p(SetPendingScale, 4);
        p(AddressOf, row);
        p(BindReference, f(48), row);
        p.show(f(48));
    });
}

TEST(Data, APendingScaleWithoutARegisterMovesNothing) {
    expectRun(printed("7 7 "), [](Program& p) {
        const Variable row = p.global(8);
        p.set(row, 7);
        p(NewValue, f(4), String, 0);
        p(StartLoop, 1);
        p(SetPendingScale, 4);
        p(BindReference, f(8), row);
        p.show(f(8));
        p(FreeValue, f(4), String); // and this uses it up
        p(AddressOf, row);
        p(BindReference, f(12), row);
        p.show(f(12));
    });
}

TEST(Data, ReferenceRecordsTakeOffsetsAndAreNotedInTheirScope) {
    expectRun(printed("7 134 -1 7 0 9 7 5 0 7 -1 -1 bound"), [](Program& p) {
        const Variable pointer = p.constant(7);
        const auto show = [&](Variable record, const Program::Code& fill) {
            p.set(record, -1);
            p(Replicate, record, 2, 4);
            fill();
            showWords(p, record, 3);
        };
        p(PushOffsetBlock, 100);
        p(PushOffsetBlock, 1000);
        p(AddToOffsetBlock, 20);
        p(PopOffsetBlock);
        p(AddToOffset, 13);
        p(SubtractFromOffset, 3);
        p(PushZeroOffset);
        p(PopOffset);
        show(f(4), [&] { p(ReferenceRecord, f(4), pointer, 4, 0, f(0)); });
        show(f(4), [&] { p(ReferenceRecord, f(4), pointer, 0, 0, p.constant(9)); });
        p(StartLoop, 2);
        p(SetPendingScale, 12);
        show(f(28), [&] { p(BindRecord, f(4), pointer, 5, 1, f(0)); });
        p(Ignore, 60); // stands in for the operand 0
        show(f(0), [&] { p(BindRecord, f(0), pointer, 0, 0, f(0)); });

        p(JumpUnlessBound, f(4), "end");
        p(JumpUnlessBound, f(60), "end");
        p.print("bound");
        p(PushHandler, "end");
        p(JumpUnlessBound, f(4), "end");
        p.print(" in the wrong scope");
        p.label("end");
    });
}

TEST(Data, ArraysHaveDimensionsAndTheFirstIndexVariesFastest) {
    expectRun(printed("5 0 42 6 8 15 "), [](Program& p) {
        const Variable array = f(4);
        p(NewArray, array, 0, 8, 2, p.constant(3), Int, p.constant(Char, 5), Char);
        p(FillArray, array, p.constant(6), 8, 0);
        for (const int dimension : {1, 2}) {
            element(p, array, {});
            p(ArrayDimension, array, p.constant(dimension), Int, f(0));
            p.show(f(0));
        }
        element(p, array, {1, 2});
        p.set(array, 42);
        element(p, array, {7});
        p.show(array);
        element(p, array, {2, 4});
        p(Copy, f(8), array, 8, CopyKind::Bytes);
        showWords(p, f(8), 2);

        p.set(f(0), 0);
        element(p, array, {});
        p(StartArrayLoop, array);
        p.label("count");
        p(Increment, f(0), Int);
        p(CountDown, "count");
        p.show(f(0));
    });
}

TEST(Data, ArraysAreCopiedByElementTypeAndCompared) {
    expectRun(printed("1 0 first 0 "), [](Program& p) {
        const Variable array = f(4);
        const Variable copy = f(8);
        const auto makeCopy = [&](TypeCode type) {
            p(AddressOf, array);
            p(EnterSecondArray);
            p(CopyArray, array, copy, type, 0);
        };
        const auto showEquality = [&] {
            p.set(f(0), 0);
            element(p, copy, {});
            p(AddressOf, array);
            p(EnterSecondArray);
            p(CompareArrays, copy, array, f(0));
            p.show(f(0));
        };
        p(NewArray, array, 0, 4, 1, p.constant(2), Int);
        p(FillArray, array, p.constant(0x10001), 0, 0);
        for (const TypeCode type : {Int, Short}) {
            makeCopy(type);
            showEquality();
            p(FreeValue, copy, Array);
        }

        for (const TypeCode type : {String, Enumeration}) {
            p(FillArrayWithNew, array, type, 1, 1);
            if (type == String) {
                element(p, array, {0});
                p(Add, array, p.constant("first"), both(String));
            }
            makeCopy(type);
            if (type == String) {
                element(p, copy, {0});
                p.show(copy, String);
            } else {
                showEquality();
            }
            const std::string next = p.newLabel();
            p(StartLoop, 1);
            p.label(next);
            p(SetPendingScale, 4);
            element(p, copy, {});
            p(FreeValue, copy, type);
            p(CountDown, next);
            p(FreeValue, copy, Array);
        }
    });
}

TEST(Data, AnArrayWhoseElementsWereFreedIsCopiedEmpty) {
    expectRun(printed("1 "), [](Program& p) {
        const Variable cell = f(4);
        const Variable copy = f(8);
        constexpr Byte kStrings = NewFlags::kArray | NewFlags::kDimensions | NewFlags::kValueCell;
        p(New, cell, f(0), 0, kStrings, 4_u16, 1_u16, p.constant(3), Int);
        p(FreeElements, cell, String);
        const auto enterOriginal = [&] {
            p(AddressOf, cell);
            p(AddressFollow);
            p(EnterSecondArray);
        };
        enterOriginal();
        p(CopyArray, cell, copy, String, 0);
        p.set(f(0), 0);
        element(p, copy, {});
        enterOriginal();
        p(CompareArrays, copy, cell, f(0));
        p.show(f(0));
        p(FreeValue, copy, Array);
        p(Delete, cell, Array);
    });
}

TEST(Data, NewFillsObjectsByItsFlags) {
    expectRun(printed("7 0 3 7 0 3 7 3 7 0 7 0 7 0 7 text 3 7 "), [](Program& p) {
        const Variable object = f(4);
        const Variable type = p.constant(3);
        p(New, object, f(0), 7, 0, 8);
        showPointee(p, object, 2);
        p(Delete, object, Structure);
        p(New, object, type, 7, NewFlags::kClearThirdWord, 12);
        showPointee(p, object, 3);
        p(Delete, object, Structure);

        p(StartLoop, 2);
        p(New, object, type, 7, NewFlags::kArray, 8_u16, 16);
        showPointee(p, object, 4);
        p(Delete, object, Structure);
        // A type word of 0 still moves the word to the second place, as for a single object.
        p(New, object, p.constant(0), 7, 0, 8);
        showPointee(p, object, 2);
        p(Delete, object, Structure);
        p(StartLoop, 2);
        p(New, object, p.constant(0), 7, NewFlags::kArray, 8_u16, 16);
        showPointee(p, object, 4);
        p(Delete, object, Structure);

        p(New, object, f(0), 0, NewFlags::kValueCell, 4);
        p(AddressOf, object);
        p(AddressFollow);
        p(DeclareReference, f(8), object);
        p(Add, f(8), p.constant("text"), both(String));
        p.show(f(8), String);
        p(Delete, object, String);
        p(New, object, f(0), 1, NewFlags::kValueCell | NewFlags::kEnumeration, 4);
        p(Delete, object, Enumeration);

        constexpr Byte kWithDimensions = NewFlags::kArray | NewFlags::kDimensions;
        p(New, object, type, 7, kWithDimensions, 8_u16, 1_u16, p.constant(3), Int);
        p(AddressOf, object);
        p(AddressFollow);
        p(EnterArray);
        p(AddressElement, p.constant(2), Int, 0);
        p(Copy, f(12), object, 8, CopyKind::Bytes);
        showWords(p, f(12), 2);
        p(Delete, object, Array);
        for (const TypeCode element : {String, Enumeration}) {
            const Byte flags =
                NewFlags::kValueCell | (element == String ? 0 : NewFlags::kEnumeration);
            p(New, object, f(0), 1, kWithDimensions | flags, 4_u16, 1_u16, p.constant(3), Int);
            p(FreeElements, object, element);
            p(FreeElements, object, element);
            p(Delete, object, Array);
        }
    });
}

TEST(Data, WhatCannotBeAllocatedIsNull) {
    expectRun(printed("0 0 "), [](Program& p) {
        p.set(f(4), 1);
        p(New, f(4), f(0), 7, 0, -1);
        p.show(f(4));
        p.set(f(4), 1);
        // Counted in 32 bits, this would be an array of no bytes.
        p(NewArray, f(4), 0, 4, 2, p.constant(65536), Int, p.constant(65536), Int);
        p.show(f(4));
    });
}

TEST(Data, CollectionsHoldPointers) {
    expectRun(printed("7 !18 !18 1 !18 "), [](Program& p) {
        const Variable collection = f(4);
        p(NewCollection, collection, 2, 1);
        p(New, f(20), f(0), 7, 0, 4);
        p(SetCollectionElement, collection, f(20), 1);
        for (const int index : {1, 0, 2}) {
            showException(p, [&] {
                p(AddressOf, collection);
                p(AddressCollectionElement, index);
                p.show(collection);
            });
        }
        p(CollectionIndex, collection, f(24));
        p(Increment, collection, Collection);
        p(Increment, collection, Collection);
        p(Decrement, collection, Collection);
        p(CollectionIndex, collection, f(28));
        p(Subtract, f(28), f(24), both(Int));
        p.show(f(28));
        p(FreeValue, f(24), Enumeration);
        showException(p, [&] { p(Delete, collection, Collection); });
    });
}

TEST(Data, JumpTablesSelectGlobals) {
    expectRun(printed("300 200 100 "), [](Program& p) {
        p(NewJumpTable, f(4), 3);
        for (const auto& [value, key] : {std::pair(100, 10), {200, 20}, {300, 20}})
            p(AddJumpEntry, p.constant(value), 0, key);
        for (const auto& [selection, operand] :
             {std::pair(SelectByIndex, 2), {SelectByKey, 20}, {SelectByKey, 25}}) {
            p(AddressOf, f(4));
            p(selection, operand);
            p.show(f(4));
        }
    });
}

} // namespace
} // namespace orvo::listing
