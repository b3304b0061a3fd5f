#pragma once
// The main dialog: a tab control with the Video and Sound pages, OK (both pages save) and Cancel,
// and the auto-run that runs the performance test at once.

#include "app/settings_save.h"
#include "foundation/containers/array.h"
#include "mfc/afxwin.h"

#include <memory>

class CVideoPage;
class RegistryKeyClass;

class CConfigDialog : public CDialog {
public:
    explicit CConfigDialog(CWnd* parent = nullptr);
    ~CConfigDialog() override;

    // For tests and the pages; a page is set up before it is handed out.
    CTabCtrl& Get_Tab_Control() { return TabControl; }
    CWnd* Get_Page(int index) const;
    int Get_Page_Count() const { return Pages.Get_Count(); }
    int Get_Current_Tab() const { return CurrentTab; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void On_Tab_Changed(NMHDR* header, LRESULT* result);
    void OnDestroy();
    LRESULT On_Auto_Run(WPARAM wParam, LPARAM lParam);
    LRESULT On_Set_Up_Pages(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void Show_Page(int index);
    // Closes the key that holds the version written at start-up, which writes it to the file.
    void Store_Version();
    // Tells the player when a save failed and why; true then.
    bool Report_Save_Failure(const vnconfig::SaveResultStruct& saved);

    CTabCtrl TabControl;
    HICON Icon = nullptr;
    GrowArrayClass<CWnd*> Pages;
    int CurrentTab = 0;
    bool SetUpPosted = false;
    // Open from start-up until the window has been drawn or something is saved or closed.
    std::unique_ptr<RegistryKeyClass> VersionKey;
};
