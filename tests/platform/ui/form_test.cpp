/*
 * Follows a form through its life on the desktop: loaded by the first touch, shown, activated,
 * resized, sent messages, and unloaded back to its design. EventForm writes its events to a log,
 * so the tests compare whole sequences and clear the log between phases. Since reading a property
 * can load a form, checks of the unloaded state come before any such read. Posted messages wait in
 * the fixture's loop until it is pumped, and they belong to the window they were posted to.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace {

// A form that records its events.
struct EventForm : uitest::TestForm {
    std::vector<std::string> log;
    plat::Label lbl{*this, "lbl"};
    // Copied into the argument of the unload event; non-zero keeps the form open.
    int cancelUnload = 0;
    explicit EventForm(plat::Desktop& d, std::string name = "EventForm") : uitest::TestForm(d, std::move(name)) {
        lbl.SetCaption("design");
        SetCaption("design caption");
        OnLoad = [this] { log.push_back("Load"); };
        OnActivate = [this] { log.push_back("Activate"); };
        OnDeactivate = [this] { log.push_back("Deactivate"); };
        // The window state is part of the entry: "Resize:0" is normal and "Resize:1" minimized.
        OnResize = [this] { log.push_back("Resize:" + std::to_string(WindowState())); };
        OnUnload = [this](int& cancel) {
            log.push_back("Unload");
            cancel = cancelUnload;
        };
        // The captions above are set before this call, so they belong to the design and come back
        // after an unload.
        FinishDesign();
    }
};

struct FormTest : uitest::UiFixture {};

TEST_F(FormTest, TouchingAnUnloadedFormLoadsItHidden) {
    EventForm f(desktop);
    EXPECT_FALSE(f.Loaded());
    EXPECT_TRUE(f.log.empty()) << "design does not load";
    // Reading a control's property is a touch too.
    EXPECT_EQ(f.lbl.Caption(), "design");
    EXPECT_TRUE(f.Loaded());
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(f.log, (std::vector<std::string>{"Load"}));
    EXPECT_EQ(desktop.Forms(), (std::vector<plat::Form*>{&f}));
    f.Show();
    // Show adds no second "Load", because reading the label's caption has already loaded the form.
    EXPECT_EQ(f.log, (std::vector<std::string>{"Load", "Resize:0", "Activate"}));
}

TEST_F(FormTest, UnloadPutsTheDesignBackAndALaterTouchLoadsAgain) {
    EventForm f(desktop);
    f.Show();
    const plat::Long firstHandle = f.hWnd();
    EXPECT_NE(firstHandle, 0);
    f.SetCaption("run time");
    f.lbl.SetCaption("changed");
    f.Unload();
    EXPECT_FALSE(f.Loaded());
    EXPECT_TRUE(desktop.Forms().empty());
    EXPECT_EQ(desktop.ActiveForm(), nullptr);
    // Cleared before the next read, so that the single "Load" found below can only come from that
    // read.
    f.log.clear();
    // This read loads the form again, and with the design caption, not the one set at run time.
    EXPECT_EQ(f.Caption(), "design caption");
    EXPECT_EQ(f.lbl.Caption(), "design");
    EXPECT_EQ(f.log, (std::vector<std::string>{"Load"}));
    EXPECT_NE(f.hWnd(), firstHandle) << "a new window at every load";
}

TEST_F(FormTest, UnloadCanBeCancelled) {
    EventForm f(desktop);
    f.Show();
    // The handler now hands back 1, which makes the form refuse to unload and stay on screen.
    f.cancelUnload = 1;
    f.Unload();
    EXPECT_TRUE(f.Loaded());
    EXPECT_TRUE(f.Visible());
}

TEST_F(FormTest, WindowStateChangesFireResize) {
    EventForm f(desktop);
    f.Show();
    f.log.clear();
    f.SetWindowState(plat::vbMinimized);
    f.SetWindowState(plat::vbMinimized); // no change, no event
    f.SetWindowState(plat::vbNormal);
    // The system commands must take the same path as SetWindowState and fire the same events.
    f.SendMessage(plat::win::WM_SYSCOMMAND, plat::win::SC_MINIMIZE, 0);
    f.SendMessage(plat::win::WM_SYSCOMMAND, plat::win::SC_RESTORE, 0);
    // Five requests give four entries, since minimizing an already minimized form fires nothing.
    EXPECT_EQ(f.log, (std::vector<std::string>{"Resize:1", "Resize:0", "Resize:1", "Resize:0"}));
    EXPECT_THROW(f.SetWindowState(5), plat::RuntimeError);
}

TEST_F(FormTest, GeometryReadsBackExactlyAndSizeChangesFireResize) {
    EventForm f(desktop);
    f.Show();
    f.log.clear();
    // At 15 twips to the pixel, 123.5 is about 8.23 pixels. It reads back exactly only if the form
    // keeps the value itself and not a whole number of pixels.
    f.Move(123.5f, 77.25f);
    EXPECT_FLOAT_EQ(f.Left(), 123.5f);
    EXPECT_FLOAT_EQ(f.Top(), 77.25f);
    EXPECT_TRUE(f.log.empty()) << "a move is not a resize";
    // 3000 twips are 200 pixels. The form counts in twips until its scale mode changes, so
    // ScaleWidth gives 3000 first and 200 afterwards.
    f.SetWidth(3000);
    EXPECT_EQ(f.log, (std::vector<std::string>{"Resize:0"}));
    EXPECT_EQ(f.PixelWidth(), 200);
    EXPECT_FLOAT_EQ(f.ScaleWidth(), 3000.0f);
    f.SetScaleMode(plat::ScaleMode::Pixels);
    EXPECT_FLOAT_EQ(f.ScaleWidth(), 200.0f);
}

TEST_F(FormTest, FormsCollectionFindsByCaptionTagAndHandle) {
    EventForm a(desktop, "A"), b(desktop, "B");
    // Setting the caption is a touch that loads the form. Forms a and b are touched in this order,
    // the order expected from the collection below.
    a.SetCaption("甲");
    a.SetTag("ta");
    b.SetCaption("乙");
    b.SetTag("tb");
    EXPECT_EQ(desktop.Forms(), (std::vector<plat::Form*>{&a, &b}));
    EXPECT_EQ(desktop.FindFormByCaption("乙"), &b);
    EXPECT_EQ(desktop.FindFormByTag("ta"), &a);
    EXPECT_EQ(desktop.FindFormByHandle(b.hWnd()), &b);
    EXPECT_EQ(desktop.FindFormByCaption("丙"), nullptr);
    a.Unload();
    EXPECT_EQ(desktop.FindFormByTag("ta"), nullptr) << "an unloaded form is not in Forms";
}

TEST_F(FormTest, OpacityTopmostAndRegion) {
    EventForm f(desktop);
    f.Show();
    EXPECT_FALSE(f.Layered());
    f.SetOpacity(128);
    EXPECT_TRUE(f.Layered());
    EXPECT_EQ(f.Opacity(), 128);
    // Accepted values end at 255 and start at 0; the nearest ones outside must raise.
    EXPECT_THROW(f.SetOpacity(256), plat::RuntimeError);
    EXPECT_THROW(f.SetOpacity(-1), plat::RuntimeError);
    EXPECT_EQ(f.Opacity(), 128) << "a refused value leaves the opacity";
    // Read before the change, so that becoming topmost can be seen to count as a raise.
    const auto raises = f.RaiseSerial();
    f.SetTopmost(true);
    EXPECT_TRUE(f.Topmost());
    EXPECT_GT(f.RaiseSerial(), raises);
    f.SetTopmost(false);
    EXPECT_FALSE(f.Topmost());
    f.SetWindowRegion(plat::Region(plat::RectI{0, 0, 10, 10}));
    ASSERT_TRUE(f.WindowRegion().has_value());
    EXPECT_TRUE(f.WindowRegion()->Contains(5, 5));
    f.SetWindowRegion(std::nullopt);
    EXPECT_FALSE(f.WindowRegion().has_value());
}

TEST_F(FormTest, WindowProcedureChainsAndPostedMessagesRunAtThePump) {
    EventForm f(desktop);
    f.Show();
    std::vector<unsigned> seen;
    // Declared first and captured by reference, because the lambda is built before SetWindowProc
    // returns the old procedure. A copy taken at that moment would be empty.
    plat::WndProc old;
    old = f.SetWindowProc([&](unsigned msg, long w, long l) -> long {
        seen.push_back(msg);
        // Answered here without calling the old procedure. Other messages go on to it, which is
        // how WM_CLOSE still unloads the form.
        if (msg == plat::win::WM_USER + 5) return 42;
        return old(msg, w, l);
    });
    ASSERT_TRUE(old);
    EXPECT_EQ(f.SendMessage(plat::win::WM_USER + 5, 0, 0), 42);
    EXPECT_TRUE(f.PostMessage(plat::win::WM_USER + 6, 0, 0));
    EXPECT_EQ(seen.size(), 1u) << "posted messages wait for the pump";
    loop.Pump();
    EXPECT_EQ(seen, (std::vector<unsigned>{plat::win::WM_USER + 5, plat::win::WM_USER + 6}));
    // The old procedure still closes the window.
    f.SendMessage(plat::win::WM_CLOSE, 0, 0);
    EXPECT_FALSE(f.Loaded());
    // With the window gone there is nothing to post to, and the call reports it by returning
    // false.
    EXPECT_FALSE(f.PostMessage(plat::win::WM_USER, 0, 0));
}

TEST_F(FormTest, MessagePostedBeforeUnloadDoesNotReachTheNextWindow) {
    EventForm f(desktop);
    f.Show();
    int calls = 0;
    // Both procedures raise the same counter, so it stays at zero only if neither the old window
    // nor the new one gets the message.
    f.SetWindowProc([&](unsigned, long, long) -> long { return ++calls; });
    f.PostMessage(plat::win::WM_USER, 0, 0);
    f.Unload();
    f.Show();
    f.SetWindowProc([&](unsigned, long, long) -> long { return ++calls; });
    loop.Pump();
    EXPECT_EQ(calls, 0);
}

TEST_F(FormTest, MessagePostedByADestroyedFormIsDropped) {
    // The next form is built in the same storage, so it has the address of the destroyed one: a message that
    // found its form by address would reach it.
    std::optional<EventForm> slot;
    slot.emplace(desktop);
    slot->Show();
    // The value 7 marks a message of the first form and 8 one of the second, so the list shows
    // whose message came through.
    ASSERT_TRUE(slot->PostMessage(plat::win::WM_USER, 7, 0));
    slot.reset();
    slot.emplace(desktop);
    slot->Show();
    std::vector<long> got;
    slot->SetWindowProc([&](unsigned msg, long wParam, long) -> long {
        // Other messages may arrive while the form is in use, so only the posted kind is recorded.
        if (msg == plat::win::WM_USER) got.push_back(wParam);
        return 0;
    });
    loop.Pump();
    EXPECT_TRUE(got.empty());
    // The new form's own messages still arrive.
    ASSERT_TRUE(slot->PostMessage(plat::win::WM_USER, 8, 0));
    loop.Pump();
    EXPECT_EQ(got, std::vector<long>{8});
}

TEST_F(FormTest, BeginWindowDragGoesToTheBackendAndEatsTheClick) {
    EventForm f(desktop);
    f.SetScaleMode(plat::ScaleMode::Pixels);
    f.Move(0, 0, 200 * 15, 100 * 15);
    f.Show();
    int clicks = 0;
    f.OnClick = [&] { ++clicks; };
    // The drag begins inside the press, so the release that follows must no longer count as a
    // click.
    f.OnMouseDown = [&](int, int, float, float) { f.BeginWindowDrag(); };
    desktop.Click(f, 10, 10);
    // The cast is unchecked and relies on the fixture running the desktop on the headless display,
    // which keeps count of the drags.
    auto& headless = static_cast<plat::HeadlessDisplay&>(desktop.Backend());
    EXPECT_EQ(headless.DragCount(), 1);
    EXPECT_EQ(headless.LastDragged(), &f);
    EXPECT_EQ(clicks, 0);
}

TEST_F(FormTest, ActivationMovesBetweenForms) {
    EventForm a(desktop, "A"), b(desktop, "B");
    a.Show();
    b.Show();
    EXPECT_EQ(desktop.ActiveForm(), &b);
    EXPECT_EQ(a.log.back(), "Deactivate");
    // The form is already visible here, yet Show still activates it and takes activation away from
    // the other one.
    a.Show();
    EXPECT_EQ(desktop.ActiveForm(), &a);
    EXPECT_EQ(b.log.back(), "Deactivate");
}

} // namespace
