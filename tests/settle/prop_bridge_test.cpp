// The item plug-in bridge against the scriptable module: starting (every way it can end), closing, the notices
// in the ChatHistory(), the ticker and LbProp, the queue the scheduler polls and the settlement that waits for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/text.h"
#include <algorithm>

#include "link/hall_link.h"
#include "plugin/prop_fixture.h"
#include "table/packet.h"
#include "window/player_card.h"
#include "window/popups.h"

namespace qm::test {
namespace {

using Strings = std::vector<std::string>;

// ---- starting ----

TEST_F(PropTest, StartHandsTheLaunchFieldsToInitdllAndTakesTheChestGeometry) {
    InstallModule();
    // Row 14 is the last chest row in the array the bridge offers (0 To 14), so finding its two
    // numbers in ChestPos afterwards shows that the array was taken to its end.
    VariantArray pos(VariantType::Long, 0, 15, 0, 2);
    pos.SetInt(14, 700, 0);
    pos.SetInt(14, 420, 1);
    Script("Initdll", Variant::Boolean(true));
    // The number before each value is the argument's position in GetBaoInfo, counted from 0.
    // Position 1 comes back as ChestCentre, 4 as ChestTiming and 8 as PrizeSize. Positions 5 and 7
    // are Empty in the expected call below, so they have no scripted value.
    Script("GetBaoInfo", Variant::Boolean(true),
           {{0, Variant::Array(pos)},
            {1, LongsVariant({512, 330})},
            {4, LongsVariant({50, 4})},
            {6, LongsVariant({60, 50})},
            {8, LongsVariant({48, 40})}});
    // A vertical scale other than 1 must leave the geometry alone. The expected numbers below are
    // the module's own: 420 stays 420 and 330 stays 330.
    c.window.ScaleY = 0.78125f;

    EXPECT_TRUE(InitProp(c));
    // State 2 means started with chests on offer. The table in the next test shows the other end
    // states: 1 is started without chests, 0 is not started, -1 is switched off.
    EXPECT_EQ(c.prop.PropState, 2);
    EXPECT_EQ(c.prop.PropPolling, -1);
    EXPECT_TRUE(f.Bank.Visible());
    EXPECT_TRUE(f.KeyPreview());
    const Strings init = CallsOf("Initdll");
    ASSERT_EQ(init.size(), 1u);
    // The expected text names the type of every argument, so passing a Long where an Integer is
    // due fails as surely as a wrong value. The seven Missing entries keep the last two arguments
    // in their positions; dropping one would shift them.
    EXPECT_EQ(init[0], "Initdll(String \"alice\", String \"pw\", String \"DLL\", Long " + std::to_string(f.hWnd()) +
                           ", String \"newqvp\", Object, Missing, Missing, Missing, Missing, Missing, Missing, "
                           "Missing, Integer 2, Integer 7)");
    EXPECT_EQ(CallsOf("GetBaoInfo").at(0),
              "GetBaoInfo(Long(0 To 14, 0 To 1), Long(0 To 1), Long(0 To 3, 0 To 1), Long(0 To 1), "
              "Integer(0 To 1), Empty, Long(0 To 1), Empty, Long(0 To 1))");
    EXPECT_EQ(c.prop.ChestPos(14, 0), 700);
    EXPECT_EQ(c.prop.ChestPos(14, 1), 420);
    EXPECT_EQ(c.prop.ChestCentre[1], 330);
    EXPECT_EQ(c.prop.ChestTiming[1], 4);
    EXPECT_EQ(c.prop.PrizeSize[1], 40);
    PropControls& k = *PropControlsOf(c);
    // Starting loads a picture for every chest index up to and including ChestUpper but keeps them
    // hidden and disabled. Only a chest round brings them out.
    for (int i = 0; i <= ChestUpper; ++i) {
        ASSERT_TRUE(k.ImgProp.Exists(i)) << i;
        EXPECT_FALSE(k.ImgProp[i].Visible());
        EXPECT_FALSE(k.ImgProp[i].Enabled());
    }
}

TEST_F(PropTest, StartEndsAsEachRefusalSays) {
    // The inputs come first: whether the login is done, the module file is there, Initdll answers
    // True or fails outright, and chests are offered. After them come the expected PropState, the
    // result of InitProp, and whether PropPlugin still holds an object.
    struct Case {
        const char* name;
        bool loggedIn, module, initOk, initFails, chests;
        int state;
        bool active, objectKept;
    };
    // Initdll answering False and Initdll failing are different ends: the first leaves state 0,
    // the second -1. GetBaoInfo answering False is no refusal at all. The plug-in runs without
    // chests, in state 1, and InitProp still returns true.
    const Case cases[] = {
        {"before the login", false, true, true, false, true, -1, false, false},
        {"module missing", true, false, true, false, true, -1, false, false},
        {"Initdll refuses", true, true, false, false, true, 0, false, false},
        // A half-started object is released: nothing calls it as if it had started.
        {"Initdll fails", true, true, true, true, true, -1, false, false},
        {"no chests", true, true, true, false, false, 1, true, true},
        {"chests", true, true, true, false, true, 2, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The fixture is shared by all the cases, so the object, the state, the polling flag and
        // the module file of the case before are cleared first. Otherwise an object kept by one
        // case could pass for the result of the next.
        c.prop.PropPlugin.reset();
        c.prop.PropState = 0;
        c.prop.PropPolling = 0;
        std::filesystem::remove(folder / PropModuleFile);
        // The module is installed and scripted in every case, even the one that lacks it. Its file
        // is removed only after the scripting, just before InitProp looks for it.
        InstallModule();
        Control();
        Script("Initdll", Variant::Boolean(k.initOk));
        if (k.initFails) Fail("Initdll");
        Script("GetBaoInfo", Variant::Boolean(k.chests));
        if (!k.module) std::filesystem::remove(folder / PropModuleFile);
        // Flags of this kind hold -1 for true and 0 for false, so comparisons should be with 0 or
        // -1 and not with 1.
        c.link.LoggedIn = k.loggedIn ? -1 : 0;
        // The button is hidden first, so that finding it visible afterwards proves this very call
        // showed it.
        f.Bank.SetVisible(false);
        ClearCalls();

        EXPECT_EQ(InitProp(c), k.active);
        EXPECT_EQ(c.prop.PropState, k.state);
        EXPECT_EQ(c.prop.PropPolling != 0, k.active);
        EXPECT_EQ(c.prop.PropPlugin != nullptr, k.objectKept);
        EXPECT_TRUE(f.Bank.Visible()) << "the bank button shows whatever happens";
        // Without a login or a module file the start must stop before any member of the plug-in is
        // called. The calls were cleared just before InitProp, so anything recorded here would
        // come from it.
        if (!k.loggedIn || !k.module) {
            EXPECT_TRUE(NewCalls().empty());
        }
    }
}

TEST_F(PropTest, AModuleTheHostRefusesLeavesThePluginToBeTriedAgain) {
    InstallModule();
    Control();
    Script("Initdll", Variant::Boolean(true));
    Script("GetBaoInfo", Variant::Boolean(false));
    // The test's object keeps the module loaded, and with it the script.
    registry->SetStringValue(std::string(plat::PluginHost::kClassesRoot) + PropProgId, "Module", "");
    ::chmod((folder / PropModuleFile).c_str(), 0777); // writable by others: never loaded

    // A missing module file ends in state -1, but a file the host refuses ends in 0. The
    // difference matters, because 0 is the state from which a later start is attempted.
    EXPECT_FALSE(InitProp(c));
    EXPECT_EQ(c.prop.PropState, 0) << "the next user-information command tries again, registration included";
    EXPECT_EQ(c.prop.PropPlugin, nullptr);

    ::chmod((folder / PropModuleFile).c_str(), 0755);
    // Only the file mode has changed since the refusal, and the same call now goes through the
    // whole start. It ends in 1 because GetBaoInfo is scripted to answer False.
    EXPECT_TRUE(InitProp(c));
    EXPECT_EQ(c.prop.PropState, 1);
}

TEST_F(PropTest, AStoreThatCannotBeWrittenIsToldNotLeftAsNotRegistered) {
    InstallModule();
    Control();
    Script("Initdll", Variant::Boolean(true));
    Script("GetBaoInfo", Variant::Boolean(false));
    // A store below a plain file cannot be made, not even by root.
    { std::ofstream(folder / "plain") << "x"; }
    // This store is local to the test while c.prop keeps a plain pointer to it, so both that
    // pointer and the host have to be dealt with before the test returns.
    plat::Registry blocked(folder / "plain" / "registry");
    c.prop.Registry = &blocked;

    ::testing::internal::CaptureStderr();
    // Both calls fail for the same reason, and the captured output must hold the message for the
    // first one only.
    EXPECT_FALSE(InitProp(c));
    EXPECT_FALSE(InitProp(c));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.prop.PropState, 0);
    EXPECT_EQ(c.prop.PropPlugin, nullptr);
    const std::string line = "qmrox: the item plug-in cannot be registered: cannot create the registry root " +
                             (folder / "plain" / "registry").string();
    // A position of 0 pins the message to the very start of the output. Text after the path is not
    // compared, so a system reason may follow it. The count of line ends below then rules out a
    // second message.
    EXPECT_EQ(err.find(line), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "told once, not at every user information: " << err;
    c.prop.Host.reset(); // it refers to the store that goes with this test
    // The fixture's own registry goes back in, since the pointer would otherwise outlive the local
    // store.
    c.prop.Registry = registry.get();
}

TEST_F(PropTest, AModuleThatThrowsLeavesTheClientRunningWithThePluginOff) {
    InstallModule();
    Control();
    Variant member = Variant::String("Initdll"), text = Variant::String("careless module");
    // QmThrow is given the name of a member and a text, and makes that member throw when it is
    // next called. Here it is Initdll, so the exception comes up in the middle of the start.
    Control().Call("QmThrow", member, text);
    EXPECT_FALSE(InitProp(c));
    EXPECT_EQ(c.prop.PropState, -1);
    EXPECT_EQ(c.prop.PropPlugin, nullptr);

    // A started plug-in whose queue poll throws: the poll is one failed call, the tick goes on.
    c.prop.PropState = 0;
    // The new script for Initdll takes the place of the throw set above. Without it this second
    // start would fail like the first.
    Script("Initdll", Variant::Boolean(true));
    Script("GetBaoInfo", Variant::Boolean(false));
    ASSERT_TRUE(InitProp(c));
    member = Variant::String("CheckSendBuff");
    Control().Call("QmThrow", member, text);
    // A throw during the start switches the plug-in off, but a throw during polling does not: the
    // step returns true and the state stays 1. With no count obtained, no entry is fetched either.
    EXPECT_TRUE(PropQueueStep(c));
    EXPECT_EQ(c.prop.PropState, 1);
    EXPECT_TRUE(CallsOf("GetSendBuff").empty());
}

TEST_F(PropTest, TheUserInformationCommandStartsThePlugin) {
    InstallModule();
    Script("Initdll", Variant::Boolean(true));
    Script("GetBaoInfo", Variant::Boolean(false));
    c.window.PropAllowed = 1;
    InitProp(c);
    EXPECT_EQ(c.prop.PropState, 1);
    EXPECT_NE(c.prop.PropPolling, 0);
    EXPECT_NE(c.prop.PropPlugin, nullptr);

    Script("SetUserinfo", Variant::Boolean(false));
    SetUserinfoArgs args;
    args.Nickname = "东家";
    args.Account = "east";
    args.SeatBit = 4;
    args.View = 2;
    args.HasCredit = true;
    args.Sex = 1;
    // False is the module's scripted answer here and no sign of a failed call. That the call
    // arrived is checked through its recorded arguments.
    EXPECT_FALSE(PropSetUserinfo(c, args));
    // The expected text fixes order and type: nickname, account, seat bit, view, credit flag, sex,
    // then two strings for which the test sets nothing. These two must still be passed, or the
    // call would be short of its eight arguments.
    EXPECT_EQ(
        CallsOf("SetUserinfo").at(0),
        "SetUserinfo(String \"东家\", String \"east\", Integer 4, Integer 2, Boolean True, Integer 1, String \"\", "
        "String \"\")");
}

// ---- closing ----

TEST_F(PropTest, CloseTellsThePluginAndTakesItsPicturesAway) {
    InstallModule();
    CloseProp(c, 0);
    EXPECT_TRUE(CallsOf("InitExit").empty()) << "nothing is called while the plug-in is inactive";

    StartPlugin(true);
    Script("InitExit", Variant());
    PropControls& k = *PropControlsOf(c);
    // Everything that closing has to undo is switched on by hand first. Without this the checks
    // below would pass on values that were clear all along.
    k.ImgProp[3].SetVisible(true);
    f.LbProp.SetCaption("请选择一个宝箱打开");
    f.LbProp.SetVisible(true);
    k.TimerProp.SetEnabled(true);
    c.link.ChestActive = -1;
    c.prop.RewardRunning = -1;

    CloseProp(c, 1);
    EXPECT_EQ(CallsOf("InitExit"), Strings{"InitExit(Integer 1)"});
    EXPECT_EQ(c.prop.PropState, 0);
    EXPECT_EQ(c.prop.PropPolling, 0);
    EXPECT_EQ(c.link.ChestActive, 0);
    EXPECT_EQ(c.prop.RewardRunning, 0);
    EXPECT_FALSE(k.TimerProp.Enabled());
    // Closing unloads every chest picture except element 0, which stays in the array but hidden.
    // Code that may run after a close must therefore ask Exists before it touches a higher index.
    EXPECT_EQ(k.ImgProp.Indices(), std::vector<int>{0});
    EXPECT_FALSE(k.ImgProp[0].Visible());
    EXPECT_FALSE(f.LbProp.Visible());
    EXPECT_EQ(f.LbProp.Caption(), "");
    EXPECT_NE(c.prop.PropPlugin, nullptr) << "the object is kept for the next start";

    // The second start reuses the kept object, yet it goes through Initdll again, which makes two
    // calls in all, and loads the chest pictures that closing had unloaded.
    EXPECT_TRUE(InitProp(c));
    EXPECT_EQ(CallsOf("Initdll").size(), 2u);
    EXPECT_EQ(k.ImgProp.Count(), ChestCount);
    // Closing alone keeps the object; this is the call that lets go of it.
    ReleasePropPlugin(c);
    EXPECT_EQ(c.prop.PropPlugin, nullptr);
}

// ---- notices ----

TEST_F(PropTest, MessagesGoWholeToTheHistoryAndCutToTheTicker) {
    std::string text;
    // The text alternates one-column and two-column characters: 60 characters, 90 columns and 120
    // bytes in UTF-8. A cut by characters, by columns or by bytes therefore ends at a different
    // place each time.
    for (int i = 0; i < 60; ++i)
        text += (i % 2 ? "宝" : "a");
    // PropMessage shortens the string it is given, so it gets a copy and the whole text stays
    // available for comparison.
    std::string arg = text;
    f.Sysmsg[0].Clear();
    f.Sysmsg[1].Clear();
    PropMessage(c, arg);
    // Whole in the history, in two rows of 44 columns (the second row takes the character that did not fit).
    const Strings rows = ChatHistory();
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_FALSE(rows[1].empty());
    // A continuation row may start with one space that is not part of the message. It is taken off
    // before the rows are joined, and the result must equal the text with nothing lost or doubled
    // at the break.
    EXPECT_EQ(rows[0] + (rows[1][0] == ' ' ? rows[1].substr(1) : rows[1]), text);
    EXPECT_EQ(arg, plat::Left(text, 45)) << "the caller's text is cut too";
    EXPECT_EQ(ListLines(f.Sysmsg[0]), Strings{plat::Left(text, 45)});
    EXPECT_EQ(f.Sysmsg[1].ListCount(), 0);

    std::string second = "second", third = "third";
    // The ticker has two rows. The first message took row 0 and this one fills row 1. From then on
    // row 1 moves up to row 0 and the newest message takes row 1, so the oldest drops out.
    PropMessage(c, second);
    EXPECT_EQ(ListLines(f.Sysmsg[1]), Strings{"second"});
    PropMessage(c, third);
    EXPECT_EQ(ListLines(f.Sysmsg[0]), Strings{"second"}) << "the newer row moves up";
    EXPECT_EQ(ListLines(f.Sysmsg[1]), Strings{"third"});
}

TEST_F(PropTest, DisplayWidthCountsDoubleByteCharactersTwice) {
    // The nine Chinese characters count 9 * 2 = 18 columns, although they take 27 bytes in UTF-8.
    // The mixed text counts 1 + 2 + 1 = 4. Chest labels get their pixel width from such a column
    // count.
    const std::pair<const char*, int> cases[] = {{"", 0}, {"abc", 3}, {"请选择一个宝箱打开", 18}, {"a宝1", 4}};
    for (const auto& [text, width] : cases)
        EXPECT_EQ(DisplayWidth(text), width) << text;
}

TEST_F(PropTest, ATimedLabelDisappearsAtItsLastTickAndAnUntimedOneStays) {
    StartPlugin(false);
    PropControls& k = *PropControlsOf(c);
    plat::VbArray<plat::Long, 0, 3> rect;
    plat::VbArray<plat::Long, 0, 4> style;
    // The order is width, height, left, top, so the size comes before the position: 200 by 30 at
    // (100, 120). In the style array, element 0 is the timer interval, 1 the number of ticks, 3
    // the text colour and 4 the alignment.
    rect[0] = 200, rect[1] = 30, rect[2] = 100, rect[3] = 120;
    style[0] = 0, style[1] = 6, style[2] = 12, style[3] = 255, style[4] = 1;
    ShowPropLabel(c, "道具生效", rect, style);
    EXPECT_TRUE(f.LbProp.Visible());
    EXPECT_EQ(f.LbProp.Caption(), "道具生效");
    EXPECT_EQ(f.LbProp.Left(), 100);
    EXPECT_EQ(f.LbProp.Top(), 120);
    EXPECT_EQ(f.LbProp.Width(), 200);
    EXPECT_EQ(f.LbProp.Height(), 30);
    EXPECT_EQ(f.LbProp.ForeColor(), 255);
    EXPECT_EQ(f.LbProp.Alignment(), 1);
    EXPECT_FALSE(k.TimerProp.Enabled()) << "interval 0: no time limit, the timer is not touched";
    EXPECT_EQ(c.prop.PropLabelTimed, 0);

    // With element 1 still 6, the label lasts 6 * 500 = 3000 ms. At 2990 ms five ticks have passed
    // and it still shows; at 3010 ms the sixth has come and takes it away.
    style[0] = 500;
    ShowPropLabel(c, "三秒", rect, style);
    EXPECT_TRUE(k.TimerProp.Enabled());
    fake.loop.Delay(2990);
    EXPECT_TRUE(f.LbProp.Visible()) << "five ticks in";
    fake.loop.Delay(20);
    EXPECT_FALSE(f.LbProp.Visible());
    EXPECT_EQ(f.LbProp.Caption(), "");
    EXPECT_FALSE(k.TimerProp.Enabled());
    EXPECT_EQ(c.prop.PropLabelTimed, 0);
}

TEST_F(PropTest, ClearingTheShowRunsOncePerHand) {
    StartPlugin(true);
    Script("InitShowNext", Variant());
    PropControls& k = *PropControlsOf(c);
    k.ImgProp[2].SetVisible(true);
    k.ImgProp[7].SetEnabled(true);
    f.LbProp.SetVisible(true);
    // Clearing the show also empties the plug-in's settlement lines and scores. Left standing,
    // they would count towards the next hand.
    c.settle.PropLines[1] = "x";
    c.settle.PropScore[1] = 5;

    ClearPropShow(c);
    EXPECT_FALSE(k.ImgProp[2].Visible());
    EXPECT_FALSE(k.ImgProp[7].Enabled());
    EXPECT_FALSE(f.LbProp.Visible());
    EXPECT_EQ(c.settle.PropLines[1], "");
    EXPECT_EQ(c.settle.PropScore[1], 0);
    // The picture is shown again by hand, so that a second clearing in the same hand would be
    // noticed.
    k.ImgProp[2].SetVisible(true);
    ClearPropShow(c);
    EXPECT_TRUE(k.ImgProp[2].Visible()) << "the second call in a hand does nothing";
    // Clearing passes True to InitShowNext, while the settlement paths tested further down pass
    // False. The single entry also confirms that the second call did not reach the plug-in.
    EXPECT_EQ(CallsOf("InitShowNext"), Strings{"InitShowNext(Boolean True)"});
}

// ---- the queue ----

TEST_F(PropTest, QueueEntriesActByTheirKind) {
    StartPlugin(false);
    // A seat click puts the whisper to that seat in the chat box; a hover shows that seat's card; a key reaches
    // the plug-in as the table's own key press does.
    auto clickedView = [&] {
        // The seat is worked out backwards from the whisper text in the chat box. The search
        // starts at 1 because view 0 is the own seat.
        for (int v = 1; v <= 3; ++v)
            if (f.Chat.Text() == "你对" + c.table.Player[v].Nickname + "说 ：") return v;
        return -1;
    };
    auto hoveredView = [&] {
        // The card may never have been made, may be unloaded or may only be hidden. All three are
        // ruled out before its controls are read.
        InformationForm* card = c.small.Information.get();
        if (card == nullptr || !card->Loaded() || !card->Visible()) return -1;
        for (int v = 0; v <= 3; ++v)
            if (card->Inf[0].Caption() == c.table.Player[v].Nickname) return v;
        return -1;
    };
    // A key press on the table ends a half-typed Alt+C.
    auto keyPressed = [&] { return c.window.AltCState[0] == 0; };
    // The scripted packet sets nothing at positions 260 and 261, so these two distinct bytes can
    // only get there if the bridge writes the session code itself.
    c.link.SessionCode[0] = 0xAB;
    c.link.SessionCode[1] = 0xCD;
    VariantArray packet(VariantType::Byte, 0, 272);
    // A value to recognise the packet by when it is taken from the queue again, showing that the
    // module's own bytes came through.
    packet.SetInt(3, 45);
    VariantArray shortPacket(VariantType::Byte, 0, 271);

    // For clicked, hovered and key, -1 means that nothing of the kind may happen. queued is the
    // number of packets that must be waiting afterwards.
    struct Case {
        const char* name;
        int kind;
        std::string notice;
        Variant packet, rect;
        int clicked, hovered, key;
        long queued;
        bool label;
    };
    // Kinds 3, 4 and 5 carry their seat or key number as text in the notice. Seats outside the
    // table, a label with three numbers and a packet one element short must have no visible
    // effect, and none of them may stop the queue step.
    const Case cases[] = {
        {"text", 0, "欢迎", Variant(), Variant(), -1, -1, -1, 0, false},
        {"label", 1, "标签", Variant(), LongsVariant({100, 20, 5, 6}), -1, -1, -1, 0, true},
        {"label without its four numbers", 1, "标签", Variant(), LongsVariant({100, 20, 5}), -1, -1, -1, 0, false},
        {"packet", 2, "", Variant::Array(packet), Variant(), -1, -1, -1, 1, false},
        {"short packet", 2, "", Variant::Array(shortPacket), Variant(), -1, -1, -1, 0, false},
        {"seat click", 3, "2", Variant(), Variant(), 2, -1, -1, 0, false},
        {"seat click on the own seat", 3, "0", Variant(), Variant(), -1, -1, -1, 0, false},
        {"seat click out of range", 3, "99999999", Variant(), Variant(), -1, -1, -1, 0, false},
        {"key", 4, "116", Variant(), Variant(), -1, -1, 116, 0, false},
        {"seat hover", 5, "3", Variant(), Variant(), -1, 3, -1, 0, false},
        {"seat hover outside", 5, "4", Variant(), Variant(), -1, -1, -1, 0, false},
        {"unknown kind", 9, "x", Variant(), Variant(), -1, -1, -1, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Every trace an entry can leave is wiped before each case. AltCState is set to 1 rather
        // than cleared, because a key press shows itself by putting it back to 0.
        f.Chat.SetText("");
        c.window.WhisperPrefix.clear();
        UnloadPopup(c, Popup::Information);
        c.window.AltCState[0] = 1;
        ClearHistory();
        f.LbProp.SetVisible(false);
        ResetRings(c);
        // The numbers are argument positions of GetSendBuff: 1 the notice, 2 the packet, 3 the
        // kind, 4 the label's rectangle and 5 its style. Packet and rectangle are written only
        // where the case has one, so the other cases run with these arguments untouched by the
        // module.
        std::vector<std::pair<int, Variant>> writes = {{1, Variant::String(k.notice)},
                                                       {3, Variant::Integer(static_cast<plat::Integer>(k.kind))}};
        if (!k.packet.IsEmpty()) writes.push_back({2, k.packet});
        if (!k.rect.IsEmpty()) writes.push_back({4, k.rect});
        // The first number is the interval. At 0 the label has no time limit, so no timer tick can
        // take it away before the check.
        writes.push_back({5, LongsVariant({0, 0, 12, 255, 2})});
        Script("CheckSendBuff", Variant::Integer(1));
        Script("GetSendBuff", Variant(), writes);

        EXPECT_TRUE(PropQueueStep(c));
        EXPECT_EQ(clickedView(), k.clicked);
        EXPECT_EQ(hoveredView(), k.hovered);
        EXPECT_EQ(keyPressed(), k.key != -1);
        EXPECT_EQ(PacketsWaiting(c), k.queued);
        EXPECT_EQ(f.LbProp.Visible(), k.label);
        EXPECT_EQ(ChatHistory().size(), k.kind == 0 ? 1u : 0u);
        // A text entry and a label that is really shown use the notice up. For the other kinds,
        // and for the label that lacks a number, it stays in PropNotice. The seat click, for
        // example, leaves "2" there.
        EXPECT_EQ(c.prop.PropNotice.empty(), k.notice.empty() || k.kind == 0 || k.label);
        if (k.queued) {
            Packet sent;
            ASSERT_TRUE(TakeQueuedPacket(c, sent));
            EXPECT_EQ(sent[3], 45);
            EXPECT_EQ(sent[260], 0xAB) << "the session code is written into the plug-in's packet";
            EXPECT_EQ(sent[261], 0xCD);
        }
    }
}

TEST_F(PropTest, TheQueueIsTakenAtMostALimitPerTickAndStopsWhenThePluginCloses) {
    StartPlugin(false);
    // The module claims a million waiting entries, and every GetSendBuff returns the same scripted
    // one. Without the limit a single tick would work through all of them and hold up the client.
    Script("CheckSendBuff", Variant::Long(1000000));
    Script("GetSendBuff", Variant(), {{3, Variant::Integer(0)}, {1, Variant::String("x")}});
    ClearCalls();
    EXPECT_TRUE(PropQueueStep(c));
    EXPECT_EQ(CallsOf("GetSendBuff").size(), static_cast<std::size_t>(PropQueueLimit));

    // An entry whose handling closes the plug-in ends the tick before the next entry.
    Script("CheckSendBuff", Variant::Integer(3));
    Script("InitExit", Variant());
    // The boss key among them: the hall, told to minimise, takes the client back from the table at once.
    fake.hallReacts = [&](unsigned msg, long w) {
        if (msg == plat::win::WM_SYSCOMMAND && w == plat::win::SC_MINIMIZE) HallWndProc(c, HallMsgLeave, 0, 0);
    };
    Script("GetSendBuff", Variant(), {{3, Variant::Integer(4)}, {1, Variant::String("112")}});
    // The calls of the first part are still in the record, so the second part counts from here.
    const std::size_t before = CallsOf("GetSendBuff").size();
    // Three entries are reported and only one is fetched. The false result tells the caller that
    // the plug-in went away during the step, unlike the plain failures tested elsewhere, which
    // return true.
    EXPECT_FALSE(PropQueueStep(c));
    EXPECT_EQ(CallsOf("GetSendBuff").size(), before + 1);
}

TEST_F(PropTest, AFailingPluginCallIsSwallowed) {
    StartPlugin(false);
    Fail("CheckSendBuff");
    EXPECT_TRUE(PropQueueStep(c));
    EXPECT_EQ(c.prop.PropState, 1);
    EXPECT_TRUE(CallsOf("GetSendBuff").empty());
}

// ---- the settlement waiting for the plug-in ----

TEST_F(PropTest, TheSettlementWaitsUntilThePluginHasItsFigures) {
    StartPlugin(false);
    Script("InitShowNext", Variant());
    c.link.SettlementPending = -1;
    c.prop.PropScoreReady = -1;
    // An answer of 0 means the figures are not ready yet. The step then returns true with
    // SettlementPending still set and no sheet shown.
    Script("GetScoreInfo", Variant::Integer(0));
    EXPECT_TRUE(SettlementStep(c));
    EXPECT_EQ(c.link.SettlementPending, -1) << "asked again next tick";
    EXPECT_EQ(NormalSheets(), 0);

    VariantArray lines(VariantType::String, 0, 4), scores(VariantType::Double, 0, 4);
    VariantArray chest(VariantType::String, 0, 2, 0, 4);
    // The last eight digits are the line's colour. The sheet must show the text before them, and
    // the coins come from the separate score array, not from the 5 in the text.
    lines.SetString(2, "道具+5金币00065535");
    scores.SetReal(2, 5);
    // The first index is the row and the last the seat, so this text ends up in ChestData(0, 2).
    chest.SetString(0, "对家", 2);
    Script("GetScoreInfo", Variant::Integer(1),
           {{0, Variant::Array(lines)}, {1, Variant::Array(scores)}, {2, Variant::Array(chest)}});
    c.link.ChestPicked = -1;
    EXPECT_TRUE(SettlementStep(c));
    EXPECT_EQ(c.link.SettlementPending, 0);
    EXPECT_EQ(c.prop.PropScoreReady, 0);
    EXPECT_EQ(c.link.ChestPicked, 0);
    // The sheet shows the plug-in's line (its colour taken off) and counts its coins.
    const Lines column = ListLines(Score().State[2]);
    EXPECT_NE(std::find(column.begin(), column.end(), "道具+5金币"), column.end());
    EXPECT_EQ(c.link.SessionScore[2], 5);
    EXPECT_EQ(c.prop.ChestData(0, 2), "对家");
    // The chest text for seat 2 does not start a round here, since the plug-in was started without
    // chests.
    EXPECT_EQ(NormalSheets(), 1) << "no chests offered: the sheet at once";
    EXPECT_EQ(CallsOf("InitShowNext"), Strings{"InitShowNext(Boolean False)"});
}

TEST_F(PropTest, TheSettlementShowsAtOnceWithoutFiguresOrWithoutThePlugin) {
    c.link.SettlementPending = -1;
    // False is returned only because something was pending and no plug-in runs. The next call
    // finds nothing pending and returns true, still without a plug-in.
    EXPECT_FALSE(SettlementStep(c)) << "the plug-in is gone: the tick ends after the sheet";
    EXPECT_EQ(NormalSheets(), 1);
    EXPECT_TRUE(SettlementStep(c)) << "nothing waits";
    EXPECT_EQ(NormalSheets(), 1);

    StartPlugin(false);
    Script("InitShowNext", Variant());
    c.link.SettlementPending = -1;
    // PropScoreReady is not set this time, so the step does not ask GetScoreInfo and shows the
    // sheet directly. The sheet count runs on through the test, hence 2.
    EXPECT_TRUE(SettlementStep(c));
    EXPECT_EQ(NormalSheets(), 2);
    EXPECT_TRUE(CallsOf("GetScoreInfo").empty());
}

} // namespace
} // namespace qm::test
