// The sheet files: each sheet n (1 to 3) is a pair of text files in the data
// folder, the data file "data1<n>.sch" (start|end|y|kind|link|person|contact)
// and the text file "datat1<n>.sch" (line1|line2|line3|line4|line5), one line
// per item. LoadSheet reads a pair into the item tables, repairing a damaged
// text file; SaveSheet writes the tables back, keeping the previous save and,
// now and then, an older one as backup pairs (see store/backups.h).
// Every file written keeps the permission bits of the one it replaces,
// and every copy those of its source, so a private sheet stays private.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "store/items.h"

namespace store {

// What the failures of the sheet files show at (20, 20), each for two seconds.
//   ERROR 077   the two files of a sheet hold different numbers of lines; the
//               program then ends with status 1 and nothing is saved.
//   ERRORE 001  the new data file could not be put in place of the old one;
//               the old pair stays.
//   ERRORE 002  the new text file could not be put in place of the old one,
//               after the new data file was: the new text file waits beside
//               it under ".new" and the next load or save puts it in place,
//               so the pair read back is the new one. Also shown, nothing
//               else touched, by a save that finds such a text file waiting
//               and cannot put it in place first.
//   ERRORE 003  the new pair could not be written out (or an overlong pair,
//               or the backups of a sheet whose files are gone, could not be
//               set aside first, or what is under the save's own ".new"
//               names is not the program's to remove); nothing was replaced.
//   ERRORE 004  the files of the sheet have more than 999 lines: the first 999
//               of each were loaded, and the whole pair is set aside before the
//               first save writes over it.
//   ERRORE 005  a file of the sheet exists but could not be read (or is no
//               regular file, a link to nothing or a link loop included, or is
//               larger than kMaxSheetFileBytes): the sheet is shown empty and
//               is not saved over until it loads. A save that finds in a
//               sheet file's place what a load would not read (a link that
//               has come to lead nowhere, a FIFO put there since the load)
//               is refused with it, nothing touched.
//   ERRORE 006  the data folder could not be made.
//   ERRORE 007  a damaged text file could not be repaired on disk (what is
//               under the repair's own name is not the program's to remove,
//               say); the sheet is loaded without the bad bytes all the same.
//   ERRORE 008  the sheet already holds 999 items: the new item is refused and
//               the editor stays open with what was typed.
inline constexpr char16_t kErrCountMismatch[] = u"ERROR 077";
inline constexpr char16_t kErrDataNotReplaced[] = u"ERRORE 001";
inline constexpr char16_t kErrTextNotReplaced[] = u"ERRORE 002";
inline constexpr char16_t kErrNotWritten[] = u"ERRORE 003";
inline constexpr char16_t kErrTooManyLines[] = u"ERRORE 004";
inline constexpr char16_t kErrUnreadable[] = u"ERRORE 005";
inline constexpr char16_t kErrNoDataDir[] = u"ERRORE 006";
inline constexpr char16_t kErrNotRepaired[] = u"ERRORE 007";
inline constexpr char16_t kErrSheetFull[] = u"ERRORE 008";
// The message box before a damaged text file is repaired.
inline constexpr char16_t kDamageMessage[] = u"ILLEGAL VALUE IN DATABASE, PRESS ''OK'' TO FIX THE ISSUE.";

// The largest sheet file that is read. The editor writes a data line of at
// most 112 bytes (four numbers of 11 characters, two of 3, six "|", a
// contact of 54, CR LF) and a text line of at most 281 (five lines of 55,
// four "|", CR LF): 999 items make at most 280,719 bytes. The longest line
// any writer can make is an imported phone record's, whose whole answer
// (headers and body) is taken only when it holds at most 64 KiB; 1000 such
// lines are 65,536,000 bytes. Anything
// larger is no sheet of this program and is not read, so that no file can
// exhaust memory.
inline constexpr int64_t kLongestLineBytes = 64 * 1024;
inline constexpr int64_t kMaxSheetFileBytes = (kMaxItems + 1) * kLongestLineBytes;

struct SheetState {
    int32_t maxItems = kMaxItems;  // the most items one file yields
    int64_t maxFileBytes = kMaxSheetFileBytes;  // the largest sheet file read (at most kMaxSheetFileBytes)
    int32_t textCount = 0;         // lines taken from the text file by the last load
    int32_t noItems = 1;           // the last load found no item
    int32_t fewItems = 1;          // the last load found fewer than 3 items
    int32_t sheetNo = 1;           // the open sheet, 1 to 3
    std::string dataDir;           // folder of the sheet and marker files
    platform::Font* errorFont = nullptr;  // the error texts' font; the frame's current one while unset
    // Sheets whose last load could not read a file: saving them would
    // overwrite what could not be read.
    std::set<int32_t> unreadSheets;
    // Sheets loaded from files of more than 999 lines whose pair has not been
    // set aside yet: the next save of such a sheet sets it aside first.
    std::set<int32_t> overlongSheets;
    // The last save stopped between its two renames (ERRORE 002): failed, and
    // yet the pair a load reads back is its new one, which the next load or
    // save finishes.
    bool saveCut = false;
};
extern SheetState sheet;

std::string DataFilePath(int32_t n);  // dataDir + "/data1<n>.sch"
std::string TextFilePath(int32_t n);  // dataDir + "/datat1<n>.sch"
// Item i as its line in the data file and in the text file, without the line end.
std::u16string ItemDataLine(int i);
std::u16string ItemTextLine(int i);

// Whether a load takes these bytes for a pair: the data file's lines as many
// as the text file's once its bytes 0 to 9 are dropped (else ERROR 077).
bool LoadPairsUp(const std::vector<uint8_t>& dataBytes, const std::vector<uint8_t>& textBytes);

// Makes the data folder, and any missing folder above it, when nothing
// exists there; false when there is no folder afterwards (the caller says
// so with kErrNoDataDir once the window is open).
bool EnsureDataDir();
// Reads sheet n into fresh item tables (see ClearSheet); sets itemCount,
// textCount, noItems and fewItems. A save cut between its two renames is
// finished first. Ends the program when the two files hold different
// numbers of lines. A sheet file that is a link to a regular file is read
// and written through the link. What a crash left of the backups is settled
// once a run, before the first load (see SettleDataFolder).
void LoadSheet(int32_t n);
// Writes the items as sheet sheetNo. True when the new pair is in place; on
// failure an error text says why, the tables keep their content and the pair
// a load reads back is the one before (or, after ERRORE 002, the new one).
// Every save blocks for 300 ms, failed or not, and 2 s more for its error
// text. A temporary a crash left under the save's own names never stops
// it; anything there that is not the program's own (see
// platform::OwnFileAt) does, before anything is written, and is left as
// it is. A backup that cannot be made never stops it either; the backups
// are not replaced while a cut replacement of them cannot be settled. A
// sheet whose files are gone has its backups holding items moved aside
// first.
bool SaveSheet();
// Shows an error text at (20, 20) for two seconds, in the one look every
// error text has (see platform::ShowErrorText), in errorFont.
void ShowErrorText(const std::u16string& text);

}  // namespace store
