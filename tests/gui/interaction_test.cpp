// A user works with dialogs. Handlers print each event as "code:control ". Every program has a
// process of its own, so its first dialog has the id 10000 and its first menu item 50001.

#include "support/user.h"

#include <algorithm>
#include <functional>

namespace orvo::listing {
namespace {

// The two areas do not overlap: kMain spans 100 to 400 across and kSide starts at 450, so a click
// meant for one dialog cannot land on the other.
constexpr Area kMain{100, 100, 300, 420};
constexpr Area kSide{450, 100, 300, 200};
constexpr int kRowHeight = 30;
// These are codes of printed events. For example, "9:10004" is a Tab that brought the mark to
// control 4, "13:0" is the Down key, which belongs to no control, and "14:10001" is a change of
// the text in control 1.
constexpr int kTab = 9;
constexpr int kDown = 13;
constexpr int kEditUpdate = 14;

using enum Property;

/// The controls of these dialogs stand one below the other.
Area row(int control, int height = 24) {
    // Controls count from 1, so control 4 starts at 90. At the usual height of 24 a gap of 6
    // remains before the next; a taller control covers the rows below it, as row(5, 80) does from
    // 120 to 200.
    return {10, (control - 1) * kRowHeight, 200, height};
}

std::string clickRow(int control, int x = 20, Area dialog = kMain) {
    // The 12 is half of a row's height. x counts from the inside of the dialog and not from the
    // control, which starts at 10: the default 20 hits 10 pixels into it, and 200 hits close to
    // its right end at 210.
    return click(dialog.x + kInsideX + x, dialog.y + kInsideY + row(control).y + 12);
}

// The width is the caller's, so that a look can be limited to the box of a radio button or also
// take in its caption.
Area onScreen(int control, int width) {
    return {kMain.x + kInsideX + row(control).x, kMain.y + kInsideY + row(control).y, width, 24};
}

/// What the user sees there once the window is drawn: before that, it is black.
std::vector<Word> drawnLook(User& user, Area area) {
    std::vector<Word> pixels;
    // The condition stores each picture in pixels before it counts, so the one returned is the
    // very one that passed. It passes when fewer than half of its pixels are black.
    waitUntil(
        [&] { return std::ranges::count(pixels = user.look(area), 0) * 2 < std::ssize(pixels); },
        "drawn window");
    return pixels;
}

using DialogPart = std::function<void(Program&, DialogListing&)>;

/// A dialog whose one control is a combo box, which its create event fills with "one", "two" and
/// "three" before `filled` runs; `handler` gives the rest of its events.
Listing withComboBox(DialogPart filled, DialogPart handler) {
    // The parts are captured by value because the listing runs after this function has returned,
    // when its parameters are gone.
    return [=](Program& p) {
        DialogListing d(p);
        d.open(
            "Main", kMain, [&] { d.define(ComboBox, row(1, 150)); }, logged(p, d, [&] {
                d.onEvent(kCreate, [&] {
                    // The items are added before filled runs, so that it can already choose one by
                    // its index, which counts from 0: "two" is 1.
                    for (const char* item : {"one", "two", "three"})
                        d.use(AddItem, 1, item);
                    filled(p, d);
                });
                handler(p, d);
            }));
    };
}

/// A dialog with one button, which Return presses.
Program::Code oneButton(DialogListing& dialog) {
    // The code refers to the dialog it was given, so that DialogListing must still exist when the
    // code runs.
    return [&] { dialog.define(PushButton, row(1), "Go", {{PushButtonTabPosition, 1}}); };
}

// Tab follows the tab positions and not the order of definition: from control 2 to 4 to 1, and
// then round to 2 again. The mark starts on position 1, which is why the first Return presses
// control 2. Escape and the letter x belong to no button here and print nothing.
TEST(Interaction, ButtonsAnswerToClicksTabAndReturn) {
    Session user([](Program& p) {
        DialogListing d(p);
        const auto construction = [&] {
            d.define(PushButton, row(1), "Third", {{PushButtonTabPosition, 3}});
            d.define(PushButton, row(2), "First", {{PushButtonTabPosition, 1}});
            d.define(ControlKind{7}, row(3));
            d.define(PushButton, row(4), "Second", {{PushButtonTabPosition, 2}});
            d.define(PushButton, row(5), "&Switch");
            d.define(PushButton, row(6), "Jump");
        };
        d.open("Main", kMain, construction, logged(p, d, [&] {
                   // Switch disables control 2 and hides control 4, which leaves control 1 alone
                   // in the Tab order: two Tabs then print "9:10001" twice. Clicks on 2 and 4
                   // print nothing either, until a second click on Switch brings both back.
                   d.onControl(5, [&] { d.use(ToggleEnabled, 2), d.use(ToggleVisible, 4); });
                   d.onControl(6, [&] { d.use(GiveFocus, 6); });
                   d.onEvent(kDown,
                             [&] { showAnswer(p, d, HasFocus, 2), showAnswer(p, d, HasFocus, 1); });
               }));
    });
    user.expect("1:0 ");
    user.turnTo("Main");
    user.expect(keys("Return Left Right Up Escape x Down"), "7:10002 10:0 11:0 12:0 13:0 1 0 ");
    user.expect(keys("Tab Tab Return Down Tab"), "9:10004 9:10001 7:10001 13:0 0 1 9:10002 ");
    // A click neither moves the mark nor takes the keyboard away.
    user.expect(clickRow(1) + keys("Return"), "7:10001 7:10002 ");
    user.expect(keys("s Tab Tab"), "7:10005 9:10001 9:10001 ");
    user.expect(clickRow(2) + clickRow(4) + clickRow(5), "7:10005 ");
    // Control 6 has no tab position but takes the focus in its own handler. Return then reports
    // 10000, which is no button's id, and Tab starts again at the first position, control 2.
    user.expect(clickRow(4) + clickRow(6) + keys("Return Tab"), "7:10004 7:10006 7:10000 9:10002 ");
    user.perform(keys("alt+F4"));
    EXPECT_EQ(user.finish(), printed("2:0 "));
}

// Code 15 reports that a field has got the keyboard, 14 that its text has changed and 16 that it
// has lost the keyboard. Keys that change nothing, such as Escape or a letter in the field for
// digits, give no event.
TEST(Interaction, EditFieldsTakeTypingUntilTabLeavesThem) {
    Session user([](Program& p) {
        DialogListing d(p);
        const auto construction = [&] {
            // This caption does not become the field's text: after the first key the handler reads
            // "a", without "unused" before it.
            d.define(Edit, row(1), "unused", {{Editable, 1}});
            d.define(Edit, row(2), "", {{Editable, 1}, {DigitsOnly, 1}});
            d.define(Edit, row(3));
            d.define(PushButton, row(4), "&Done", {{PushButtonTabPosition, 1}});
            d.define(MultiLineEdit, row(5, 80), "", {{Editable, 1}});
        };
        d.open("Main", kMain, construction, logged(p, d, [&] {
                   // This reads control 1 whichever field was edited, so the edits in controls 2
                   // and 5 print "ad" as well.
                   d.onEvent(kEditUpdate, [&] { showAnswer(p, d, ReadValue, 1, String); });
                   d.onControl(4, [&] {
                       const Variable lines = p.constant("");
                       showAnswer(p, d, ReadValue, 2, String);
                       showAnswer(p, d, ReadValue, 3, String);
                       d.use(ReadValue, 5, lines, String);
                       // The program compares the lines itself and prints a 1, as the text would
                       // put a line break into the output. The result of the comparison is a
                       // single byte, so it is widened to an Int before it is shown.
                       p(Equal, lines, p.constant("x\r\ny"), f(12), both(ConversionCode::String));
                       p(Assign, f(16), f(12), types(Int, UChar));
                       p.show(f(16));
                       d.close();
                   });
               }));
    });
    user.expect("1:0 ");
    user.turnTo("Main");
    // However fast the keys come, each handler sees the text that its own key left.
    user.expect(clickRow(1) + keys("--delay 0 a d Return Escape Left B BackSpace"),
                "15:10001 14:10001 a 14:10001 ad 14:10001 aBd 14:10001 ad ");
    user.expect(clickRow(2) + keys("x 7"), "16:10001 15:10002 14:10002 ad ");
    user.expect(clickRow(3) + keys("x Tab"), "16:10002 15:10003 16:10003 9:10004 ");
    user.expect(clickRow(5) + keys("x Return Escape y Tab"),
                "15:10005 14:10005 ad 14:10005 ad 14:10005 ad 16:10005 9:10004 ");
    user.perform(keys("Return"));
    // Between the 7 of the digits field and the 1 of the comparison stand two spaces: control 3
    // was not editable, so the x typed there is missing and its value prints as nothing.
    EXPECT_EQ(user.finish(), printed("7:10004 7  1 2:0 "));
}

// The handler prints five states after each event: three radio buttons, then two check boxes. A
// radio button that is chosen clears the other two, while a check box changes on its own. The
// equal captions "Same" leave the state and the focus mark as the differences between the radio
// buttons' pictures.
TEST(Interaction, GroupsKeepTheirStatesAndShowThem) {
    Session user([](Program& p) {
        DialogListing d(p);
        const auto construction = [&] {
            d.define(FirstRadioButton, row(1), "Same", {{CheckableTabPosition, 1}});
            d.define(RadioButton, row(2), "Same");
            d.define(RadioButton, row(3), "Same", {{Checked, 1}});
            d.define(FirstCheckBox, row(4), "Green", {{StyleFlags, 8}, {Checked, 1}});
            d.define(CheckBox, row(5), "Plain", {{StyleFlags, 12}, {CheckableTabPosition, 2}});
            d.define(StaticText, row(6), "Red", {{StyleFlags, 17}});
            // The group box reaches from 84 to 204 and so encloses controls 4 to 6. It counts as
            // control 7 itself, which makes the button below it control 8.
            d.define(GroupBox, {2, 84, 280, 120});
            d.define(PushButton, row(8), "Black", {{StyleFlags, 16}});
        };
        d.open("Main", kMain, construction, logged(p, d, [&] {
                   for (int button = 1; button <= 5; ++button)
                       showAnswer(p, d, ReadValue, button);
               }));
    });
    const auto looksAlike = [&](int first, int second, int width) {
        // A font may shift the box by a pixel.
        return std::ranges::is_permutation(user.look(onScreen(first, width)),
                                           user.look(onScreen(second, width)));
    };
    const auto shows = [&](int control, int channel) {
        // Channel 0 is the top colour byte, 1 the middle and 2 the lowest; the remainder by 3
        // makes channel + 1 and channel + 2 the other two. One pixel must exceed both by more than
        // 120: 0x00C000 shows green with 192 against 0, while the grey 0x808080 shows no colour.
        return std::ranges::any_of(user.look(onScreen(control, 200)), [&](Word pixel) {
            const auto level = [&](int which) {
                return int(pixel >> (16 - 8 * (which % 3)) & 0xFF);
            };
            return level(channel) > std::max(level(channel + 1), level(channel + 2)) + 120;
        });
    };
    constexpr int kRed = 0, kGreen = 1, kBox = 14, kCaption = 100;

    user.expect("1:10004 0 0 1 1 0 ");
    user.turnTo("Main");
    waitUntil([&] { return shows(4, kGreen) && shows(6, kRed); }, "colours");
    // A window that is still black shows no red either, so the button must be drawn before its
    // lack of red means anything.
    drawnLook(user, onScreen(8, 200));
    EXPECT_FALSE(shows(8, kRed)) << "a push button keeps its own colour";
    waitUntil([&] { return looksAlike(1, 2, kBox) && !looksAlike(2, 3, kBox); }, "initial check");
    EXPECT_FALSE(looksAlike(1, 2, kCaption)) << "the first has the focus mark";
    user.expect(clickRow(2) + clickRow(4), "7:10002 0 1 0 1 0 7:10004 0 1 0 0 0 ");
    waitUntil([&] { return looksAlike(1, 3, kBox) && !looksAlike(1, 2, kBox); }, "moved check");
    // The clicks on controls 2 and 4 have not moved the mark, so Return chooses radio button 1.
    // Tab goes on to control 5, which has position 2, and Return checks it.
    user.expect(keys("Return Tab Return"),
                "7:10001 1 0 0 0 0 9:10005 1 0 0 0 0 7:10005 1 0 0 0 1 ");
    waitUntil([&] { return looksAlike(2, 3, kBox) && !looksAlike(1, 2, kBox); }, "check by Return");
    // The close handler can still read them.
    user.perform(keys("alt+F4"));
    EXPECT_EQ(user.finish(), printed("2:0 1 0 0 0 1 "));
}

TEST(Interaction, AComboBoxIsChosenFromAndTypedInto) {
    Session user(withComboBox([](Program&, DialogListing&) {},
                              [](Program& p, DialogListing& d) {
                                  d.onEvent(kCommand, [&] { showAnswer(p, d, ReadValue, 1); });
                                  d.onEvent(kTab, [&] { showAnswer(p, d, ReadValue, 1); });
                              }));
    // The list opens under the field, which is 24 high. Past the first item of 16 and half of the
    // second, at 48, lies the middle of "two".
    const int secondItem = kMain.y + kInsideY + 24 + 16 + 8;
    user.expect("1:0 ");
    user.turnTo("Main");
    user.expect(clickRow(1, 200), "15:10001 16:10001 ");
    user.expect(click(150, secondItem), "7:10001 1 16:10001 ");
    // Without opening the list, Down moves the choice from item 1 to item 2.
    user.expect(clickRow(1, 100) + keys("Down"), "15:10001 7:10001 2 16:10001 ");
    // The click and both letters give a 15 each. Typed text is no item of the list, so the value
    // read at Tab is -1.
    user.expect(clickRow(1, 150) + keys("x y Tab"),
                "15:10001 15:10001 15:10001 16:10001 9:10000 -1 ");
    user.perform(keys("alt+F4"));
    EXPECT_EQ(user.finish(), printed("2:0 "));
}

// Ids go to the items in the order in which they are added: Lock has 50001, Save 50002 and One
// 50003. Popups and the separator use up none.
TEST(Interaction, MenuItemsSendTheirIdsUnlessGrayed) {
    constexpr int kToggleGrayed = 10;
    Session user([](Program& p) {
        DialogListing d(p);
        const auto construction = [&] {
            p(NewMenu);
            p(AddMenuPopup, "&File");
            p(AddMenuItem, "&Lock");
            p(AddMenuSeparator);
            p(AddMenuItem, "&Save");
            p(AddMenuPopup, "&Recent");
            p(AddMenuItem, "&One");
            p(AddSubmenu, "&Recent");
            p(AttachMenu);
        };
        d.open("Main", kMain, construction, logged(p, d, [&] {
                   d.onMenuItem({0, 0}, [&] {
                       // The path leads to Save, the second item of the first popup; the separator
                       // does not count. Lock grays it at the first choice and makes it available
                       // again at the second, after which the letter s works once more.
                       d.withPath({0, 1}, ChangeMenuItemState, d.variable, kToggleGrayed);
                   });
               }));
    });
    // This is the middle of the menu bar. One bar height below it lies the first item of an open
    // popup, and 26 further down, past the separator, the second.
    const int bar = kMain.y + kInsideY + kMenuBarHeight / 2;
    user.expect("1:0 ");
    user.turnTo("Main");
    user.expect(keys("alt+f s"), "7:50002 ");
    user.expect(keys("alt+f Down Down Right Return"), "7:50003 ");
    user.expect(click(115, bar) + click(135, bar + kMenuBarHeight), "7:50001 ");
    // A click on the grayed item leaves the menu open for the next.
    user.expect(click(120, bar) + click(135, bar + kMenuBarHeight + 26) +
                    click(145, bar + kMenuBarHeight),
                "7:50001 ");
    user.expect(keys("alt+f s"), "7:50002 ");
    user.perform(keys("alt+F4"));
    EXPECT_EQ(user.finish(), printed("2:0 "));
}

TEST(Interaction, ANestedDialogTakesOverUntilItIsClosed) {
    Session user([](Program& p) {
        DialogListing outer(p);
        DialogListing inner(p);
        const auto innerHandler = logged(p, inner, [&] {
            inner.onControl(1, [&] {
                outer.close(); // only a top dialog takes requests
                inner.post(77, PostToParent);
                inner.close();
            });
        });
        outer.open("Main", kMain, oneButton(outer), logged(p, outer, [&] {
                       outer.onControl(1, [&] {
                           // In a handler, open does not wait for the new dialog to close:
                           // "opened" is printed even before the "1:0" of the inner dialog. The
                           // outermost open does wait, so "end" comes last.
                           inner.open("Inner", kSide, oneButton(inner), innerHandler);
                           p.print("opened ");
                       });
                   }));
        p.print("end");
    });
    user.expect("1:0 ");
    user.turnTo("Main");
    user.expect(clickRow(1), "7:10001 opened 1:0 ");
    user.turnTo("Inner");
    // While the inner dialog is open, neither a click on the outer one's button nor alt+F4 after
    // it gives an event. The Tab still reaches the inner dialog, whose button has the id 10501.
    user.expect(clickRow(1) + keys("alt+F4 Tab"), "9:10501 ");
    user.expect(clickRow(1, 20, kSide), "7:10501 2:0 77:10001 ");
    user.waitUntilGone("Inner");
    // The outer dialog has no control 3, so the click itself prints nothing. The Up key that
    // follows shows that the dialog takes input again.
    user.expect(clickRow(3) + keys("Up"), "12:0 ");
    user.perform(keys("alt+F4"));
    EXPECT_EQ(user.finish(), printed("2:0 end"));
}

TEST(Interaction, TwoThreadsHaveADialogEachWhileAThirdNeverRests) {
    Session user([](Program& p) {
        DialogListing first(p);
        DialogListing second(p);
        const Variable count = p.global();
        p.startThread(p.global(16), [&] {
            p.label("count");
            p(Increment, count, Int);
            p(Jump, "count");
        });
        const auto secondDialog = [&] {
            const auto construction = [&] {
                oneButton(second)();
                second.define(Edit, row(2), "", {{Editable, 1}});
            };
            // The button closes the other thread's dialog. That ends the open in the main thread,
            // which goes on to check the count.
            second.open("Side", kSide, construction,
                        logged(p, second, [&] { second.onControl(1, [&] { first.close(); }); }));
        };
        first.open("Main", kMain, oneButton(first), logged(p, first, [&] {
                       first.onEvent(kCreate, [&] { p.startThread(p.global(16), secondDialog); });
                       // The count starts again from 0 at this click. "counted" at the end
                       // therefore proves that the third thread went on running while both dialogs
                       // were in use, and not just before.
                       first.onControl(1, [&] { p.set(count, 0), second.post(55); });
                   }));
        p.when(NotEqual, count, p.constant(0), [&] { p.print("counted"); });
    });
    user.expect("1:0 1:0 ");
    user.turnTo("Main");
    user.turnTo("Side");
    user.expect(clickRow(1), "7:10001 55:0 ");
    user.expect(clickRow(2, 20, kSide) + keys("Tab"), "15:10502 16:10502 9:10501 ");
    user.perform(keys("Return"));
    EXPECT_EQ(user.finish(), printed("7:10501 2:0 counted"));
}

TEST(Interaction, AnExceptionInAHandlerTakesTheDialogsDown) {
    Session user([](Program& p) {
        DialogListing outer(p);
        DialogListing inner(p);
        const auto innerHandler =
            logged(p, inner, [&] { inner.onControl(1, [&] { p.raise(33); }); });
        showException(p, [&] {
            // This handler is not logged and opens the inner dialog at its create event, so the
            // one "1:0" printed is the inner dialog's.
            outer.open("Main", kMain, {},
                       [&] { inner.open("Inner", kSide, oneButton(inner), innerHandler); });
        });
        // The message box holds the program up until it is answered, yet the user expects "!33"
        // before that.
        p(FlushConsole, 1);
        p(ShowMessageBox, p.constant("Still here"), f(0), 0, 0);
    });
    user.expect("1:0 ");
    user.turnTo("Inner");
    user.expect(clickRow(1, 20, kSide), "7:10501 !33 ");
    user.waitUntilGone("Inner");
    user.waitUntilGone("Main");
    user.turnTo("Information", keys("Return"));
    EXPECT_EQ(user.finish(), printed(""));
}

// A message box opened by a handler blocks its dialog: the click on the button while the box is up
// gives no second "7:10001". Once it is answered, the Up key reaches the dialog again. The boxes
// of the table follow after the dialog has closed, and work without one.
TEST(Interaction, MessageBoxesGiveTheirAnswersEvenAfterTheLastDialog) {
    const struct {
        int style, mode;
        const char *caption, *keys, *answer;
    } boxes[] = {
        {1, 2, "Confirmation", "Escape n", "1 "}, {0, 3, "Information", "Escape", "0 "},
        {1, 1, "Confirmation", "Escape", "2 "},   {2, 1, "Error", "Return", "0 "},
        {1, 2, "Confirmation", "Return", "0 "},   {5, 0, "Error", "Tab Return", "1 "},
        {1, 0, "Confirmation", "y", "0 "},        {2, 2, "Error", "Escape Right space", "1 "},
    };
    Session user([&](Program& p) {
        DialogListing d(p);
        d.open("Main", kMain, oneButton(d), logged(p, d, [&] {
                   d.onControl(1, [&] { p(ShowMessageBox, p.constant("Modal"), f(12), 0, 0); });
               }));
        for (const auto& box : boxes) {
            p(ShowMessageBox, p.constant("Well?"), f(0), box.style, box.mode);
            p.show(f(0), UShort);
            p(FlushConsole, 1);
        }
    });
    user.expect("1:0 ");
    user.turnTo("Main", keys("Return"));
    user.turnTo("Information", clickRow(1));
    user.turnTo("Information", keys("Return"));
    user.expect("7:10001 ");
    user.turnTo("Main", keys("Up"));
    user.expect("12:0 ");
    user.expect(keys("alt+F4"), "2:0 ");
    for (const auto& box : boxes) {
        user.turnTo(box.caption, keys(box.keys));
        user.expect(box.answer);
    }
    EXPECT_EQ(user.finish(), printed(""));
}

TEST(Interaction, MachinesOnTwoHostThreadsEachGetTheirOwnInput) {
    // Each ends with an exception unless its one event was a click on its own button.
    const auto start = [](const std::string& caption, Area area) {
        const Program program = programWith([&](Program& p) {
            DialogListing d(p);
            const Variable clicks = p.global();
            d.open(caption, area, oneButton(d), [&] {
                // Every command event counts, but the dialog closes at one from its own button. A
                // stray one before that makes the count 2, and the program raises its exception.
                d.onEvent(kCommand, [&] { p(Increment, clicks, Int); });
                d.onControl(1, [&] { d.close(); });
            });
            p.when(NotEqual, clicks, p.constant(1), [&] { p.raise(1); });
        });
        // The program is saved while the lambda is made, on the calling thread, so the file is
        // there before the machine starts. The caption in its name keeps the two files apart.
        return std::async(std::launch::async, [path = program.save(caption + ".ovx")] {
            return ENTRY_FUNCTION("release", lineExecute)(path.c_str(), "", nullptr, nullptr);
        });
    };
    // Being declared before the two futures, the user is destroyed after them, and a future from
    // std::async waits for its machine when it is destroyed.
    User user;
    auto first = start("Main", kMain);
    auto second = start("Side", kSide);
    user.turnTo("Side");
    user.turnTo("Main", clickRow(1));
    EXPECT_EQ(first.get(), ORVO_OK);
    user.turnTo("Side", clickRow(1, 20, kSide));
    EXPECT_EQ(second.get(), ORVO_OK);
}

/// Presses the mouse on the control, and lets it go far outside the dialog.
std::string pressAndLeave(int control) {
    // The leading space lets this be joined to other input. The press lands 20 pixels into the
    // control; the release at 700, 600 lies beyond the dialog, which ends at 400, 520.
    return " mousemove " + std::to_string(kMain.x + kInsideX + 30) + " " +
           std::to_string(kMain.y + kInsideY + row(control).y + 12) +
           " mousedown 1 mousemove 700 600 mouseup 1";
}

TEST(Interaction, APressLetGoOutsideIsNoClickButLeavesTheFocusForSpace) {
    Session user([](Program& p) {
        DialogListing d(p);
        const auto construction = [&] {
            d.define(PushButton, row(1), "Go", {{PushButtonTabPosition, 1}});
            d.define(FirstCheckBox, row(2), "Box");
        };
        d.open("Main", kMain, construction, logged(p, d, [&] { showAnswer(p, d, ReadValue, 2); }));
    });
    user.expect("1:10002 0 ");
    user.turnTo("Main");
    const auto looks = [&] { return user.look(onScreen(1, 200)); };
    const auto unpressed = drawnLook(user, onScreen(1, 200));
    // The button keeps the keys from the dialog, and shows it, until its click gives them back.
    user.perform(pressAndLeave(1));
    waitUntil([&] { return looks() != unpressed; }, "focus frame");
    // The first Up goes to the focused button and prints nothing. Space clicks it and gives the
    // keys back, so the second Up is reported as 12 and the last space does nothing.
    user.expect(keys("Up space Up space"), "7:10001 0 12:0 0 ");
    waitUntil([&] { return looks() == unpressed; }, "button as it was");
    // The check box was still 0 after the release outside, and space turns it to 1. Had the
    // release counted as a click, space would have turned it back to 0.
    user.expect(pressAndLeave(2) + keys("Up space Up"), "7:10002 1 12:0 1 ");
    user.perform(keys("alt+F4"));
    EXPECT_EQ(user.finish(), printed("2:0 1 "));
}

TEST(Interaction, AltDownOpensTheListOfAComboBoxAsF4Does) {
    Session user(
        withComboBox([](Program& p, DialogListing& d) { d.use(WriteValue, 1, p.constant(1)); },
                     [](Program& p, DialogListing& d) { showAnswer(p, d, ReadValue, 1); }));
    // The closed combo box is one row high, so the second row shows plain dialog until the list
    // opens over it.
    const Area list = onScreen(2, 150);
    user.expect("1:0 1 ");
    user.turnTo("Main");
    const auto closed = drawnLook(user, list);
    user.expect(clickRow(1, 100) + keys("alt+Down"), "15:10001 1 16:10001 1 ");
    waitUntil([&] { return user.look(list) != closed; }, "open list");
    // Each of them closes it again, and none chooses.
    const auto closeBy = [&](const std::string& key) {
        user.perform(keys(key));
        waitUntil([&] { return user.look(list) == closed; }, "list closed by " + key);
    };
    closeBy("alt+Up");
    // The three keys take turns at opening and closing. The value stays 1 throughout, the item
    // that the create event chose.
    user.expect(keys("F4"), "16:10001 1 ");
    closeBy("alt+Down");
    user.expect(keys("alt+Up"), "16:10001 1 ");
    closeBy("F4");
    user.perform(keys("alt+F4"));
    EXPECT_EQ(user.finish(), printed("2:0 1 "));
}

TEST(Interaction, F10AndAltAloneMakeTheMenuBarActiveWithoutOpeningIt) {
    Session user([](Program& p) {
        DialogListing d(p);
        const auto construction = [&] {
            p(NewMenu);
            p(AddMenuPopup, "&File");
            p(AddMenuItem, "&Lock");
            p(AddMenuItem, "&Save");
            p(AddMenuPopup, "&Edit");
            p(AddMenuItem, "&Undo");
            p(AttachMenu);
            d.define(PushButton, row(1), "Go", {{PushButtonTabPosition, 1}});
        };
        d.open("Main", kMain, construction, logged(p, d));
    });
    const Area bar{kMain.x + kInsideX, kMain.y + kInsideY, 100, kMenuBarHeight};
    // A popup of the first menu would open here, so an unchanged picture shows that F10 has only
    // marked the bar.
    const Area popup{kMain.x + kInsideX, kMain.y + kInsideY + kMenuBarHeight, 100, 60};
    user.expect("1:0 ");
    user.turnTo("Main");
    const auto idleBar = drawnLook(user, bar);
    const auto idlePopup = drawnLook(user, popup);
    user.perform(keys("F10"));
    waitUntil([&] { return user.look(bar) != idleBar; }, "active menu bar");
    EXPECT_EQ(user.look(popup), idlePopup);
    user.expect(keys("Down Return"), "7:50001 ");
    // Return opens the popup with Lock marked, and Down goes on to Save.
    user.expect(keys("F10 Return Down Return"), "7:50002 ");
    // The first Escape closes the popup and the second leaves the bar; only then does Up reach the
    // dialog. Below, where no popup was opened, one Escape is enough for Return to press the
    // button.
    user.expect(keys("alt Return Escape Escape Up"), "12:0 ");
    user.expect(keys("alt Right Return Return"), "7:50003 ");
    user.expect(keys("alt Escape Return"), "7:10001 ");
    user.perform(keys("alt+F4"));
    EXPECT_EQ(user.finish(), printed("2:0 "));
}

TEST(Interaction, WithoutAMenuBarTheKeysOpenTheWindowsOwnMenu) {
    Session user([](Program& p) {
        DialogListing d(p);
        d.open("Main", kMain, oneButton(d), logged(p, d));
    });
    user.expect("1:0 ");
    user.turnTo("Main");
    // Escape closes the menu, and the next leaves it.
    user.expect(keys("alt Return Escape Escape Up"), "12:0 ");
    user.expect(keys("F10 Down Escape Escape Up"), "12:0 ");
    // Choosing the close item of the window's own menu gives the same event 2 as alt+F4.
    user.perform(keys("alt+space c"));
    EXPECT_EQ(user.finish(), printed("2:0 "));
}

TEST(Interaction, AMultiLineFieldScrollsOnlyUpAndDownAndSaysWhenItMust) {
    Session user([](Program& p) {
        DialogListing d(p);
        std::string lines;
        for (int line = 0; line < 20; ++line)
            lines += "line\r\n";
        const auto construction = [&] {
            d.define(MultiLineEdit, row(1, 80), "", {{Editable, 1}});
            d.define(PushButton, row(4), "Short");
            d.define(PushButton, row(5), "Wide");
            d.define(PushButton, row(6), "Long");
        };
        const auto writeAndPost = [&](const std::string& text) {
            d.use(ClearControl, 1, f(0), TypeCode(Clearing::Text));
            d.use(WriteValue, 1, p.constant(text), String);
            // The posted event names the control that reported last. That is the clicked button,
            // as in "55:10002", unless writing the text has made the field report a scroll in
            // between, which gives "55:10001".
            d.post(55);
        };
        d.open("Main", kMain, construction, logged(p, d, [&] {
                   d.onControl(2, [&] { writeAndPost("short"); });
                   d.onControl(3, [&] { writeAndPost(std::string(100, 'w')); });
                   d.onControl(4, [&] { writeAndPost(lines); });
               }));
    });
    const int left = kMain.x + kInsideX + row(1).x, top = kMain.y + kInsideY;
    const auto isPlain = [&](Area area) {
        const auto pixels = user.look(area);
        return std::ranges::all_of(pixels, [&](Word pixel) { return pixel == pixels.front(); });
    };
    // The field is 200 wide and 80 high. The first strip lies where a vertical scroll bar would
    // be, from 185 to 197; the second, where a horizontal one would be, ends at 175 so that the
    // vertical bar does not reach into it.
    const Area rightEdge{left + 185, top + 10, 12, 60}, bottomEdge{left + 5, top + 66, 170, 10};
    user.expect("1:0 ");
    user.turnTo("Main");
    waitUntil([&] { return !isPlain(rightEdge); }, "vertical scroll bar");
    // A text that the field cannot show at once makes it report a scroll, which names it.
    user.expect(clickRow(4), "7:10002 55:10002 ");
    // The hundred letters have no line break, so the field has to wrap them, which takes more
    // lines than it can show.
    user.expect(clickRow(5), "7:10003 55:10001 ");
    EXPECT_TRUE(isPlain(bottomEdge)) << "no horizontal scroll bar";
    user.expect(clickRow(6), "7:10004 55:10001 ");
    user.perform(keys("alt+F4"));
    EXPECT_EQ(user.finish(), printed("2:0 "));
}

} // namespace
} // namespace orvo::listing
