/*
 * Runs the main configuration dialog. On start it titles the window, writes the version value
 * through an open Render key, adds the Video and Sound tabs and creates both pages inside the tab
 * area. A page is set up whenever Get_Page hands it out, and the first paint posts a message that
 * sets up every page. Store_Version closes the version key before any set-up, save, auto-run or
 * destroy. OK sends WM_SAVE_SETTINGS to each page and keeps the first failure, and auto-run runs
 * the Video page's test and save at once.
 */
#include "app/config_dialog.h"

#include "app/command_line.h"
#include "app/config_keys.h"
#include "app/settings_save.h"
#include "app/sound/sound_page.h"
#include "app/video/video_page.h"
#include "foundation/registry/registry_key.h"
#include "resources/resource.h"
#include "win32/runtime/crt.h"

BEGIN_MESSAGE_MAP(CConfigDialog, CDialog)
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_NOTIFY(TCN_SELCHANGE, IDC_TAB, On_Tab_Changed)
ON_WM_DESTROY()
ON_MESSAGE(WM_AUTO_RUN, On_Auto_Run)
ON_MESSAGE(WM_SET_UP_PAGE, On_Set_Up_Pages)
END_MESSAGE_MAP()

CConfigDialog::CConfigDialog(CWnd* parent) : CDialog(IDD_CONFIG_DIALOG, parent) {
    // Without an application object the icon is loaded straight from the program's resources.
    Icon = AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(IDR_MAINFRAME)
                                  : mfc::Load_Icon(IDR_MAINFRAME);
}

CConfigDialog::~CConfigDialog() {
    // Pages left by a window that never got WM_DESTROY.
    for (int i = 0; i < Pages.Get_Count(); ++i) {
        // Slots that OnDestroy already freed are null here, and deleting null does nothing.
        delete Pages[i];
    }
    Pages.Clear();
}

CWnd* CConfigDialog::Get_Page(int index) const {
    // Returns null for an index out of range or a slot OnDestroy has freed.
    if (index < 0 || index >= Pages.Get_Count() || Pages[index] == nullptr) {
        return nullptr;
    }
    // The page gets WM_SET_UP_PAGE on every call, so its set-up must tolerate repeats, as the
    // Sound page's IsSetUp guard does.
    Pages[index]->SendMessage(WM_SET_UP_PAGE, 0, 0);
    return Pages[index];
}

void CConfigDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TAB, TabControl);
}

BOOL CConfigDialog::OnInitDialog() {
    CDialog::OnInitDialog();

    char caption[64];
    // "%2.2d" always prints two digits, so CONFIG_VERSION 11 gives "1.11" and a version of 5 would
    // give "1.05".
    crt::Snprintf(caption, sizeof(caption), "    Valdrenn Config Version 1.%2.2d",
                  vnconfig::CONFIG_VERSION);
    SetWindowText(caption);

    // Every read sees the version at once; the file gets it once the window has been drawn, or
    // before anything else is saved or the dialog closes.
    VersionKey = std::make_unique<RegistryKeyClass>(vnconfig::RENDER_KEY, true);
    // The key stays open in VersionKey until Store_Version resets it.
    VersionKey->Write_Dword(vnconfig::CONFIG_VERSION_VALUE, vnconfig::CONFIG_VERSION);

    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Icon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Icon));

    // Index 255 lies past the end, so each item is appended: Video is tab 0 and Sound is tab 1.
    // This matches the order the pages are added to Pages.
    TabControl.InsertItem(255, "Video");
    TabControl.InsertItem(255, "Sound");

    CRect area;
    TabControl.GetWindowRect(&area);
    // AdjustRect(FALSE) shrinks the control's window rectangle to its display area. Once converted
    // to client coordinates, that area's corner is where both pages go, with their sizes
    // unchanged.
    TabControl.AdjustRect(FALSE, &area);
    ScreenToClient(&area);

    CWnd* video = new CVideoPage(this);
    CWnd* sound = new CSoundPage(this);
    video->SetWindowPos(nullptr, area.left, area.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    sound->SetWindowPos(nullptr, area.left, area.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    Pages.Add(video);
    Pages.Add(sound);
    // Only page 0 starts visible, matching CurrentTab's starting value of 0.
    Pages[0]->ShowWindow(SW_SHOW);

    if (vnconfig::Has_Auto_Run(AfxGetApp() != nullptr ? AfxGetApp()->m_lpCmdLine : nullptr)) {
        // The message is posted rather than handled here, so the auto-run happens after
        // OnInitDialog returns and the modal loop is running.
        PostMessage(WM_AUTO_RUN, 0, 0);
    }
    return TRUE;
}

void CConfigDialog::OnOK() {
    // The version key is closed before any page writes its settings.
    Store_Version();
    // Each page answers WM_SAVE_SETTINGS with the code of its first failed write.
    vnconfig::SaveResultStruct saved;
    for (int i = 0; i < Pages.Get_Count(); ++i) {
        // Each result is narrowed to LONG. Add keeps the first failure, so a Video failure is
        // reported over a Sound one.
        saved.Add({static_cast<LONG>(Pages[i]->SendMessage(WM_SAVE_SETTINGS, 0, 0))});
    }
    // The dialog ends only when every page saved.
    if (!Report_Save_Failure(saved)) {
        CDialog::OnOK();
    }
}

bool CConfigDialog::Report_Save_Failure(const vnconfig::SaveResultStruct& saved) {
    if (saved.Saved()) {
        return false;
    }
    // The dialog stays open with the player's choices, to try again or cancel.
    MessageBox(vnconfig::Save_Failure_Text(saved).c_str(), nullptr, MB_OK | MB_ICONERROR);
    return true;
}

void CConfigDialog::OnPaint() {
    // Pages that start slowly (the audio) are set up once the dialog has been drawn.
    if (!SetUpPosted) {
        SetUpPosted = true;
        // The flag limits this to one post across all repaints, and posting lets the set-up run
        // after this paint finishes.
        PostMessage(WM_SET_UP_PAGE, 0, 0);
    }
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    CRect client;
    GetClientRect(&client);
    // This centres the icon in the minimised window. For example, a client width of 36 and an icon
    // width of 32 give x = (36 - 32 + 1) / 2 = 2.
    int x = (client.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
    int y = (client.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
    dc.DrawIcon(x, y, Icon);
}

HCURSOR CConfigDialog::OnQueryDragIcon() {
    return static_cast<HCURSOR>(Icon);
}

void CConfigDialog::Store_Version() {
    // Resetting an empty pointer does nothing, so later calls are harmless.
    VersionKey.reset(); // closing writes what was set
}

void CConfigDialog::Show_Page(int index) {
    if (CurrentTab >= 0 && CurrentTab < Pages.Get_Count() && Pages[CurrentTab] != nullptr) {
        Pages[CurrentTab]->ShowWindow(SW_HIDE);
    }
    // Get_Page sets the page up before it is shown. An invalid index shows nothing, yet CurrentTab
    // still takes that index.
    if (CWnd* page = Get_Page(index)) {
        page->ShowWindow(SW_SHOW);
    }
    CurrentTab = index;
}

void CConfigDialog::On_Tab_Changed(NMHDR*, LRESULT* result) {
    *result = 0;
    int selected = TabControl.GetCurSel();
    // Reselecting the tab already shown does nothing.
    if (selected == CurrentTab) {
        return;
    }
    Show_Page(selected);
}

void CConfigDialog::OnDestroy() {
    Store_Version();
    CDialog::OnDestroy();
    for (int i = 0; i < Pages.Get_Count(); ++i) {
        if (Get_Page(i) != nullptr) { // a dialog closed before it was drawn still sets them up
            // The slot is nulled after the delete, and the Clear below leaves the destructor's
            // loop nothing to free.
            Pages[i]->DestroyWindow();
            delete Pages[i];
            Pages[i] = nullptr;
        }
    }
    Pages.Clear();
}

LRESULT CConfigDialog::On_Set_Up_Pages(WPARAM, LPARAM) {
    Store_Version();
    for (int i = 0; i < Pages.Get_Count(); ++i) {
        // Called only for its side effect of sending WM_SET_UP_PAGE to each page.
        Get_Page(i);
    }
    return 0;
}

LRESULT CConfigDialog::On_Auto_Run(WPARAM, LPARAM) {
    Store_Version();
    if (CurrentTab != 0) {
        // The auto-run always works on the Video tab.
        TabControl.SetCurSel(0);
        Show_Page(0);
    }
    if (Pages.Get_Count() > 0 &&
        Report_Save_Failure(static_cast<CVideoPage*>(Pages[0])->Run_Test_And_Save())) {
        return 0;
    }
    if (MessageBox("Do you wish to pick the resolution your game runs at?", "Resolution",
                   MB_YESNO) == IDNO) {
        // Answering No posts OK, which saves both pages again and closes. Answering Yes leaves the
        // dialog open on the Video page.
        PostMessage(WM_COMMAND, IDOK, 0);
    }
    return 0;
}
