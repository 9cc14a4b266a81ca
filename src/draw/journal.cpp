/*
 * Keeps a run of codes in the array pool, tracked by its length and the length noted for the
 * scene. Starting, restoring and dropping change only the length, so the next append writes over
 * the old codes.
 */
#include "draw/journal.h"

#include <algorithm>

#include "data/array_pool.h"

namespace {

JournalState journal;

}  // namespace

void AppendJournal(JournalCode code, int32_t count) {
    const int32_t first = journal.journalLength;
    journal.journalLength += count;
    PoolIndex unusedColumn = 0;
    // The pointer is formed only after the request, from the base it returns. With length 3 and
    // count 2, entries 3 and 4 are filled.
    journal.journalBase = RequestArray(journal.journalLength, PrimitiveJournal, unusedColumn);
    int32_t* codes = PoolInt32(journal.journalBase);
    std::fill(codes + first, codes + journal.journalLength, static_cast<int32_t>(code));
}

void StartJournal() { journal.journalLength = 0; }

void CloseSceneJournal() { journal.sceneJournalLength = journal.journalLength; }

void RestoreSceneJournal() { journal.journalLength = journal.sceneJournalLength; }

void DropLastJournalCode() {
    if (journal.journalLength > 0) --journal.journalLength;
}

const JournalState& Journal() { return journal; }

int32_t JournalCodeAt(int32_t i) { return *PoolInt32(journal.journalBase + i); }

void ResetJournalForTests() { journal = JournalState{}; }

void RestoreJournalForTests(const JournalState& saved) {
    journal = saved;
    PoolIndex unusedColumn = 0;
    journal.journalBase = RequestArray(0, PrimitiveJournal, unusedColumn);
}
