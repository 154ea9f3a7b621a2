// What the sheet files keep beside themselves in the data folder: the two
// backup pairs of each sheet, the previous save (".backup") and an older
// one (".oldbackup"), which the program never loads; and pairs set aside
// under a stamped name of their own, never over a file: a sheet of more
// than 999 lines copied before its first save ("data11.overlong.<stamp>")
// and the backups of a sheet whose own files are gone, moved out of the
// rotation's way ("data11.sch.backup.<stamp>"). Each such pair is made data
// file first, so that what a crash leaves of it tells, on its own, what the
// next start has to finish.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace store {

// The names of every sheet's two files and of their two backup pairs, 18
// paths: what none of the program's own temporaries, copies and markers
// may ever be (see platform::OwnFileAt).
std::vector<std::string> SheetAndBackupNames();

// What a crash can leave of the files above and of their copies, finished
// or undone once a run, at start-up, before any sheet is loaded or saved:
// each backup pair of every sheet becomes its old pair or its new one, a
// pair set aside that was cut between its files is completed (or, where it
// was a copy and its source is still there, its lone half dropped), and
// the cut temporaries of the program's own copies are deleted. Only these
// exact names are ever deleted: nothing a user could have named by hand,
// and never a file that a sheet file or backup leads to.
void SettleDataFolder();

// The backups of a save of sheet n taken from the pair it is about to
// replace (dataFrom and textFrom, the files the sheet's names lead to):
// the previous-save pair always, the older one when refreshOlder is set.
// A pair that a cut replacement left unsettled is settled first, and one
// that cannot be (what is at its temporary names is not the program's
// own) is not replaced. Failures never stop the save.
void RotateBackups(int32_t n, const std::string& dataFrom, const std::string& textFrom, bool refreshOlder);

// For a save of sheet n that finds a file of the sheet gone: each backup
// pair holding items, perhaps all that is left of them, moved to stamped
// names of its own, which needs no free room. True when no backup of the
// sheet holds items any more, so that the save may make the sheet's files
// again: until then the files' absence is what says the backups are still
// to be moved.
bool SetAsideLostBackups(int32_t n);

// A pair of more than 999 lines copied whole to stamped names of its own,
// before a save writes its first 999 over it. True when both copies are on
// disk; a failure leaves no copy behind.
bool SetAsideOverlongPair(int32_t n);

// A name ending that no file has after any of the prefixes (full paths): the
// wall-clock milliseconds, counted on past any name already taken, so that
// nothing set aside in an earlier run (whose clock may have shown the same
// number) is ever replaced.
std::string FreeStamp(const std::vector<std::string>& prefixes);

// The two halves of a new pair that is not in place, dropped: the text
// file's first, and the data file's only once that one is gone, so that a
// text half never stays alone beside a data half that never replaced
// anything (a lone text half means "put me in place"). Only a link or a
// file of the program's own is removed (see platform::ClearOwnName); true
// when neither name holds anything any more.
bool DropHalves(const std::string& dataHalf, const std::string& textHalf);

}  // namespace store
