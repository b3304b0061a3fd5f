#pragma once
// The Sound Test: a 3D sound circling the listener until it ends or the user presses OK.

#include "mfc/afxwin.h"

#include <cstdint>

class PlayableSoundClass;

class CSoundTestDialog : public CDialog {
public:
    explicit CSoundTestDialog(CWnd* parent = nullptr);

    PlayableSoundClass* Peek_Sound() const { return Sound; }

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id);
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    PlayableSoundClass* Sound = nullptr;
    uint32_t StartTime = 0;
};
