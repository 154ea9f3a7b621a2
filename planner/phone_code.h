// The code that names the user's phone records, kept in "onlinecode.txt" in
// the program's folder, and the deadline of the next phone import.
#pragma once

#include <string>

namespace planner {

struct SyncState {
    std::u16string onlineCode;   // first line of the code file
    int syncInterval = 20000;    // ms between imports, set by each import
};
extern SyncState phone;

constexpr const char* kCodeFile = "onlinecode.txt";
constexpr const char* kTempFolder = "temp";  // one file per imported record, named by its id

// Reads the code file, or makes a new code from the system's secure random
// source and writes it (seeding the program's generator from the tick). The
// code guards the user's records, so it is never derived from the clock.
void LoadOnlineCode();
// Creates the folder of import markers when nothing is there.
void EnsureTempFolder();
// A user action pushes the next import one interval away.
void PostponePhoneImport();

}  // namespace planner
