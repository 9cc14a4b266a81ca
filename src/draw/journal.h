// The primitive journal: one code per primitive drawn since the scene list was last opened, kept
// in the array pool. A record only: nothing reads the codes back but the tests.
#pragma once

#include <cstdint>

#include "base/pool_index.h"

enum JournalCode : int32_t { JournalLines = 258, JournalCrosses = 262, JournalText = 264 };

struct JournalState {
    int32_t journalLength = 0;       // codes in the journal
    int32_t sceneJournalLength = 0;  // journalLength when the scene list was last closed
    PoolIndex journalBase = 0;       // the journal's first index as the last request returned it
};

// Appends `count` codes (one unless a composition journals primitives it left out).
void AppendJournal(JournalCode code, int32_t count = 1);
// The scene list opens: the journal starts again.
void StartJournal();
// The scene list closes: its length is the scene's.
void CloseSceneJournal();
// A paint drops what the overlay journalled at the last one: back to the scene's length.
void RestoreSceneJournal();
// The corner cross is gone: its code, the last one, is dropped. Nothing happens to an empty
// journal, whose length would otherwise put the next code before it.
void DropLastJournalCode();

const JournalState& Journal();
// Code `i`, counted from 0, of the journal as it is now.
int32_t JournalCodeAt(int32_t i);

// As at start-up. Tests only.
void ResetJournalForTests();
// Puts back a journal state taken earlier, with the journal's pool index as it is now. Tests only.
void RestoreJournalForTests(const JournalState& saved);
