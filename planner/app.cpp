#include "planner/app.h"

#include "planner/background.h"
#include "planner/editor_dialog.h"
#include "planner/layout.h"
#include "planner/main_view.h"
#include "planner/navigation.h"
#include "planner/palette.h"
#include "planner/phone_code.h"
#include "planner/state.h"
#include "planner/window.h"
#include "store/days.h"
#include "store/items.h"
#include "store/sheet.h"
#include "store/texts.h"

namespace planner {

namespace {

bool Exists(const std::string& path) { return platform::FileType(path) != platform::PathKind::None; }

// A data folder that could not be made is said once the window is open.
bool dataDirMissing = false;

void LoadPictures() {
    using platform::LoadImage;
    Assets& a = assets;
    a.imgBtnInsert = LoadImage("inseri.png");
    a.imgBtnCancel = LoadImage("annulla.png");
    a.imgBtnConfirm = LoadImage("confe.png");
    a.imgUp = LoadImage("su.png");
    a.imgDown = LoadImage("giu.png");
    a.imgBtnDone = LoadImage("conclu.png");
    a.imgBtnEdit = LoadImage("modif.png");
    a.imgBtnLink = LoadImage("colle.png");
    a.imgSettings = LoadImage("settings.png");
    a.imgBtnPaste = LoadImage("incolla.png");
    a.imgBtnMove = LoadImage("sposta.png");
    a.imgMoveCursor = LoadImage("move.png");
    a.imgHome = LoadImage("home.png");
    a.imgBtnCopy = LoadImage("copia.png");
    a.imgBye = LoadImage("close.png");
    a.imgArrow = LoadImage("freccina.png");
    a.imgExample = LoadImage("example.png");
    a.imgDelay = LoadImage("rita.png");
    a.imgLast = LoadImage("ultimo.png");
    a.imgSmart = LoadImage("smart.png");
    for (int i = 0; i <= 10; ++i) a.imgPerson[i] = LoadImage("f" + std::to_string(i) + ".png");
}

void ReadMarkerFiles() {
    const std::string& dir = store::sheet.dataDir;
    if (Exists(dir + "/extra")) {
        app.screenW = 1800;
        app.screenH = 970;
        app.bigSize = 1;
        app.midSize = -1;
        app.daysBefore = 8;
    }
    // Tested after "extra", so it wins when both are there.
    if (Exists(dir + "/extra2")) {
        app.screenW = 1400;
        app.screenH = 860;
        app.bigSize = -1;
        app.midSize = 1;
        app.daysBefore = 7;
    }
    if (Exists(dir + "/left")) app.alignSign = -1;
    app.lightTheme = Exists(dir + "/light") ? 1 : 0;
    app.frameDelay = 30;
    if (Exists(dir + "/androidsync")) app.androidSync = 1;
}

// The steps of start-up, in the order they run; each one's cost can be
// timed on its own.
void RegisterResourcesStep() { platform::RegisterEmbeddedResources(); }

void LoadFontsStep() {
    assets.fontDual11 = platform::LoadFont("dual.dll", 11);
    assets.fontMono20 = platform::LoadFont("mono.dll", 20);
    assets.fontDual14 = platform::LoadFont("dual.dll", 14);
}

void LoadSoundsStep() {
    assets.sndClick = platform::LoadSound("suono1.wav");
    assets.sndCancel = platform::LoadSound("suono3.wav");
    assets.sndSave = platform::LoadSound("suono2.wav");
}

void TextsAndTablesStep() {
    store::FillLangText();
    store::CreateItemTables();
    app.title = u"Varn! (build:" + std::u16string(kBuildNo) + u")" + std::u16string(45, u' ') +
                store::langText[37];
    platform::SetTitle(app.title);
    store::sheet.dataDir = platform::AppDataDir() + "/Varn-data";
}

void FoldersAndSettingsStep() {
    dataDirMissing = !store::EnsureDataDir();
    EnsureTempFolder();

    app.screenW = 1200;
    app.screenH = 720;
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

void FirstLoadStep() {
    store::ParseToday();
    app.viewDay = store::days.todayIdx;
    store::SetDateNames(store::days.todayIdx);

    if (dataDirMissing) store::ShowErrorText(store::kErrNoDataDir);

    store::LoadSheet(store::sheet.sheetNo = 1);
    LayoutBars();
}

constexpr StartUpStep kSteps[] = {
    {"resources", RegisterResourcesStep},
    {"fonts", LoadFontsStep},
    {"sounds", LoadSoundsStep},
    {"texts and tables", TextsAndTablesStep},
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
