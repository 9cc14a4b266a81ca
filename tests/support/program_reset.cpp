/*
 * Puts the program's globals back to their starting values by calling one reset per module in
 * turn, and by assigning directly where the state is a plain global. The title is restored from a
 * copy taken at start-up, the line channel is closed through its ordinary call, and the GL and
 * platform doubles are cleared last. A module that gains state lasting between calls needs its
 * reset reached from here, or one test's leftovers show up in the next.
 */
#include "support/program_reset.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/plot_state.h"
#include "data/array_pool.h"
#include "data/column_summary.h"
#include "data/line_channel.h"
#include "data/observation_loader.h"
#include "data/observation_marks.h"
#include "data/shown_observations.h"
#include "draw/batched_painter.h"
#include "draw/font_palette.h"
#include "draw/journal.h"
#include "draw/kept_picture.h"
#include "draw/primitives.h"
#include "draw/scene.h"
#include "interaction/input_messages.h"
#include "interaction/interaction_events.h"
#include "interaction/readout.h"
#include "interaction/view_commands.h"
#include "plot/overlay.h"
#include "plot/phase_fold.h"
#include "plot/scene_rebuild.h"
#include "plot/view_options.h"
#include "startup/command_line.h"
#include "startup/startup.h"
#include "support/platform_double.h"
#include "window/status_title.h"
#include "window/view.h"
#include "window/window_core.h"

namespace {

// The title text is constant-initialised, so it holds its first value before any dynamic
// initialisation reads it here.
const std::string initialTitle = titleText;

}  // namespace

void ResetProgramForTests() {
    ResetStartupForTests();
    // Assigning a fresh object also covers members added to PlotState later, as long as they have
    // initialisers.
    plotState = PlotState{};
    ResetPoolForTests();
    ResetMarkTablesForTests();
    ResetShownObservationsForTests();
    ResetLoadedSeriesForTests();
    ResetColumnSummaryForTests();
    ResetJournalForTests();
    ResetPrimitivesForTests();
    ResetSceneForTests();
    ResetBatchedPainterForTests();
    ResetKeptPictureForTests();
    ResetSceneRebuildForTests();
    ResetOverlayForTests();
    ResetViewOptionsForTests();
    ResetPhaseFoldForTests();
    ResetViewForTests();
    ResetInputMessagesForTests();
    ResetGestureForTests();
    ResetReadoutForTests();
    ResetViewCommandsForTests();
    ResetStatusTitleForTests();
    // The copy goes through "%s", so a percent sign in the title is not taken as a format, and
    // snprintf keeps the text within the buffer and terminated.
    std::snprintf(titleText, sizeof titleText, "%s", initialTitle.c_str());
    ResetPaletteForTests();
    char unused[ChannelBufferSize] = {};
    int32_t length = 0;
    // The call wants a buffer and a length; both are local and dropped once the channel has been
    // told to close.
    LineChannel(unused, length, ChannelClose);
    ResetStandInGl();
    ResetPlatformRecord();
}
