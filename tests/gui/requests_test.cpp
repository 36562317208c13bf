// What programs ask of their dialogs, with no user about.

#include "support/user.h"

#include <filesystem>

namespace orvo::listing {
namespace {

// The last two numbers match the size a window needs here only loosely; no test in this file reads
// a position or size back, so the values can change without touching an expected string.
constexpr Area kWindow{500, 400, 300, 300};
constexpr Area kPlace{10, 10, 100, 24};

using DialogCode = std::function<void(Program& p, DialogListing& d)>;

/// A dialog whose create handler runs `body` and closes it.
Listing once(const DialogCode& construction, const DialogCode& body,
             const DialogCode& afterClose = {}) {
    // The listing copies its three callbacks, so it may run long after the caller's temporaries
    // are gone, while the inner lambdas take them by reference because open() uses them on the
    // spot. An empty construction or afterClose is skipped, but body is called unchecked and must
    // hold a function.
    return [=](Program& p) {
        DialogListing d(p);
        d.open(
            "Once", kWindow,
            [&] {
                if (construction) construction(p, d);
            },
            [&] {
                // Closing in the same handler, straight after body, is what lets each test end
                // with no user. The close handler then runs afterClose, where a test can see what
                // is left of the dialog.
                d.onEvent(kCreate, [&] { body(p, d), d.close(); });
                if (afterClose) d.onEvent(kClose, [&] { afterClose(p, d); });
            });
    };
}

// Controls are numbered from 1 in the order of kinds, so the tests' control numbers are positions
// in this list plus one. All lie on the same place and start with the text "old".
DialogCode controls(const std::vector<ControlKind>& kinds) {
    return [=](Program&, DialogListing& d) {
        for (const ControlKind kind : kinds)
            d.define(kind, kPlace, "old");
    };
}

// Trace of the expected text: button and static text are replaced by the written string, the two
// edits keep "set" and gain the string behind it, the windowless edit reads back empty and the
// group box gives "?". Four empty answers follow the clearing, each only a space, and control 7
// ends the line with 9 and 0. The bytes E9 and 80 must come back unchanged.
TEST(Requests, EachKindTakesTextInItsOwnWay) {
    expectRun(printed("new\xE9\x80 new\xE9\x80 setnew\xE9\x80 setnew\xE9\x80  ? | |    9 0 "),
              once(controls({PushButton, StaticText, Edit, MultiLineEdit, WindowlessEdit, GroupBox,
                             WindowlessValue}),
                   [&](Program& p, DialogListing& d) {
                       for (int control = 1; control <= 6; ++control) {
                           d.use(SetText, control, "set");
                           d.use(WriteValue, control, "new\xE9\x80");
                           // Writing a number must leave the text alone: the answers shown next
                           // still end in the string written just before, with no 5 in them.
                           d.use(WriteValue, control, p.constant(5));
                           showAnswer(p, d, ReadValue, control, String);
                       }
                       p.print("| |");
                       for (int control = 1; control <= 4; ++control) {
                           d.use(ClearControl, control, f(12), TypeCode(Clearing::Text));
                           showAnswer(p, d, ReadValue, control, String);
                       }
                       // Reading control 7 as Float leaves the 9 already in the variable, whereas
                       // the read with the default type below answers 0. Without the 9 set first,
                       // an untouched variable could not be told from an answer of 0.
                       p.set(f(12), 9, Float), d.use(ReadValue, 7, f(12), Float),
                           p.show(f(12), Float);
                       showAnswer(p, d, ReadValue, 7);
                   }));
}

TEST(Requests, StatesToggleAndOutlastTheWindowUnlessTheyNeedIt) {
    // Prints six answers in the order visible 1, visible 2, enabled 1, enabled 2, focus 1, focus
    // 2, so each group between bars in the expected text reads in pairs.
    const auto showStates = [](Program& p, DialogListing& d) {
        for (const ControlOperation question : {IsVisible, IsEnabled, HasFocus}) {
            for (int control = 1; control <= 2; ++control)
                showAnswer(p, d, question, control);
        }
        p.print("| ");
    };
    expectRun(printed("1 1 1 1 1 0 | 0 1 1 1 0 1 | 0 0 1 0 0 0 | 0 0 0 0 0 0 | ? 9 2 "),
              once(
                  controls({Edit, ComboBox}),
                  [&](Program& p, DialogListing& d) {
                      d.use(GiveFocus, 1), showStates(p, d);
                      d.use(ToggleVisible, 1), d.use(GiveFocus, 2), showStates(p, d);
                      // Hiding and disabling control 2 also takes the focus it had just been
                      // given: the third group ends in 0 0, where the second ended in 0 1.
                      d.use(ToggleVisible, 2), d.use(ToggleEnabled, 2), showStates(p, d);
                      d.use(AddItem, 2, "before");
                  },
                  [&](Program& p, DialogListing& d) {
                      // After the close all six states read 0, even for control 1, which was never
                      // disabled, so these answers need the window. Neither value can be read,
                      // which shows as "?" for the string and 9 for the number. The list is kept
                      // without a window: "before" and "after" make 2 items.
                      d.use(ToggleEnabled, 2), d.use(GiveFocus, 1), showStates(p, d);
                      showAnswer(p, d, ReadValue, 1, String), showAnswer(p, d, ReadValue, 2);
                      d.use(AddItem, 2, "after"), showAnswer(p, d, CountItems, 2);
                  }));
}

TEST(Requests, GroupsHoldEightStates) {
    std::vector kinds{CheckBox, FirstRadioButton, RadioButton, FirstCheckBox};
    // Control 4 is the FirstCheckBox that opens a group, so controls 4 to 11 are its eight members
    // and control 12 is a ninth. Control 11 therefore keeps its 1, while control 12 reads 0, as
    // does control 1, which comes before any group was opened.
    kinds.resize(12, CheckBox);
    expectRun(printed("0 0 1 1 0 "), once(controls(kinds), [](Program& p, DialogListing& d) {
                  for (const int control : {1, 2, 3, 11, 12})
                      d.use(WriteValue, control, p.constant(1));
                  // Writing 0 to the chosen radio button does not unset it. Control 3 still reads
                  // 1, and control 2 reads 0 because choosing control 3 had cleared it.
                  d.use(WriteValue, 3, p.constant(0));
                  for (const int control : {1, 2, 3, 11, 12})
                      showAnswer(p, d, ReadValue, control);
              }));
}

TEST(Requests, AComboBoxAndItsWindowStayInStep) {
    expectRun(
        printed("3 2 1 1 0 !40 1 -1 1 -1 ABC last ABC changed 1 changed !40 0 !40 "),
        once(controls({ComboBox, Edit}), [](Program& p, DialogListing& d) {
            const Variable item = f(16);
            // The index travels as a Double here and the item comes back as a reference in f(16),
            // so showing f(16) shows the text in the list itself.
            const auto showItem = [&](int index, int control = 1) {
                p(ComboItem, d.variable, p.constant(Double, index), item, Double,
                  ItemAccess::ItemAt, control);
                p.show(item, String);
            };
            const auto showIndex = [&](const char* text) {
                p(ComboItem, d.variable, p.constant(text), f(12), String, ItemAccess::IndexOf, 1);
                p.show(f(12));
            };
            // The second "abc" is dropped as an exact duplicate while "ABC" counts as different,
            // which leaves abc, ABC, last at indices 0, 1, 2 and a count of 3.
            for (const char* text : {"abc", "ABC", "abc", "last"})
                d.use(AddItem, 1, text);
            showAnswer(p, d, CountItems, 1);
            // The window's selection tells which of its items went.
            d.use(WriteValue, 1, p.constant(2));
            // "Abc" matches no item, since case counts, so the selection stays at 2. Had either
            // abc or ABC gone, "last" would have moved to index 1.
            d.use(RemoveItem, 1, "Abc"), showAnswer(p, d, ReadValue, 1);
            d.use(WriteValue, 1, p.constant(1)), showAnswer(p, d, ReadValue, 1);
            d.use(AddItem, 1, "extra"), d.use(RemoveItem, 1, "extra"),
                showAnswer(p, d, ReadValue, 1);
            // With ABC selected at index 1, removing abc from index 0 moves it down, so the
            // selection reads 0 although the same item is still chosen.
            d.use(RemoveItem, 1, "abc"), showAnswer(p, d, ReadValue, 1);

            // Two items remain, at indices 0 and 1, so 2 is one past the end and raises.
            showException(p, [&] { d.use(WriteValue, 1, p.constant(2)); });
            d.use(WriteValue, 1, p.constant(UShort, 1), UShort), showAnswer(p, d, ReadValue, 1);
            // A negative value clears the selection, so -3 reads back as -1. The narrow types here
            // and above check that the value is widened by its own type, sign included.
            d.use(WriteValue, 1, p.constant(Char, -3), Char), showAnswer(p, d, ReadValue, 1);
            showIndex("last"), showIndex("LAST");

            // Index -1 gives the first item, as 0 does. The last request passes its index as Int
            // and prints nothing: it only makes f(16) refer to item 1 for the assignment below.
            showItem(-1), showItem(1), showItem(0),
                p(ComboItem, d.variable, p.constant(1), item, Int, ItemAccess::ItemAt, 1);
            // The assignment goes through the reference into the list, so "last" becomes "changed"
            // there and is found under its new text at index 1.
            p(Assign, item, p.constant("changed"), both(ConversionCode::String));
            showItem(1), showIndex("changed");
            // The reference outlives its item.
            d.use(ClearControl, 1, f(12), TypeCode(Clearing::Items));
            p.show(item, String);
            showException(p, [&] { showItem(0); });
            showAnswer(p, d, CountItems, 1);
            showException(p, [&] { showItem(0, 2); });
        }));
}

TEST(Requests, MenuPathsSkipSeparators) {
    constexpr int kWriteChecked = 1, kReadChecked = 2, kToggleGrayed = 10, kReadEnabled = 12;
    const auto construction = [](Program& p, DialogListing&) {
        // The second NewMenu throws away the first menu with its "dropped" popup. If it did not,
        // every path below would be off by one at its first step.
        p(NewMenu), p(AddMenuPopup, "dropped"), p(NewMenu);
        p(AddMenuPopup, "File"), p(AddMenuSeparator), p(AddMenuItem, "Open");
        // Once Recent is a submenu of File, the bar holds File at 0 and Help at 1. Inside File the
        // separator is not counted, so Open is {0, 0}, Recent is {0, 1} and One is {0, 1, 0}. The
        // submenu request for "none" adds nothing to these paths.
        p(AddMenuPopup, "Recent"), p(AddMenuItem, "One"), p(AddSubmenu, "none"),
            p(AddSubmenu, "Recent");
        p(AddMenuPopup, "Help"), p(AttachMenu);
    };
    const auto body = [](Program& p, DialogListing& d) {
        const auto show = [&](const std::vector<std::uint16_t>& path, int code) {
            // Starting from 9, a value no state takes, shows whether the request wrote an answer
            // at all.
            const Variable state = p.constant(9);
            d.withPath(path, MenuItemState, state, d.variable, code);
            p.show(state);
        };
        // The paths name a popup, an item and nothing. The popup has no check mark to read, so it
        // gives 9 0 9, the item gives 1 0 9 and the missing entry 9 9 9.
        for (const std::vector<std::uint16_t>& path :
             {std::vector<std::uint16_t>{1}, {0, 1, 0}, {0, 7}}) {
            d.withPath(path, MenuItemState, p.constant(1), d.variable, kWriteChecked);
            d.withPath(path, ChangeMenuItemState, d.variable, kToggleGrayed);
            // Each instruction is also given a code that belongs to the other one, here and in the
            // last show below. Such a code is ignored: no state changes and the 9 stays.
            d.withPath(path, ChangeMenuItemState, d.variable, kReadEnabled);
            show(path, kReadChecked), show(path, kReadEnabled), show(path, kToggleGrayed);
        }
        p.print("| ");
    };
    // Running body again toggles the graying back, so the enabled answers go from 0 to 1, which
    // proves that the menu's states survive the window. It holds body by reference, so body must
    // live until the run is over.
    const auto afterClose = [&](Program& p, DialogListing& d) {
        body(p, d);
        d.withPath({0, 1, 0}, MenuCommandId, f(12)), d.withPath({0, 0}, MenuCommandId, f(14));
        // One and Open have ids that differ by 1, as neither the separator nor the popup between
        // them takes an id. The popup {0, 1} then has none to give, so f(12) still holds that 1
        // when it is shown again.
        p(Subtract, f(12), f(14), both(UShort)), p.show(f(12), UShort);
        d.withPath({0, 1}, MenuCommandId, f(12)), p.show(f(12), UShort);
    };
    expectRun(printed("9 0 9 1 0 9 9 9 9 | 9 1 9 1 1 9 9 9 9 | 1 1 "),
              once(construction, body, afterClose));
}

TEST(Requests, AMissingControlRaisesAndAMissingDialogDoesNothing) {
    expectRun(printed("!40 !40 !40 !40 !40 !40 9 9 | 0 0 0 9 9 !40 "),
              once(controls({Edit}), [](Program& p, DialogListing& d) {
                  // The only control is number 1, so 0 and 2 test both sides of the range. Three
                  // requests for each give the six !40.
                  for (const int control : {0, 2}) {
                      showException(p, [&] { d.use(IsVisible, control, f(12)); });
                      showException(p, [&] { p(ControlId, f(12), control); });
                      showException(p, [&] {
                          p(ComboItem, d.variable, p.constant(""), f(12), String,
                            ItemAccess::IndexOf, control);
                      });
                  }
                  // Operation codes 13 and 17 raise nothing for the same missing control and leave
                  // the answer at 9.
                  showAnswer(p, d, ControlOperation{13}, 2),
                      showAnswer(p, d, ControlOperation{17}, 2);
                  d.post(5, PostToParent), d.withPath({0}, ChangeMenuItemState, d.variable, 10);
                  p.print("| ");

                  // This dialog is never opened. The three yes-or-no questions answer 0, reading
                  // and counting leave 9, and posting, closing and the menu request pass without
                  // effect. Only the combo box request raises.
                  DialogListing none(p);
                  for (const ControlOperation operation :
                       {IsVisible, HasFocus, IsEnabled, ReadValue, CountItems})
                      showAnswer(p, none, operation, 1);
                  none.post(5), none.close(),
                      none.withPath({0}, MenuItemState, f(12), none.variable, 12);
                  showException(p, [&] {
                      p(ComboItem, none.variable, f(12), f(16), Int, ItemAccess::ItemAt, 1);
                  });
              }));
}

TEST(Requests, TheOrderOfBuildingIsChecked) {
    // Most of these use a building step with nothing begun for it to act on; the last two run
    // inside the create handler, when the dialog is already built. The ChangeMenuItemState listing
    // ends in a path of length 0. A failure prints the index of its listing, counted from 0.
    const std::vector<Listing> violations{
        [](Program& p) { p(DefineText, "x"); },
        [](Program& p) { p(DefineProperty, 1); },
        [](Program& p) { p(DefineWideProperty, 1); },
        [](Program& p) { p(Define, 0), p(BuildDialog); },
        [](Program& p) { p(ControlId, f(0), 1); },
        [](Program& p) { p(MenuCommandId, f(0), 1, std::uint16_t{0}); },
        [](Program& p) { p(AddMenuPopup, "x"); },
        [](Program& p) { p(NewMenu), p(AddMenuItem, "x"); },
        [](Program& p) { p(NewMenu), p(AddMenuSeparator); },
        [](Program& p) { p(NewMenu), p(AddMenuPopup, "x"), p(AddSubmenu, "x"); },
        [](Program& p) { p(NewMenu), p(AttachMenu); },
        [](Program& p) { p(ChangeMenuItemState, f(0), 10, 0); },
        once({}, [](Program& p, DialogListing&) { p(AttachMenu); }),
        once({}, [](Program& p, DialogListing&) { p(Define, 0), p(BuildDialog); }),
    };
    for (std::size_t index = 0; index < violations.size(); ++index)
        EXPECT_EQ(run(violations[index]), corrupted()) << index;
}

TEST(Requests, OperandsThatMeanNothingAreConsumed) {
    expectRun(printed("77 "), [](Program& p) {
        // Reading too many or too few operand bytes for any of these would put the machine out of
        // step with the stream, and the 77 stored at the end would not be printed.
        for (const Byte unlisted : {49, 65, 97, 100, 255})
            p.raw({Byte(Gui), unlisted});
        p(SkipText, "text"), p(SkipNumber, 1), p(SetContextWord, 1);
        p(Define, 1), p(DefineWideProperty, 1);
        for (int property = 0; property < 20; ++property)
            p(DefineProperty, 1);
        p(StoreWord, f(0), 77);
        p.show(f(0));
    });
}

TEST(Requests, ADialogNeedsItsClass) {
    const DialogCode unregister = [](Program& p, DialogListing&) { p(UnregisterDialogClass); };
    // The class goes during construction, before the window is made, so the run fails there. The
    // three fields are the status, the output and the start of the error message.
    EXPECT_THAT(run(once(unregister, unregister)),
                testing::FieldsAre(ORVO_FAILED, "\n",
                                   testing::StartsWith("Cannot create a dialog window")));
}

TEST(Events, AHandlerGetsItsEventBlockAndItsDialog) {
    expectRun(printed("1 0 0 0 6 14 1 500 1 "), [](Program& p) {
        DialogListing d(p);
        // The 6 put here before opening is what the handler finds in f(8), its argument for the
        // dialog.
        p.set(d.variable, 6);
        d.open(
            "Block", kWindow, [&] { d.define(Edit, kPlace), d.define(MultiLineEdit, kPlace); },
            [&] {
                d.onEvent(kClose, [&] { p(Jump, "done"); });
                p.show(d.eventCode);
                // f(4) holds the address of the event block, whose fields at offsets 0, 4 and 14
                // are all 0 for the create event; the field at 14 is read as two bytes.
                d.onEvent(kCreate, [&] {
                    for (const int offset : {0, 4, 14})
                        p(AddressOf, f(4)), p(AddressField, offset),
                            p.show(f(4), offset == 14 ? UShort : Int);
                    p.show(f(8));
                    // Only a single line reports a change by the program.
                    d.use(SetText, 2, "x"), d.use(SetText, 1, "x"), d.post(500);
                    // Without this jump the create event would go on to the control comparison
                    // below and print a further number.
                    p(Jump, "done");
                });
                p(ControlId, f(12), 1);
                // The comparison yields a single byte, which is widened to Int before it is shown.
                // It gives 1 for event 14 from control 1, and 1 again for the posted 500, which
                // names no control of its own.
                p(Equal, d.eventControl, f(12), f(16), types(Int, UShort));
                p(Assign, f(20), f(16), types(Int, UChar)), p.show(f(20));
                // Event 501 is posted before the close yet is not delivered: the expected text has
                // no 501.
                d.onEvent(500, [&] { d.post(501), d.close(); });
                p.label("done");
            });
    });
}

TEST(Events, ACloseHandlerMayOpenTheNextDialog) {
    const auto say = [](const char* text) {
        return [=](Program& p, DialogListing&) { p.print(text); };
    };
    expectRun(printed("one two end"), [&](Program& p) {
        // Applying the inner listing to p writes the second dialog's instructions into the first
        // one's close handler, so "end" comes only after both dialogs are done.
        once({}, say("one "), [&](Program&, DialogListing&) { once({}, say("two "))(p); })(p);
        p.print("end");
    });
}

TEST(Events, AnotherThreadsExceptionEndsTheWait) {
    expectRun(printed("1:0 0:0 !44 "), [](Program& p) {
        DialogListing d(p);
        const Variable isOpen = p.global();
        p.function(
            "child",
            [&] {
                // The child spins until the dialog has handled an event, so that its exception 44
                // meets a thread already waiting in the dialog rather than one still opening it.
                p.label("wait");
                p(JumpIfFalse, isOpen, "wait");
                p.raise(44);
            },
            EndThread);
        p(Fork), p(PrepareCall), p(CallForked, p.offsetOf("child"), Program::landingOf("child"));
        showException(
            p, [&] { d.open("Waits", kWindow, {}, logged(p, d, [&] { p.set(isOpen, 1); })); });
    });
}

TEST(Events, AWorkerEndsTheSleepInADialog) {
    constexpr int kReads = 200;
    std::string input;
    // One number for each read of the worker's loop; both counts come from kReads and must stay
    // equal.
    for (int read = 0; read < kReads; ++read)
        input += "1 ";
    Session session(
        [](Program& p) {
            DialogListing d(p);
            p.startThread(p.global(16), [&] {
                p.countUp(p.global(), 0, p.constant(kReads), [&] { p(Console, p.global(), Int); });
                d.close();
            });
            d.open("Sleeps", kWindow, {}, logged(p, d));
        },
        input);
    EXPECT_EQ(session.finish(), printed("1:0 2:0 "));
}

TEST(Events, AThreadIdleInItsDialogTakesASwitchAndPassesItOnAtOnce) {
    // Emits one instruction per letter, so the lengths of the printed runs count instructions. The
    // count must not be negative, as the loop stops only at 0.
    const auto each = [](Program& p, const char* letter, int count) {
        while (count-- != 0)
            p.print(letter);
    };
    const Program program = programWith([&](Program& p) {
        DialogListing d(p);
        const Variable left = p.global();
        d.open("Idle", kWindow, {}, [&] {
            d.onEvent(kCreate, [&] {
                p.startThread(p.global(16), [&] {
                    each(p, "b", 19);
                    // 22 instructions, which the fast path takes once they are hot.
                    p.set(left, 10);
                    p.label("loop");
                    p(Decrement, left, Int);
                    p(JumpIfTrue, left, "loop");
                    each(p, "b", 61);
                    d.close();
                });
                p.startThread(p.global(16), [&] {
                    each(p, "c", 5);
                    p(Yield);
                    each(p, "c", 30);
                });
            });
        });
        p.print("end");
    });
    // The yield and the end of the second thread each come to the first thread, idle in its
    // dialog, whose step passes the turn on uncounted: so the other thread has all 19 of its
    // instructions, here 19 of the loop, then 3 more and 16 letters.
    const auto run = [](char letter, int count) { return std::string(count, letter); };
    // The runs add up to what the threads print: b is 19 + 16 + 45 = 80, that is 19 and 61, and c
    // is 5 + 19 + 11 = 35, that is 5 and 30. Once c has ended, b has no one to share with and
    // prints its last 45 in one piece.
    const Outcome expected = printed(run('b', 19) + run('c', 5) + run('c', 19) + run('b', 16) +
                                     run('c', 11) + run('b', 45) + "end");
    const std::string path = program.save("program.ovx");
    EXPECT_EQ(runFile(path), expected);
    // Both ways of executing must count instructions alike, or the turns would change at other
    // letters.
    EXPECT_EQ(runFile(path, "", "without-fast-path"), expected);
}

TEST(Ids, StartAgainBeforeTheyMeetAndHoldWhileMachinesBuildInParallel) {
    // Each run uses up 40 blocks of control ids and 8000 menu ids, and raises if it gets a bad one.
    const std::string path =
        programWith([](Program& p) {
            const auto construction = [](Program& q, DialogListing& d) {
                q(NewMenu), q(AddMenuPopup, "many");
                q.countUp(q.global(), 0, q.constant(200), [&] { q(AddMenuItem, "item"); });
                q(AttachMenu);
                controls({PushButton, ComboBox})(q, d);
            };
            const auto check = [](Program& q, DialogListing& d) {
                const Variable id = q.global();
                d.withPath({0, 199}, MenuCommandId, id);
                // Menu ids must lie above 50000 and control ids from 10000 up to 49999, so that
                // the two never meet. Path {0, 199} is the last of the 200 items, which has the
                // highest id if they run upwards.
                q.when(LessOrEqual, id, q.constant(50000), [&] { q.raise(1); });
                q(ControlId, id, 2);
                q.when(GreaterOrEqual, id, q.constant(50000), [&] { q.raise(2); });
                q.when(Less, id, q.constant(10000), [&] { q.raise(3); });
                // Control 2 must sit 2 past a multiple of 500, so a block spans 500 ids and the
                // range holds 80 blocks. One run's 40 fit, but three runs need 120, so numbering
                // has to start again if they share it.
                q(Remainder, id, q.constant(500), both(Int));
                q.when(NotEqual, id, q.constant(2), [&] { q.raise(4); });
            };
            p.countUp(p.global(), 0, p.constant(40), [&] { once(construction, check)(p); });
        }).save("ids.ovx");

    auto* execute = ENTRY_FUNCTION("release", lineExecute);
    EXPECT_EQ(capture([&] {
                  std::vector<std::future<int>> runs(3);
                  // The async policy gives each run a thread of its own; a deferred run would wait
                  // for get() and nothing would overlap.
                  for (auto& one : runs)
                      one = std::async(std::launch::async, execute, path.c_str(), "", nullptr,
                                       nullptr);
                  int worst = ORVO_OK;
                  for (auto& one : runs)
                      worst |= one.get();
                  return worst;
              }),
              printed("\n\n"));
}

TEST(Unloading, LeavesNothingForTheNextLibraryToTripOver) {
    // Removes the class that earlier tests may have left registered, so that the copy below has to
    // register its own.
    run([](Program& p) { p(UnregisterDialogClass); });
    const Listing listing =
        once(controls({PushButton}), [](Program& p, DialogListing&) { p.print("shown"); });
    const std::string path = programWith(listing).save("unload.ovx");
    // copy_file refuses to overwrite, so a copy left by an earlier run has to go first.
    std::filesystem::remove("copy-" LIBRARY_FILE);
    std::filesystem::copy_file(libraryPath("release"), "copy-" LIBRARY_FILE);
    {
        const platform::SharedLibrary copy("copy-" LIBRARY_FILE);
        // The function lives in the copy and is valid only while it is loaded. The block ends
        // before the last run, so that the same listing then runs in the usual library after the
        // copy is gone.
        auto* execute = copy.function<decltype(lineExecute)>("lineExecute");
        EXPECT_EQ(capture([&] { return execute(path.c_str(), "", nullptr, nullptr); }),
                  printed("shown"));
    }
    expectRun(printed("shown"), listing);
}

} // namespace
} // namespace orvo::listing
