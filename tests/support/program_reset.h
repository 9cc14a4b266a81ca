// One reset of every global of the program, for the start of each test, fuzz input and benchmark.
// Under wine a whole suite runs in one process: whatever a test leaves in a global, the next finds.
#pragma once

// The plot state, the pool, the journal and the batched scene, the view's sizes and factors, the
// pointer's buttons and gesture, the readout, the status title, the title text, the palette, what
// F5 would read again, the line channel, the recording GL and the platform double: all as a process
// finds them before its first call.
void ResetProgramForTests();

// Back to a fresh context, defined by whichever GL the test program links: the recording GL, the
// fuzz targets' checking GL, or (doing nothing) the real GL of the pixel tests, whose context each
// test opens anew.
void ResetStandInGl();
