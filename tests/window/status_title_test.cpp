// A status in the title bar stays until the next key, button press or size change, whichever
// backend delivers them; the usual title then returns.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "interaction/input_messages.h"
#include "interaction/interaction_events.h"
#include "startup/command_line.h"
#include "support/platform_double.h"
#include "support/star_fixture.h"
#include "window/backend.h"
#include "window/status_title.h"
#include "window/window_core.h"

namespace {

// A status title is put up, one input event is delivered through its handler, and the title the
// platform double recorded last tells whether the status survived. The first test runs this over a
// table of events, and the second counts title changes when no status is up. Both load a star
// first, because the usual title comes from that load.
class StatusTitleTest : public StarTest {};

struct TitleEvent {
    const char* name;
    std::function<void()> deliver;
    // True when the event must bring the usual title back, false when the status must outlast it.
    bool restores;
};

TEST_F(StatusTitleTest, KeysButtonPressesAndSizeChangesBringBackTheUsualTitle) {
    LoadAndOpen(EvenSeries(100.0, 0.25, 40));
    // Copied before any event, so that a handler writing into titleText itself would show up in
    // the comparison below.
    const std::string usual = titleText;
    const TitleEvent events[] = {
        {"key down", [] { HandleKeyDown('A'); }, true},
        {"Shift down", [] { HandleKeyDown(KeyShift); }, true},
        {"left press", [] { HandleButton(ButtonLeftDown, 100, 100); }, true},
        {"right press", [] { HandleButton(ButtonRightDown, 100, 100); }, true},
        {"size change", [] { HandleSize(false, 700, 500); }, true},
        {"minimising", [] { HandleSize(true, 0, 0); }, true},
        {"key up", [] { HandleKeyUp('A'); }, false},
        {"typed character", [] { HandleTypedChar('x'); }, false},
        {"pointer move", [] { HandlePointerMove(200, 200); }, false},
        {"left release", [] { HandleButton(ButtonLeftUp, 100, 100); }, false},
        {"right release", [] { HandleButton(ButtonRightUp, 100, 100); }, false},
        {"timer tick", [] { HandleTimerTick(); }, false},
    };
    for (const TitleEvent& event : events) {
        SCOPED_TRACE(event.name);
        HandleButton(ButtonLeftUp, 0, 0);  // no button held from the case before
        ShowStatusTitle("Saved star_view_1.png");
        EXPECT_EQ(platformRecord.lastTitle, "Saved star_view_1.png");
        event.deliver();
        EXPECT_EQ(platformRecord.lastTitle, event.restores ? usual : "Saved star_view_1.png");
        EXPECT_STREQ(titleText, usual.c_str()) << "the usual title itself never changes";
        // Rows with restores false leave the status standing; clearing it here starts the next row
        // from the usual title.
        RestoreUsualTitle();
    }
}

TEST_F(StatusTitleTest, WithoutAStatusNothingTouchesTheTitle) {
    LoadAndOpen(EvenSeries(100.0, 0.25, 40));
    // Opening the star may set titles of its own; from here titlesShown counts only what the
    // events cause.
    ResetPlatformRecord();
    HandleKeyDown('A');
    HandleButton(ButtonLeftDown, 100, 100);
    HandleButton(ButtonLeftUp, 100, 100);
    HandleSize(false, 700, 500);
    RestoreUsualTitle();
    EXPECT_EQ(platformRecord.titlesShown, 0);

    // A status restored once is not restored again.
    ShowStatusTitle("Saved star_view_1.png");
    HandleKeyDown('A');
    HandleKeyDown('A');
    // One title for the status and one for its restoration by the first key; the second key finds
    // no status and adds none.
    EXPECT_EQ(platformRecord.titlesShown, 2);
}

}  // namespace
