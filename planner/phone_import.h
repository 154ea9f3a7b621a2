// The phone import: the reminders the phone companion leaves on the sync host
// become three-day activities on sheet 1. Records 0 to 9 of the user's code
// are fetched in turn, each new one saved at once; a marker in "temp" per
// record id, whatever it is (a link to nothing too), keeps a record from
// coming twice. While one is taken, "temp/pending" holds its id and its
// item's lines, so that a start after a crash can tell whether the save
// landed; once it has, the pending file itself is renamed to the marker,
// which needs no room on a disk that has none for a new file.
#pragma once

#include <string>

#include "platform/platform.h"

namespace planner {

// The file in the marker folder that says a take is under way: no marker
// can have its name, markers being named by a decimal number.
constexpr const char* kPendingName = "pending";

// The waits of each record's request. One host that does not answer costs
// one request's deadline per run, since the run stops at that record; the
// run's network time as a whole is bounded to 10 s.
extern platform::HttpLimits importLimits;

// One import run, blocking the loop while it fetches, saves and shows its
// syncing text; marks the main view dirty and lays the bars out at its end.
void ImportPhoneRecords();

// A record whose take a crash cut, settled at start-up against sheet 1 as
// just loaded: its marker is made when the sheet holds its item, else the
// record is left to be taken again; where the marker cannot be made, the
// item is taken out again and the sheet saved without it, as in a run.
// With sheet 1 unread nothing is settled, and no record is taken until a
// later start settles it. A link at the pending file's name is removed.
void SettleTakenRecord();

// A record's text line (UTF-8 bytes) as the program's 16-bit text. Anything
// a sheet file cannot keep, or that would make the next load find the text
// file damaged, becomes "?": characters above 255, codes 0 to 9, bytes that
// are not UTF-8 and characters above U+FFFF.
std::u16string DecodeRecordText(const std::string& bytes);

// The five text lines of an item from a decoded record text: the fields
// before each of the first five "|"; lines without a "|" of their own stay
// empty and whatever follows the fifth is dropped.
void SplitRecordText(const std::u16string& text, std::u16string (&lines)[5]);

}  // namespace planner
