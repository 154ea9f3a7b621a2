#include "planner/app.h"

#include "planner/background.h"
#include "planner/editor_dialog.h"
#include "planner/layout.h"
#include "planner/main_view.h"
#include "planner/navigation.h"
#include "planner/palette.h"
#include "planner/phone_code.h"
#include "planner/phone_import.h"
#include "planner/settings.h"
#include "planner/state.h"
#include "planner/window.h"
#include "store/backups.h"
#include "store/days.h"
#include "store/items.h"
#include "store/sheet.h"
#include "store/texts.h"

namespace planner {

namespace {

// A data folder that could not be made is said once the window is open.
bool dataDirMissing = false;

// Each picture is decoded when it is first drawn.
void LoadPictures() {
    auto pic = [](const char* name) { return Picture::FromResource(name); };
    Assets& a = assets;
    a.imgBtnInsert = pic("inseri.png");
    a.imgBtnCancel = pic("annulla.png");
    a.imgBtnConfirm = pic("confe.png");
    a.imgUp = pic("su.png");
    a.imgDown = pic("giu.png");
    a.imgBtnDone = pic("conclu.png");
    a.imgBtnEdit = pic("modif.png");
    a.imgBtnLink = pic("colle.png");
    a.imgSettings = pic("settings.png");
    a.imgBtnPaste = pic("incolla.png");
    a.imgBtnMove = pic("sposta.png");
    a.imgMoveCursor = pic("move.png");
    a.imgHome = pic("home.png");
    a.imgBtnCopy = pic("copia.png");
    a.imgBye = pic("close.png");
    a.imgArrow = pic("freccina.png");
    a.imgExample = pic("example.png");
    a.imgDelay = pic("rita.png");
    a.imgLast = pic("ultimo.png");
    a.imgSmart = pic("smart.png");
    for (int i = 0; i <= 10; ++i) {
        // Appended rather than "f" + ...: GCC 12 at -O3 warns falsely about the insert.
        std::string name = "f";
        name += std::to_string(i);
        name += ".png";
        a.imgPerson[i] = Picture::FromResource(name);
    }
}

void ReadMarkerFiles() {
    if (MarkerPresent(kMarkerExtra)) {
        SetScreenSize(kBigWindow);
        app.bigSize = 1;
        app.midSize = -1;
        app.daysBefore = 8;
    }
    // Tested after "extra", so it wins when both are there.
    if (MarkerPresent(kMarkerExtra2)) {
        SetScreenSize(kMidWindow);
        app.bigSize = -1;
        app.midSize = 1;
        app.daysBefore = 7;
    }
    if (MarkerPresent(kMarkerLeft)) app.alignSign = -1;
    app.lightTheme = MarkerPresent(kMarkerLight) ? 1 : 0;
    app.frameDelay = 30;
    if (MarkerPresent(kMarkerAndroidSync)) app.androidSync = 1;
}

// The steps of start-up, in the order they run; each one's cost can be
// timed on its own.
void RegisterResourcesStep() { platform::RegisterEmbeddedResources(); }

void LoadFontsStep() {
    assets.fontDual11 = platform::LoadFont("dual.dll", 11);
    assets.fontMono20 = platform::LoadFont("mono.dll", 20);
    assets.fontDual14 = platform::LoadFont("dual.dll", 14);
    store::sheet.errorFont = assets.fontDual11;
}

void LoadSoundsStep() {
    assets.sndClick = platform::LoadSound("suono1.wav");
    assets.sndCancel = platform::LoadSound("suono3.wav");
    assets.sndSave = platform::LoadSound("suono2.wav");
}

void TextsStep() {
    store::FillLangText();
    app.title = u"Varn! (build:" + std::u16string(kBuildNo) + u")" + std::u16string(45, u' ') +
                store::langText[37];
    platform::SetTitle(app.title);
    store::sheet.dataDir = platform::AppDataDir() + "/Varn-data";
}

void FoldersAndSettingsStep() {
    dataDirMissing = !store::EnsureDataDir();
    EnsureTempFolder();

    SetScreenSize(kSmallWindow);
    app.bigSize = -1;
    app.daysBefore = 6;

    LoadOnlineCode();
    ReadMarkerFiles();

    app.syncDue = platform::Millisecs() + 10000;
}

void WindowStep() {
    OpenMainWindow();

    ApplyTheme();
    platform::Canvas& c = platform::Frame();
    c.SetBlend(true);
    c.SetFont(assets.fontDual11);

    app.wheelBase = platform::MouseZ();
}

// The item tables are made here, where the sheet is first read into them,
// after the window is open.
void FirstLoadStep() {
    store::CreateItemTables();
    store::ParseToday();
    app.viewDay = store::days.todayIdx;
    store::SetDateNames(store::days.todayIdx);

    if (dataDirMissing) store::ShowErrorText(store::kErrNoDataDir);

    // What a crash left beside the sheet files is settled before any of
    // them is read or written.
    if (!dataDirMissing) store::SettleDataFolder();
    store::LoadSheet(store::sheet.sheetNo = 1);
    SettleTakenRecord();
    LayoutBars();
}

constexpr StartUpStep kSteps[] = {
    {"resources", RegisterResourcesStep},
    {"fonts", LoadFontsStep},
    {"sounds", LoadSoundsStep},
    {"texts", TextsStep},
    {"pictures", LoadPictures},
    {"folders and settings", FoldersAndSettingsStep},
    {"window", WindowStep},
    {"first load", FirstLoadStep},
};

}  // namespace

std::span<const StartUpStep> StartUpSteps() { return kSteps; }

void StartUp() {
    for (const StartUpStep& step : kSteps) step.run();
}

void LoopTurn() {
    if (app.dialogOpen == 0 && store::sheet.sheetNo == 1 && platform::Millisecs() > app.syncDue)
        ImportPhoneRecords();
    app.frameMouseX = platform::MouseX();
    app.frameMouseY = platform::MouseY();
    if (app.dialogOpen) {
        EditorDialogFrame();  // sets the font back to fontDual11 itself
    } else {
        MainViewDraw();
        HandleMainViewInput();
    }
    platform::Present();
    platform::PumpMessages();
    platform::Delay(app.frameDelay);
}

void MainLoop() {
    while (!platform::CloseRequested()) LoopTurn();
}

bool ShutDown() {
    platform::Canvas& c = platform::Frame();
    c.SetColour(255, 255, 255);
    if (store::sheet.noItems == 0) {
        c.DrawImage(assets.imgBye.get(), app.screenW / 2 - 70, app.screenH / 2 - 70);
        platform::Present();
        platform::PlaySound(assets.sndClick);
    }
    bool saved = store::SaveSheet();
    platform::Delay(200);
    return saved;
}

int AppMain() {
    StartUp();
    MainLoop();
    // A last save that failed is not reported as success.
    return ShutDown() ? 0 : 1;
}

}  // namespace planner
