#include "planner/phone_code.h"

#include "planner/state.h"
#include "platform/platform.h"
#include "store/backups.h"

namespace planner {

SyncState phone;

void LoadOnlineCode() {
    using namespace platform;
    if (FileType(kCodeFile) != PathKind::None) {
        // An existing code is the user's: read it, never replace it.
        if (auto in = ReadFile(kCodeFile)) phone.onlineCode = in->ReadLine();
        return;
    }
    // The program's own generator is seeded from the tick here, as on every
    // first start; the code itself comes from the secure source.
    SeedRnd(Millisecs());
    const int64_t code = SecureRand(100000001, 999999999);
    phone.onlineCode = FromAscii(std::to_string(code));
    // Written whole under a temporary name first, so a failed write never
    // leaves a cut code that would name someone else's records.
    const std::string tmp = std::string(kCodeFile) + ".new";
    const std::vector<std::string> kept = store::SheetAndBackupNames();
    // One a crash left may not even be writable; the new one is made new,
    // never through whatever is at its name. What is not the program's own
    // there is left, and so is the code kept for this run only, as in a
    // folder without write access.
    std::unique_ptr<Stream> out;
    if (ClearOwnName(tmp, kept)) out = CreateNewFile(tmp);
    bool ok = out && out->WriteLine(phone.onlineCode) && out->Flush();
    const bool made = out != nullptr;
    out.reset();
    if (ok) ok = RenameOwnFile(tmp, kCodeFile, kept);
    if (!ok && made) DeleteOwnFile(tmp, kept);
}

void EnsureTempFolder() {
    if (platform::FileType(kTempFolder) == platform::PathKind::None) platform::CreateDir(kTempFolder);
}

void PostponePhoneImport() { app.syncDue = platform::Millisecs() + phone.syncInterval; }

}  // namespace planner
